#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "stage/BasePanelMC.h"

class AnimHelperManager;
class Main;

// A picture of the prefix + number, shown or hidden as a whole; hidden it is passed over by the
// box's hit test.
class PicturePanelMC : public BasePanelMC {
 public:
  PicturePanelMC(std::string_view symbol, std::string prefix);

  void changePanel(int panelNo) override;
  bool isDisp() const { return disp_; }

 protected:
  void setDisp(bool disp);

 private:
  std::string prefix_;
  bool disp_ = false;
};

// WING's picture: shows "GIMIC_WING_PANEL_" + number; tapped away it hides and stops counting for
// the box's hit test until the reset shows it again.
class WingPanelMC : public PicturePanelMC {
 public:
  WingPanelMC();
  explicit WingPanelMC(std::string_view symbol);

  void panelReset() override { setDisp(true); }  // shown and tappable, picture unchanged
  void panelTouch() { setDisp(false); }          // hidden, not tappable
};

// STAFF's card: shows "GIMIC_STAFF_BUTTON_PANEL_" + number; enabled it shows and answers the box's
// hit test, disabled it hides and is passed over.
class StaffButtonPanelMC : public PicturePanelMC {
 public:
  StaffButtonPanelMC();
  explicit StaffButtonPanelMC(std::string_view symbol);

  void dispEnable() { setDisp(true); }
  void dispDisable() { setDisp(false); }
};

// STAFF's solved-pair picture: "GIMIC_STAFF_CURRECT_PANEL_" + pair number.
class StaffCurrectPanelMC : public PicturePanelMC {
 public:
  StaffCurrectPanelMC();
  explicit StaffCurrectPanelMC(std::string_view symbol);
};

// YOME's heart: one smoothed picture "GIMIC_YOME_HEART_" + colour on an emptied clip; colour 0
// hides the heart and keeps its picture, so its bounds stay.
class YomeHeartMC : public rt::MovieClip {
 public:
  YomeHeartMC();
  explicit YomeHeartMC(std::string_view symbol);

  void changeHeartBmp(int n);
  int heartNo() const { return heartNo_; }
  void remove();

 private:
  Main* main;
  rt::BitmapPtr heartBmp;
  int heartNo_ = 0;
};

// YOUNG's cover: two leaves over a number, drawn closed. The right leaf slides between its drawn x
// (closed) and half the cover's width (open) by the gravity move; the left leaf mirrors it. A close
// hands the box's answer test to the tween as its end callback.
class YoungCoverAnim : public rt::MovieClip {
 public:
  static constexpr int STAT_CLOSE = 0;
  static constexpr int STAT_OPEN = 1;

  YoungCoverAnim();
  explicit YoungCoverAnim(std::string_view symbol);
  ~YoungCoverAnim() override;

  void setAnsCallBack(std::function<void()> fn) { ansCallBack = std::move(fn); }
  void animStart();  // close
  void animReset();  // open
  void play_loop();
  bool hitCheck(double stageX, double stageY) const;
  int stat() const { return stat_; }
  bool isMove() const;
  bool isClose() const { return stat_ == STAT_CLOSE; }
  double closeX() const { return closeX_; }
  double openX() const { return openX_; }
  void remove();

 private:
  std::shared_ptr<rt::DisplayObject> mc_left, mc_right, mc_hitArea;
  std::unique_ptr<AnimHelperManager> anim;
  std::function<void()> ansCallBack;
  double closeX_ = 0, openX_ = 0;
  int stat_ = STAT_CLOSE;
};
