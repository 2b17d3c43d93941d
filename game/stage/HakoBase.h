#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/geom.h"
#include "platform/core/life.h"
#include "platform/display/movie_clip.h"
#include "save/Tables.h"

class Main;

// The common base of the 50 puzzle boxes: finds the standard parts of a box's layout (closed and
// opened pictures, zoom views with their hit areas, items lying in the box, drop targets, doors and
// the two zoom-view buttons), latches their taps and handles them once per play_loop in a fixed
// order, runs the opening after the puzzle is solved, and offers the hooks a box builds its puzzle
// on. Tables run from 1 to ITEM_TYPE_MAX; slot 0 is never used and no number outside reads one.
// Nothing is saved: the box lives as long as its stage-play scene.
class HAKO_BASE : public rt::MovieClip {
 public:
  HAKO_BASE();
  explicit HAKO_BASE(std::string_view symbol);
  ~HAKO_BASE() override;

  int notifyParentOpenStartFlg = 0;
  int notifyParentOpenEndFlg = 0;
  int notifyParentItemGetFlg = 0;
  int notifyParentItemUseHakoOpen = 0;

  // True in standby, false while opening and once open.
  virtual bool play_loop();
  virtual void remove();
  virtual void checkPrearrangedItems();
  virtual void dispReset();
  virtual bool isHitTestItem(int itemNo, double posX, double posY);
  virtual void isMoveItem(int itemNo, double posX, double posY);
  virtual void isDownItem(int itemNo, double posX, double posY);
  virtual void isUpItem(int itemNo, double posX, double posY);
  virtual void hakoOpen(int hakoFrame = HAKO_CLEAR);
  virtual void hakoPopClose();

 protected:
  static constexpr int ITEM_TYPE_MAX = Tables::ITEM_TYPE_MAX;
  static constexpr int KAKUDAI_INPUT = 1;
  static constexpr int KAKUDAI_HIDE = 0;
  static constexpr int KAKUDAI_DISP = 1;
  static constexpr int HAKO_CLOSE = 1;
  static constexpr int HAKO_CLEAR = 2;
  static constexpr int TOUCH_DOWN = 1;
  static constexpr int TOUCH_UP = 2;
  static constexpr int TOUCH_MOVE = 3;

  using Part = std::shared_ptr<rt::DisplayObjectContainer>;
  using Parts = std::array<Part, ITEM_TYPE_MAX + 1>;
  using Flags = std::array<int, ITEM_TYPE_MAX + 1>;

  virtual void inputReset();
  virtual void gimicReset();
  virtual void startOpenSe();
  virtual void itemGet(int n);
  virtual void gimicOpen(int n);
  virtual void gimicClose(int n);
  virtual void itemDisp(int n);
  virtual void itemHide(int n);
  virtual void resetButtonDisp(int n);
  virtual void resetButtonHide(int n);
  virtual void hideHakoButtons();
  virtual void dispKakudai(int n);
  virtual void itemUse(int n);
  virtual bool isKakudaiDisp(int n);
  virtual bool isItemUse(int n);

  Main* main;
  std::shared_ptr<rt::MovieClip> openMC;
  std::shared_ptr<rt::MovieClip> closeMC;
  Parts itemHitAreas{};
  Parts kakudaiMovieClips{};
  Flags kakudaiDispStats{};
  int touchFlg = 0;
  int touchDownFlg = 0;
  int touchUpFlg = 0;
  rt::Point touchPoint{0, 0};

 private:
  static constexpr int STAT_END = 0;
  static constexpr int STAT_STANDBY = 1;
  static constexpr int STAT_OPEN_DELAY = 2;
  static constexpr int STAT_OPEN = 3;
  static constexpr int BUTTON_KAKUDAI_CLOSE = 1;
  static constexpr int BUTTON_RESET = 2;

  void kakudaiAllClose();
  bool doorComplete(int n) const;
  // Registers a tap on the part keyed n that stores n in the latch.
  void tapKeyed(const Part& part, int n, int HAKO_BASE::*latch);
  void latchButton(int code) { buttonFlg = code; }

  int hakoStat = STAT_END;
  int animDelayCnt = 0;
  int animDelayMax = 0;
  int buttonFlg = 0;
  int kakudaiFlg = 0;
  int itemGetFlg = 0;
  int gimicOpenFlg = 0;
  int gimicCloseFlg = 0;
  Part kakudaiCloseButton;
  Part gimicResetButton;
  Parts kakudaiHitAreas{};
  Flags resetButtonDispStats{};
  Parts items{};
  Flags itemGets{};
  Flags itemUses{};
  Parts gimicOpens{};
  Parts gimicOpenHitAreas{};
  Parts gimicCloseHitAreas{};
  std::vector<rt::LifeToken> taps_;  // the parts' tap and button registrations, dropped by remove
};
