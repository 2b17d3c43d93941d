/*
 * Keeps a table of press-shrink buttons on top of the click registry. A registration lays the hit
 * rectangle, hooks press, release and roll-out handlers that hold the button weakly, and records
 * the resting scale, sound and callback. A press shrinks the button or is refused by the tap
 * guard; the release or roll-out that follows passes through one shared step that undoes the
 * shrink, and only the release goes on to the callback and the sound. Pointers to entries point
 * into a vector, so they are looked up again after anything that may add or erase entries.
 */
#include "input/ButtonManager.h"

#include "frame/Log.h"
#include "context/GameContext.h"
#include "platform/app/runtime.h"
#include "platform/core/timer.h"
#include "platform/display/bitmap.h"
#include "platform/library/library.h"

namespace {
constexpr const char* kHitAreaBitmap = "hitAreaDummyBmp";
}

ButtonManager::ButtonManager(MyClickManager& clicks) : clicks_(clicks) {}

ButtonManager::~ButtonManager() = default;

// ---- tables -------------------------------------------------------------------------------------

void ButtonManager::purge() {
  std::erase_if(entries_, [](const Entry& en) { return en.button.expired(); });
}

// Entries are matched by address, so dead buttons are purged first: a new object could otherwise
// be taken for a dead one whose memory it reuses. The result is void once an entry is added or
// erased, which the purge of a later call can also do.
ButtonManager::Entry* ButtonManager::find(const rt::DisplayObject* targetMC) {
  if (!targetMC) return nullptr;
  purge();
  for (auto& en : entries_)
    if (en.raw == targetMC) return &en;
  return nullptr;
}

bool ButtonManager::isRegistered(const rt::DisplayObject* targetMC) { return find(targetMC) != nullptr; }

std::shared_ptr<ButtonHitArea> ButtonManager::hitAreaOf(const rt::DisplayObject* targetMC) {
  Entry* en = find(targetMC);
  return en ? en->hitArea : nullptr;
}

// No value means the button is not registered; an empty string is a registered button without a
// sound.
std::optional<std::string> ButtonManager::soundOf(const rt::DisplayObject* targetMC) {
  Entry* en = find(targetMC);
  if (!en) return std::nullopt;
  return en->sound;
}

int ButtonManager::size() {
  purge();
  return static_cast<int>(entries_.size());
}

// ---- registration -------------------------------------------------------------------------------

rt::LifeToken ButtonManager::addEventListenerDownUp(const Target& t, TouchCallback fn, double s, int k) {
  // The last two arguments place the rectangle's top left corner as multiples of the button's
  // width and height: for 200 by 80, -0.5 and -0.5 give (-100, -40), which centres it on the
  // origin.
  return regist(t, std::move(fn), s, k, -0.5, -0.5);
}
rt::LifeToken ButtonManager::addEventListenerDownStandard(const Target& t, TouchCallback fn, double s, int k) {
  return regist(t, std::move(fn), s, k, -0.5, -1);
}
rt::LifeToken ButtonManager::addEventListenerUpStandard(const Target& t, TouchCallback fn, double s, int k) {
  return regist(t, std::move(fn), s, k, -0.5, 0);
}
rt::LifeToken ButtonManager::addEventListenerRightStandard(const Target& t, TouchCallback fn, double s, int k) {
  return regist(t, std::move(fn), s, k, -1, -0.5);
}
rt::LifeToken ButtonManager::addEventListenerLeftStandard(const Target& t, TouchCallback fn, double s, int k) {
  return regist(t, std::move(fn), s, k, 0, -0.5);
}

