/*
 * Shows own promotion pages in a native web view that is moved on and off screen instead of being
 * destroyed. _start either places a page already loaded or requests one, and the view's events
 * then report success or failure to the owning clip. ngFlg is 99 before a verdict, 0 when good and
 * 1 when failed; compFlg marks a finished good page, startFlg a wanted one and setFlg a known
 * rectangle. Subclasses decide the parking height, when a page may be reused and what stopping
 * forgets.
 */
#include "services/AdJisha.h"

#include <algorithm>
#include <cmath>

#include "context/GameContext.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/net/form.h"
#include "services/SysUtil.h"

// Shared by all controllers; an empty value switches the click-host test off.
std::string AdJishaBase::clickHostFragment = "click.adnw.";

namespace {
// The runtime's version number for the page address; this runtime has no descriptor namespace.
constexpr const char* kAirVer = "0";
}  // namespace

AdJishaBase::AdJishaBase(JishaClip& owner, std::string url) : adUrl(std::move(url)), owner_(owner) {}

AdJishaBase::~AdJishaBase() { _deleteWebView(); }

// The search is case-sensitive and also matches inside words, so a title with "Notice" fails while
// "notice" passes.
bool AdJishaBase::titleFails(const std::string& title) {
  // Tested from the first character: "Not Found" and "ページが見つかりません" are error pages.
  return title.empty() || title.find("404") != std::string::npos || title.find("Not") != std::string::npos ||
         title.find("ページが") != std::string::npos;
}

// "p?a=1&xram=7" gives "p?a=1", which can be compared with adUrl.
std::string AdJishaBase::baseOf(const std::string& address) {
  const size_t at = address.find("&xram=");
  return at != std::string::npos && at >= 1 ? address.substr(0, at) : address;
}

void AdJishaBase::_createWebView() {
  webView = std::make_unique<NativeWebViewPackage>();
  webView->setType(viewType());
  webView->addEventListener(NativeWebView::Event::Complete, [this](NativeWebView::WebEvent&) { pageLoaded(); });
  webView->addEventListener(NativeWebView::Event::LocationChanging,
                            [this](NativeWebView::WebEvent& e) { onLocationChanging(e); });
  webView->addEventListener(NativeWebView::Event::Error, [this](NativeWebView::WebEvent&) { onError(); });
  // 99 is neither good nor failed: _start will not reuse a page and _onActive will not retry one.
  ngFlg = 99;
  compFlg = 0;
}

void AdJishaBase::_deleteWebView() {
  ngFlg = 99;
  compFlg = 0;
  if (!webView) return;
  // The listeners capture this, so they are removed before the view is disposed and no late event
  // can reach a controller being destroyed.
  webView->stop();
  webView->removeEventListener(NativeWebView::Event::Complete);
  webView->removeEventListener(NativeWebView::Event::LocationChanging);
  webView->removeEventListener(NativeWebView::Event::Error);
  webView->dispose();
  webView.reset();
}

bool AdJishaBase::requestPage() {
  auto* runtime = GameContext::currentRuntime();
  const double u = runtime && runtime->services().random ? runtime->services().random->uniform() : 0.0;
  // Maps 0.0 to 1 and 0.5 to 501; min holds a draw of exactly 1.0 at 1000. Without a random source
  // the number is 1.
  const int xram = std::min(1000, 1 + static_cast<int>(std::floor(u * 1000)));
  // Appended with "&", so adUrl must already carry a query. The full address is kept because
  // onLocationChanging compares against it.
  adUrl_ram = adUrl + "&xram=" + std::to_string(xram);
  // Cleared before loading, so redirects during the load are not taken for taps.
  compFlg = 0;
  return webView && webView->loadURL(adUrl_ram);
}

void AdJishaBase::park(int y) {
  if (webView) webView->viewPort({double(adX), double(y), double(adW), double(adH)});
}

void AdJishaBase::place() {
  if (webView) webView->viewPort({double(adX), double(adY), double(adW), double(adH)});
}

