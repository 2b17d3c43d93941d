#pragma once

#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/display/movie_clip.h"

class AdManager;

// The still interstitial: a full-screen overlay with the shared rectangle in its placeholder and a
// close button. It shows for scene changes, resumes and after a spell without touches ("Houchi",
// while its idle check is on); while shown the sound is muted, the own promotions are stopped and
// the banner hidden, and closing puts all of it back and restarts the interstitial conditions.
class BaseInterAdMC : public rt::MovieClip {
 public:
  explicit BaseInterAdMC(std::string_view symbol);
  ~BaseInterAdMC() override;

  // Keeps the placeholder and the close button and lies hidden at the bottom of the app's root.
  void setup(AdManager& front, rt::DisplayObjectContainer* root, std::shared_ptr<rt::DisplayObject> adDummy,
             std::shared_ptr<rt::DisplayObject> closeButton, int defaultHouchiSec = 60);

  bool isShown() const { return isShown_; }
  void show(const std::string& interAdType);
  void close();
  bool isEnabledHouchi() const { return isEnabledHouchi_; }
  void setHouchi(bool on, int sec = -1);
  bool isEnabledChudanFukki() const { return isEnabledChudanFukki_; }
  void setChudanFukki(bool on) { isEnabledChudanFukki_ = on; }
  bool isReadyAd() const;
  void resetHouchiTime() { houchiFrameCount_ = 0; }
  void keepTop();
  int houchiFrameCount() const { return houchiFrameCount_; }
  int houchiFrameLimit() const { return houchiFrameLimit_; }
  bool houchiListening() const { return tick_.connected(); }

 protected:
  virtual void changeDispType(const std::string& /*interAdType*/) {}
  void onCloseButton();

 private:
  void houchiStep();
  void muteSound(bool on);
  void log(const std::string& line);

  AdManager* front_ = nullptr;
  rt::DisplayObjectContainer* root_ = nullptr;
  std::shared_ptr<rt::DisplayObject> adDummy_;
  std::shared_ptr<rt::DisplayObject> closeButton_;
  bool isShown_ = false;
  bool isEnabledHouchi_ = false;
  bool isEnabledChudanFukki_ = false;
  int houchiFrameCount_ = 0;
  int houchiFrameLimit_ = 0;
  rt::ScopedConnection closeListener_, tick_, click_, moveListener_;
};

// The drawn overlay: frame 1 for every kind but "Houchi", frame 2 (its own caption) for "Houchi".
class InterAdMC : public BaseInterAdMC {
 public:
  InterAdMC();

 protected:
  void changeDispType(const std::string& interAdType) override;
};
