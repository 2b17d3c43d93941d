#pragma once

#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/core/geom.h"
#include "platform/display/movie_clip.h"

class GameContext;
class SoundMaster;

// A horizontal volume slider: the knob `mc_handler` over the track `mc_dummyWidth`, whose origin is
// its left edge at the slider's origin and whose width is the full scale (knob x 0 is volume 0, the
// track's width is volume 1). It registers no touches: its owner latches touches on its own area,
// hands them to onDown/onUp/onOut/onMove and steps play_loop once a frame; a touch latched in one
// frame acts in the next play_loop. A press inside the slider's bounding box starts a drag that
// owns every later move until a release (which plays the touch effect) or a roll-out (silent).
//
// The volume from the pointer is int(x / track width * 100) / 100; the sound front cuts, clamps,
// stores and applies it, and the knob then shows the stored value. Without a front, a track or a
// knob, or on a track of no width, a touch changes nothing (logged once per slider); the drag
// itself still starts and ends.
//
// A slider takes the current context when it is made (the sound front, the click registry and the
// display-tree disposer are its managers) and lets go of it in remove().
class BaseSoundSlider : public rt::MovieClip {
 public:
  static constexpr int TOUCH_DOWN = 1;
  static constexpr int TOUCH_UP = 2;
  static constexpr int TOUCH_OUT = 3;
  static constexpr int TOUCH_MOVE = 4;

  explicit BaseSoundSlider(std::string_view symbol);
  ~BaseSoundSlider() override;

  // Finds the knob and the track and makes both ignore touches; a missing one stays empty.
  void checkAlreadyInstalled();
  // The effect played when a drag on this slider ends with a release; "" plays nothing.
  void setTouchSe(const std::string& id) { touchSeStr = id; }
  // Places the knob for the stored volume; stores nothing.
  virtual void refreshVol() {}

  void onDown(const rt::Event& e);
  void onUp(const rt::Event& e);
  void onOut(const rt::Event& e);
  void onMove(const rt::Event& e);
  // Acts on the latched touch and clears it.
  void play_loop();
  // Drops the knob, the track and the managers, the touch registrations below the slider, and
  // hands the slider to the disposer.
  void remove();

  // Inspection.
  double volume() const { return vol; }
  bool dragging() const { return touchDownFlg == 1; }
  int latched() const { return touchFlg; }
  const std::string& touchSe() const { return touchSeStr; }
  const rt::DisplayObjectPtr& handler() const { return handlerMC; }
  const rt::DisplayObjectPtr& track() const { return dummyWidthMC; }

 protected:
  // Base step: the knob shows `per` (the knob is placed only when both parts exist).
  virtual void changeVol(double per);
  SoundMaster* front() const;
  // The name in log lines.
  virtual const char* logName() const { return "BaseSoundSlider"; }

  double vol = 1;
  int touchDownFlg = 0;
  int touchFlg = 0;
  std::string touchSeStr;
  rt::DisplayObjectPtr handlerMC;
  rt::DisplayObjectPtr dummyWidthMC;
  rt::Point touchStagePoint;
  rt::Point touchPoint;

 private:
  // The pointer's present x in the track's coordinates (the event's point when no press lasts).
  double pointerXOnTrack(const rt::Event& e);
  // Sets the volume from touchPoint; refused (with one log line per slider) when it has no scale.
  void volumeFromPointer();
  void warnOnce(const std::string& text);

  GameContext* context_;
  bool warned_ = false;
};

// The music slider: writes the front's bgmVol.
class SoundBgmSlider : public BaseSoundSlider {
 public:
  static constexpr std::string_view SYMBOL = "SoundBgmSlider";
  explicit SoundBgmSlider(std::string_view symbol = SYMBOL);

  void refreshVol() override;

 protected:
  void changeVol(double per) override;
  const char* logName() const override { return "SoundBgmSlider"; }
};

// The effects slider: writes the front's seVol.
class SoundSeSlider : public BaseSoundSlider {
 public:
  static constexpr std::string_view SYMBOL = "SoundSeSlider";
  explicit SoundSeSlider(std::string_view symbol = SYMBOL);

  void refreshVol() override;

 protected:
  void changeVol(double per) override;
  const char* logName() const override { return "SoundSeSlider"; }
};
