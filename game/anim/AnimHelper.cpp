/*
 * Does the sums for one animated property of one clip: easing along a curve, falling with bounces,
 * and turning or changing by equal frame steps. Start and end values go in first, since the
 * calculation methods derive distance, direction or speed from them. Each step then advances the
 * stored values, and the caller reads them and writes them to the clip; only the rotation step
 * changes the clip itself. The end tests read the same state, so they make sense only between
 * steps of the matching kind.
 */
#include "anim/AnimHelper.h"

#include <algorithm>
#include <cmath>

#include "context/GameContext.h"

namespace {
// Through the scale a written size may read back off by rounding; within this it counts as unchanged.
bool sameSize(double shown, double written) { return std::abs(shown - written) <= 1e-9 * std::max(1.0, std::abs(written)); }
}  // namespace

void AnimHelper::setTarget(const rt::DisplayObjectPtr& clip) {
  targetMC_ = clip;
  // A size remembered from the previous clip must not stand in for the new clip's own.
  sizeWritten_ = false;
}

void AnimHelper::resetTarget() {
  targetMC_.reset();
  sizeWritten_ = false;
}

void AnimHelper::setMoveFrameMax(double frames) { moveFrameMax = static_cast<int>(std::trunc(frames)); }

void AnimHelper::setRotationSpeed(double seconds, double degrees) {
  // The frame rate is read once, here. For example, 0.5 seconds at 24 frames a second gives 12
  // frames, so 360 degrees becomes 30 a step.
  moveFrameMax = static_cast<int>(std::trunc(seconds * GameContext::currentFps()));
  // Without a frame the turn ends on the first step; it then covers the whole turn.
  moveSpeed_.x = moveFrameMax > 0 ? degrees / moveFrameMax : degrees;
  moveFrameCnt = 0;
}

// Both axes count, so a channel using x alone, such as alpha, needs equal y values at start and
// end.
void AnimHelper::calculationDistance() {
  const double dx = endValue_.x - startValue_.x, dy = endValue_.y - startValue_.y;
  moveDis = moveDisMax = std::sqrt(dx * dx + dy * dy);
}

// Overwrites the current and ground values, so set different ones afterwards. Direction 0 marks an
// axis that does not move: the fall step leaves its position and bounce count alone, and
// isBounceMax then needs that count raised by the caller.
void AnimHelper::calculationGravityDirection() {
  currentValue_ = startValue_;
  groundValue_ = endValue_;
  gravityMuki.y = endValue_.y < startValue_.y   ? ANIM_DIRECTION_UP
                  : startValue_.y < endValue_.y ? ANIM_DIRECTION_DOWN
                                                : 0;
  gravityMuki.x = endValue_.x < startValue_.x   ? ANIM_DIRECTION_LEFT
                  : startValue_.x < endValue_.x ? ANIM_DIRECTION_RIGHT
                                                : 0;
}

// Needs moveFrameMax set beforehand.
void AnimHelper::calculationMoveFrame() {
  const double dx = endValue_.x - startValue_.x, dy = endValue_.y - startValue_.y;
  // Without a frame the change ends on the first step; it then covers the whole change.
  if (moveFrameMax > 0) moveSpeed_ = {dx / moveFrameMax, dy / moveFrameMax};
  else moveSpeed_ = {dx, dy};
}

// ---- writers and readers ------------------------------------------------------------------------

void AnimHelper::setTargetPos(double x, double y) {
  if (auto t = targetMC_.lock()) {
    t->x = x;
    t->y = y;
  }
}

void AnimHelper::setTargetFootnotePos(double dx, double dy) {
  if (auto t = targetMC_.lock()) {
    t->x += dx;
    t->y += dy;
  }
}

void AnimHelper::setTargetSize(double w, double h) {
  if (auto t = targetMC_.lock()) {
    t->setWidth(w);
    t->setHeight(h);
    sizeWritten_ = true;
    sizeWrittenValue_ = {w, h};
  }
}

