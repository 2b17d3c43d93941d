#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anim/AnimHelper.h"
#include "platform/core/life.h"

// The per-object tween engine: four channels (position, rotation, size, alpha), a delay and one end
// callback. It has no tick of its own: every tween advances by one step per call of play_loop, which
// the owner makes from its own frame step. Clips are held weakly; a tween whose clip has gone stops
// without its callback. The callback may start, stop or replace tweens, and may remove or destroy
// the manager itself.
class AnimHelperManager {
 public:
  static constexpr int ANIM_NONE = 0;
  static constexpr int ANIM_MOVE_EASING = 1;
  static constexpr int ANIM_MOVE_RIDGE_EASING = 2;
  static constexpr int ANIM_MOVE_GRAVITY = 3;
  static constexpr int ANIM_MOVE_RIDGE_BOUNCE = 4;
  static constexpr int ANIM_MOVE_GRADUALLY = 5;
  static constexpr int ANIM_EASING_CONSECUTIVE = 6;
  static constexpr int ANIM_ROTATION_NORMAL = 100;
  static constexpr int ANIM_SCALING_EASING = 200;
  static constexpr int ANIM_SCALING_GRAVITY = 201;
  static constexpr int ANIM_SCALING_GRADUALLY = 202;
  static constexpr int ANIM_ALPHA_NORMAL = 300;

  static constexpr int CONSECUTIVE_MAX = 100;
  static constexpr int CONSECUTIVE_TYPE_MAX = 7;
  static constexpr int CONSECUTIVE_X = 0;
  static constexpr int CONSECUTIVE_Y = 1;
  static constexpr int CONSECUTIVE_SIZE_W = 2;
  static constexpr int CONSECUTIVE_SIZE_H = 3;
  static constexpr int CONSECUTIVE_ALPHA = 4;
  static constexpr int CONSECUTIVE_ACCEL = 5;
  static constexpr int CONSECUTIVE_DELAY = 6;

  using Clip = rt::DisplayObjectPtr;

  AnimHelperManager();
  ~AnimHelperManager();
  AnimHelperManager(const AnimHelperManager&) = delete;
  AnimHelperManager& operator=(const AnimHelperManager&) = delete;

  void setMoveEasing(const Clip& clip, double endX, double endY, double acceleration = 0.8);
  void setMoveRidgeEasing(const Clip& clip, double endX, double endY, double acceleration = 0.8);
  void setMoveGravity(const Clip& clip, double endX, double endY, const std::string& seTag = "", double speed = 5);
  void setMoveRidgeGravityY(const Clip& clip, double endY, double speedX, double speedY = -50,
                            const std::string& seTag = "");
  void setMoveGradually(const Clip& clip, double endX, double endY, double frames = 24);
  void setMoveEasingConsecutive(const Clip& clip, const std::vector<std::vector<double>>& rows);
  void setRotationGradually(const Clip& clip, double turn, double seconds = 0.5);
  void setScalingEasing(const Clip& clip, double endW, double endH, double acceleration = 0.8);
  void setScalingGravity(const Clip& clip, double endW, double endH, const std::string& seTag = "", double speed = 5);
  void setScalingGradually(const Clip& clip, double endW, double endH, double frames = 24);
  void setAlphaEasing(const Clip& clip, double endAlpha, double acceleration = 0.8);
  void setDelaySeconds(double seconds);
  void setEndCallBack(std::function<void()> fn) { endFunction_ = std::move(fn); }

  // Older names.
  void moveSet(const Clip& c, double x, double y, double a = 0.8) { setMoveEasing(c, x, y, a); }
  void moveSetGravity(const Clip& c, double x, double y, const std::string& t = "", double s = 5) {
    setMoveGravity(c, x, y, t, s);
  }
  void moveSetGradually(const Clip& c, double x, double y, double frames = 1) { setMoveGradually(c, x, y, frames); }
  void rotationGraduallySet(const Clip& c, double turn, double seconds = 0.5) { setRotationGradually(c, turn, seconds); }

  void play_loop();
  void moveAllStop();
  bool isMove() const;
  void remove();

  int moveAnimFlg() const { return moveAnimFlg_; }
  int rotationAnimFlg() const { return rotationAnimFlg_; }
  int scalingAnimFlg() const { return scalingAnimFlg_; }
  int alphaAnimFlg() const { return alphaAnimFlg_; }
  int delayTime() const { return delayTime_; }
  double oldPosX() const { return pos_.oldValueX(); }
  double oldPointY() const { return pos_.oldValueY(); }
  int easingConsecutivesCnt() const { return easingConsecutivesCnt_; }
  int easingConsecutivesTimes() const { return easingConsecutivesTimes_; }
  void setTraceName(const std::string&) {}
  void setTraceOutPutFlg(bool) {}

  const AnimHelper& posAnimHelper() const { return pos_; }
  const AnimHelper& sizeAnimHelper() const { return size_; }
  const AnimHelper& rotationAnimHelper() const { return rot_; }
  const AnimHelper& alphaAnimHelper() const { return alpha_; }

 private:
  // Each returns false when the manager was removed or destroyed inside the end callback.
  bool stepPosition();
  bool stepRotation();
  bool stepSize();
  bool stepAlpha();
  bool stepConsecutive();
  // Lets the channel go, clears its kind and runs the callback once.
  bool finish(AnimHelper& ch, int& kind);
  bool runEndCallback();
  void startConsecutiveRow(const rt::DisplayObjectPtr& clip);
  void startGravity(AnimHelper& ch, int& kind, int code, const Clip& clip, double sx, double sy, double ex, double ey,
                    const std::string& seTag, double speed);

  int delayTime_ = 0;
  int moveAnimFlg_ = 0, rotationAnimFlg_ = 0, scalingAnimFlg_ = 0, alphaAnimFlg_ = 0;
  std::string seStrTag_;
  AnimHelper pos_, size_, rot_, alpha_;
  std::function<void()> endFunction_;
  int easingConsecutivesCnt_ = 0;
  int easingConsecutivesTimes_ = 0;
  std::unique_ptr<std::array<std::array<double, CONSECUTIVE_TYPE_MAX + 1>, CONSECUTIVE_MAX + 1>> easingConsecutives_;
  bool removed_ = false;
  rt::LifeToken life_;
};
