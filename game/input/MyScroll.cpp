/*
 * Scrolls a container vertically by changing its y between MIN_Y and MAX_Y, and keeps a hit
 * rectangle, child clip visibility and an optional knob in step with it. The touch handlers hand
 * the shared motion fields to drag_scroll through axis(); play_loop then glides, updates clip
 * visibility and moves the knob, in that order. Scroller and bar exchange the position as a
 * fraction, 1 at the top of the content and 0 at its end. The limits are stored, so checkMySize
 * must run again after the content or its mask changes size.
 */
#include "input/MyScroll.h"

#include <algorithm>
#include <cmath>

#include "platform/core/timer.h"

double touchStageY(const rt::Event* e) { return e ? e->stageY : 0; }

using drag_scroll::abs2pt;
using drag_scroll::holdBetween;

namespace {
bool unsetOrZero(double v) { return std::isnan(v) || v == 0; }
}  // namespace

// ---- DummySprite --------------------------------------------------------------------------------

void DummySprite::_start(const std::shared_ptr<rt::Sprite>& user, double positionX, double positionY, double _width,
                         double _height, int layerIndex) {
  if (!user) return;
  user->addChildAt(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()), layerIndex);
  graphics.beginFill(16777215);
  graphics.drawRect(positionX, positionY, _width, _height);
  graphics.endFill();
  visible = false;
  user->setHitArea(shared_from_this());
  user_ = user;
}

void DummySprite::_remove() {
  // Also when someone else took it out of its clip: the next start draws a fresh rectangle.
  if (auto* p = parent()) p->removeChild(this);
  graphics.clear();
  // The hit area is cleared only if it is still this rectangle, so one that other code set later
  // stays in place.
  if (auto user = user_.lock())
    if (user->hitArea().get() == this) user->setHitArea(nullptr);
  user_.reset();
}

// ---- DepthManager -------------------------------------------------------------------------------

DepthManager::DepthManager(MyScroll& scroller, MyClickManager& clicks, const rt::DisplayObjectPtr& knob,
                           const rt::DisplayObjectPtr& track)
    : ScrollBar(clicks, knob, track), myMonitor_(scroller) {
  if (!knob || !track) return;
  const rt::Rect b = track->getBounds(track->parent());
  bar_pos_hosei = knob->height() / 2;
  // The limits keep the whole knob inside the track, taking its y as its centre. A track from 100
  // to 500 with a knob 40 high gives 120 to 480, so DISTANCE is 360 and fraction 0.5 puts the knob
  // at 300.
  MIN_Y = b.top() + knob->height() / 2;
  MAX_Y = b.bottom() - knob->height() / 2;
  DISTANCE = MAX_Y - MIN_Y;
  listenTrack([this](rt::Event& e) { _barMove(e); });
}

void DepthManager::addUpDownBtn(const rt::DisplayObjectPtr& up, const rt::DisplayObjectPtr& down) {
  listenSteps(up, down, [this](rt::Event& e) { _scrollUp(e); }, [this](rt::Event& e) { _scrollDown(e); });
}

// Up raises the fraction because 1 is the top; a step from 0.98 is held at 1 instead of reaching
// 1.03.
void DepthManager::_scrollUp(rt::Event&) { myMonitor_.OrderDepth(holdBetween(myMonitor_.getNowPercent() + 0.05, 0, 1)); }

void DepthManager::_scrollDown(rt::Event&) {
  myMonitor_.OrderDepth(holdBetween(myMonitor_.getNowPercent() - 0.05, 0, 1));
}

void DepthManager::_barMove(rt::Event& e) {
  auto bar = myBar_.lock();
  if (!bar || !e.target) return;
  rt::DisplayObject* space = e.target->parent();
  // The stage point is converted into the space of the touched object's parent, so the knob must
  // share that parent for its y to match.
  const rt::Point p = space ? space->globalToLocal({e.stageX, e.stageY}) : rt::Point{e.stageX, e.stageY};
  bar->y = p.y;
  checkLimit();
  // A track no taller than the knob has no range: the knob stands at the top.
  const double fraction = DISTANCE > 0 ? (MAX_Y - bar->y) / DISTANCE : 1;
  myMonitor_.OrderDepth(fraction);
}

