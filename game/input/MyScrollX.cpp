/*
 * Moves a strip along x under the finger and keeps an optional knob-and-track bar in step with it.
 * Touch handlers set the press state and shift the strip, while play_loop lets it glide after
 * release and then updates the bar. Strip and bar exchange positions as a fraction, 0 at MIN_POS_
 * and 1 at MAX_POS_. A bar drag runs through _barMove and orderDepth and comes back through
 * synchroDepth. The range comes from checkMySize, which has to run again when the strip's content
 * changes.
 */
#include "input/MyScrollX.h"

#include <algorithm>
#include <cmath>

#include "platform/core/timer.h"

using drag_scroll::abs2pt;
using drag_scroll::holdBetween;

// ---- DepthManagerX ------------------------------------------------------------------------------

DepthManagerX::DepthManagerX(MyScrollX& scroller, MyClickManager& clicks, const rt::DisplayObjectPtr& knob,
                             const rt::DisplayObjectPtr& track)
    : ScrollBar(clicks, knob, track), myMonitor_(scroller) {
  if (!knob || !track) return;
  const rt::Rect b = track->getBounds(track->parent());
  // Half a knob comes off both ends so that it stays inside the track: a track from 100 to 300
  // with a knob 40 wide gives MIN_X 120, MAX_X 280 and DISTANCE 160.
  MIN_X = b.left() + knob->width() / 2;
  MAX_X = b.right() - knob->width() / 2;
  DISTANCE = MAX_X - MIN_X;
  listenTrack([this](rt::Event& e) { _barMove(e); });
}

void DepthManagerX::addUpDownBtn(const rt::DisplayObjectPtr& up, const rt::DisplayObjectPtr& down) {
  listenSteps(up, down, [this](rt::Event&) { step(0.05); }, [this](rt::Event&) { step(-0.05); });
}

void DepthManagerX::step(double by) { myMonitor_.orderDepth(holdBetween(myMonitor_.getNowPercent() + by, 0, 1)); }

void DepthManagerX::_barMove(rt::Event& e) {
  if (!myMonitor_.getStartFlg()) return;
  auto bar = myBar_.lock();
  if (!bar) return;
  bar->x = e.stageX;
  // Limiting the knob before the division keeps the fraction within 0 to 1.
  checkLimit();
  // A track no wider than the knob has no range: the knob stands at the left.
  const double fraction = DISTANCE > 0 ? (MAX_X - bar->x) / DISTANCE : 1;
  myMonitor_.orderDepth(fraction);
}

void DepthManagerX::checkLimit() {
  if (auto bar = myBar_.lock()) bar->x = holdBetween(bar->x, MIN_X, std::max(MIN_X, MAX_X));
}

void DepthManagerX::synchroDepth(double fraction) {
  if (!myMonitor_.getStartFlg()) return;
  // play_loop reports on every running call, so an unchanged fraction leaves the knob alone.
  if (fraction == memento) return;
  memento = fraction;
  if (auto bar = myBar_.lock()) {
    // The knob runs against the strip: with MAX_X 280 and DISTANCE 160, fraction 0.25 puts it at
    // 240 and fraction 1 at the left end, 120.
    bar->x = MAX_X - DISTANCE * fraction;
    checkLimit();
  }
}

// ---- MyScrollX ----------------------------------------------------------------------------------

MyScrollX::MyScrollX(const std::shared_ptr<rt::Sprite>& container, MyClickManager& clicks)
    : containerMC_(container), clicks_(clicks), dummyHitAreaMC_(std::make_shared<MyScrollDummySprite>()) {
  if (!container) return;
  parentScene_ = drag_scroll::listenScene(*container, connections_, [this](rt::Event& e) { onNoTouch(&e); });
  registration_ = drag_scroll::listenTouches(
      container, clicks_, connections_, [this](rt::Event& e) { onTapDown(&e); }, [this](rt::Event& e) { onMove(e); },
      [this](rt::Event& e) { onNoTouch(&e); });
  drag_scroll::listenWindowLeave(connections_, [this](rt::Event& e) { onMouseLeave(&e); });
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
  // A second press before the release must not restart the drag.
  if (mouseDownFlg_ == 1) return;
  if (e) {
    down_ = downT_ = static_cast<double>(rt::getTimer());
    mX_ = e->stageX;
    mY_ = e->stageY;
  }
  drag_scroll::press(axis(), e ? e->stageX : 0);
}

void MyScrollX::onMove(rt::Event& e) {
  if (!startFlg_) return;
  auto c = containerMC_.lock();
  drag_scroll::drag(axis(), e.stageX, c ? &c->x : nullptr);
}

void MyScrollX::onMouseLeave(rt::Event*) { mouseDownFlg_ = 0; }

void MyScrollX::onNoTouch(rt::Event*) { mouseDownFlg_ = 0; }

void MyScrollX::play_loop() {
  if (!startFlg_) return;
  auto c = containerMC_.lock();
  if (!c) return;
  drag_scroll::glide(axis(), c->x, MIN_POS_, MAX_POS_);
  // Read after the glide, so the knob shows where the strip stands now.
  if (depthManager_) depthManager_->synchroDepth(fractionOf(c->x));
}

void MyScrollX::checkMySize(double plusSize) {
  auto c = containerMC_.lock();
  if (!c) return;
  // The holder widened by an earlier check is measured at its own width again.
  if (auto w = widened_.lock()) {
    // The scale is put back only if the holder is still in this strip and nobody has rescaled it
    // since.
    if (w->parent() == c.get() && w->scaleX == widenedToScaleX_) w->scaleX = widenedFromScaleX_;
    widened_.reset();
  }
  const rt::Rect b = c->getBounds(c->parent());
  const double x0 = c->x;
  const double over = abs2pt(b.left(), x0), under = abs2pt(b.right(), x0);
  // A strip at x 0 with bounds 0 to 1000, a mask from 0 to 320 and plusSize 320 gets MIN_POS_
  // -680, MAX_POS_ 0 and DISTANCE_ 680.
  MIN_POS_ = x0 - under + plusSize;
  MAX_POS_ = x0 + over;
  if (const auto& mask = c->mask()) {
    const rt::Rect m = mask->getBounds(mask->parent());
    VIEW_AREA_MIN_POS_ = m.left();
    VIEW_AREA_MAX_POS_ = m.right();
    MAX_POS_ = VIEW_AREA_MIN_POS_ + over;
  }
  // A reversed range collapses to the present x; DISTANCE_ is then 0 and fractionOf answers 1.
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
  return holdBetween(fractionOf(c->x), 0, 1);
}

void MyScrollX::orderDepth(double fraction) {
  auto c = containerMC_.lock();
  if (!c) return;
  c->x = MIN_POS_ + DISTANCE_ * fraction;
  if (depthManager_) depthManager_->synchroDepth(fractionOf(c->x));
}

void MyScrollX::_remove() {
  if (dummyHitAreaMC_) {
    dummyHitAreaMC_->_remove();
    dummyHitAreaMC_.reset();
  }
  // The null press and release leave mouseDownFlg_ at 0 before the listeners go.
  onTapDown(nullptr);
  onNoTouch(nullptr);
  depthManager_.reset();
  if (auto c = containerMC_.lock()) clicks_.removeEventListener(c);
  registration_.end();
  connections_.clear();
  containerMC_.reset();
}
