/*
 * Keeps one record per display object with five callback slots: 1 press, 2 release, 3 move, 4
 * roll-out, 5 roll-over. A registration fills its slots, connects the events they need and returns
 * a token whose end empties them again. A press marks the record as down, and a release or
 * roll-out counts against that mark. Callbacks leave through a 1 ms timeout, except moves, which a
 * per-frame poll delivers directly while the object is down. Objects are held weakly, and records
 * of dead ones are purged before a lookup.
 */
#include "input/MyClickManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/Log.h"
#include "context/GameContext.h"
#include "platform/app/runtime.h"
#include "platform/core/timer.h"
#include "platform/display/movie_clip.h"
#include "platform/display/stage.h"

namespace {

void runCallback(const TouchCallback& fn, rt::Event& e) {
  Log::guarded("MyClickManager", "callback", [&] { fn(e); });
}

// Strictly below: an object does not count as being below itself.
bool isBelow(const rt::DisplayObject* obj, const rt::DisplayObject* ancestor) {
  for (const rt::DisplayObject* p = obj->parent(); p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

}  // namespace

MyClickManager::MyClickManager(double commonDownMeido) : commonDownMeido_(commonDownMeido) {}

// Ending the life first turns tokens that outlive the registry into no-ops. Detaching then
// disconnects the listeners, which hold a pointer to this registry.
MyClickManager::~MyClickManager() {
  life_.end();
  for (auto& r : myClickArr_) detach(*r);
}

// Any number outside 1 to 4 selects slot 5; funcFlg follows the same rule, so both stay in step.
TouchCallback& MyClick::setFunc(int n) {
  switch (n) {
    case 1: return setFunc1;
    case 2: return setFunc2;
    case 3: return setFunc3;
    case 4: return setFunc4;
    default: return setFunc5;
  }
}

bool& MyClick::funcFlg(int n) {
  switch (n) {
    case 1: return func1Flg;
    case 2: return func2Flg;
    case 3: return func3Flg;
    case 4: return func4Flg;
    default: return func5Flg;
  }
}

// ---- records ------------------------------------------------------------------------------------

void MyClickManager::purge() {
  std::erase_if(myClickArr_, [](const std::shared_ptr<MyClick>& r) { return r->obj.expired(); });
}

// Purging comes before the comparison by address, since a new object may stand where a dead one
// was. The shared pointer keeps the record alive for the caller even if it is removed meanwhile.
std::shared_ptr<MyClick> MyClickManager::find(const rt::DisplayObject* obj) {
  if (!obj) return nullptr;
  purge();
  for (auto& r : myClickArr_)
    if (r->raw == obj) return r;
  return nullptr;
}

std::shared_ptr<MyClick> MyClickManager::findOrAdd(const rt::DisplayObjectPtr& obj) {
  if (auto r = find(obj.get())) return r;
  auto r = std::make_shared<MyClick>();
  r->obj = obj;
  r->raw = obj.get();
  // Lets code that has only a reference to the record give listeners and tokens a weak one, so
  // that none of them keeps it alive.
  r->self = r;
  const GameContext* context = GameContext::current();
  // The app's root and the scenes are exempt from the press tint. This is decided once, when the
  // record is made.
  r->meido_change_ng = context && (context->isRoot(*obj) || context->isScene(*obj));
  myClickArr_.push_back(r);
  return r;
}

std::vector<std::shared_ptr<MyClick>> MyClickManager::records() {
  purge();
  return myClickArr_;
}

std::shared_ptr<MyClick> MyClickManager::recordOf(const rt::DisplayObject* obj) { return find(obj); }

void MyClickManager::subscribe(rt::ScopedConnection& slot, MyClick& r, const rt::DisplayObjectPtr& obj,
                               std::string_view type, void (MyClickManager::*handler)(MyClick&, rt::Event&)) {
  // An event that is already connected keeps its listener, so several registrations on one object
  // do not get the same event twice.
  if (slot) return;
  std::weak_ptr<MyClick> w = r.self;
  slot = obj->addEventListener(type, [this, w, handler](rt::Event& e) {
    // The locked pointer keeps the record alive until the handler returns.
    if (auto rec = w.lock()) (this->*handler)(*rec, e);
  });
}

void MyClickManager::subscribeDownUpOut(MyClick& r, const rt::DisplayObjectPtr& obj) {
  subscribe(r.onDown, r, obj, rt::EventType::MOUSE_DOWN, &MyClickManager::onPress);
  subscribe(r.onUp, r, obj, rt::EventType::MOUSE_UP, &MyClickManager::onRelease);
  subscribeOut(r, obj);
}

void MyClickManager::subscribeOut(MyClick& r, const rt::DisplayObjectPtr& obj) {
  subscribe(r.onOut, r, obj, rt::EventType::ROLL_OUT, &MyClickManager::onLeave);
}

void MyClickManager::subscribeOver(MyClick& r, const rt::DisplayObjectPtr& obj) {
  subscribe(r.onOver, r, obj, rt::EventType::ROLL_OVER, &MyClickManager::onEnter);
}

// Empties the slots and disconnects the events, but leaves the record in the table with its keys
// and settings. Calls already scheduled hold their own copy of the function and are not touched
// here.
void MyClickManager::detach(MyClick& r) {
  r.downEventFlg = 0;
  r.downFrameNextFlg = 0;
  r.upAnyFlg = false;
  r.setFunc1 = r.setFunc2 = r.setFunc3 = r.setFunc4 = r.setFunc5 = nullptr;
  r.func1Flg = r.func2Flg = r.func3Flg = r.func4Flg = r.func5Flg = false;
  r.funcLife = {};
  stopPoll(r);
  r.moveTicker.reset();
  r.onDown.disconnect();
  r.onUp.disconnect();
  r.onOut.disconnect();
  r.onOver.disconnect();
}

// ---- registrations ------------------------------------------------------------------------------

std::shared_ptr<MyClick> MyClickManager::clickRecord(const rt::DisplayObjectPtr& obj) {
  if (!obj) return nullptr;
  auto r = findOrAdd(obj);
  // Each press or release registration sets the strength back to the common one, so setDownMeido
  // has to come after it.
  r->meido = commonDownMeido_;
  return r;
}

// The token does not name its slots. When it ends, release finds them by their watches, provided
// that registry and record still exist.
rt::LifeToken MyClickManager::registration(MyClick& r) {
  return rt::LifeToken([this, registry = life_.watch(), w = r.self] {
    if (!registry.alive()) return;
    if (auto rec = w.lock()) release(*rec);
  });
}

// The slot counts as taken even when the function is empty; schedule then drops the call. The
// watch lets release tell which slots belong to an ended token.
void MyClickManager::fill(MyClick& r, int n, const rt::LifeToken& life, TouchCallback fn) {
  r.setFunc(n) = fn ? TouchCallback(life.guard(std::move(fn))) : TouchCallback();
  r.funcFlg(n) = true;
  r.funcLife[n - 1] = life.watch();
}

// Also clears the modes that belong to the slot. The event listeners stay, as other slots may need
// them.
void MyClickManager::clearSlot(MyClick& r, int n) {
  r.setFunc(n) = nullptr;
  r.funcFlg(n) = false;
  r.funcLife[n - 1] = {};
  if (n == 1) r.downEventFlg = 0;
  if (n == 2) {
    r.upAnyFlg = false;
    r.downFrameNextFlg = 0;
  }
  if (n == 3) {
    stopPoll(r);
    r.moveTicker.reset();
  }
}

// Clears the slots whose tokens have ended and detaches the record once none is left. With press
// and release under one token and roll-out under another, the end of the first clears slots 1 and
// 2 and leaves 4 working; the end of the second disconnects everything.
void MyClickManager::release(MyClick& r) {
  bool left = false;
  for (int n = 1; n <= 5; ++n) {
    if (!r.funcFlg(n)) continue;
    if (r.funcLife[n - 1].alive())
      left = true;
    else
      clearSlot(r, n);
  }
  if (!left) detach(r);
}

rt::LifeToken MyClickManager::pressRelease(const rt::DisplayObjectPtr& obj, std::optional<TouchCallback> press,
                                           std::optional<TouchCallback> release, bool twoFrames) {
  auto r = clickRecord(obj);
  if (!r) return rt::LifeToken::none();
  // Press and release are taken together: if either slot is in use, the whole registration is
  // refused with an empty token and the earlier one stays in force.
  if (r->func1Flg || r->func2Flg) return rt::LifeToken::none();
  auto life = registration(*r);
  if (press) fill(*r, 1, life, std::move(*press));
  if (release) fill(*r, 2, life, std::move(*release));
  r->downEventFlg = press ? 1 : 0;
  if (twoFrames) {
    // The clip rests on frame 1; a press shows frame 2.
    r->downFrameNextFlg = 1;
    showFrame(*r, 1);
  }
  // All three events are needed even for a release alone, because it counts only after a press on
  // the object that has not been left since.
  subscribeDownUpOut(*r, obj);
  return life;
}

// Registers a single slot unless it is taken. Unlike clickRecord it leaves the press strength as
// it is.
rt::LifeToken MyClickManager::oneSlot(const rt::DisplayObjectPtr& obj, int n, TouchCallback fn,
                                      const std::function<void(MyClick&)>& setUp) {
  if (!obj) return rt::LifeToken::none();
  auto r = findOrAdd(obj);
  if (r->funcFlg(n)) return rt::LifeToken::none();
  auto life = registration(*r);
  fill(*r, n, life, std::move(fn));
  setUp(*r);
  return life;
}

rt::LifeToken MyClickManager::addEventListener(const rt::DisplayObjectPtr& obj, TouchCallback func1) {
  return pressRelease(obj, std::nullopt, std::move(func1), false);
}

rt::LifeToken MyClickManager::addEventListener2(const rt::DisplayObjectPtr& obj, TouchCallback func1) {
  return pressRelease(obj, std::nullopt, std::move(func1), true);
}

rt::LifeToken MyClickManager::addEventListenerDown(const rt::DisplayObjectPtr& obj, TouchCallback func1) {
  return pressRelease(obj, std::move(func1), std::nullopt, false);
}

rt::LifeToken MyClickManager::addEventListenerDownUp(const rt::DisplayObjectPtr& obj, TouchCallback func1,
                                                     TouchCallback func2) {
  return pressRelease(obj, std::move(func1), std::move(func2), false);
}

// Reports a release over the object even when the press began elsewhere. It uses the same slot as
// a click, so one object cannot have both.
rt::LifeToken MyClickManager::addEventListenerUP(const rt::DisplayObjectPtr& obj, TouchCallback func1) {
  return oneSlot(obj, 2, std::move(func1), [&](MyClick& r) {
    r.upAnyFlg = true;
    subscribeDownUpOut(r, obj);
  });
}

rt::LifeToken MyClickManager::addEventListenerMove(const rt::DisplayObjectPtr& obj, TouchCallback func1) {
  return oneSlot(obj, 3, std::move(func1), [&](MyClick& r) {
    // An object of the record's own that supplies the frame event for the poll; startPoll does
    // nothing without it.
    r.moveTicker = std::make_shared<rt::DisplayObject>();
    // Turns the press tint off for this object, and detach does not turn it on again.
    r.meido_change_ng = true;
    subscribeDownUpOut(r, obj);
  });
}

// On its own this slot stays silent: onLeave calls it only for an object that is down and has a
// press or release registration as well.
rt::LifeToken MyClickManager::addEventListenerOut(const rt::DisplayObjectPtr& obj, TouchCallback func1) {
  return oneSlot(obj, 4, std::move(func1), [&](MyClick& r) { subscribeOut(r, obj); });
}

rt::LifeToken MyClickManager::addEventListenerOver(const rt::DisplayObjectPtr& obj, TouchCallback func1) {
  return oneSlot(obj, 5, std::move(func1), [&](MyClick& r) { subscribeOver(r, obj); });
}

// ---- keys and settings --------------------------------------------------------------------------

void MyClickManager::setKey(const rt::DisplayObjectPtr& obj, int key) {
  // Makes the record if there is none, so a key may be set before the registration.
  if (obj) findOrAdd(obj)->key = key;
}

// Goes by the event's target, not by the object that was registered: a touch on a child without a
// record of its own gives 0.
int MyClickManager::getKey(const rt::Event& e) {
  auto r = find(e.target.get());
  return r ? r->key : 0;
}

void MyClickManager::setKeySUB(const rt::DisplayObjectPtr& obj, int key) {
  if (obj) findOrAdd(obj)->key_sub = key;
}

int MyClickManager::getKeySUB(const rt::Event& e) {
  auto r = find(e.target.get());
  return r ? r->key_sub : 0;
}

void MyClickManager::setDownMeido(const rt::DisplayObjectPtr& obj, double meido) {
  if (auto r = find(obj.get())) r->meido = meido;
}

// Takes effect on the drawing at once, besides being the look that a release returns to.
void MyClickManager::setDefaultMeido(const rt::DisplayObjectPtr& obj, double meido) {
  if (auto r = find(obj.get())) {
    r->defMeido = meido;
    meidoChange(*r, meido);
  }
}

void MyClickManager::setClickFlg(const rt::DisplayObjectPtr& obj, bool clickFlg) {
  if (auto r = find(obj.get())) r->clickFlg = clickFlg;
}

std::optional<bool> MyClickManager::getClickFlg(const rt::DisplayObjectPtr& obj) {
  if (auto r = find(obj.get())) return r->clickFlg;
  return std::nullopt;
}

// True as long as a record exists, even one made by setKey alone or one whose tokens have all
// ended.
bool MyClickManager::hitCheck(const rt::DisplayObjectPtr& obj) { return find(obj.get()) != nullptr; }

// Ends the press without any callback. The release that follows finds the mark gone and is
// ignored, unless the object takes releases from anywhere.
bool MyClickManager::downCancel(const rt::DisplayObjectPtr& obj) {
  auto r = find(obj.get());
  if (!r || r->down_flg == 0) return false;
  r->down_flg = 0;
  meidoChange(*r, r->defMeido);
  if (r->downFrameNextFlg) showFrame(*r, 1);
  return true;
}

bool MyClickManager::is_down(const rt::DisplayObjectPtr& obj) {
  auto r = find(obj.get());
  if (!r || r->down_flg == 0) return false;
  rt::Stage* st = obj->stage();
  return st && obj->hitTestPoint(st->mouseX(), st->mouseY(), true);
}

// Finds the first object still marked as down although the pointer is no longer over it or it has
// left the stage. Null when there is none.
rt::DisplayObjectPtr MyClickManager::searchUpErrorMC() {
  purge();
  for (auto& r : myClickArr_) {
    auto o = r->obj.lock();
    if (!o || r->down_flg == 0) continue;
    rt::Stage* st = o->stage();
    if (!st || !o->hitTestPoint(st->mouseX(), st->mouseY(), true)) return o;
  }
  return nullptr;
}

// ---- removal ------------------------------------------------------------------------------------

void MyClickManager::removeEventListener(const rt::DisplayObjectPtr& obj) { removeEventListener(obj.get()); }

// Takes the record out of the table, so its keys and settings are lost too.
void MyClickManager::removeEventListener(const rt::DisplayObject* obj) {
  auto r = find(obj);
  if (!r) return;
  detach(*r);
  std::erase(myClickArr_, r);
}

// The target's own record is emptied but kept, while the records of objects below it are erased.
void MyClickManager::removeEventListenerAll(const rt::DisplayObjectPtr& target) {
  if (!target) return;
  if (auto own = find(target.get())) detach(*own);
  // Iterates over a copy, because records are erased from the table on the way.
  const auto snapshot = myClickArr_;
  for (auto& r : snapshot) {
    auto o = r->obj.lock();
    if (o && !isBelow(o.get(), target.get())) continue;
    detach(*r);
    std::erase(myClickArr_, r);
  }
}

// The records stay marked as down; a poll starts again with the next press.
void MyClickManager::moveTimerStopAll() {
  for (auto& r : myClickArr_) stopPoll(*r);
}

// ---- touch handling -----------------------------------------------------------------------------

std::shared_ptr<rt::Event> MyClickManager::keep(const rt::Event& e) {
  // Handlers that get the same event share one copy for as long as somebody holds it. The address
  // alone does not identify an event, as a later one may reuse it, so turn, type, target and
  // position are compared too.
  const uint64_t turn = GameContext::currentRuntime() ? GameContext::currentRuntime()->turns() : 0;
  if (auto c = kept_.copy.lock()) {
    if (kept_.raw == &e && kept_.turn == turn && kept_.type == e.type && kept_.target == e.target.get() &&
        kept_.stageX == e.stageX && kept_.stageY == e.stageY)
      return c;
  }
  auto c = std::make_shared<rt::Event>(e);
  c->currentTarget = nullptr;
  // The waiting copy must not keep the touched object alive; schedule and poll put the target back
  // just for the call.
  c->target.reset();
  kept_ = {&e, turn, e.type, e.stageX, e.stageY, e.target.get(), c};
  return c;
}

// Holds object and target weakly for the 1 ms: a dead object cancels the call, while a dead target
// alone leaves the event's target null. Timeouts that have run are cleared out on each call.
void MyClickManager::schedule(const TouchCallback& fn, std::shared_ptr<rt::Event> e, const rt::Event& original,
                              const std::weak_ptr<rt::DisplayObject>& obj) {
  if (!fn) return;
  std::weak_ptr<rt::DisplayObject> target = original.target;
  std::erase_if(scheduled_, [](const rt::Timeout& t) { return !t.pending(); });
  scheduled_.push_back(rt::setTimeout(1, [fn, e = std::move(e), target, obj] {
    if (obj.expired()) return;  // the registered object is gone
    e->target = target.lock();
    runCallback(fn, *e);
    e->target.reset();
  }));
}

void MyClickManager::onPress(MyClick& r, rt::Event& e) {
  // While clicks are off the press leaves no mark, so its release is ignored as well, even if
  // clicks are turned on in between.
  if (!r.clickFlg) return;
  std::shared_ptr<rt::Event> kept;
  if (r.func3Flg) {
    startPoll(r);
    kept = keep(e);
    r.back_e = kept;
    r.back_target = e.target;
    r.back_eX = static_cast<int>(std::trunc(e.stageX));
    r.back_eY = static_cast<int>(std::trunc(e.stageY));
  }
  r.down_flg = 1;
  meidoChange(r, r.meido);
  if (r.downFrameNextFlg) showFrame(r, 2);
  if (r.downEventFlg == 1 && r.func1Flg) schedule(r.setFunc1, kept ? kept : keep(e), e, r.obj);
}

void MyClickManager::onRelease(MyClick& r, rt::Event& e) {
  if (r.func3Flg && r.movePolling()) stopPoll(r);
  if (r.upAnyFlg) {
    if (r.clickFlg) schedule(r.setFunc2, keep(e), e, r.obj);
    return;
  }
  // The press began elsewhere or was cancelled by a roll-out or downCancel, so this is no click.
  if (r.down_flg == 0) return;
  r.down_flg = 0;
  meidoChange(r, r.defMeido);
  if (r.downFrameNextFlg) showFrame(r, 1);
  if (!r.func2Flg) return;
  // Turning clicks off during a press drops only the callback; mark and look have been restored by
  // now.
  if (r.clickFlg) schedule(r.setFunc2, keep(e), e, r.obj);
}

void MyClickManager::onLeave(MyClick& r, rt::Event& e) {
  if (r.func3Flg && r.movePolling()) stopPoll(r);
  if (r.down_flg == 0) return;
  // Clearing the mark here is what cancels the click when the pointer slides off.
  r.down_flg = 0;
  if (!r.func1Flg && !r.func2Flg) return;
  meidoChange(r, r.defMeido);
  if (!r.func4Flg) return;
  schedule(r.setFunc4, keep(e), e, r.obj);
}

void MyClickManager::onEnter(MyClick& r, rt::Event& e) {
  if (r.func5Flg) schedule(r.setFunc5, keep(e), e, r.obj);
}

// ---- move poll ----------------------------------------------------------------------------------

void MyClickManager::startPoll(MyClick& r) {
  if (r.movePolling() || !r.moveTicker) return;
  std::weak_ptr<MyClick> w = r.self;
  r.movePoll = r.moveTicker->addEventListener(rt::EventType::ENTER_FRAME, [this, w](rt::Event&) {
    if (auto rec = w.lock()) poll(*rec);
  });
}

void MyClickManager::stopPoll(MyClick& r) { r.movePoll.disconnect(); }

void MyClickManager::poll(MyClick& r) {
  if (r.down_flg == 0 || !r.func3Flg || !r.back_e) return;
  if (r.obj.expired()) return;
  auto target = r.back_target.lock();
  // A pressed object that has left the display list has no pointer position to follow.
  rt::Stage* st = target ? target->stage() : nullptr;
  if (!st) return;
  const double px = st->mouseX(), py = st->mouseY();
  // Compared with the press point, not with the previous frame: after a press at (100, 50), a
  // pointer resting at (105, 50) is reported every frame.
  if (px == r.back_eX && py == r.back_eY) return;
  // Function and event are copied, since the callback may remove its own registration and empty
  // the slot while it runs.
  auto fn = r.setFunc3;
  auto e = r.back_e;
  e->target = target;
  const rt::Point lp = target->globalToLocal({px, py});
  e->setLocalPoint(lp.x, lp.y);
  e->stageX = px;  // exactly the pointer, free of the round trip's rounding
  e->stageY = py;
  runCallback(fn, *e);
  e->target.reset();
}

// ---- looks --------------------------------------------------------------------------------------

void MyClickManager::meidoChange(MyClick& r, double l) {
  // Strength runs from -1 to 1. At 0.2 a channel of 100 becomes 100 * 0.8 + 51 = 131, lighter; at
  // -0.2 it becomes 80, darker; 0 restores the plain colours.
  if (r.meido_change_ng) return;
  auto o = r.obj.lock();
  if (!o || o->alpha == 0) return;
  rt::ColorTransform ct;
  if (l < 0) {
    ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 + l;
  } else {
    ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - l;
    ct.redOffset = ct.greenOffset = ct.blueOffset = 255 * l;
  }
  // Alpha is saved and set again, as it is part of the colour transform that is replaced as a
  // whole.
  const double a = o->alpha;
  o->colorTransform = ct;
  o->alpha = a;
}

void MyClickManager::showFrame(MyClick& r, int frame) {
  // Objects that are not movie clips have no frames and are left as they are.
  if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(r.obj.lock())) clip->gotoAndStop(frame);
}