void DepthManager::checkLimit() {
  // With a track shorter than the knob, MAX_Y falls below MIN_Y; raising the upper bound keeps the
  // range in order and pins the knob at MIN_Y.
  if (auto bar = myBar_.lock()) bar->y = holdBetween(bar->y, MIN_Y, std::max(MIN_Y, MAX_Y));
}

void DepthManager::synchroDepth(double fraction) {
  if (fraction == memento) return;
  memento = fraction;
  if (auto bar = myBar_.lock()) {
    bar->y = MAX_Y - DISTANCE * fraction;
    checkLimit();
  }
}

// ---- MyScroll -----------------------------------------------------------------------------------

MyScroll::MyScroll(const std::shared_ptr<rt::Sprite>& container, MyClickManager& clicks)
    : container_(container), clicks_(clicks), clicksAlive_(clicks.life()), tgHitArea_(std::make_shared<DummySprite>()) {
  if (!container) return;
  scene_ = drag_scroll::listenScene(*container, connections_, [this](rt::Event& e) { _noTouch(&e); });
  listenOn(container);
  drag_scroll::listenWindowLeave(connections_, [this](rt::Event& e) { _mouseLeave(&e); });
  checkMySize();
}

MyScroll::~MyScroll() { _remove(); }

void MyScroll::listenOn(const rt::DisplayObjectPtr& obj) {
  registrations_.push_back(drag_scroll::listenTouches(
      obj, clicks_, connections_, [this](rt::Event& e) { _tapDown(&e); }, [this](rt::Event& e) { _move(e); },
      [this](rt::Event& e) { _noTouch(&e); }));
}

void MyScroll::addRegistHandler(const rt::DisplayObjectPtr& obj) {
  if (!obj) return;
  // An object already in the list is skipped, so its touches are not listened for twice.
  for (auto& h : handlers_)
    if (h.lock() == obj) return;
  handlers_.push_back(obj);
  listenOn(obj);
}

void MyScroll::toUseDepthMeter(const rt::DisplayObjectPtr& knob, const rt::DisplayObjectPtr& track,
                               const rt::DisplayObjectPtr& up, const rt::DisplayObjectPtr& down) {
  depthManager_.reset();  // the old bar lets go of its track before the new one takes it
  depthManager_ = std::make_unique<DepthManager>(*this, clicks_, knob, track);
  if (up && down) depthManager_->addUpDownBtn(up, down);
}

void MyScroll::toEjectDepthMeter() { depthManager_.reset(); }

void MyScroll::movementReset() {
  movementY = 0;
  loopMovementY = 0;
  zeroFlg = 0;
}

// ---- touches ------------------------------------------------------------------------------------

void MyScroll::_tapDown(rt::Event* e) {
  // While a press is held, a further one must not replace its start time and point.
  if (mouseDownFlg == 1) return;
  if (e) {
    down = downT = static_cast<double>(rt::getTimer());
    mX = e->stageX;
    mY = e->stageY;
  }
  drag_scroll::press(axis(), touchStageY(e));
}

void MyScroll::_move(rt::Event& e) {
  auto c = container_.lock();
  drag_scroll::drag(axis(), e.stageY, c ? &c->y : nullptr);
}

// Only the flag changes here; the movement values stay, so a glide can carry on afterwards.
void MyScroll::_mouseLeave(rt::Event*) { mouseDownFlg = 0; }

void MyScroll::_noTouch(rt::Event*) { mouseDownFlg = 0; }

// ---- frame step ---------------------------------------------------------------------------------

void MyScroll::play_loop() {
  if (!startFlg) return;
  auto c = container_.lock();
  if (!c) return;
  drag_scroll::glide(axis(), c->y, MIN_Y, MAX_Y);
  _visibleCheck();
  if (depthManager_) depthManager_->synchroDepth(fractionOf(c->y));
}