void AdJishaBase::_start() {
  startFlg = 1;
  if (!webView) _createWebView();
  if (loadedBefore()) {
    place();
    owner_._complete();
    return;
  }
  if (!requestPage()) {
    owner_._error();
    park(parkY());
    ngFlg = 1;
  }
}

// The verdict is stored even when nothing is started, so a page that finishes early can be shown
// by a later _start.
void AdJishaBase::pageLoaded() {
  if (titleFails(webView ? webView->title() : std::string())) {
    ngFlg = 1;
    park(parkY());
    owner_._error();
    return;
  }
  ngFlg = 0;
  compFlg = 1;
  if (startFlg == 1) {
    place();
    owner_._complete();
  }
}

void AdJishaBase::onError() {
  ngFlg = 1;
  park(parkY());
  owner_._error();
}

// With adUrl "U" and the view at "U&xram=7", a finished page asking for "L" is cancelled here and
// "L" opens in the system browser. Requests for "U" or for the current address pass through.
void AdJishaBase::onLocationChanging(NativeWebView::WebEvent& e) {
  const std::string current = webView ? webView->location() : std::string();
  const std::string base = baseOf(current);
  const std::string& requested = e.location;
  const size_t click = clickHostFragment.empty() ? std::string::npos : requested.find(clickHostFragment);
  if (click != std::string::npos && click >= 1) return;  // the ad network's own click: the view follows it
  if (base == adUrl && current != requested && base != requested && compFlg == 1 && current == adUrl_ram) {
    e.preventDefault();
    SysUtil::openUrl(requested);
  }
}

void AdJishaBase::_chudan() { park(parkY()); }

// Retries a failed page only once a rectangle is set. requestPage clears compFlg, so a retried
// page is placed by pageLoaded and not by the last line here.
void AdJishaBase::_onActive() {
  if (ngFlg == 1 && setFlg == 1) {
    ngFlg = 0;
    if (!requestPage()) {
      owner_._error();
      park(parkY());
      ngFlg = 1;
      return;
    }
  }
  if (startFlg == 1 && compFlg == 1) place();
}

AdAppJisha::AdAppJisha(JishaClip& owner, const AppServer& server, int displayWidth, int displayHeight, std::string)
    : AdJishaBase(owner, rt::appendQuery(server.url("prof/index_ver3.php"),
                                         {{"app_id", std::to_string(server.appID)},
                                          {"v_no", server.vNo},
                                          {"width", "620"},
                                          {"height", std::to_string(displayHeight - 120)},
                                          {"airVer", kAirVer},
                                          {"platform", "native"}})) {
  (void)displayWidth;
  _createWebView();
}

void AdAppJisha::_set(int x, int y, int width, int height) {
  adX = x;
  adY = y;
  adW = width;
  adH = height;
  setFlg = 1;
}

// Leaves ngFlg alone, so a good page is reused at the next _start.
void AdAppJisha::_stop() {
  startFlg = 0;
  park(-2000);
}

AdZengamen::AdZengamen(JishaClip& owner, const AppServer& server, int displayHeight, int displayWidth, std::string)
    : AdJishaBase(owner, rt::appendQuery(server.url("app_cm/300x250_disp_ver2.php"),
                                         {{"app_id", std::to_string(server.appID)},
                                          {"d_h", std::to_string(displayHeight)},
                                          {"d_w", std::to_string(displayWidth)},
                                          {"v_no", server.vNo},
                                          {"airVer", kAirVer},
                                          {"platform", "native"}})) {}

void AdZengamen::_set(int x, int y) {
  setFlg = 1;
  adX = x;
  adY = y;
  adW = kWidth;
  adH = kHeight;
  if (!webView) _createWebView();
  park(-1000);
}

// Forgets the verdict as well, which makes loadedBefore false and forces a new request.
void AdZengamen::_stop() {
  ngFlg = 99;
  compFlg = 0;
  startFlg = 0;
  park(-2000);
}

void AdZengamen::_chudan() {
  park(-1000);
  if (webView) webView->stop();
}

// A completion can still arrive after an error; a page already marked as failed stays parked.
void AdZengamen::pageLoaded() {
  if (ngFlg == 1) {
    park(-1000);
    return;
  }
  AdJishaBase::pageLoaded();
}
