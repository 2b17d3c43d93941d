/*
 * Drives up to four tweens at once, on position, rotation, size and alpha. A set-up method loads
 * one channel with its clip, its start and goal and a kind code; each play_loop call then moves
 * the channels whose kind is set by one step. When a channel arrives it is put exactly on its goal
 * and released, and only then does the end callback run. The channels share one delay, one
 * callback and one sound tag, so the first channel to finish uses up the callback. Once removed,
 * the manager starts no more tweens.
 */
#include "anim/AnimHelperManager.h"

#include <algorithm>
#include <cmath>

#include "frame/Log.h"
#include "context/GameContext.h"

AnimHelperManager::AnimHelperManager() = default;

AnimHelperManager::~AnimHelperManager() = default;

// ---- set-up -------------------------------------------------------------------------------------

void AnimHelperManager::setMoveEasing(const Clip& clip, double endX, double endY, double acceleration) {
  if (removed_) return;
  pos_.setTarget(clip);
  pos_.setStartValue(clip ? clip->x : 0, clip ? clip->y : 0);
  pos_.setEndValue(endX, endY);
  // Start and goal are both loaded before this call; each easing set-up here keeps that order.
  pos_.calculationDistance();
  pos_.setAcceleration(acceleration);
  moveAnimFlg_ = ANIM_MOVE_EASING;
  pos_.animStart();
}

// Reuses the plain easing set-up and changes only the kind, which makes stepPosition call
// updateRidgeEasing instead of updateDirectEasing. The second test of removed_ is needed because
// setMoveEasing gives no sign that it did nothing; without it a removed manager would report a
// move in isMove.
void AnimHelperManager::setMoveRidgeEasing(const Clip& clip, double endX, double endY, double acceleration) {
  setMoveEasing(clip, endX, endY, acceleration);
  if (!removed_) moveAnimFlg_ = ANIM_MOVE_RIDGE_EASING;
}

// Common start for position and size gravity. The kind parameter refers to the channel's own flag
// and code is the value it gets, so setMoveGravity passes pos_, moveAnimFlg_ and 3. The kind is
// set and the channel started before the equality test, because a channel that is not active would
// never reach the step that finishes it.
void AnimHelperManager::startGravity(AnimHelper& ch, int& kind, int code, const Clip& clip, double sx, double sy,
                                     double ex, double ey, const std::string& seTag, double speed) {
  ch.setTarget(clip);
  ch.setStartValue(sx, sy);
  ch.setEndValue(ex, ey);
  kind = code;
  ch.animStart();
  // Start equal to goal: the step after this finishes it, with the callback (see stepPosition).
  if (ch.isSamePosition()) return;
  ch.calculationGravityDirection();
  ch.setFallSpeed(speed, speed);
  // The manager's copy is the one stepPosition reads for a ridge bounce; the helper gets its own
  // below.
  seStrTag_ = seTag;
  ch.setSeStrTag(seTag);
}

void AnimHelperManager::setMoveGravity(const Clip& clip, double endX, double endY, const std::string& seTag,
                                       double speed) {
  if (removed_) return;
  startGravity(pos_, moveAnimFlg_, ANIM_MOVE_GRAVITY, clip, clip ? clip->x : 0, clip ? clip->y : 0, endX, endY, seTag,
               speed);
}

void AnimHelperManager::setMoveRidgeGravityY(const Clip& clip, double endY, double speedX, double speedY,
                                             const std::string& seTag) {
  if (removed_) return;
  const double cx = clip ? clip->x : 0, cy = clip ? clip->y : 0;
  pos_.setTarget(clip);
  pos_.setStartValue(cx, cy);
  // The goal keeps the clip's x, so only the height has a target. Sideways travel comes from the
  // speed that stepPosition adds to the clip at each step.
  pos_.setEndValue(cx, endY);
  moveAnimFlg_ = ANIM_MOVE_RIDGE_BOUNCE;
  pos_.animStart();
  if (pos_.isSamePosition()) return;
  // The step writes the helper's old y to the clip, so that value is seeded with the clip's
  // present place.
  pos_.setOldValue(cx, cy);
  pos_.setGroundValue(cx, endY);
  pos_.setFallSpeed(speedX, speedY);
  seStrTag_ = seTag;
  pos_.setSeStrTag(seTag);
}