void AnimHelper::setTargetFootnoteSize(double dw, double dh) {
  if (targetMC_.expired()) return;
  // Adding to the read-back size keeps repeated changes free of the scale's rounding.
  setTargetSize(targetSizeW() + dw, targetSizeH() + dh);
}

void AnimHelper::setTargetRotation(double deg) {
  if (auto t = targetMC_.lock()) t->rotation = deg;
}

void AnimHelper::setTargetAlpha(double a) {
  if (auto t = targetMC_.lock()) t->alpha = a;
}

double AnimHelper::targetPosX() const {
  auto t = targetMC_.lock();
  return t ? t->x : 0;
}
double AnimHelper::targetPosY() const {
  auto t = targetMC_.lock();
  return t ? t->y : 0;
}
double AnimHelper::targetSizeW() const {
  auto t = targetMC_.lock();
  if (!t) return 0;
  const double w = t->width();
  return sizeWritten_ && sameSize(w, sizeWrittenValue_.x) ? sizeWrittenValue_.x : w;
}
double AnimHelper::targetSizeH() const {
  auto t = targetMC_.lock();
  if (!t) return 0;
  const double h = t->height();
  return sizeWritten_ && sameSize(h, sizeWrittenValue_.y) ? sizeWrittenValue_.y : h;
}
double AnimHelper::targetRotation() const {
  auto t = targetMC_.lock();
  return t ? t->rotation : 0;
}
double AnimHelper::targetAlpha() const {
  auto t = targetMC_.lock();
  return t ? t->alpha : 0;
}

// ---- steps --------------------------------------------------------------------------------------

void AnimHelper::calculasionEasingValue() {
  // With no distance to cover, the division below would be 0/0, so the value goes straight to the
  // end.
  if (moveDisMax == 0) {
    oldValue_ = endValue_;
    currentValue_ = endValue_;
    return;
  }
  // p is the share of the distance left and shrinks geometrically. From 0 to 100 with factor 0.8
  // and the relay at 50, the first step has p = 0.8 and gives 0.32 * 50 + 0.04 * 100 = 20.
  moveDis *= moveAcceleration;
  const double p = moveDis / moveDisMax;
  oldValue_ = currentValue_;
  const double a = p * p, b = 2 * p * (1 - p), c = (1 - p) * (1 - p);
  currentValue_.x = a * startValue_.x + b * relayValue.x + c * endValue_.x;
  currentValue_.y = a * startValue_.y + b * relayValue.y + c * endValue_.y;
}

void AnimHelper::updateDirectEasing() {
  // A relay at the midpoint flattens the curve into a straight line, leaving only the slowing
  // down.
  relayValue = {(startValue_.x + endValue_.x) / 2, (startValue_.y + endValue_.y) / 2};
  calculasionEasingValue();
}

void AnimHelper::updateRidgeEasing() {
  const Pt centre{(startValue_.x + endValue_.x) / 2, (startValue_.y + endValue_.y) / 2};
  relayValue.x = centre.x;
  // The bend depends on the absolute x of the centre, not on the distance. From (100, 200) to
  // (300, 100) the centre is (200, 150) and the relay y is 150 - 400 = -250.
  relayValue.y = startValue_.y < endValue_.y ? centre.y + centre.x : centre.y - 2 * centre.x;
  calculasionEasingValue();
}

void AnimHelper::updateDirectEasingAlpha() {
  relayValue.x = (startValue_.x + endValue_.x) / 2;
  if (moveDisMax == 0) {
    oldValue_.x = endValue_.x;
    currentValue_.x = endValue_.x;
    return;
  }
  moveDis *= moveAcceleration;
  const double p = moveDis / moveDisMax;
  currentValue_.x = p * p * startValue_.x + 2 * p * (1 - p) * relayValue.x + (1 - p) * (1 - p) * endValue_.x;
}

// The count is raised before the sound plays, so the first bounce plays the tag followed by "_1".
void AnimHelper::bounce(double& cur, double ground, double& speed, double& count) {
  cur = ground;
  speed = -speed * bounceValue;
  count += 1;
  GameContext::playSound(seStrTag_ + "_" + std::to_string(static_cast<int>(count)));
}

