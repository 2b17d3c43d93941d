/*
 * Stands in for the ad SDK by drawing dummy ads on the stage and reporting MaxEvent codes to one
 * listener. MaxStub owns a rectangle, a banner and a full-stage video page, and shows them on one
 * named layer. An ad is created or initialised first, then shown: show calls before that do
 * nothing or return false. Loading involves no work, so its report is sent during the call itself.
 * Pressing a button on the video page runs back through a close callback to closeVideo(), which
 * sends the closing reports.
 */
#include "services/native_ext/MaxStub.h"

#include <cmath>

#include "context/GameContext.h"
#include "frame/Device.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/core/log.h"
#include "platform/display/stage.h"

namespace {

constexpr uint32_t kGrey = 0x808080, kLightGrey = 0xdddddd, kInk = 0x2b2e36, kPage = 0xeeeeee;

std::string fontName() { return Device::isWindows() ? "游ゴシック" : "游ゴシック体"; }

// A text as wide as its view, centred in it, so that it keeps its centre when the text changes.
rt::TextFieldPtr centredText(const std::string& text, double width, double size, uint32_t color) {
  auto field = std::make_shared<rt::TextField>();
  // The text takes no mouse input; the listeners sit on the sprites that hold it.
  field->mouseEnabled = false;
  rt::TextFormat format;
  format.font = fontName();
  format.size = size;
  format.color = color;
  format.align = rt::TextAlign::Center;
  field->defaultTextFormat = format;
  field->setWidth(width);
  field->setText(text);
  // Measured after the text is set, as the height depends on it: 19.2 is rounded up to 20 and
  // becomes 24.
  field->setHeight(std::ceil(field->textHeight()) + 4);
  return field;
}

// Leaves the width alone, which keeps the text centred, and measures the height again for the new
// text.
void setCentredText(rt::TextField& field, const std::string& text) {
  field.setText(text);
  field.setHeight(std::ceil(field.textHeight()) + 4);
}

std::string sizeTitle(const std::string& name, int w, int h) {
  return name + " (" + std::to_string(w) + "x" + std::to_string(h) + ")";
}

double uniform() {
  auto* r = GameContext::currentRuntime();
  // Without a runtime the result is 0, which makes the banner's timer pick layout 0.
  return r ? r->services().random->uniform() : 0;
}

}  // namespace

// ---- rectangle

MaxStubAdView::MaxStubAdView(const std::string& adName, const std::string& adUnitId, int width, int height,
                             double scale)
    : scale_(scale),
      adWidth_(static_cast<int>(width * scale)),
      adHeight_(static_cast<int>(height * scale)) {
  name = "MaxExtension_" + std::to_string(width) + "x" + std::to_string(height);
  graphics.beginFill(0x000000, 0.5);
  graphics.drawRect(0, 0, adWidth_, adHeight_);
  graphics.endFill();
  title_ = centredText(sizeTitle(adName, adWidth_, adHeight_), adWidth_, 16, kGrey);
  // The title ends 2 above the middle and the id starts 2 below it, so the gap is 4 whatever the
  // text height.
  title_->y = adHeight_ / 2.0 - 2 - title_->fieldHeight();
  id_ = centredText("AdUnitId: " + adUnitId, adWidth_, 16, kGrey);
  id_->y = adHeight_ / 2.0 + 2;
  addChild(title_);
  addChild(id_);
}

void MaxStubAdView::dispose() {
  graphics.clear();
  removeChildren();
  title_.reset();
  id_.reset();
}

// ---- banner