void AnimHelperManager::setMoveGradually(const Clip& clip, double endX, double endY, double frames) {
  if (removed_) return;
  pos_.setTarget(clip);
  pos_.setStartValue(clip ? clip->x : 0, clip ? clip->y : 0);
  pos_.setEndValue(endX, endY);
  pos_.resetMoveFrameCnt();
  pos_.setMoveFrameMax(frames);
  pos_.calculationMoveFrame();
  moveAnimFlg_ = ANIM_MOVE_GRADUALLY;
  pos_.animStart();
}

void AnimHelperManager::setRotationGradually(const Clip& clip, double turn, double seconds) {
  if (removed_) return;
  rot_.setTarget(clip);
  // The turn is relative: a clip at 30 with a turn of 90 gets the goal 120. A null clip counts as
  // 0.
  rot_.setEndRotation((clip ? clip->rotation : 0) + turn);
  rot_.setRotationSpeed(seconds, turn);
  rotationAnimFlg_ = ANIM_ROTATION_NORMAL;
  rot_.animStart();
}

void AnimHelperManager::setScalingEasing(const Clip& clip, double endW, double endH, double acceleration) {
  if (removed_) return;
  // The target is set first because the start size on the next line is read through the channel.
  size_.setTarget(clip);
  size_.setStartValue(size_.targetSizeW(), size_.targetSizeH());
  size_.setEndValue(endW, endH);
  size_.calculationDistance();
  size_.setAcceleration(acceleration);
  scalingAnimFlg_ = ANIM_SCALING_EASING;
  size_.animStart();
}

void AnimHelperManager::setScalingGravity(const Clip& clip, double endW, double endH, const std::string& seTag,
                                          double speed) {
  if (removed_) return;
  // startGravity sets the target too, but the sizes passed to it are read from the channel before
  // it runs, so the clip has to be in place already.
  size_.setTarget(clip);
  startGravity(size_, scalingAnimFlg_, ANIM_SCALING_GRAVITY, clip, size_.targetSizeW(), size_.targetSizeH(), endW,
               endH, seTag, speed);
}

void AnimHelperManager::setScalingGradually(const Clip& clip, double endW, double endH, double frames) {
  if (removed_) return;
  size_.setTarget(clip);
  size_.setStartValue(size_.targetSizeW(), size_.targetSizeH());
  size_.setEndValue(endW, endH);
  size_.resetMoveFrameCnt();
  size_.setMoveFrameMax(frames);
  size_.calculationMoveFrame();
  scalingAnimFlg_ = ANIM_SCALING_GRADUALLY;
  size_.animStart();
}

void AnimHelperManager::setAlphaEasing(const Clip& clip, double endAlpha, double acceleration) {
  if (removed_) return;
  alpha_.setTarget(clip);
  alpha_.setStartAlpha(clip ? clip->alpha : 0);
  alpha_.setEndAlpha(endAlpha);
  alpha_.calculationDistance();
  alpha_.setAcceleration(acceleration);
  alphaAnimFlg_ = ANIM_ALPHA_NORMAL;
  alpha_.animStart();
}

// Turns seconds into a number of play_loop calls, rounded toward zero: at 24 frames per second,
// 0.3 seconds is 7.2 and becomes 7. The delay holds back all four channels. A later
// setMoveEasingConsecutive overwrites it with the delay of its own row.
void AnimHelperManager::setDelaySeconds(double seconds) {
  delayTime_ = static_cast<int>(std::trunc(GameContext::currentFps() * seconds));
}

