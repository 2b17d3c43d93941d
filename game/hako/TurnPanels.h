#pragma once

#include <memory>
#include <string_view>

#include "anim/AnimHelperManager.h"
#include "hako/DialPanels.h"
#include "platform/display/movie_clip.h"

// A piece that turns clockwise by MOVE_ROTATION degrees per moveRotation, over int(seconds x fps)
// frames of its own tween engine, which play_loop steps; its step runs 0 to ROTATION_MAX and wraps
// to 0. At the end of a turn the angle is set to step x MOVE_ROTATION exactly and
// parentNotifyAnsCheck raised for the box to test its answer.
template <class Base>
class TurningPiece : public Base {
 public:
  static constexpr int ROTATION_MIN = 0;
  static constexpr int ANIM_STOP = 0;
  static constexpr int ANIM_MOVE = 1;

  template <class... BaseArgs>
  TurningPiece(int rotationMax, double moveRotation, double seconds, BaseArgs&&... base)
      : Base(std::forward<BaseArgs>(base)...), ROTATION_MAX(rotationMax), MOVE_ROTATION(moveRotation), seconds_(seconds) {}

  int parentNotifyAnsCheck = 0;

  void moveRotation() {
    if (!anim_ || isMove()) return;
    if (++_rotationStat > ROTATION_MAX) _rotationStat = ROTATION_MIN;
    animStat = ANIM_MOVE;
    anim_->setRotationGradually(this->shared_from_this(), MOVE_ROTATION, seconds_);
  }
  void rotationReset() {
    _rotationStat = ROTATION_MIN;
    if (anim_) anim_->moveAllStop();  // drops the end of the turn
    this->rotation = 0;
    animStat = ANIM_STOP;
    parentNotifyAnsCheck = 0;
  }
  // One frame of the turn.
  virtual void play_loop() {
    if (animStat != ANIM_MOVE || !anim_) return;
    anim_->play_loop();
    if (anim_->isMove()) return;
    animStat = ANIM_STOP;
    this->rotation = _rotationStat * MOVE_ROTATION;
    parentNotifyAnsCheck = 1;
  }
  int rotationStat() const { return _rotationStat; }
  bool isMove() const { return anim_ && anim_->isMove(); }

 protected:
  void removeTurn() {
    if (anim_) anim_->remove();
    anim_.reset();
  }

  const int ROTATION_MAX;
  const double MOVE_ROTATION;

 private:
  double seconds_;
  int _rotationStat = ROTATION_MIN;
  int animStat = ANIM_STOP;
  std::unique_ptr<AnimHelperManager> anim_ = std::make_unique<AnimHelperManager>();
};

// A shard of DESTROY's plate: its own art, six steps of 60 degrees, 0.5 s a turn.
class DestroyPanel : public TurningPiece<rt::MovieClip> {
 public:
  DestroyPanel();
  explicit DestroyPanel(std::string_view symbol);
  void remove();
};

// A hand of HAND's box, pictures "GIMIC_HAND_PANEL_" 1 to 6; eight steps of 45 degrees, 0.3 s a turn.
class HandPanelMC : public TurningPiece<DialPanelMC> {
 public:
  HandPanelMC();
  explicit HandPanelMC(std::string_view symbol);
  void remove() override;
};

// An arrow of LOST's box, pictures "GIMIC_LOST_PANEL_" 1 to 7; eight steps of 45 degrees, 0.3 s a turn.
class LostPanelMC : public TurningPiece<DialPanelMC> {
 public:
  LostPanelMC();
  explicit LostPanelMC(std::string_view symbol);
  void remove() override;
};
