/*
 * Runs a full-screen ad overlay that waits hidden at the bottom of the root until show() raises
 * it, and goes back there on close(). Both steps work through AdManager, and isShown_ keeps a
 * repeated call from running the sequence twice. The idle check leads into the same path: a frame
 * listener counts frames, clicks and mouse moves set the count back to zero, and at the limit
 * houchiStep() calls show(). setup() has to come first, since without front_ and root_ the idle
 * check does not start.
 */
#include "services/InterAdMC.h"

#include "context/GameContext.h"
#include "platform/core/log.h"
#include "platform/library/class_registry.h"
#include "services/AdManager.h"
#include "services/InterAdType.h"
#include "sound/MySoundManager.h"
#include "sound/SoundMaster.h"

BaseInterAdMC::BaseInterAdMC(std::string_view symbol) : rt::MovieClip(symbol) {
  visible = false;
  stop();
}

BaseInterAdMC::~BaseInterAdMC() = default;

void BaseInterAdMC::log(const std::string& line) { rt::logLine("[BaseInterAdMC] " + line); }

void BaseInterAdMC::setup(AdManager& front, rt::DisplayObjectContainer* root, std::shared_ptr<rt::DisplayObject> adDummy,
                          std::shared_ptr<rt::DisplayObject> closeButton, int defaultHouchiSec) {
  front_ = &front;
  root_ = root;
  // The limit is kept in frames: 60 seconds at 30 frames a second give 1800.
  houchiFrameLimit_ = defaultHouchiSec * GameContext::currentFps();
  adDummy_ = std::move(adDummy);
  closeButton_ = std::move(closeButton);
  if (closeButton_)
    closeListener_ = closeButton_->addEventListener(rt::EventType::MOUSE_UP, [this](rt::Event&) { onCloseButton(); });
  visible = false;
  // shared_from_this() needs a shared_ptr that already owns the clip, so setup() cannot be called
  // from a constructor.
  if (root_) root_->addChildAt(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()), 0);
}

void BaseInterAdMC::muteSound(bool on) {
  GameContext* c = GameContext::current();
  if (!c || !c->soundMaster || !c->soundMaster->sm) return;
  if (on)
    c->soundMaster->sm->mute(true);
  else
    c->soundMaster->sm->unMute(true);
}

void BaseInterAdMC::show(const std::string& interAdType) {
  if (isShown_) {
    muteSound(true);
    return;
  }
  // Set before the callbacks, so that a show() made from one of them ends in the early return
  // above.
  isShown_ = true;
  if (front_) front_->callInterAdStartCallback(false, interAdType);
  changeDispType(interAdType);
  if (front_) {
    front_->_stop_jishaWall();
    front_->_stop_jishaZengamen();
  }
  muteSound(true);
  if (front_) {
    front_->hideAllAds();
    front_->showInterAdRectan(adDummy_.get());
  }
  visible = true;
  keepTop();
}

void BaseInterAdMC::close() {
  if (!isShown_) return;
  isShown_ = false;
  visible = false;
  if (root_ && parent() == root_) root_->setChildIndex(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()), 0);
  muteSound(false);
  if (!front_) return;
  front_->closeInterAdRectan();
  front_->unHideAllAds();
  front_->callInterAdEndCallback();
  front_->interAdClosedCallback();
  front_->resetInterAdCondition();
}

void BaseInterAdMC::onCloseButton() { close(); }

void BaseInterAdMC::keepTop() {
  if (root_ && parent() == root_) root_->addChild(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()));
}

bool BaseInterAdMC::isReadyAd() const { return front_ && front_->isReadyInterAdRectan(); }

void BaseInterAdMC::setHouchi(bool on, int sec) {
  isEnabledHouchi_ = on;
  houchiFrameCount_ = 0;
  if (sec != -1) {
    log("放置判定時間を変更します。新しい秒数は " + std::to_string(sec) + " 秒です。");
    houchiFrameLimit_ = sec * GameContext::currentFps();
  }
  // isEnabledHouchi_ keeps what was asked for even when this test fails, so it can be true while
  // no listener is connected.
  if (on && front_ && !front_->isSinsaMode() && !front_->isNoAdMode() && root_) {
    log("放置時チェックを ON にしました。");
    // Already listening: the call has only restarted the count and, for a sec other than -1,
    // changed the limit.
    if (tick_.connected()) return;
    click_ = root_->addEventListener(rt::EventType::CLICK, [this](rt::Event&) { houchiFrameCount_ = 0; });
    moveListener_ = root_->addEventListener(rt::EventType::MOUSE_MOVE, [this](rt::Event&) { houchiFrameCount_ = 0; });
    tick_ = root_->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { houchiStep(); });
  } else {
    log("放置時チェックを OFF にしました。");
    tick_.disconnect();
    click_.disconnect();
    moveListener_.disconnect();
  }
}

void BaseInterAdMC::houchiStep() {
  const GameContext* c = GameContext::current();
  // In these states the count stands still but is not reset; it goes on from the same value
  // afterwards.
  if (isShown_ || (c && c->chudanFlg == 1) || !front_ || !front_->isReadyInterAdRectan() ||
      front_->_is_disp_jishaZengamen())
    return;
  // With a limit of 3, two frames give 1 and 2 and return; the third gives 3 and shows the
  // overlay.
  if (++houchiFrameCount_ < houchiFrameLimit_) return;
  houchiFrameCount_ = 0;
  show(std::string(InterAdType::HOUCHI));
}

InterAdMC::InterAdMC() : BaseInterAdMC("InterAdMC") { name = "InterAdMC"; }

void InterAdMC::changeDispType(const std::string& interAdType) {
  gotoAndStop(interAdType == InterAdType::HOUCHI ? 2 : 1);
}

RT_REGISTER_CLASS("InterAdMC", InterAdMC);