void AnimHelperManager::setMoveEasingConsecutive(const Clip& clip, const std::vector<std::vector<double>>& rows) {
  if (removed_ || !clip || rows.empty()) return;
  // The table is made on first use and kept, so later sequences refill it instead of allocating
  // again.
  if (!easingConsecutives_) {
    easingConsecutives_ = std::make_unique<std::array<std::array<double, CONSECUTIVE_TYPE_MAX + 1>, CONSECUTIVE_MAX + 1>>();
    for (auto& r : *easingConsecutives_) r.fill(0);
  }
  auto& table = *easingConsecutives_;
  // At most 101 rows are taken; further rows are ignored.
  const int n = std::min<int>(static_cast<int>(rows.size()), CONSECUTIVE_MAX + 1);
  easingConsecutivesTimes_ = n;
  for (int i = 0; i < n; ++i) {
    table[i].fill(0);
    // Columns past index 7 are dropped and missing ones stay 0. A short row therefore has 0 as its
    // goal for the size or alpha it leaves out.
    for (size_t c = 0; c < rows[i].size() && c <= CONSECUTIVE_TYPE_MAX; ++c) table[i][c] = rows[i][c];
    // A zero acceleration takes the value of the row before, and the first row falls back to 0.8.
    // Accelerations of 0, 0.5 and 0 become 0.8, 0.5 and 0.5.
    if (table[i][CONSECUTIVE_ACCEL] == 0) table[i][CONSECUTIVE_ACCEL] = i == 0 ? 0.8 : table[i - 1][CONSECUTIVE_ACCEL];
  }
  pos_.setTarget(clip);
  size_.setTarget(clip);
  alpha_.setTarget(clip);
  // The first row is not a goal: the clip is put there at once, and the row's delay is not used.
  pos_.setTargetPos(table[0][CONSECUTIVE_X], table[0][CONSECUTIVE_Y]);
  size_.setTargetSize(table[0][CONSECUTIVE_SIZE_W], table[0][CONSECUTIVE_SIZE_H]);
  alpha_.setTargetAlpha(table[0][CONSECUTIVE_ALPHA]);
  if (n < 2) {  // nothing to move toward
    pos_.resetTarget();
    size_.resetTarget();
    alpha_.resetTarget();
    easingConsecutivesTimes_ = 0;
    return;
  }
  // Index of the row being moved toward. Row 0 is already shown, so the movement begins with row
  // 1.
  easingConsecutivesCnt_ = 1;
  startConsecutiveRow(clip);
  // Only the position kind is set. stepConsecutive moves size and alpha itself, without stepSize
  // or stepAlpha.
  moveAnimFlg_ = ANIM_EASING_CONSECUTIVE;
  pos_.animStart();
  size_.animStart();
  alpha_.animStart();
}

// Loads the row at easingConsecutivesCnt_ into the three channels. It starts from what the clip
// shows now, not from the goal of the row before, because the clip is not snapped to its goal
// between rows and would otherwise jump. The clip must not be null.
void AnimHelperManager::startConsecutiveRow(const rt::DisplayObjectPtr& clip) {
  const auto& row = (*easingConsecutives_)[easingConsecutivesCnt_];
  const double accel = row[CONSECUTIVE_ACCEL];
  pos_.setStartValue(clip->x, clip->y);
  pos_.setEndValue(row[CONSECUTIVE_X], row[CONSECUTIVE_Y]);
  pos_.calculationDistance();
  pos_.setAcceleration(accel);
  size_.setStartValue(size_.targetSizeW(), size_.targetSizeH());
  size_.setEndValue(row[CONSECUTIVE_SIZE_W], row[CONSECUTIVE_SIZE_H]);
  size_.calculationDistance();
  size_.setAcceleration(accel);
  alpha_.setStartAlpha(clip->alpha);
  alpha_.setEndAlpha(row[CONSECUTIVE_ALPHA]);
  alpha_.calculationDistance();
  alpha_.setAcceleration(accel);
  // Written for every row, even as 0, so no older delay carries over. A row delay of 0.5 at 24
  // frames per second makes 12 waiting calls before the row moves.
  delayTime_ = static_cast<int>(std::trunc(row[CONSECUTIVE_DELAY] * GameContext::currentFps()));
}

// ---- frame step ---------------------------------------------------------------------------------

bool AnimHelperManager::isMove() const {
  // The kinds are set at set-up, so a tween still waiting for its delay counts as moving.
  return moveAnimFlg_ > 0 || rotationAnimFlg_ > 0 || scalingAnimFlg_ > 0 || alphaAnimFlg_ > 0;
}