MaxStubBannerAdView::MaxStubBannerAdView(const std::string& adName, const std::string& adUnitId, double scale,
                                         double autoRefreshSec)
    : adWidth_(static_cast<int>(BANNER_WIDTH * scale)),
      adHeight_(static_cast<int>(BANNER_HEIGHT * scale)),
      refreshSec_(autoRefreshSec),
      area_(std::make_shared<rt::Sprite>()),
      face_(std::make_shared<rt::Sprite>()) {
  name = "MaxExtension_320x50";
  area_->name = "area";
  area_->graphics.beginFill(0x000000, 0.5);
  area_->graphics.drawRect(0, 0, adWidth_, adHeight_);
  area_->graphics.endFill();
  face_->name = "face";
  face_->graphics.beginFill(kLightGrey);
  face_->graphics.drawRect(0, 0, adWidth_, adHeight_);
  face_->graphics.endFill();
  auto title = centredText(sizeTitle(adName, adWidth_, adHeight_), adWidth_, 20, kInk);
  title->y = adHeight_ / 2.0 - 1 - title->fieldHeight();
  auto id = centredText("AdUnitId: " + adUnitId, adWidth_, 20, kInk);
  id->y = adHeight_ / 2.0 + 1;
  face_->addChild(title);
  face_->addChild(id);
  area_->addChild(face_);
  addChild(area_);
  timer_ = rt::Timer::create(refreshSec_ * 1000);
  tick_ = timer_->addEventListener(rt::EventType::TIMER, [this](rt::Event&) {
    // The cast cuts the draw down to a layout index: 0.5 gives 1.5 and so layout 1, and a draw
    // below 1 stays within 0 to 2.
    applyLayout(static_cast<int>(uniform() * 3));
  });
  tap_ = face_->addEventListener(rt::EventType::MOUSE_UP, [this](rt::Event&) {
    if (timer_) timer_->reset();
    // A tap steps through the layouts in turn, 0, 1, 2 and back to 0, instead of drawing one at
    // random.
    applyLayout((layout_ + 1) % 3);
  });
  // Gives the face a defined place from the start; the timer does not run until
  // startAutoRefresh().
  applyLayout(1);
}

MaxStubBannerAdView::~MaxStubBannerAdView() { dispose(); }

void MaxStubBannerAdView::setAutoRefreshInterval(double sec) {
  refreshSec_ = sec;
  // The interval is held in seconds, but the timer counts milliseconds.
  if (timer_) timer_->setDelay(sec * 1000);
}

void MaxStubBannerAdView::startAutoRefresh() {
  if (timer_) timer_->start();
}

void MaxStubBannerAdView::stopAutoRefresh() {
  if (timer_) timer_->stop();
}

// Layout 0 fills the area; 1 and 2 shrink the face to 0.7 and centre it across, at the top and at
// the bottom. In an area of 640x100 the small face is 448x70, so x is 96 and y is 0 or 30.
void MaxStubBannerAdView::applyLayout(int index) {
  layout_ = index;
  const double s = index == 0 ? 1 : 0.7;
  face_->scaleX = face_->scaleY = s;
  face_->x = index == 0 ? 0 : (adWidth_ - s * adWidth_) / 2;
  face_->y = index == 2 ? adHeight_ - s * adHeight_ : 0;
}

void MaxStubBannerAdView::dispose() {
  // Both handlers capture this, so they are cut off before the timer and the drawing go. The
  // destructor runs this again after an explicit call, hence the null tests.
  tick_.disconnect();
  tap_.disconnect();
  if (timer_) timer_->stop();
  timer_.reset();
  if (face_) {
    face_->graphics.clear();
    face_->removeChildren();
  }
  if (area_) area_->graphics.clear();
}

// ---- video page

