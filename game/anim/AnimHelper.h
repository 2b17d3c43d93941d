#pragma once

#include <memory>
#include <string>

#include "platform/display/display_object.h"

// One channel of the tween engine: the values and arithmetic of one property group (position, size,
// rotation or alpha) of one clip, as pairs of reals. The manager fills it, steps it, writes through it
// and asks its end tests; the channel decides nothing itself. The clip is held weakly: a clip that
// has gone reads as no clip.
class AnimHelper {
 public:
  struct Pt {
    double x = 0, y = 0;
    friend bool operator==(const Pt&, const Pt&) = default;
  };

  static constexpr double gravityValue = 2.5;
  static constexpr double bounceValue = 0.4;
  static constexpr double airResistanceValue = 0.99;
  static constexpr int BOUNCE_MAX = 4;
  static constexpr int ANIM_DIRECTION_UP = 1;
  static constexpr int ANIM_DIRECTION_DOWN = 2;
  static constexpr int ANIM_DIRECTION_LEFT = 3;
  static constexpr int ANIM_DIRECTION_RIGHT = 4;

  double moveAcceleration = 0.8;
  double moveDis = 0;
  double moveDisMax = 0;
  int moveFrameCnt = 0;
  int moveFrameMax = 0;
  Pt relayValue, bounceNum, gravityMuki;

  // Set-up.
  void setTarget(const rt::DisplayObjectPtr& clip);
  void resetTarget();
  void setStartValue(double x = 0, double y = 0) { startValue_ = {x, y}; }
  void setEndValue(double x = 0, double y = 0) { endValue_ = {x, y}; }
  void setStartAlpha(double a) { startValue_.x = a; }
  void setEndAlpha(double a) { endValue_.x = a; }
  void setAcceleration(double factor = 0.8) { moveAcceleration = factor; }
  void setFallSpeed(double x = 0, double y = 0) { moveSpeed_ = {x, y}; }
  void setGroundValue(double x = 0, double y = 0) { groundValue_ = {x, y}; }
  void setMoveFrameMax(double frames);
  void resetMoveFrameCnt() { moveFrameCnt = 0; }
  void setEndRotation(double deg) { endRotation_ = deg; }
  void setRotationSpeed(double seconds, double degrees);
  void setBounceNum(double x, double y) { bounceNum = {x, y}; }
  void setOldValue(double x, double y) { oldValue_ = {x, y}; }
  void setCurrentValue(double x, double y) { currentValue_ = {x, y}; }
  void setSeStrTag(const std::string& tag) { seStrTag_ = tag; }
  void animStart() { animActiveFlg_ = 1; }
  void animStop() { animActiveFlg_ = 0; }
  void calculationDistance();
  void calculationGravityDirection();
  void calculationMoveFrame();

  // Writers to the clip; nothing without one.
  void setTargetPos(double x = 0, double y = 0);
  void setTargetFootnotePos(double dx = 0, double dy = 0);
  void setTargetSize(double w = 0, double h = 0);
  void setTargetFootnoteSize(double dw = 0, double dh = 0);
  void setTargetRotation(double deg = 0);
  void setTargetAlpha(double a = 0);

  // Readers of the clip; 0 without one. Sizes read back as last written while the clip still
  // shows that size, so the end tests compare against exactly what the channel put.
  double targetPosX() const;
  double targetPosY() const;
  double targetSizeW() const;
  double targetSizeH() const;
  double targetRotation() const;
  double targetAlpha() const;
  rt::DisplayObjectPtr getTargetMC() const { return targetMC_.lock(); }
  bool isTargetMC() const { return !targetMC_.expired(); }

  double startValueX() const { return startValue_.x; }
  double startValueY() const { return startValue_.y; }
  double endValueX() const { return endValue_.x; }
  double endValueY() const { return endValue_.y; }
  double moveSpeedX() const { return moveSpeed_.x; }
  double moveSpeedY() const { return moveSpeed_.y; }
  double oldValueX() const { return oldValue_.x; }
  double oldValueY() const { return oldValue_.y; }
  double currentValueX() const { return currentValue_.x; }
  double currentValueY() const { return currentValue_.y; }
  double groundValueX() const { return groundValue_.x; }
  double groundValueY() const { return groundValue_.y; }
  double endRotation() const { return endRotation_; }
  int animActiveFlg() const { return animActiveFlg_; }
  bool isActive() const { return animActiveFlg_ > 0; }

  // Steps, one frame each.
  void updateDirectEasing();
  void updateRidgeEasing();
  void updateDirectEasingAlpha();
  void updateMoveFall();
  void updateMoveRidghBounce();
  void rotationCountUp();
  void graduallyCountUp() { ++moveFrameCnt; }

  // End tests.
  bool isMoveEasing() const;
  bool isMoveEasingAlpha() const;
  bool isSamePosition() const { return startValue_ == endValue_; }
  bool isMoveFrameOver() const { return moveFrameMax <= moveFrameCnt; }
  bool isMostRecentSamePosition(double x, double y) const;
  bool isBounceMax() const { return bounceNum.x >= BOUNCE_MAX && bounceNum.y >= BOUNCE_MAX; }
  bool isMoveRidghBounce() const;

  void remove() { resetTarget(); }

 private:
  void calculasionEasingValue();
  void bounce(double& cur, double ground, double& speed, double& count);

  std::weak_ptr<rt::DisplayObject> targetMC_;
  int animActiveFlg_ = 0;
  std::string seStrTag_;
  double endRotation_ = 0;
  Pt startValue_, endValue_, moveSpeed_, oldValue_, currentValue_, groundValue_;
  // The size last written, for exact read-back through the scale.
  bool sizeWritten_ = false;
  Pt sizeWrittenValue_;
};