rt::LifeToken ButtonManager::regist(const Target& targetMC, TouchCallback fn, double changeScale, int setKey,
                                    double cornerX, double cornerY) {
  if (!targetMC) return rt::LifeToken::none();
  if (changeScale == 0) changeScale = 1;  // the factor divides the holder's scale

  // A button registered before keeps its one holder: take it out while the button is measured.
  std::shared_ptr<ButtonHitArea> holder;
  for (auto& c : targetMC->children())
    if (auto h = std::dynamic_pointer_cast<ButtonHitArea>(c)) {
      holder = h;
      break;
    }
  if (holder) targetMC->removeChild(holder);
  else holder = std::make_shared<ButtonHitArea>();

  const double w = targetMC->width(), h = targetMC->height();
  holder->removeChildren();
  holder->x = holder->y = 0;
  holder->scaleX = holder->scaleY = 1;
  if (auto* rtm = GameContext::currentRuntime()) {
    auto bmp = std::make_shared<rt::Bitmap>(rtm->library().bitmapData(kHitAreaBitmap));
    if (bmp->bitmapData && bmp->bitmapData->width() > 0 && bmp->bitmapData->height() > 0) {
      // Stretches the bitmap to the measured size: 10 pixels wide on a button of 200 gives a scale
      // of 20. An empty bitmap is left unscaled, since its size is the divisor.
      bmp->scaleX = w / bmp->bitmapData->width();
      bmp->scaleY = h / bmp->bitmapData->height();
    }
    bmp->x = cornerX * w;
    bmp->y = cornerY * h;
    holder->addChild(bmp);
  }
  targetMC->addChild(holder);
  // Every touch on the drawing or the rectangle has the button itself as its target.
  targetMC->mouseChildren = false;

  // A button registered before lets go of its click registrations, which are made afresh with the
  // same handlers.
  if (Entry* before = find(targetMC.get())) {
    // The old tokens must end before the new registrations: the click registry refuses a slot that
    // is still filled and would hand back an empty token.
    before->press.end();
    before->leave.end();
  }
  // The handlers hold the button weakly, so a registration does not keep it alive. They also hold
  // this manager, which is why their tokens live in the entries and go with it.
  std::weak_ptr<rt::DisplayObjectContainer> wb = targetMC;
  auto press = clicks_.addEventListenerDownUp(
      targetMC, [this, wb](rt::Event&) { onDown(wb); }, [this, wb](rt::Event& e) { onUp(wb, e); });
  auto leave = clicks_.addEventListenerOut(targetMC, [this, wb](rt::Event&) { onOut(wb); });

  Entry* en = find(targetMC.get());
  if (!en) {
    entries_.push_back(Entry{});
    en = &entries_.back();
    en->button = targetMC;
    en->raw = targetMC.get();
  }
  en->press = std::move(press);
  en->leave = std::move(leave);
  en->hitArea = holder;
  en->function = std::move(fn);
  en->effectScale = changeScale;
  // The scale at this moment counts as the resting scale that the end of a press returns to.
  en->stdScaleX = targetMC->scaleX;
  en->stdScaleY = targetMC->scaleY;
  en->oldTapTime = static_cast<double>(rt::getTimer());
  en->oldTapChancelFlg = 0;
  // Runs when the owner's token ends. After a newer registration the entry watches the newer,
  // living token, so the older one ends without effect.
  rt::LifeToken owner([this, manager = life_.watch(), wb] {
    if (!manager.alive()) return;
    auto b = wb.lock();
    Entry* e = b ? find(b.get()) : nullptr;
    if (e && !e->owner.alive()) forget(b);
  });
  en->owner = owner.watch();
  // Each registration puts the standard sound back, so a sound of the button's own has to be set
  // afterwards.
  changeSoundEfect(targetMC, std::nullopt);
  if (setKey != NO_KEY) clicks_.setKey(targetMC, setKey);
  return owner;
}

// The standard name is copied now; a later setStandardSeStr does not reach buttons that already
// have their sound.
void ButtonManager::changeSoundEfect(const Target& targetMC, std::optional<std::string> seStr) {
  if (Entry* en = find(targetMC.get())) en->sound = seStr ? *seStr : standardSeStr_;
}

// From now on a press shrinks the other clip instead of the button, and the resting scale is read
// from that clip. The button has to be registered already, otherwise nothing happens.
void ButtonManager::setOtherReduction(const Target& targetMC, const rt::DisplayObjectPtr& reductionMC) {
  if (!targetMC || !reductionMC) return;
  Entry* en = find(targetMC.get());
  if (!en) return;
  en->otherReduction = reductionMC;
  en->stdScaleX = reductionMC->scaleX;
  en->stdScaleY = reductionMC->scaleY;
}

// Milliseconds from the last accepted press to its release; 0 while that press lasts, and for an
// unregistered button.
double ButtonManager::getTimeSa(const Target& targetMC) {
  Entry* en = find(targetMC.get());
  return en ? en->downTimeSa : 0;
}