void AnimHelperManager::play_loop() {
  if (removed_) return;
  if (moveAnimFlg_ == 0 && rotationAnimFlg_ == 0 && scalingAnimFlg_ == 0 && alphaAnimFlg_ == 0) return;
  // A running channel whose clip has gone stops without its callback.
  std::pair<AnimHelper*, int*> channels[] = {
      {&pos_, &moveAnimFlg_}, {&rot_, &rotationAnimFlg_}, {&size_, &scalingAnimFlg_}, {&alpha_, &alphaAnimFlg_}};
  // This comes before the delay, so a lost clip is noticed during the wait as well. The return
  // ends the call after one lost channel; the others are looked at on the next call.
  for (auto& [ch, kind] : channels) {
    if (ch->isActive() && !ch->isTargetMC()) {
      ch->resetTarget();
      ch->animStop();
      *kind = ANIM_NONE;
      return;
    }
  }
  // A delay of 3 uses up three calls, and the fourth makes the first step.
  if (delayTime_ > 0) {
    --delayTime_;
    return;
  }
  // After a false result the manager may no longer exist, so no member may be touched. A rotation,
  // size or alpha tween started in an earlier channel's callback makes its first step within this
  // same call.
  if (!stepPosition()) return;
  if (!stepRotation()) return;
  if (!stepSize()) return;
  stepAlpha();
}

// Runs the callback at most once. It is moved into a local first, so that the function object
// outlives a callback that replaces it or destroys the manager, and the life watch is a local for
// the same reason.
bool AnimHelperManager::runEndCallback() {
  if (!endFunction_) return true;
  auto fn = std::move(endFunction_);
  endFunction_ = nullptr;
  const rt::LifeToken::Watch alive = life_.watch();
  Log::guarded("AnimHelperManager", "endCallBack", fn);
  if (!alive.alive()) return false;  // destroyed inside its callback
  endFunction_ = nullptr;     // a callback set inside the callback goes with it
  return !removed_;
}

// The channel is released and its kind cleared before the callback, so a tween the callback starts
// on the same channel is not wiped afterwards. Callers return the result at once, since ch and
// kind refer to members that may be gone.
bool AnimHelperManager::finish(AnimHelper& ch, int& kind) {
  ch.resetTarget();
  ch.animStop();
  kind = ANIM_NONE;
  return runEndCallback();
}

bool AnimHelperManager::stepPosition() {
  if (moveAnimFlg_ == ANIM_NONE || !pos_.isActive()) return true;
  AnimHelper& c = pos_;
  switch (moveAnimFlg_) {
    case ANIM_MOVE_EASING:
    case ANIM_MOVE_RIDGE_EASING:
      if (moveAnimFlg_ == ANIM_MOVE_EASING) c.updateDirectEasing();
      else c.updateRidgeEasing();
      c.setTargetPos(c.currentValueX(), c.currentValueY());
      // The clip has already received this step's value; once the easing has settled, the lines
      // below replace it with the exact goal.
      if (c.isMoveEasing()) return true;
      c.setOldValue(c.currentValueX(), c.currentValueY());
      c.setCurrentValue(c.endValueX(), c.endValueY());
      // setMoveEasing does not clear the counters of a sequence it replaced, so they are cleared
      // here.
      easingConsecutivesCnt_ = easingConsecutivesTimes_ = 0;
      c.setTargetPos(c.endValueX(), c.endValueY());
      return finish(c, moveAnimFlg_);
    case ANIM_MOVE_GRAVITY: {
      // Finishes the tween that startGravity left without a direction or speed because start and
      // goal were equal.
      if (c.isSamePosition()) {
        c.setTargetPos(c.endValueX(), c.endValueY());
        return finish(c, moveAnimFlg_);
      }
      c.updateMoveFall();
      const double px = c.targetPosX(), py = c.targetPosY();
      // Either test ends the fall. The bounce counts go back to zero so that the next gravity
      // tween on this helper does not inherit them.
      if (c.isMostRecentSamePosition(px, py) || c.isBounceMax()) {
        c.setBounceNum(0, 0);
        c.setOldValue(px, py);
        c.setTargetPos(c.endValueX(), c.endValueY());
        return finish(c, moveAnimFlg_);
      }
      c.setOldValue(px, py);
      c.setTargetPos(c.currentValueX(), c.currentValueY());
      return true;
    }
    case ANIM_MOVE_RIDGE_BOUNCE: {
      auto clip = c.getTargetMC();
      // With no clip there is nothing to write; play_loop's own check lets the channel go on its
      // next call.
      if (!clip) return true;
      if (!c.isSamePosition()) {
        c.updateMoveRidghBounce();
        if (c.isMoveRidghBounce()) {
          GameContext::playSound(seStrTag_ + "_1");
          clip->y = c.oldValueY();
          clip->x += c.moveSpeedX();
          return true;
        }
        c.setBounceNum(0, 0);
      }
      // Only the height is brought to its goal; x stays where the sideways speed has carried it.
      clip->y = c.endValueY();
      return finish(c, moveAnimFlg_);
    }
    case ANIM_MOVE_GRADUALLY:
      c.graduallyCountUp();
      c.setOldValue(c.targetPosX(), c.targetPosY());
      c.setTargetFootnotePos(c.moveSpeedX(), c.moveSpeedY());
      if (!c.isMoveFrameOver()) return true;
      c.setOldValue(c.targetPosX(), c.targetPosY());
      // The last frame writes the goal itself, whatever the single steps have added up to.
      c.setTargetPos(c.endValueX(), c.endValueY());
      return finish(c, moveAnimFlg_);
    case ANIM_EASING_CONSECUTIVE:
      return stepConsecutive();
    default:
      return true;
  }
}