void MyScroll::_visibleCheck() {
  auto c = container_.lock();
  if (!c) return;
  // Visibility is worked out again only after the container has moved, so a child moved on its own
  // waits for the next scroll.
  if (c->y == TargetMementoY) return;
  if (unsetOrZero(VIEW_AREA_MIN_Y) && unsetOrZero(VIEW_AREA_MAX_Y)) return;
  TargetMementoY = c->y;
  // One child is taken to be the hit rectangle, which is not a MovieClip: ten clips make eleven
  // children and the list is kept. Other non-clip children make the counts differ, and the list is
  // then rebuilt on each pass.
  if (static_cast<int>(containsMcs_.size()) != c->numChildren() - 1) {
    containsMcs_.clear();
    for (auto& ch : c->children())
      if (auto mc = std::dynamic_pointer_cast<rt::MovieClip>(ch)) containsMcs_.push_back(mc);
  }
  for (auto& w : containsMcs_) {
    auto mc = w.lock();
    if (!mc) continue;
    const double p = mc->y + c->y;
    const double h = mc->height();
    // A clip gets a margin of its own height at both ends. With a window from 0 to 600 and a
    // height of 50, it is hidden below -50 or above 650.
    mc->visible = !(p + h < VIEW_AREA_MIN_Y || p - h > VIEW_AREA_MAX_Y);
  }
}

// ---- measuring ----------------------------------------------------------------------------------

void MyScroll::checkMySize() {
  auto c = container_.lock();
  if (!c) return;
  // The old rectangle goes first, so that it cannot count towards the content's own bounds.
  if (tgHitArea_) tgHitArea_->_remove();
  const rt::Rect own = c->getBounds(c.get());
  const double hitH = std::max(own.height, MIN_HIT_SIZE);
  if (tgHitArea_) tgHitArea_->_start(c, own.x, own.y, own.width, hitH, 0);
  isMinimum = own.height < MIN_HIT_SIZE;
  const rt::Rect b = c->getBounds(c->parent());
  const double y0 = c->y;
  const double over = abs2pt(b.top(), y0), under = abs2pt(b.bottom(), y0);
  MIN_Y = y0 - under;
  MAX_Y = y0 + over;
  if (const auto& mask = c->mask()) {
    const rt::Rect m = mask->getBounds(mask->parent());
    VIEW_AREA_MIN_Y = m.top();
    VIEW_AREA_MAX_Y = m.bottom();
    // At MIN_Y the content's bottom meets the window's bottom, and at MAX_Y the tops meet. A
    // window from 100 to 700 with over 0 and under 1000 gives -300 to 100, a DISTANCE of 400.
    MIN_Y = VIEW_AREA_MAX_Y - under;
    MAX_Y = VIEW_AREA_MIN_Y + over;
  }
  // Content shorter than the window turns the limits round; both then become the current y,
  // DISTANCE is 0 and fractionOf answers 1.
  if (MAX_Y < MIN_Y) MIN_Y = MAX_Y = y0;
  DISTANCE = MAX_Y - MIN_Y;
}

double MyScroll::getNowPercent() const {
  auto c = container_.lock();
  if (!c) return 0;
  return holdBetween(fractionOf(c->y), 0, 1);
}

// The fraction is not clamped here, so callers keep it within 0 to 1.
void MyScroll::OrderDepth(double fraction) {
  auto c = container_.lock();
  if (!c) return;
  c->y = MIN_Y + DISTANCE * fraction;
  if (depthManager_) depthManager_->synchroDepth(fractionOf(c->y));
}

// Also run by the destructor, and harmless when repeated, since the pointers and lists are empty
// by then. The container is released last because the steps before it still need it; play_loop
// does nothing afterwards.
void MyScroll::_remove() {
  if (tgHitArea_) {
    tgHitArea_->_remove();
    tgHitArea_.reset();
  }
  _tapDown(nullptr);
  _noTouch(nullptr);
  loopMovementY = movementY = TargetMementoY = DISTANCE = MAX_Y = MIN_Y = 0;
  depthManager_.reset();
  containsMcs_.clear();
  if (clicksAlive_.alive()) {
    if (auto c = container_.lock()) clicks_.removeEventListener(c);
    for (auto& h : handlers_)
      if (auto o = h.lock()) clicks_.removeEventListener(o);
  }
  handlers_.clear();
  registrations_.clear();
  connections_.clear();
  container_.reset();
}
