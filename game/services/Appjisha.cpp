/*
 * Shows two kinds of own promotion, a wall and a framed ad, as clips that work alike. setUp lays
 * out the named children, builds the ad controller and parks the clip at -3000; _start brings it
 * to the top and starts the controller, and _complete or _error records the outcome. stat_ keeps
 * that outcome between openings and steers the next _start. Closing parks the clip, stops the
 * controller and calls the stop callback. setUp must come first, on a clip already held by a
 * shared_ptr.
 */
#include "services/Appjisha.h"

#include <algorithm>

#include "frame/Device.h"
#include "frame/MainShori.h"

namespace {

constexpr double kStageW = 640, kStageH = 1120;

// The picture centred in its holder, drawn smoothed.
void putPicture(const std::shared_ptr<rt::DisplayObjectContainer>& holder, const rt::BitmapDataPtr& picture) {
  if (!holder || !picture) return;
  auto bitmap = std::make_shared<rt::Bitmap>(picture, true);
  bitmap->x = -picture->width() / 2.0;
  bitmap->y = -picture->height() / 2.0;
  holder->addChild(bitmap);
}

void showLoading(rt::MovieClip& clip, bool on) {
  if (auto anim = clip.child<rt::MovieClip>("anim_loading")) {
    anim->visible = on;
    if (on)
      anim->play();
    else
      anim->stop();
  }
}

void bringToTop(rt::DisplayObjectContainer* root, const std::shared_ptr<rt::DisplayObject>& clip) {
  if (root) root->addChild(clip);
}

}  // namespace

JishaDisplaySize JishaDisplaySize::of(double rx, double ry, bool windows, bool wall) {
  JishaDisplaySize s;
  double w = kStageW, h = kStageH;
  // A resolution of zero or less keeps 640 x 1120. A 1536 x 2048 screen (ratio 1.33, below 1.75)
  // is wider, so w becomes 0.75 * 1120 = 840; 1080 x 2340 (2.17) is taller, so h becomes 1386
  // after the cast, and the wall cuts it to 1280.
  if (rx > 0 && ry > 0 && ry / rx != kStageH / kStageW) {
    if (ry / rx < kStageH / kStageW)
      w = rx / ry * kStageH;
    else
      h = ry / rx * kStageW;
  }
  if (windows) {
    w = kStageW;
    h = kStageH;
  }
  if (wall) h = std::min(h, kStageH + 160);
  s.width = static_cast<int>(w);
  s.height = static_cast<int>(h);
  return s;
}

JishaDisplaySize JishaDisplaySize::current(bool wall) {
  return of(MainShori::screenResolutionX, MainShori::screenResolutionY, Device::isWindows(), wall);
}

Appjisha::Appjisha() : rt::MovieClip("Appjisha") { name = "Appjisha"; }

void Appjisha::setUp(rt::DisplayObjectContainer& root, const AppServer& server, rt::BitmapDataPtr haikei,
                     rt::BitmapDataPtr closeButton, rt::BitmapDataPtr title, std::string lang, JishaDisplaySize size) {
  root_ = &root;
  const double dw = size.width, dh = size.height;
  auto haikeiMc = child<rt::DisplayObjectContainer>("mc_haikei");
  auto cover = child<rt::DisplayObject>("mc_blackCover");
  auto moji = child<rt::DisplayObjectContainer>("mc_moji");
  auto in = child<rt::DisplayObject>("mc_in");
  auto close = child<rt::DisplayObjectContainer>("button_close");
  putPicture(haikeiMc, haikei);
  putPicture(close, closeButton);
  putPicture(moji, title);
  if (close) {
    // The extra size is split evenly between opposite sides: at a height of 1280 the button moves
    // up 80, and at a width of 840 it moves right 100.
    close->y -= (dh - kStageH) / 2;
    close->x += (dw - kStageW) / 2;
  }
  if (moji) {
    moji->y -= (dh - kStageH) / 2;
    moji->x -= (dw - kStageW) / 2;
  }
  if (in) {
    in->y -= (dh - kStageH) / 2;
    in->x -= (dw - kStageW) / 2;
    in->setWidth(dw - 20);
    in->setHeight(dh - 120);
  }
  if (haikeiMc) haikeiMc->y = 560;
  if (cover) cover->y = 560;
  if (auto anim = child<rt::DisplayObject>("anim_loading"); anim && in) anim->y = in->y + in->height() / 2;

  ad_ = std::make_unique<AdAppJisha>(*this, server, size.width, size.height, std::move(lang));
  if (close) closeListener_ = close->addEventListener(rt::EventType::MOUSE_DOWN, [this](rt::Event&) { onClose(); });
  x = y = -3000;
  bringToTop(root_, shared_from_this());
  if (in) ad_->_set(static_cast<int>(in->x), static_cast<int>(in->y + root.y), static_cast<int>(in->width()),
                    static_cast<int>(in->height()));
  showLoading(*this, false);
}

void Appjisha::_start() {
  bringToTop(root_, shared_from_this());
  if (!ad_) return;
  // With no web view kept, an earlier success no longer counts, so the loading animation runs
  // again.
  if (!ad_->webView) stat_ = STAT_NOT_COMMUNICATING;
  x = y = 0;
  if (stat_ != STAT_SUCCESS) showLoading(*this, true);
  ad_->_start();
}