// Moves position, size and alpha together toward the current row. The slowest of the three decides
// when the next row begins, and the end callback runs once, after the last row.
bool AnimHelperManager::stepConsecutive() {
  auto clip = pos_.getTargetMC();
  pos_.updateDirectEasing();
  size_.updateDirectEasing();
  alpha_.updateDirectEasingAlpha();
  pos_.setTargetPos(pos_.currentValueX(), pos_.currentValueY());
  size_.setTargetSize(size_.currentValueX(), size_.currentValueY());
  alpha_.setTargetAlpha(alpha_.currentValueX());
  if (pos_.isMoveEasing() || size_.isMoveEasing() || alpha_.isMoveEasingAlpha()) return true;
  // With three rows the index goes from 1 to 2 after the first move; after the second, 2 is no
  // longer below 2 and the sequence ends.
  if (easingConsecutivesCnt_ < easingConsecutivesTimes_ - 1) {
    ++easingConsecutivesCnt_;
    startConsecutiveRow(clip);
    return true;
  }
  pos_.setTargetPos(pos_.endValueX(), pos_.endValueY());
  size_.setTargetSize(size_.endValueX(), size_.endValueY());
  alpha_.setTargetAlpha(alpha_.endValueX());
  // finish releases only the position channel, so size and alpha are let go here, ahead of the
  // callback, which may start new tweens on them.
  size_.resetTarget();
  size_.animStop();
  alpha_.resetTarget();
  alpha_.animStop();
  easingConsecutivesCnt_ = easingConsecutivesTimes_ = 0;
  return finish(pos_, moveAnimFlg_);
}

bool AnimHelperManager::stepRotation() {
  if (rotationAnimFlg_ != ANIM_ROTATION_NORMAL || !rot_.isActive()) return true;
  rot_.rotationCountUp();
  if (!rot_.isMoveFrameOver()) return true;
  rot_.setTargetRotation(rot_.endRotation());
  return finish(rot_, rotationAnimFlg_);
}

// Follows the same course as stepPosition, with the helper's X and Y values carrying width and
// height.
bool AnimHelperManager::stepSize() {
  if (scalingAnimFlg_ == ANIM_NONE || !size_.isActive()) return true;
  AnimHelper& c = size_;
  switch (scalingAnimFlg_) {
    case ANIM_SCALING_EASING:
      c.updateDirectEasing();
      c.setTargetSize(c.currentValueX(), c.currentValueY());
      if (c.isMoveEasing()) return true;
      c.setOldValue(c.currentValueX(), c.currentValueY());
      c.setCurrentValue(c.endValueX(), c.endValueY());
      c.setTargetSize(c.endValueX(), c.endValueY());
      return finish(c, scalingAnimFlg_);
    case ANIM_SCALING_GRAVITY: {
      if (c.isSamePosition()) {
        c.setTargetSize(c.endValueX(), c.endValueY());
        return finish(c, scalingAnimFlg_);
      }
      c.updateMoveFall();
      const double w = c.targetSizeW(), h = c.targetSizeH();
      if (c.isMostRecentSamePosition(w, h) || c.isBounceMax()) {
        c.setBounceNum(0, 0);
        c.setOldValue(w, h);
        c.setTargetSize(c.endValueX(), c.endValueY());
        return finish(c, scalingAnimFlg_);
      }
      c.setOldValue(w, h);
      c.setTargetSize(c.currentValueX(), c.currentValueY());
      return true;
    }
    case ANIM_SCALING_GRADUALLY:
      c.graduallyCountUp();
      c.setOldValue(c.targetSizeW(), c.targetSizeH());
      c.setTargetFootnoteSize(c.moveSpeedX(), c.moveSpeedY());
      if (!c.isMoveFrameOver()) return true;
      c.setOldValue(c.targetSizeW(), c.targetSizeH());
      c.setTargetSize(c.endValueX(), c.endValueY());
      return finish(c, scalingAnimFlg_);
    default:
      return true;
  }
}