MaxStubVideoAdView::MaxStubVideoAdView(double width, double height) : width_(width), height_(height) {
  name = "MaxExtension_VIDEO_AD";
  graphics.beginFill(kPage);
  graphics.drawRect(0, 0, width, height);
  graphics.endFill();
  const double mid = height / 2, centre = width / 2;

  auto mark = std::make_shared<rt::Sprite>();
  mark->name = "button_closeMark";
  mark->graphics.lineStyle(2, kInk);
  mark->graphics.beginFill(0xffffff);
  mark->graphics.drawRoundRect(0, 0, 50, 50, 14);
  mark->graphics.endFill();
  auto x = centredText("×", 50, 40, kInk);
  x->y = (50 - x->fieldHeight()) / 2;
  mark->addChild(x);
  mark->x = width - 50 - 20;
  mark->y = 20;
  // Ends the video like the close and cancel buttons do: no reward and no failure.
  mark->addEventListener(rt::EventType::MOUSE_DOWN, [this](rt::Event&) { press(false, false); });
  addChild(mark);

  id_ = centredText("AdUnitId: xxxxx", width, 20, kInk);
  id_->y = mid - 100;
  title_ = centredText("xxxxx (VideoAd)", width, 20, kInk);
  // Placed from the id's position upwards, so the id has to be laid out first.
  title_->y = id_->y - 5 - title_->fieldHeight();
  addChild(title_);
  addChild(id_);

  // Buttons are 250 wide. Half of that centres the close button, and the reward and cancel buttons
  // stand 10 to either side of the centre. On a width of 640 they cover 60 to 310 and 330 to 580.
  // The close button shares their row, so the setUse methods show either it or the pair.
  close_ = button("button_close", "閉じる", centre - 125, mid + 50, false, false);
  reward_ = button("button_reward", "最後まで視聴した", centre - 10 - 250, mid + 50, true, false);
  cancel_ = button("button_cancel", "視聴を中断した", centre + 10, mid + 50, false, false);
  // Not kept in a member because it stays visible for both kinds of ad. It sits one button height
  // plus a gap of 50 below the row above.
  button("button_failed", "再生失敗した", centre - 125, close_->y + 50 + 50, false, true);
}

std::shared_ptr<rt::Sprite> MaxStubVideoAdView::button(const std::string& buttonName, const std::string& label,
                                                       double x, double y, bool rewarded, bool failed) {
  auto b = std::make_shared<rt::Sprite>();
  b->name = buttonName;
  b->graphics.lineStyle(2, kInk);
  b->graphics.beginFill(0xffffff);
  b->graphics.drawRoundRect(0, 0, 250, 50, 14);
  b->graphics.endFill();
  auto text = centredText(label, 250, 26, kInk);
  text->y = (50 - text->fieldHeight()) / 2;
  b->addChild(text);
  b->x = x;
  b->y = y;
  b->addEventListener(rt::EventType::MOUSE_DOWN, [this, rewarded, failed](rt::Event&) { press(rewarded, failed); });
  addChild(b);
  return b;
}

// The first press after a show ends the video; later ones find no callback.
void MaxStubVideoAdView::press(bool rewarded, bool failed) {
  // Taken out of the member before it runs: the callback sends reports, and a listener may show
  // the next video and so set a new callback, which clearing afterwards would wipe out.
  CloseCallback callback = std::move(onClose_);
  onClose_ = nullptr;
  if (callback) callback(rewarded, failed);
}

void MaxStubVideoAdView::setTitle(const std::string& adName) {
  if (title_) setCentredText(*title_, adName + " (VideoAd)");
}

void MaxStubVideoAdView::setAdUnitId(const std::string& id) {
  if (id_) setCentredText(*id_, "AdUnitId: " + id);
}

void MaxStubVideoAdView::setUseCloseButton() {
  close_->visible = true;
  reward_->visible = cancel_->visible = false;
}

void MaxStubVideoAdView::setUseRewardAndCancelButton() {
  close_->visible = false;
  reward_->visible = cancel_->visible = true;
}

void MaxStubVideoAdView::dispose() {
  graphics.clear();
  if (title_) removeChild(title_);
  if (id_) removeChild(id_);
  title_.reset();
  id_.reset();
  // The buttons are still children of the page, but a press now finds no callback.
  onClose_ = nullptr;
}

// ---- the substitute

MaxStub::MaxStub(rt::Stage& stage, double adScale) : stage_(stage), scale_(adScale) {
  // The layer is found by name and dispose() leaves it on the stage, so a later stub takes over
  // the existing one instead of stacking another.
  if (auto existing = std::dynamic_pointer_cast<rt::Sprite>(stage.getChildByName(AD_LAYER))) {
    layer_ = existing;
  } else {
    layer_ = std::make_shared<rt::Sprite>();
    layer_->name = AD_LAYER;
    layer_->mouseEnabled = false;
    stage.addChild(layer_);
  }
}

