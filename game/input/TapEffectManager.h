#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/geom.h"
#include "platform/display/movie_clip.h"

// One ripple: the library clip "EffectMC" (24 frames, stopping itself on the last). Takes no touches.
class EffectMC : public rt::MovieClip {
 public:
  explicit EffectMC(std::string_view symbol = "EffectMC");

  void startAnim(double posX, double posY);
  void stopAnim();
  void playLoop();
  bool isDisp() const { return _isDisp; }

 private:
  bool _isDisp = false;
};

// Plays a ripple at every completed tap below the app's root, from a pool of 30, unless something
// covers the screen. The app declares it and never builds it.
class TapEffectManager {
 public:
  static constexpr int TAP_CLICK = 1;
  static constexpr int TAP_EFFECT_MAX = 30;

  explicit TapEffectManager(const std::shared_ptr<rt::DisplayObjectContainer>& root, bool enable = true);
  virtual ~TapEffectManager();
  TapEffectManager(const TapEffectManager&) = delete;
  TapEffectManager& operator=(const TapEffectManager&) = delete;

  void effectEnable();
  void effectDisable();
  bool isEffectEnabled() const { return _isEffectEnabled; }
  void effectAllStop();
  // False while the curtain, a still interstitial, an own promotion or a video ad is up.
  virtual bool checkEffectDispCondition();

  // Places 1 to 30; place 0 stays empty.
  const std::vector<std::shared_ptr<EffectMC>>& effects() const { return effects_; }

 private:
  void step();

  std::weak_ptr<rt::DisplayObjectContainer> root_;
  std::vector<std::shared_ptr<EffectMC>> effects_;
  int _tapFlg = 0;
  bool _isEffectEnabled = true;
  rt::Point tapPos;
  std::shared_ptr<rt::DisplayObject> ticker_ = std::make_shared<rt::DisplayObject>();
  rt::ScopedConnection tick_, tap_;
};