// Alpha uses only the X value of the helper. This is the last channel of a step, so play_loop has
// no need of the result.
bool AnimHelperManager::stepAlpha() {
  if (alphaAnimFlg_ != ANIM_ALPHA_NORMAL || !alpha_.isActive()) return true;
  AnimHelper& c = alpha_;
  c.updateDirectEasingAlpha();
  c.setTargetAlpha(c.currentValueX());
  if (c.isMoveEasingAlpha()) return true;
  c.setOldValue(c.currentValueX(), c.currentValueY());
  c.setCurrentValue(c.endValueX(), c.endValueY());
  c.setTargetAlpha(c.endValueX());
  return finish(c, alphaAnimFlg_);
}

// ---- stop and removal ---------------------------------------------------------------------------

void AnimHelperManager::moveAllStop() {
  // Stopping jumps a running tween to its goal instead of leaving it halfway. For a sequence that
  // is the goal of the row in progress, not of the last row.
  if (pos_.isTargetMC()) {
    switch (moveAnimFlg_) {
      case ANIM_MOVE_EASING:
      case ANIM_MOVE_RIDGE_EASING:
      case ANIM_MOVE_GRAVITY:
      case ANIM_MOVE_GRADUALLY:
      case ANIM_EASING_CONSECUTIVE:
        pos_.setTargetPos(pos_.endValueX(), pos_.endValueY());
        break;
      case ANIM_MOVE_RIDGE_BOUNCE:
        if (auto clip = pos_.getTargetMC()) clip->y = pos_.endValueY();
        break;
      default:
        break;
    }
  }
  if (rot_.isTargetMC() && rotationAnimFlg_ == ANIM_ROTATION_NORMAL) rot_.setTargetRotation(rot_.endRotation());
  if (size_.isTargetMC() && (scalingAnimFlg_ == ANIM_SCALING_EASING || scalingAnimFlg_ == ANIM_SCALING_GRAVITY ||
                             scalingAnimFlg_ == ANIM_SCALING_GRADUALLY))
    size_.setTargetSize(size_.endValueX(), size_.endValueY());
  if (alpha_.isTargetMC() && alphaAnimFlg_ == ANIM_ALPHA_NORMAL) alpha_.setTargetAlpha(alpha_.endValueX());
  // Targets are released only after the goals above are written, as those writes go through them.
  for (AnimHelper* ch : {&pos_, &rot_, &size_, &alpha_}) {
    ch->resetTarget();
    ch->animStop();
  }
  easingConsecutivesCnt_ = easingConsecutivesTimes_ = 0;
  moveAnimFlg_ = rotationAnimFlg_ = scalingAnimFlg_ = alphaAnimFlg_ = ANIM_NONE;
  // Dropped without being run: stopping does not count as finishing.
  endFunction_ = nullptr;
}

// Ends the manager's use for good, as nothing sets removed_ back. moveAllStop comes first because
// it still needs the targets to put the clips on their goals. When called inside the end callback,
// removed_ makes runEndCallback return false, which ends the running step.
void AnimHelperManager::remove() {
  if (removed_) return;
  moveAllStop();
  pos_.remove();
  size_.remove();
  rot_.remove();
  alpha_.remove();
  endFunction_ = nullptr;
  removed_ = true;
}
