/*
 * Wraps one web view and places it over a rectangle given in stage units. viewPort() decides
 * whether the view is parked, held back behind the ad manager's own displays or shown, and
 * toDevice() turns stage units into device pixels. The geometry is copied at construction and not
 * read again. A count shared by all packages tells dispose() when the last view has gone and the
 * service can be released.
 */
#include "services/NativeWebViewPackage.h"

#include <cmath>

#include "context/GameContext.h"
#include "frame/Device.h"
#include "frame/Main.h"
#include "frame/MainShori.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "services/AdManager.h"
#include "services/DesktopWebView.h"
#include "services/ServicePlatform.h"

namespace {
int& live() {
  static int n = 0;
  return n;
}
double orStage(double v, double stage) { return v > 0 ? v : stage; }
}  // namespace

NativeWebViewPackage::Geometry NativeWebViewPackage::Geometry::current() {
  Geometry g;
  if (Main* m = Main::getInstance()) {
    g.displayWidth = m->displayWidth;
    g.displayHeight = m->displayHeight;
  }
  // Figures that are not positive fall back: the resolution to the stage size, then the window to
  // the resolution, so the resolution must be filled first.
  g.resolutionX = orStage(MainShori::screenResolutionX, g.stageWidth);
  g.resolutionY = orStage(MainShori::screenResolutionY, g.stageHeight);
  g.windowWidth = orStage(MainShori::STAGE_WIDTH, g.resolutionX);
  g.windowHeight = orStage(MainShori::STAGE_HEIGHT, g.resolutionY);
  if (auto* r = GameContext::currentRuntime()) g.dpi = r->services().device.dpi;
  g.android = Device::isAndroid();
  return g;
}

NativeWebViewPackage::NativeWebViewPackage()
    : NativeWebViewPackage(ServicePlatform::current().makeWebView ? ServicePlatform::current().makeWebView()
                                                                  : std::make_unique<DesktopWebView>(),
                           Geometry::current(), Main::getInstance() ? Main::getInstance()->adManager.get() : nullptr) {}

// The view is owned and must not be null, as it is used at once. The ad manager is not owned; it
// may be null, but otherwise must outlive its use in viewPort().
NativeWebViewPackage::NativeWebViewPackage(std::unique_ptr<NativeWebView> view, Geometry geometry, AdManager* adManager)
    : view_(std::move(view)), g_(geometry), ad_(adManager) {
  ++live();
  view_->setViewPort({-2000, -2000, 600, 500});
  if (g_.android) view_->setVisible(false);
}

NativeWebViewPackage::~NativeWebViewPackage() { dispose(); }

int NativeWebViewPackage::liveViews() { return live(); }

rt::Rect NativeWebViewPackage::toDevice(const rt::Rect& r, const Geometry& g) {
  // Wide means extra room at the sides only, so the height sets the scale; in other cases the
  // width does.
  const bool wide = g.stageWidth != g.displayWidth && g.stageHeight == g.displayHeight;
  // A screen of the stage's own shape follows the tall-screen rules.
  const double k = wide ? g.resolutionY / g.displayHeight : g.resolutionX / g.displayWidth;
  rt::Rect d{r.x * k, r.y * k, r.width * k, r.height * k};
  if (g.android) {
    if (!wide) {
      // Centres the stage on the screen, then takes off half of what the window lacks in height.
      // With a 1280x2560 screen, a 640x1280 display and a window 2460 high, k is 2 and y 100 gives
      // 160 + 200 - 50 = 310.
      d.y = (g.resolutionY - (g.resolutionX / g.stageWidth) * g.stageHeight) / 2 + r.y * k -
            (g.resolutionY - g.windowHeight) / 2;
    } else {
      d.x = (g.resolutionX - (g.resolutionY / g.stageHeight) * g.stageWidth) / 2 + r.x * k -
            (g.resolutionX - g.windowWidth) / 2;
    }
    return d;
  }
  // Half the height left over by the scaled display goes above it. With a 1280x2560 screen and a
  // 640x1280 display that is 0, and the stage offset below adds 160, so y 100 gives 360.
  d.y = r.y * k + (g.resolutionY - g.displayHeight * k) / 2;
  if (!wide) {
    double offset = (g.displayHeight - g.stageHeight) / 2 * k;
    // Screens taller than 2:1 with a density under 400 are shifted down by one more display unit,
    // which is k pixels.
    if (g.resolutionY / g.resolutionX > 2 && g.dpi < 400) offset += k;
    d.y += std::floor(offset + 0.5);
  } else {
    // Rounds to whole pixels, halves upwards: a display 840 wide at k 2 adds 200 to x.
    d.x += std::floor((g.displayWidth - g.stageWidth) / 2 * k + 0.5);
  }
  return d;
}

void NativeWebViewPackage::viewPort(const rt::Rect& r) {
  if (!view_) return;
  // A negative y means parking: the rectangle is passed on unconverted, as device pixels.
  if (r.y < 0) {
    if (g_.android) view_->setVisible(false);
    view_->setViewPort(r);
    return;
  }
  // An ad view gives way while the ad manager shows one of its own displays. It comes back only
  // with a later viewPort() call made after they have gone.
  if (type_ == TYPE_AD && ad_ &&
      (ad_->_is_disp_interAdMC() || ad_->_is_disp_jishaWall() || ad_->_is_disp_jishaZengamen())) {
    if (g_.android) {
      view_->setVisible(false);
    } else {
      rt::Rect parked = r;
      parked.y = -2000;
      view_->setViewPort(toDevice(parked, g_));
    }
    return;
  }
  if (g_.android) view_->setVisible(true);
  view_->setViewPort(toDevice(r, g_));
}

bool NativeWebViewPackage::loadURL(const std::string& url) {
  lastUrl_ = url;
  return view_ && view_->loadURL(url);
}

void NativeWebViewPackage::stop() {
  if (view_) view_->stop();
}

std::string NativeWebViewPackage::title() const { return view_ ? view_->title() : std::string(); }
std::string NativeWebViewPackage::location() const { return view_ ? view_->location() : std::string(); }

void NativeWebViewPackage::addEventListener(NativeWebView::Event kind, NativeWebView::Handler handler) {
  if (view_) view_->setHandler(kind, std::move(handler));
}

void NativeWebViewPackage::removeEventListener(NativeWebView::Event kind) {
  if (view_) view_->setHandler(kind, nullptr);
}

void NativeWebViewPackage::dispose() {
  // A second call, or the destructor after an explicit dispose(), ends here, so each view is
  // counted down once.
  if (!view_) return;
  view_->setVisible(false);
  view_->dispose();
  view_.reset();
  // The service goes with its last view: another promotion's view may still be using it.
  if (--live() == 0 && ServicePlatform::current().releaseWebViewService) ServicePlatform::current().releaseWebViewService();
}
