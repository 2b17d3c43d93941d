/*
 * Scrolls a strip along x by drag, glide and pull-back, with an optional bar that mirrors its
 * position. mouseDownFlg_ carries the touch: 0 is up, 1 pressed, 3 dragging. onTapDown enters 1,
 * onMove turns it into 3 past the threshold, and a release or leave returns it to 0. play_loop,
 * called repeatedly from outside, moves the strip only in state 0, where zeroFlg_ tells a pull
 * towards MIN_POS_ (1) or MAX_POS_ (2) from a free glide (0).
 */
#include "input/my_scroll_x.h"

#include <algorithm>
#include <cmath>

#include "input/main_link.h"
#include "platform/app/runtime.h"
#include "platform/core/timer.h"
#include "platform/display/stage.h"

namespace {
double abs2pt(double a, double b) { return std::abs(a - b); }
double holdBetween(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

// ---- DepthManagerX ------------------------------------------------------------------------------

DepthManagerX::DepthManagerX(MyScrollX& scroller, MyClickManager& clicks, const rt::DisplayObjectPtr& knob,
                             const rt::DisplayObjectPtr& track)
    : myMonitor_(scroller), clicks_(clicks), myBar_(knob), depthEventArea_(track) {
  if (!knob || !track) return;
  const rt::Rect b = track->getBounds(track->parent());
  MIN_X = b.left() + knob->width() / 2;
  MAX_X = b.right() - knob->width() / 2;
  DISTANCE = MAX_X - MIN_X;
  // The knob lets touches through, so a drag that starts on it reaches the track's listener.
  knob->mouseEnabled = false;
  if (auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(knob)) c->mouseChildren = false;
  clicks_.addEventListenerMove(track, [this](rt::Event& e) { _barMove(e); });
}

DepthManagerX::~DepthManagerX() { _remove(); }

void DepthManagerX::addUpDownBtn(const rt::DisplayObjectPtr& up, const rt::DisplayObjectPtr& down) {
  myUEbtn_ = up;
  mySHITAbtn_ = down;
  // The button handlers capture this, so they first test the life token and do nothing once the
  // bar is gone.
  std::weak_ptr<int> life = life_;
  clicks_.addEventListener(up, [this, life](rt::Event&) {
    // The limit matters near the ends: 0.98 plus 0.05 becomes 1, so a step cannot push the strip
    // out of its range.
    if (life.lock()) myMonitor_.orderDepth(holdBetween(myMonitor_.getNowPercent() + 0.05, 0, 1));
  });
  clicks_.setDownMeido(up, 0);
  clicks_.addEventListener(down, [this, life](rt::Event&) {
    if (life.lock()) myMonitor_.orderDepth(holdBetween(myMonitor_.getNowPercent() - 0.05, 0, 1));
  });
  clicks_.setDownMeido(down, 0);
}

void DepthManagerX::_barMove(rt::Event& e) {
  if (!myMonitor_.getStartFlg()) return;
  auto bar = myBar_.lock();
  if (!bar) return;
  bar->x = e.stageX;
  checkLimit();
  // A track no wider than the knob has no range: the knob stands at the left.
  const double fraction = DISTANCE > 0 ? (MAX_X - bar->x) / DISTANCE : 1;
  // orderDepth moves the strip and calls synchroDepth, which sets the knob from the strip's
  // resulting position.
  myMonitor_.orderDepth(fraction);
}

void DepthManagerX::checkLimit() {
  if (auto bar = myBar_.lock()) bar->x = holdBetween(bar->x, MIN_X, std::max(MIN_X, MAX_X));
}

void DepthManagerX::synchroDepth(double fraction) {
  if (!myMonitor_.getStartFlg()) return;
  if (fraction == memento) return;
  memento = fraction;
  if (auto bar = myBar_.lock()) {
    bar->x = MAX_X - DISTANCE * fraction;
    checkLimit();
  }
}

void DepthManagerX::_remove() {
  // Objects that no longer exist are skipped; the others give up their listeners before the
  // pointers are cleared.
  if (auto t = depthEventArea_.lock()) clicks_.removeEventListener(t);
  if (auto u = myUEbtn_.lock()) clicks_.removeEventListener(u);
  if (auto d = mySHITAbtn_.lock()) clicks_.removeEventListener(d);
  myBar_.reset();
  depthEventArea_.reset();
  myUEbtn_.reset();
  mySHITAbtn_.reset();
}

// ---- MyScrollX ----------------------------------------------------------------------------------

MyScrollX::MyScrollX(const std::shared_ptr<rt::Sprite>& container, MyClickManager& clicks)
    : containerMC_(container), clicks_(clicks), dummyHitAreaMC_(std::make_shared<MyScrollDummySprite>()) {
  if (!container) return;
  // Looks for the nearest ancestor that counts as a scene. Without one, parentScene_ stays empty
  // and the scene listeners below are not added.
  for (rt::DisplayObject* p = container->parent(); p; p = p->parent()) {
    if (MainLink::sceneObject(*p)) {
      parentScene_ = p->weak_from_this();
      break;
    }
  }
  if (auto sc = parentScene_.lock()) {
    // The scene reports releases that happen outside the strip, which would otherwise leave the
    // press standing.
    connections_.emplace_back(sc->addEventListener(rt::EventType::MOUSE_UP, [this](rt::Event& e) { onNoTouch(&e); }));
    connections_.emplace_back(sc->addEventListener(rt::EventType::ROLL_OUT, [this](rt::Event& e) { onNoTouch(&e); }));
  }
  clicks_.addEventListenerMove(container, [this](rt::Event& e) { onMove(e); });
  connections_.emplace_back(container->addEventListener(rt::EventType::MOUSE_DOWN, [this](rt::Event& e) { onTapDown(&e); }));
  connections_.emplace_back(container->addEventListener(rt::EventType::MOUSE_UP, [this](rt::Event& e) { onNoTouch(&e); }));
  connections_.emplace_back(container->addEventListener(rt::EventType::ROLL_OUT, [this](rt::Event& e) { onNoTouch(&e); }));
  if (auto* r = rt::Runtime::current())
    connections_.emplace_back(r->stage().addEventListener("mouseLeave", [this](rt::Event& e) { onMouseLeave(&e); }));
  checkMySize();
}

MyScrollX::~MyScrollX() { _remove(); }

void MyScrollX::useDepthMeter(const rt::DisplayObjectPtr& knob, const rt::DisplayObjectPtr& track,
                              const rt::DisplayObjectPtr& up, const rt::DisplayObjectPtr& down) {
  depthManager_.reset();  // the old bar lets go of its track before the new one takes it
  depthManager_ = std::make_unique<DepthManagerX>(*this, clicks_, knob, track);
  if (up && down) depthManager_->addUpDownBtn(up, down);
}

void MyScrollX::movementReset() {
  movementAmount_ = 0;
  loopMovementAmount_ = 0;
  zeroFlg_ = 0;
}

void MyScrollX::onTapDown(rt::Event* e) {
  if (mouseDownFlg_ == 1) return;
  if (e) {
    down_ = downT_ = static_cast<double>(rt::getTimer());
    mX_ = e->stageX;
    mY_ = e->stageY;
  }
  // A new press stops a running glide or pull-back at once.
  zeroFlg_ = 0;
  movementAmount_ = 0;
  loopMovementAmount_ = 0;
  clickPos_ = defClickPos_ = e ? e->stageX : 0;
  mouseDownFlg_ = 1;
}

void MyScrollX::onMove(rt::Event& e) {
  if (!startFlg_) return;
  const double px = e.stageX;
  if (mouseDownFlg_ == 1) {
    // Fractions are cut off before the comparison: a press at 100 and a finger at 110.9 count as
    // 10 pixels.
    const double d = std::trunc(defClickPos_ - px);
    if (std::abs(d) <= MyScroll::DRAG_THRESHOLD) return;
    mouseDownFlg_ = 3;
  }
  if (mouseDownFlg_ != 3) return;
  auto c = containerMC_.lock();
  if (!c) return;
  // From 100 to 130 the step is -30, so x grows by 30 and loopMovementAmount_ becomes 30.
  // clickPos_ is still the press point on the first step, so the strip makes up the threshold
  // distance too.
  const double step = clickPos_ - px;
  c->x -= step;
  clickPos_ = defClickPos_ = px;
  movementAmount_ = step;
  if (zeroFlg_ == 0) loopMovementAmount_ = -step;
}

void MyScrollX::onMouseLeave(rt::Event*) { mouseDownFlg_ = 0; }

void MyScrollX::onNoTouch(rt::Event*) { mouseDownFlg_ = 0; }

void MyScrollX::play_loop() {
  if (!startFlg_) return;
  auto c = containerMC_.lock();
  if (!c) return;
  // A pull is worked out once after release; a set zeroFlg_ keeps later calls from starting it
  // again.
  if (mouseDownFlg_ == 0 && zeroFlg_ == 0) {
    if (c->x < MIN_POS_) {
      loopMovementAmount_ = (MIN_POS_ - c->x) / MyScroll::PULL_BACK_DIVISOR;
      zeroFlg_ = 1;
    }
    if (c->x > MAX_POS_) {
      loopMovementAmount_ = (MAX_POS_ - c->x) / MyScroll::PULL_BACK_DIVISOR;
      zeroFlg_ = 2;
    }
  }
  if (loopMovementAmount_ != 0 && mouseDownFlg_ == 0) {
    const double m = std::trunc(std::abs(movementAmount_));
    loopMovementAmount_ *= MyScroll::GLIDE_FACTOR;
    // If the last drag step was under one pixel, zeroFlg_ falls to 0 and the next call computes
    // the pull afresh from the distance left.
    if (m == 0) {
      movementAmount_ = 0;
      zeroFlg_ = 0;
    }
    // Too slow to go on. If the strip is still out of range, the cleared zeroFlg_ lets the next
    // call start a new pull.
    if (loopMovementAmount_ > -MyScroll::GLIDE_STOP && loopMovementAmount_ < MyScroll::GLIDE_STOP) {
      loopMovementAmount_ = 0;
      zeroFlg_ = 0;
    }
    c->x += loopMovementAmount_;
    // A pull that reaches or passes its limit ends exactly on it, so it cannot swing out on the
    // other side.
    if (zeroFlg_ == 2 && c->x <= MAX_POS_) {
      c->x = MAX_POS_;
      loopMovementAmount_ = 0;
      zeroFlg_ = 0;
    } else if (zeroFlg_ == 1 && c->x >= MIN_POS_) {
      c->x = MIN_POS_;
      loopMovementAmount_ = 0;
      zeroFlg_ = 0;
    }
  }
  if (depthManager_) depthManager_->synchroDepth(fractionOf(c->x));
}

void MyScrollX::checkMySize(double plusSize) {
  auto c = containerMC_.lock();
  if (!c) return;
  // The holder widened by an earlier check is measured at its own width again.
  if (auto w = widened_.lock()) {
    if (w->parent() == c.get() && w->scaleX == widenedToScaleX_) w->scaleX = widenedFromScaleX_;
    widened_.reset();
  }
  // Measured before the image holder is widened below, so the extra 320 does not enter the range.
  const rt::Rect b = c->getBounds(c->parent());
  const double x0 = c->x;
  const double over = abs2pt(b.left(), x0), under = abs2pt(b.right(), x0);
  // A strip at x 50 with bounds 50 to 850, a mask from 50 to 370 and plusSize 320 gets MIN_POS_
  // -430 and MAX_POS_ 50. At -430 its right edge lies at 370, the mask's right edge.
  MIN_POS_ = x0 - under + plusSize;
  MAX_POS_ = x0 + over;
  if (const auto& mask = c->mask()) {
    const rt::Rect m = mask->getBounds(mask->parent());
    VIEW_AREA_MIN_POS_ = m.left();
    VIEW_AREA_MAX_POS_ = m.right();
    MAX_POS_ = VIEW_AREA_MIN_POS_ + over;
  }
  if (MAX_POS_ < MIN_POS_) MIN_POS_ = MAX_POS_ = x0;
  DISTANCE_ = MAX_POS_ - MIN_POS_;
  for (auto& ch : c->children()) {
    if (auto bmp = std::dynamic_pointer_cast<rt::Bitmap>(ch)) {
      widenedFromScaleX_ = bmp->scaleX;
      bmp->setWidth(b.width + 320);
      widenedToScaleX_ = bmp->scaleX;
      widened_ = bmp;
      break;
    }
  }
}

double MyScrollX::getNowPercent() const {
  auto c = containerMC_.lock();
  if (!c) return 0;
  // A dragged strip can stand beyond its range, so the fraction is limited here.
  return holdBetween(fractionOf(c->x), 0, 1);
}

void MyScrollX::orderDepth(double fraction) {
  auto c = containerMC_.lock();
  if (!c) return;
  // Takes the fraction as given; the bar's callers limit it first. With MIN_POS_ -430 and
  // DISTANCE_ 480, 0.25 gives -310.
  c->x = MIN_POS_ + DISTANCE_ * fraction;
  if (depthManager_) depthManager_->synchroDepth(fractionOf(c->x));
}

void MyScrollX::_remove() {
  if (dummyHitAreaMC_) {
    dummyHitAreaMC_->_remove();
    dummyHitAreaMC_.reset();
  }
  onTapDown(nullptr);
  onNoTouch(nullptr);
  // The bar refers to this scroller and its click manager, so it goes while both still exist.
  depthManager_.reset();
  if (auto c = containerMC_.lock()) clicks_.removeEventListener(c);
  connections_.clear();
  containerMC_.reset();
}