void Appjisha::call_stop(int flg) {
  x = y = -3000;
  if (ad_) ad_->_stop();
  // A copy is called, so the handler may set or clear stop_, for example through _remove(), while
  // it runs.
  if (StopCallback cb = stop_) cb(flg);
}

void Appjisha::_complete() {
  showLoading(*this, false);
  stat_ = STAT_SUCCESS;
  x = y = 0;
  if (Callback cb = complete_) cb();
}

void Appjisha::_error() {
  stat_ = STAT_FAILURE;
  if (Callback cb = failed_) cb();
}

void Appjisha::_remove() {
  closeListener_.disconnect();
  if (parent()) parent()->removeChild(this);
  if (ad_) ad_->_stop();
  complete_ = failed_ = nullptr;
  stop_ = nullptr;
}

Zengamen::Zengamen() : rt::MovieClip("Zengamen") { name = "Zengamen"; }

Zengamen::~Zengamen() { timer_.cancel(); }

void Zengamen::setUp(rt::DisplayObjectContainer& root, const AppServer& server, std::string lang, JishaDisplaySize size) {
  root_ = &root;
  auto frame = child<rt::MovieClip>("mc_adFrame");
  double shift = 0;
  if (frame) {
    shift = frame->y - 560;
    frame->y = 560;
  }
  if (auto haikei = child<rt::DisplayObject>("mc_haikei")) haikei->y = 560;
  // These move with the frame: if it stood at 600, shift is 40 and both go up 40, keeping their
  // distance to it.
  for (const char* moved : {"mc_adDummy", "anim_loading"})
    if (auto o = child<rt::DisplayObject>(moved)) o->y -= shift;
  if (frame) {
    // The language picks the frame before button_close is looked up, so the listener sits on the
    // button of the frame in use.
    frame->gotoAndStop(lang == "ja" ? 1 : 2);
    if (auto close = frame->child<rt::DisplayObject>("button_close"))
      closeListener_ = close->addEventListener(rt::EventType::MOUSE_DOWN, [this](rt::Event&) { onClose(); });
    frame->visible = false;
  }
  x = y = -3000;
  ad_ = std::make_unique<AdZengamen>(*this, server, size.height, size.width, std::move(lang));
  showLoading(*this, false);
}

void Zengamen::set_alpha(double alpha) {
  if (auto haikei = child<rt::DisplayObject>("mc_haikei")) haikei->alpha = alpha;
}

void Zengamen::_start() {
  if (!ad_) return;
  auto dummy = child<rt::DisplayObject>("mc_adDummy");
  ad_->_set(dummy ? static_cast<int>(dummy->x) : 80, dummy ? static_cast<int>(dummy->y) : 360);
  visible = true;
  if (auto frame = child<rt::DisplayObject>("mc_adFrame")) frame->visible = false;
  showLoading(*this, true);
  bringToTop(root_, shared_from_this());
  // After a failure the clip stays parked, and neither the load nor the timer starts again.
  if (stat_ == Appjisha::STAT_FAILURE) return;
  x = y = 0;
  ad_->_start();
  timer_.cancel();
  timerFlg_ = 1;
  // The token dies with the clip, so a late tick returns before it touches this.
  std::weak_ptr<int> alive = life_;
  timer_ = rt::setTimeout(kTimeoutMs, [this, alive] {
    if (alive.lock()) timeout();
  });
}

void Zengamen::disarm() {
  timer_.cancel();
  timerFlg_ = 0;
}

void Zengamen::timeout() {
  if (stat_ == Appjisha::STAT_SUCCESS || stat_ == Appjisha::STAT_FAILURE) return;
  disarm();
  // Still attached and without an answer: it closes as the button does, with flag 0. stat_ records
  // no failure, so a later _start() can try again.
  if (parent()) {
    call_zengamen_stop(0);
    return;
  }
  // Closed meanwhile: not stopped a second time.
  stat_ = Appjisha::STAT_FAILURE;
  _remove();
}

// Leaves the timer running: when a close comes before the first page, timeout() later finds no
// parent and goes through _remove() instead of calling the stop callback again.
void Zengamen::call_zengamen_stop(int flg) {
  if (parent()) parent()->removeChild(this);
  visible = false;
  x = y = -3000;
  showLoading(*this, false);
  if (ad_) {
    ad_->_stop();
    ad_->compFlg = 0;
  }
  if (StopCallback cb = stop_) cb(flg);
}

void Zengamen::_complete() {
  if (auto frame = child<rt::DisplayObject>("mc_adFrame")) frame->visible = true;
  disarm();
  showLoading(*this, false);
  stat_ = Appjisha::STAT_SUCCESS;
  x = y = 0;
  if (Callback cb = complete_) cb();
}

// The recorded failure makes later _start() calls return early. The clip is not detached here,
// only moved off the screen.
void Zengamen::_error() {
  disarm();
  x = y = -3000;
  if (ad_) ad_->_stop();
  stat_ = Appjisha::STAT_FAILURE;
  if (Callback cb = failed_) cb();
}

// Once this is done, neither the timer, the close button nor the three callbacks can reach the
// owner.
void Zengamen::_remove() {
  disarm();
  closeListener_.disconnect();
  if (parent()) parent()->removeChild(this);
  if (ad_) ad_->_stop();
  complete_ = failed_ = nullptr;
  stop_ = nullptr;
}