MaxStub::~MaxStub() { dispose(); }

// The listener is dropped last, though removing the views sends no report. The views are taken off
// their parents first because the stage would otherwise keep them alive.
void MaxStub::dispose() {
  destroyMRec();
  destroyBanner();
  if (video_) {
    if (video_->parent()) video_->parent()->removeChild(video_.get());
    video_->dispose();
    video_.reset();
  }
  listener_ = nullptr;
}

void MaxStub::send(std::string_view code, const std::optional<std::string>& id) {
  // Written in the key form that MaxExtension::toEvent reads. With no id the event carries the
  // text "null", not an empty one.
  if (listener_) listener_(std::string(code), "AdUnitID:" + id.value_or("null"));
}

bool MaxStub::onLayer(const rt::DisplayObjectPtr& view) const {
  return layer_ && view && view->parent() == layer_.get();
}

void MaxStub::initialize() {
  initialized_ = true;
  send(MaxEvent::DID_INITIALIZE_SDK, std::nullopt);
}

void MaxStub::makeVideoView() {
  // One page serves both the interstitial and the rewarded ad. It takes the stage size at the
  // first init and is not resized later.
  if (!video_) video_ = std::make_shared<MaxStubVideoAdView>(stage_.stageWidth(), stage_.stageHeight());
}

void MaxStub::initInterstitialAd(const std::string& adUnitId) {
  interId_ = adUnitId;
  makeVideoView();
}

void MaxStub::initRewardedAd(const std::string& adUnitId) {
  rewardedId_ = adUnitId;
  makeVideoView();
}

void MaxStub::loadInterstitialAd() { send(MaxEvent::DID_LOAD, interId_); }
void MaxStub::loadRewarded() { send(MaxEvent::DID_LOAD, rewardedId_); }

bool MaxStub::showInterstitialAd() { return showVideo(false); }
bool MaxStub::showRewardedAd() { return showVideo(true); }

// Needs an earlier init of either kind, as that is what creates the page. Title, id and buttons
// are set on each show because the other kind may have used the page last.
bool MaxStub::showVideo(bool rewardedKind) {
  if (!layer_ || !video_) return false;
  const auto& id = rewardedKind ? rewardedId_ : interId_;
  video_->setTitle(rewardedKind ? "ダミー動画リワード" : "ダミー動画インタースティシャル");
  video_->setAdUnitId(id.value_or("null"));
  if (rewardedKind)
    video_->setUseRewardAndCancelButton();
  else
    video_->setUseCloseButton();
  // Set anew for each show, since a press uses the callback up.
  video_->setCloseEventCallback(
      [this, rewardedKind](bool rewarded, bool failed) { closeVideo(rewardedKind, rewarded, failed); });
  layer_->addChild(video_);
  send(MaxEvent::DID_DISPLAY, id);
  // Tells the app that it has lost the foreground while the video covers it; closeVideo() sends
  // the matching ACTIVATE.
  stage_.dispatchAppEvent(rt::EventType::DEACTIVATE);
  return true;
}

void MaxStub::closeVideo(bool rewardedKind, bool rewarded, bool failed) {
  if (!layer_ || !video_) return;
  if (video_->parent()) video_->parent()->removeChild(video_.get());
  // Sent before the reports, so the app is active again when listeners hear that the ad has ended.
  stage_.dispatchAppEvent(rt::EventType::ACTIVATE);
  const auto& id = rewardedKind ? rewardedId_ : interId_;
  if (failed) {
    send(MaxEvent::DID_FAIL_TO_DISPLAY, id);
    // A failed display sends neither DID_HIDE nor a reward.
    return;
  }
  send(MaxEvent::DID_HIDE, id);
  // The reward comes after DID_HIDE, so a listener cannot settle the outcome on DID_HIDE alone.
  // Cancelling a rewarded ad gives DID_HIDE and nothing more.
  if (rewardedKind && rewarded) send(MaxEvent::DID_REWARD_USER, id);
}