// ---- handlers -----------------------------------------------------------------------------------

void ButtonManager::restoreScale(Entry& en) {
  if (auto other = en.otherReduction.lock()) {
    other->scaleX = en.stdScaleX;
    other->scaleY = en.stdScaleY;
    return;
  }
  // Undoes the counter-scale that onDown gave the rectangle.
  if (en.hitArea) en.hitArea->scaleX = en.hitArea->scaleY = 1;
  if (auto b = en.button.lock()) {
    b->scaleX = en.stdScaleX;
    b->scaleY = en.stdScaleY;
  }
}

void ButtonManager::onDown(const std::weak_ptr<rt::DisplayObjectContainer>& wb) {
  auto b = wb.lock();
  Entry* en = b ? find(b.get()) : nullptr;
  if (!en) return;  // forgotten since the press
  const double now = static_cast<double>(rt::getTimer());
  // A press 60 ms after the accepted one only leaves a mark, which makes endPress swallow the
  // release or roll-out that belongs to it. The time is not moved on, so refused presses do not
  // prolong the guard.
  if (now - en->oldTapTime < TAP_GUARD_MS) {
    en->oldTapChancelFlg = 1;
    return;
  }
  const double f = en->effectScale;
  if (auto other = en->otherReduction.lock()) {
    other->scaleX = en->stdScaleX * f;
    other->scaleY = en->stdScaleY * f;
  } else {
    // The rectangle is scaled the opposite way: at a factor of 0.9 it gets 1 / 0.9, and the
    // product is 1. The touch area so keeps its full size while the drawing shrinks, and a press
    // near the edge does not fall outside the button.
    if (en->hitArea) en->hitArea->scaleX = en->hitArea->scaleY = 1 / f;
    b->scaleX = en->stdScaleX * f;
    b->scaleY = en->stdScaleY * f;
  }
  en->downTime = en->oldTapTime = now;
  en->downTimeSa = 0;
}

ButtonManager::Entry* ButtonManager::endPress(const Target& b) {
  Entry* en = b ? find(b.get()) : nullptr;
  if (!en) return nullptr;
  if (en->oldTapChancelFlg) {
    en->oldTapChancelFlg = 0;
    return nullptr;
  }
  restoreScale(*en);
  return en;
}

// The duration is stored before the callback, which can therefore read it with getTimeSa. A
// callback that removes the button also silences it, as the entry is no longer found for the
// sound.
void ButtonManager::onUp(const std::weak_ptr<rt::DisplayObjectContainer>& wb, rt::Event& e) {
  auto b = wb.lock();
  Entry* en = endPress(b);
  if (!en) return;
  en->downTimeSa = static_cast<double>(rt::getTimer()) - en->downTime;
  auto fn = en->function;  // the callback may change the tables
  if (fn) Log::guarded("ButtonManager", "callback", [&] { fn(e); });
  // The sound is looked up after the callback has returned.
  if (Entry* after = find(b.get())) GameContext::playSound(after->sound);
}

// Sliding off the button restores its scale without calling the function.
void ButtonManager::onOut(const std::weak_ptr<rt::DisplayObjectContainer>& wb) { endPress(wb.lock()); }

// ---- forgetting ---------------------------------------------------------------------------------

void ButtonManager::forget(const Target& button) {
  // Erasing the entry ends its press and leave tokens; the registry then drops whatever else is
  // registered on the button or below it.
  std::erase_if(entries_, [&](const Entry& en) { return en.raw == button.get(); });
  clicks_.removeEventListenerAll(button);
}

void ButtonManager::removeEventListenerAll() {
  std::vector<Target> buttons;
  // Strong references are collected first, because the table is emptied before the buttons are
  // forgotten one by one.
  for (auto& en : entries_)
    if (auto b = en.button.lock()) buttons.push_back(b);
  entries_.clear();
  // Every button is forgotten, whatever happens to one of them.
  for (auto& b : buttons) Log::guarded("ButtonManager", "removeEventListenerAll()", [&] { forget(b); });
}

// A clip that is not a button here is left alone, so its own registrations with the click registry
// survive.
void ButtonManager::removeEventListenerSingle(const Target& targetMC) {
  if (!targetMC || !find(targetMC.get())) return;
  forget(targetMC);
}