void AnimHelper::updateMoveFall() {
  // Speed is measured towards the ground, whichever way that lies, so gravity always adds. From
  // rest it becomes 2.5, then 2.5 * 0.99 + 2.5 = 4.975.
  moveSpeed_.x = moveSpeed_.x * airResistanceValue + gravityValue;
  moveSpeed_.y = moveSpeed_.y * airResistanceValue + gravityValue;
  if (gravityMuki.x == ANIM_DIRECTION_LEFT) {
    currentValue_.x -= moveSpeed_.x;
    // A bounce makes the speed negative; testing for a positive one keeps a rising value from
    // bouncing again.
    if (currentValue_.x < groundValue_.x && moveSpeed_.x > 0) bounce(currentValue_.x, groundValue_.x, moveSpeed_.x, bounceNum.x);
  } else if (gravityMuki.x == ANIM_DIRECTION_RIGHT) {
    currentValue_.x += moveSpeed_.x;
    if (currentValue_.x > groundValue_.x && moveSpeed_.x > 0) bounce(currentValue_.x, groundValue_.x, moveSpeed_.x, bounceNum.x);
  }
  if (gravityMuki.y == ANIM_DIRECTION_UP) {
    currentValue_.y -= moveSpeed_.y;
    if (currentValue_.y < groundValue_.y && moveSpeed_.y > 0) bounce(currentValue_.y, groundValue_.y, moveSpeed_.y, bounceNum.y);
  } else if (gravityMuki.y == ANIM_DIRECTION_DOWN) {
    currentValue_.y += moveSpeed_.y;
    if (currentValue_.y > groundValue_.y && moveSpeed_.y > 0) bounce(currentValue_.y, groundValue_.y, moveSpeed_.y, bounceNum.y);
  }
}

// Falls downwards only, keeps its position in oldValue_.y rather than currentValue_, and bounces
// without a sound.
void AnimHelper::updateMoveRidghBounce() {
  moveSpeed_.y = moveSpeed_.y * airResistanceValue + gravityValue;
  oldValue_.y += moveSpeed_.y;
  if (oldValue_.y > groundValue_.y && moveSpeed_.y > 0) {
    oldValue_.y = groundValue_.y;
    moveSpeed_.y = -moveSpeed_.y * bounceValue;
    bounceNum.y += 1;
  }
}

void AnimHelper::rotationCountUp() {
  // Counts even when the clip has gone, so isMoveFrameOver still comes true.
  ++moveFrameCnt;
  if (auto t = targetMC_.lock()) t->rotation += moveSpeed_.x;
}

// ---- end tests ----------------------------------------------------------------------------------

bool AnimHelper::isMoveEasing() const { return std::trunc(moveDis) > 0; }

// Alpha spans too small a range for whole units, so this one ends below 0.01.
bool AnimHelper::isMoveEasingAlpha() const { return std::trunc(moveDis * 100) / 100 > 0; }

// One moving axis that matches exactly is enough. Axes without a direction are left out, as they
// would match at once.
bool AnimHelper::isMostRecentSamePosition(double x, double y) const {
  const bool xMoves = gravityMuki.x == ANIM_DIRECTION_LEFT || gravityMuki.x == ANIM_DIRECTION_RIGHT;
  const bool yMoves = gravityMuki.y == ANIM_DIRECTION_UP || gravityMuki.y == ANIM_DIRECTION_DOWN;
  return (xMoves && x == currentValue_.x) || (yMoves && y == currentValue_.y);
}

bool AnimHelper::isMoveRidghBounce() const {
  auto t = targetMC_.lock();
  const double y = t ? t->y : 0;
  // Test after the step but before writing the new y to the clip; once written, the two are equal
  // and the motion reads as finished.
  if (y == oldValue_.y) return false;
  return bounceNum.y < BOUNCE_MAX;
}
