/*
 * Drives a timeline dialog by frame scripts: openCommon starts the opening stretch, the script at
 * its end turns the body on, closeCommon starts the closing stretch, and the script at that end
 * parks the dialog and runs the callback. The stat stays 1 from the opening request to the end of
 * the closing, so an opening asked for during the closing is refused. Button handlers share one
 * latched code with play_loop, and their registrations are kept until dropButtons.
 */
#include "screens/pop/BasePop.h"

#include <algorithm>
#include <cmath>

#include "anim/AnimHelperManager.h"
#include "context/GameContext.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "input/ButtonManager.h"
#include "platform/app/runtime.h"
#include "platform/library/library.h"
#include "screens/pop/Placed.h"
#include "services/AdManager.h"

namespace {
constexpr double kShrink = 0.9;

// The symbol's clip (a placeholder when the library lacks it); none for an empty name.
std::shared_ptr<const rt::ClipDef> clipOf(std::string_view symbol) {
  rt::Runtime* r = rt::Runtime::current();
  if (symbol.empty() || !r) return nullptr;
  if (auto def = r->library().clipDef(symbol)) return def;
  return r->library().placeholderDef(symbol);
}
}  // namespace

BasePop::BasePop(std::string_view symbol, int openEndFrame, int closeEndFrame, bool withBody)
    : rt::MovieClip(symbol), main(GameContext::current()) {
  // The scripts call openEnd and frameEnd as virtuals, so a subclass's overrides run; with 11 and
  // 18, frame 11 ends the opening and frame 18 the closing.
  addFrameScript(1, life_.guard([this] { stop(); }));
  addFrameScript(openEndFrame, life_.guard([this] { openEnd(); }));
  addFrameScript(closeEndFrame, life_.guard([this] { frameEnd(); }));
  if (withBody) dialogMC = requireChild<rt::MovieClip>("mc_dialog");
  haikeiMC = requireChild<rt::MovieClip>("mc_haikei");
  // Resting on frame 1 from the start, not only once its script has run.
  stop();
  park();
  parkWhenPlaced();
}

BasePop::BasePop(std::string_view symbol) : rt::MovieClip(clipOf(symbol)), main(GameContext::current()) {
  stop();
  park();
  parkWhenPlaced();
}

BasePop::~BasePop() = default;

void BasePop::parkWhenPlaced() {
  // Placed in a screen's layout, it is parked again after the placement.
  placed_ = pop::whenPlaced(*this, [this] {
    // Placement can write the layout's position over the parked x; a dialog opened before that is
    // left showing.
    if (_stat == 0) park();
  });
}

void BasePop::park() {
  visible = false;
  x = PARKED_X;
}

bool BasePop::openCommon() {
  if (_stat > 0) return false;
  gotoAndPlay(std::string_view("POP_OPEN"));
  _stat = 1;
  visible = true;
  x = 0;
  y = 0;
  Tutility::toEnabled(dialogMC, false);
  return true;
}

void BasePop::openEnd() {
  stop();
  Tutility::toEnabled(dialogMC, true);
}

void BasePop::closeCommon() {
  if (isPlaying()) return;
  Tutility::toEnabled(dialogMC, false);
  gotoAndPlay(std::string_view("POP_CLOSE"));
}

void BasePop::frameEnd() {
  stop();
  park();
  // Cleared before the callback, since openCommon refuses while this is above 0.
  _stat = 0;
  if (callBackFunction) {
    // The callback may replace itself or open the dialog again.
    auto callback = callBackFunction;
    callback();
  }
}

int BasePop::takeButton() {
  const int code = buttonFlg;
  buttonFlg = 0;
  return code;
}

void BasePop::startFall(AnimHelperManager& anim, const std::shared_ptr<rt::DisplayObject>& picture, double landingY,
                        double length) {
  picture->visible = true;
  picture->alpha = 0;
  // With landingY 300 and length 120 the picture starts at y 180; x is passed on unchanged, so it
  // drops straight down.
  picture->y = landingY - length;
  anim.setMoveGravity(picture, picture->x, landingY);
}

bool BasePop::fallStep(AnimHelperManager& anim, rt::DisplayObject* picture) {
  anim.play_loop();
  // An opacity of 0.3 becomes round(3 + 1) / 10 = 0.4; from 1 it would become 1.1, which min holds
  // at 1.
  if (picture) picture->alpha = std::min(1.0, std::round(picture->alpha * 10 + 1) / 10);
  return !anim.isMove();
}

void BasePop::addCloseButton(const std::shared_ptr<rt::MovieClip>& control, TouchCallback handler, double shrink) {
  // Kept even when nothing can be registered, so remove still disposes of it.
  closeButton = control;
  if (!control || !main || !main->buttonManager) return;
  keepButton(main->buttonManager->addEventListenerDownUp(control, life_.guard(std::move(handler)), shrink), control);
}

void BasePop::keepButton(rt::LifeToken token, const std::shared_ptr<rt::MovieClip>& button) {
  buttons_.push_back(std::move(token));
  buttonClips_.push_back(button);
}

void BasePop::addLatchButton(const std::shared_ptr<rt::MovieClip>& button, int code,
                             std::optional<std::string> sound) {
  if (!button || !main || !main->buttonManager) return;
  keepButton(main->buttonManager->addEventListenerDownUp(
                 button, life_.guard([this, code](rt::Event&) { buttonFlg = code; }), kShrink),
             button);
  if (sound) main->buttonManager->changeSoundEfect(button, sound);
}

void BasePop::dropButtons() {
  buttons_.clear();
  // A clip already destroyed fails the lock and is passed over; a second call finds both lists
  // empty and does nothing.
  if (main && main->buttonManager)
    for (auto& weak : buttonClips_)
      if (auto button = weak.lock()) main->buttonManager->removeEventListenerSingle(button);
  buttonClips_.clear();
}

void BasePop::closeRectan() {
  if (main && main->adManager) main->adManager->closeRectan();
}

void BasePop::playSE(const std::string& id) {
  if (main) main->playSE(id);
}

void BasePop::remove() {
  dropButtons();
  auto dispose = [this](std::shared_ptr<rt::MovieClip>& part) {
    if (!part) return;
    if (main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(part);
    part.reset();
  };
  // The close button goes before the body, which may contain it.
  dispose(closeButton);
  dispose(dialogMC);
  dispose(haikeiMC);
  if (main && main->myClickManager) main->myClickManager->removeEventListenerAll(shared_from_this());
  if (main && main->mcInBmpDisposer)
    main->mcInBmpDisposer->deleteDisplayObject(shared_from_this());
  else if (auto* p = parent())
    p->removeChild(this);
  // The steps above still need main, so it is let go last; the callback goes too, freeing whatever
  // it captured.
  callBackFunction = nullptr;
  main = nullptr;
}
