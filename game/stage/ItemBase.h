#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/life.h"
#include "platform/display/movie_clip.h"

class Main;

// The large picture of a held item, shown by the item dialog; the item itself is the child
// `mc_item`. The base is also the dialog's placeholder. Nothing is saved: a picture keeps its face
// or zoom from its first build to the end of the stage-play scene.
class ITEM_BASE : public rt::MovieClip {
 public:
  ITEM_BASE();
  explicit ITEM_BASE(std::string_view symbol);
  ~ITEM_BASE() override;

  virtual void play_loop();
  virtual void remove();
  virtual void itemReset();

 protected:
  static constexpr int TOUCH_DOWN = 1;
  static constexpr int TOUCH_UP = 2;

  // A tap on the part latches `code` in touchFlg; a part that is null registers nothing.
  void latchTaps(const std::shared_ptr<rt::MovieClip>& part, int code);
  // Takes every part whose taps it latches out of the click registry.
  void unlatchTaps();
  void playButtonSe();

  Main* main;
  int touchFlg = 0;
  std::shared_ptr<rt::MovieClip> itemMC;

 private:
  rt::LifeToken life_;
  std::vector<rt::LifeToken> taps_;
  std::vector<std::shared_ptr<rt::MovieClip>> tapped_;
};

// A picture that only shows: closed to touches.
class ItemStill : public ITEM_BASE {
 public:
  explicit ItemStill(std::string_view symbol);
};

// A picture whose `mc_item` turns between its frames "ITEM_SURFACE" and "ITEM_BACK" on a tap.
class ItemTurning : public ITEM_BASE {
 public:
  explicit ItemTurning(std::string_view symbol);
  void play_loop() override;
  void remove() override;
};

// A picture with a zoomed view `mc_kakudai1`, opened by a tap on `mc_kakudai1HitArea` and closed by
// a tap on the view.
class ItemZooming : public ITEM_BASE {
 public:
  explicit ItemZooming(std::string_view symbol);
  void play_loop() override;
  void remove() override;
  void itemReset() override;

 private:
  static constexpr int TOUCH_KAKUDAI = 1;
  static constexpr int TOUCH_SHRINK = 2;
  void zoom(bool in);

  std::shared_ptr<rt::MovieClip> kakudai1MC;
  std::shared_ptr<rt::MovieClip> kakudai1HitAreaMC;
};

// The 22 item pictures ("src.stage.item.ITEM_" plus tag, "_" and number) and their kinds.
struct ItemPictureRow {
  enum class Kind { Still, Turning, Zooming };
  std::string_view tag;
  int no;
  Kind kind;
};
std::span<const ItemPictureRow> itemPictureRows();