void MaxStub::createMRec(const std::string& adUnitId) {
  mrecId_ = adUnitId;
  // The view is built once; a further call while it exists changes the id used in reports and
  // sends DID_LOAD again.
  if (!mrec_) mrec_ = std::make_shared<MaxStubAdView>("ダミーレクタン広告", adUnitId, 300, 250, scale_);
  send(MaxEvent::DID_LOAD, mrecId_);
}

void MaxStub::updateMRecPosition(const std::string&, double pctWidth, double centerX, double centerY) {
  if (!mrec_) return;
  // pctWidth is a fraction of the stage width: on a stage of 640, 0.5 with a view 600 wide gives
  // 320 / 600, so it is drawn 320 wide and x is centerX - 160. The height shrinks by the same
  // factor.
  const double factor = stage_.stageWidth() * pctWidth / mrec_->adWidth();
  mrec_->scaleX = mrec_->scaleY = factor;
  mrec_->x = centerX - mrec_->adWidth() * factor / 2;
  mrec_->y = centerY - mrec_->adHeight() * factor / 2;
}

void MaxStub::showMRec() {
  if (!layer_ || !mrec_) return;
  layer_->addChild(mrec_);
  send(MaxEvent::DID_AD_EXPANDED, mrecId_);
}

void MaxStub::hideMRec() {
  if (!layer_ || !mrec_) return;
  // The view may never have been shown; the report below is sent either way.
  if (onLayer(mrec_)) layer_->removeChild(mrec_.get());
  send(MaxEvent::DID_AD_COLLAPSED, mrecId_);
}

void MaxStub::destroyMRec() {
  if (!mrec_) return;
  if (mrec_->parent()) mrec_->parent()->removeChild(mrec_.get());
  mrec_->dispose();
  mrec_.reset();
}

void MaxStub::createBanner(const std::string& adUnitId, const MaxAdViewPosition& position) {
  bannerId_ = adUnitId;
  if (!banner_) banner_ = std::make_shared<MaxStubBannerAdView>("ダミーバナー広告", adUnitId, scale_);
  banner_->x = 0;
  const double h = banner_->adHeight();
  // Positions are told apart by address. With a stage 960 high and a banner 100 high, y is 0, 430
  // or 860.
  if (&position == &MaxAdViewPosition::TOP_CENTER) {
    banner_->y = 0;
  } else if (&position == &MaxAdViewPosition::CENTERED) {
    banner_->y = stage_.stageHeight() / 2.0 - h / 2;
  } else if (&position == &MaxAdViewPosition::BOTTOM_CENTER) {
    banner_->y = stage_.stageHeight() - h;
  } else {
    rt::logLine("[MaxStub] <ERROR> createBanner() @ Not supported ad position. adPosition: " +
                position.getPosition());
    // Leaves without DID_LOAD. The banner exists by now and keeps the y it had.
    return;
  }
  send(MaxEvent::DID_LOAD, bannerId_);
}

void MaxStub::showBanner() {
  if (!layer_ || !banner_) return;
  layer_->addChild(banner_);
  // The layout changes by timer only while the banner is shown; hideBanner() stops it again.
  banner_->startAutoRefresh();
  send(MaxEvent::DID_AD_EXPANDED, bannerId_);
}

void MaxStub::hideBanner() {
  if (!layer_ || !banner_) return;
  if (onLayer(banner_)) {
    layer_->removeChild(banner_.get());
    banner_->stopAutoRefresh();
  }
  send(MaxEvent::DID_AD_COLLAPSED, bannerId_);
}

void MaxStub::destroyBanner() {
  if (!banner_) return;
  if (banner_->parent()) banner_->parent()->removeChild(banner_.get());
  // Stops the timer and cuts the handlers at once, even if something else still holds the view.
  banner_->dispose();
  banner_.reset();
}
