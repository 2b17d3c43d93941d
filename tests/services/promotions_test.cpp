/*
 * Tests the promotion pages, the wall Appjisha and the full-screen ad Zengamen, together with the
 * web views that carry them. Most tests replace the phone's view by a fake whose events they raise
 * themselves; others let the DesktopWebView load from a local server. A page object starts a load,
 * judges the result by the page title, and then either places the view in its area or hides it.
 * The stop callback's values are collected in stops. Static helpers for titles, addresses, pixels
 * and parsing are checked without a runtime.
 */
#include <gtest/gtest.h>

#include "platform/app/services.h"
#include "services/AdJisha.h"
#include "services/Appjisha.h"
#include "services/DesktopWebView.h"
#include "services/NativeWebViewPackage.h"
#include "services/ServicePlatform.h"
#include "services_support.h"
#include "support/http_peer.h"
#include "support/standin_runtime.h"

namespace {

using Event = NativeWebView::Event;

// A phone's web view: loads nothing by itself; the test raises its events.
class FakeWebView : public NativeWebView {
 public:
  // Kept apart from the view, because the package owns and may destroy the view while the test
  // still reads the record or raises events.
  struct Shared {
    std::vector<std::string> loads;
    std::vector<rt::Rect> ports;
    bool visible = true;
    bool failLoads = false;
    int disposed = 0;
    std::string title, location;
    std::map<Event, Handler> handlers;
    // Raises an event; true when a handler cancelled it.
    bool raise(Event kind, const std::string& address = "") {
      auto it = handlers.find(kind);
      if (it == handlers.end()) return false;
      WebEvent e{kind, address};
      // Runs a copy, so a handler that replaces or removes itself does not destroy the function
      // being executed.
      Handler h = it->second;
      h(e);
      return e.cancelled;
    }
    void loaded(const std::string& pageTitle) {
      // The title is set before Complete is raised, since the listener judges the page by it.
      title = pageTitle;
      raise(Event::Complete);
    }
  };
  explicit FakeWebView(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
  void setViewPort(const rt::Rect& r) override { s_->ports.push_back(r); }
  rt::Rect viewPort() const override { return s_->ports.empty() ? rt::Rect{} : s_->ports.back(); }
  void setVisible(bool v) override { s_->visible = v; }
  bool visible() const override { return s_->visible; }
  // A refused load leaves neither an entry nor a new location.
  bool loadURL(const std::string& url) override {
    if (s_->failLoads) return false;
    s_->loads.push_back(url);
    s_->location = url;
    return true;
  }
  void stop() override {}
  std::string title() const override { return s_->title; }
  std::string location() const override { return s_->location; }
  // An empty handler unregisters the kind, after which raise() reports it as not cancelled.
  void setHandler(Event kind, Handler h) override {
    if (h)
      s_->handlers[kind] = std::move(h);
    else
      s_->handlers.erase(kind);
  }
  void dispose() override { ++s_->disposed; }

 private:
  std::shared_ptr<Shared> s_;
};

class Promotions : public testsupport::StandinRuntimeTest {
 protected:
  void SetUp() override {
    StandinRuntimeTest::SetUp();
    makeRuntime(std::string(MIRTE_SOURCE_DIR) + "/assets");
    context->runtime = rt.get();  // the services reach the runtime through the context
    // These draws make the xram numbers: 0.0 gives 1 and 0.9999 gives 1000.
    rt->services().random = std::make_unique<rt::ScriptedRandom>(std::vector<double>{0.0, 0.9999, 0.5});
    root = std::make_shared<rt::Sprite>();
    stage().addChild(root);
  }
  void TearDown() override {
    ServicePlatform::current() = {};
    StandinRuntimeTest::TearDown();
  }
  // Every view made this way writes to the same record, so with two views alive the last call wins
  // and disposals add up.
  void useFakeViews() {
    ServicePlatform::current().makeWebView = [this] { return std::make_unique<FakeWebView>(view); };
  }
  AppServer standin() const { return servicetest::serverAt(server->baseUrl()); }
  std::shared_ptr<Appjisha> makeWall() {
    auto wall = std::make_shared<Appjisha>();
    wall->setUp(*root, standin(), lib().bitmapData("JishaHaikei"), lib().bitmapData("JishaCloseBtn"),
                lib().bitmapData("JishaTitle"));
    wall->setStopCallback([this](int flg) { stops.push_back(flg); });
    return wall;
  }
  std::shared_ptr<Zengamen> makeZengamen() {
    auto z = std::make_shared<Zengamen>();
    z->setUp(*root, standin());
    z->setStopCallback([this](int flg) { stops.push_back(flg); });
    return z;
  }
  // Expects the clip to have an anim_loading child; it is dereferenced unchecked.
  bool loadingShown(rt::DisplayObjectContainer& clip) { return clip.getChildByName("anim_loading")->visible; }

  std::shared_ptr<rt::Sprite> root;
  std::shared_ptr<FakeWebView::Shared> view = std::make_shared<FakeWebView::Shared>();
  std::vector<int> stops;
};

// An empty title counts as a failure too, so a page must have a title to be shown. The 404 mark is
// recognised at the start as well as further in, where a test for a position above zero would
// overlook it.
TEST(PromotionTitle, AnErrorPageIsToldByItsTitleFromTheFirstCharacter) {
  struct Case {
    const char* title;
    bool fails;
  };
  for (const Case& c : {Case{"ミルテ堂のおすすめアプリ", false}, Case{"", true}, Case{"404", true},
                        Case{"Not Found", true}, Case{"ページが見つかりません", true}, Case{"Error 404", true},
                        Case{"404 Not Found", true}, Case{"新作のおしらせ", false}})
    EXPECT_EQ(AdJishaBase::titleFails(c.title), c.fails) << c.title;
  EXPECT_EQ(AdJishaBase::baseOf("https://h/p.php?a=1&xram=17"), "https://h/p.php?a=1");
  // With nothing before the marker the address is left whole rather than cut to an empty string.
  EXPECT_EQ(AdJishaBase::baseOf("&xram=17"), "&xram=17");
}

// A stage rectangle is scaled and then shifted by the margins around the stage. Android centres
// the stage without rounding: k = 1.6875, the stage is 1890 pixels high, and (2400 - 1890) / 2 =
// 255. iOS adds two parts, the unrounded margin around the display and the rounded margin of the
// stage inside it.
TEST(WebViewPixels, StageRectanglesBecomeDevicePixels) {
  using G = NativeWebViewPackage::Geometry;
  struct Case {
    const char* label;
    G g;
    rt::Rect in, out;
  };
  // A tall Android phone whose window fills the screen: 1080 x 2400, display 640 x 1270 (capped).
  const G android{640, 1120, 640, 1270, 1080, 2400, 1080, 2400, 420, true};
  const double k = 1080.0 / 640;
  const G iosTall{640, 1120, 640, 1270, 1170, 2532, 1170, 2532, 460, false};
  // Same proportions as the case before, but a lower density. That adds one stage unit inside the
  // rounding: 75 x 1.171875 + 1.171875 + 0.5 = 89.56, floored to 89.
  const G iosTallLowDpi{640, 1120, 640, 1270, 750, 1624, 750, 1624, 326, false};
  // Here the spare room is at the sides: 106.5 x 1.8 = 191.7, rounded to 192 pixels.
  const G wide{640, 1120, 853, 1120, 1536, 2016, 1536, 2016, 264, false};
  const G desktop{640, 1120, 640, 1120, 640, 1120, 640, 1120, 96, false};
  const double ki = 1170.0 / 640, kl = 750.0 / 640, kw = 2016.0 / 1120;
  const Case cases[] = {
      {"android top of the stage", android, {0, 0, 480, 400}, {0, (2400 - k * 1120) / 2, 480 * k, 400 * k}},
      {"android one unit lower", android, {10, 1, 480, 400}, {10 * k, (2400 - k * 1120) / 2 + k, 480 * k, 400 * k}},
      {"ios tall", iosTall, {80, 360, 480, 400},
       {80 * ki, 360 * ki + (2532 - 1270 * ki) / 2 + std::floor((1270 - 1120) / 2.0 * ki + 0.5), 480 * ki, 400 * ki}},
      {"ios tall, low density, over twice as tall", iosTallLowDpi, {0, 0, 100, 100},
       {0, (1624 - 1270 * kl) / 2 + std::floor((1270 - 1120) / 2.0 * kl + kl + 0.5), 100 * kl, 100 * kl}},
      {"ios wide", wide, {0, 0, 100, 100}, {std::floor((853 - 640) / 2.0 * kw + 0.5), 0, 100 * kw, 100 * kw}},
      {"the desktop: stage units", desktop, {10, 100, 620, 1000}, {10, 100, 620, 1000}},
  };
  for (const Case& c : cases) {
    const rt::Rect d = NativeWebViewPackage::toDevice(c.in, c.g);
    EXPECT_NEAR(d.x, c.out.x, 1e-9) << c.label;
    EXPECT_NEAR(d.y, c.out.y, 1e-9) << c.label;
    EXPECT_NEAR(d.width, c.out.width, 1e-9) << c.label;
    EXPECT_NEAR(d.height, c.out.height, 1e-9) << c.label;
  }
}

// A new Android view starts hidden and off the screen. A rectangle at y -1000 means parked: it is
// passed on as it stands and the view stays hidden. The first rectangle on the stage makes it
// visible.
TEST_F(Promotions, AndroidViewsStayHiddenUntilPlacedAndParkUnconverted) {
  auto shared = std::make_shared<FakeWebView::Shared>();
  NativeWebViewPackage::Geometry g{640, 1120, 640, 1270, 1080, 2400, 1080, 2400, 420, true};
  NativeWebViewPackage pkg(std::make_unique<FakeWebView>(shared), g, nullptr);
  EXPECT_FALSE(shared->visible);
  EXPECT_EQ(shared->ports.back().x, -2000);
  pkg.viewPort({5, -1000, 480, 400});
  EXPECT_FALSE(shared->visible);
  EXPECT_EQ(shared->ports.back().y, -1000) << "unconverted";
  // Conversion would have made this 5 x 1.6875 = 8.4375.
  EXPECT_EQ(shared->ports.back().x, 5);
  pkg.viewPort({0, 0, 480, 400});
  EXPECT_TRUE(shared->visible);
}

// A page that loaded successfully is kept: closing moves the view to y -2000, and the next start
// only moves it back. An error clears that state even while the wall is closed, so the following
// start loads again with a new xram number.
TEST_F(Promotions, TheWallLoadsWithCacheBustersAndKeepsItsPageBetweenOpenings) {
  useFakeViews();
  auto wall = makeWall();
  wall->_start();
  ASSERT_EQ(view->loads.size(), 1u);
  const AdAppJisha& ad = *wall->controller();
  // The page area is the 640 x 1120 stage less 20 in width and 120 in height. The address is kept
  // without the xram part, which is appended per load.
  EXPECT_EQ(ad.adUrl, server->baseUrl() + "prof/index_ver3.php?app_id=191&v_no=1.0.0&width=620&height=1000&airVer=0&platform=native");
  EXPECT_EQ(view->loads[0], ad.adUrl + "&xram=1");
  EXPECT_TRUE(loadingShown(*wall));
  view->loaded("ミルテ堂のおすすめアプリ");
  EXPECT_EQ(wall->stat(), Appjisha::STAT_SUCCESS);
  EXPECT_FALSE(loadingShown(*wall));
  EXPECT_EQ(view->ports.back().y, 100) << "placed at the page area";
  wall->onClose();
  EXPECT_EQ(stops, std::vector<int>{0});
  EXPECT_EQ(view->ports.back().y, -2000);
  wall->_start();
  EXPECT_EQ(view->loads.size(), 1u) << "reopened after success: shown at once";
  EXPECT_FALSE(loadingShown(*wall));
  wall->onClose();
  view->title = "";
  view->raise(Event::Error);
  wall->_start();
  ASSERT_EQ(view->loads.size(), 2u) << "after a failure it loads again";
  EXPECT_EQ(view->loads[1], ad.adUrl + "&xram=1000");
  EXPECT_TRUE(loadingShown(*wall));
}

// A link is cancelled and handed to the browser only when the page has loaded, the view is still
// on the wall's own address and the target is not the click host. Redirects during loading and
// links from elsewhere stay in the view.
TEST_F(Promotions, LinksOfALoadedPageGoToTheBrowserOthersAreFollowed) {
  useFakeViews();
  auto wall = makeWall();
  wall->_start();
  auto* opener = dynamic_cast<rt::RecordingUrlOpener*>(rt->services().urls.get());
  EXPECT_FALSE(view->raise(Event::LocationChanging, "https://redirect.example/x")) << "followed while loading";
  view->location = wall->controller()->adUrl_ram;
  view->loaded("ミルテ堂のおすすめアプリ");
  EXPECT_TRUE(view->raise(Event::LocationChanging, "https://apps.example/1"));
  EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://apps.example/1"});
  EXPECT_EQ(view->location, wall->controller()->adUrl_ram) << "the wall keeps its page";
  EXPECT_FALSE(view->raise(Event::LocationChanging, "https://ads.click.adnw.example/c?id=3")) << "the click host";
  // Puts the view off the wall's page, which alone changes the outcome for the same kind of link.
  view->location = "https://ads.click.adnw.example/c?id=3";
  EXPECT_FALSE(view->raise(Event::LocationChanging, "https://apps.example/2")) << "off the page: followed";
  EXPECT_EQ(opener->opened().size(), 1u);
}

// Three seconds are 72 frames, so 71 must show nothing and 73 must have stopped it. Stopping also
// takes the ad off its parent.
TEST_F(Promotions, TheFullScreenAdGivesUpAfterThreeSecondsOnce) {
  useFakeViews();
  auto z = makeZengamen();
  z->_start();
  EXPECT_TRUE(z->isStart());
  EXPECT_TRUE(z->timerArmed());
  frames(71);
  EXPECT_TRUE(stops.empty());
  frames(2);
  EXPECT_EQ(stops, std::vector<int>{0});
  EXPECT_FALSE(z->parent());
  // Closed during loading: the later time-out does not stop it again.
  stops.clear();
  auto z2 = makeZengamen();
  z2->_start();
  // Closing during the load reports the stop at once and counts as a failure. The 80 frames then
  // pass the point where the timer would have fired, and stops must still hold one entry.
  z2->onClose();
  frames(80);
  EXPECT_EQ(stops, std::vector<int>{0});
  EXPECT_EQ(z2->stat(), Appjisha::STAT_FAILURE);
}

// Unlike the wall, this ad loads again at each start. A former success also means the time-out no
// longer applies: 100 frames exceed the 72, although the second load is still open.
TEST_F(Promotions, TheFullScreenAdLoadsAgainAtEveryStartAndIsNotCutAfterASuccess) {
  useFakeViews();
  auto z = makeZengamen();
  z->_start();
  view->loaded("新作のおしらせ");
  EXPECT_EQ(z->stat(), Appjisha::STAT_SUCCESS);
  EXPECT_TRUE(z->getChildByName("mc_adFrame")->visible);
  EXPECT_EQ(view->ports.back().x, 80);
  // The corner (80, 360) is where a 480 x 400 area centred on the 640 x 1120 stage begins.
  EXPECT_EQ(view->ports.back().y, 360);
  z->onClose();
  z->_start();
  EXPECT_EQ(view->loads.size(), 2u);
  frames(100);
  EXPECT_EQ(stops, std::vector<int>{0}) << "only the close";
  EXPECT_TRUE(z->isStart());
  // An error title arriving late hides the ad but adds nothing to stops, so a caller waiting for
  // the callback is not told.
  view->loaded("Not Found");
  EXPECT_EQ(z->stat(), Appjisha::STAT_FAILURE) << "an error page hides it without the stop callback";
  EXPECT_FALSE(z->isStart());
  EXPECT_EQ(stops.size(), 1u);
}

// At a width of 640 the screen is 640 x 2400 / 1080 = 1422 units high. The last flag caps that at
// 1280, and the third gives the stage height whatever the screen. The wall takes 120 off the
// height for its page: 1280 - 120 = 1160.
TEST_F(Promotions, TheWallsHeightStopsOnATallScreen) {
  const JishaDisplaySize tall = JishaDisplaySize::of(1080, 2400, false, true);
  EXPECT_EQ(tall.width, 640);
  EXPECT_EQ(tall.height, 1280);
  EXPECT_EQ(JishaDisplaySize::of(1080, 2400, false, false).height, 1422);
  EXPECT_EQ(JishaDisplaySize::of(1080, 2400, true, true).height, 1120) << "the desktop lays out the stage";
  useFakeViews();
  auto wall = std::make_shared<Appjisha>();
  wall->setUp(*root, standin(), nullptr, nullptr, nullptr, "ja", tall);
  EXPECT_NE(wall->controller()->adUrl.find("&width=620&height=1160&"), std::string::npos) << wall->controller()->adUrl;
}

TEST_F(Promotions, TheServiceIsReleasedWithItsLastView) {
  useFakeViews();
  int released = 0;
  ServicePlatform::current().releaseWebViewService = [&] { ++released; };
  // The count is process-wide, so views still alive from elsewhere are allowed for: the release is
  // expected only if these two were the last.
  const int before = NativeWebViewPackage::liveViews();
  auto a = std::make_unique<NativeWebViewPackage>();
  auto b = std::make_unique<NativeWebViewPackage>();
  a->dispose();
  EXPECT_EQ(released, 0) << "the other view still uses it";
  b->dispose();
  EXPECT_EQ(released, before == 0 ? 1 : 0);
  EXPECT_EQ(view->disposed, 2);
}

// No view factory is installed here, so the package falls back to the DesktopWebView, and the page
// really comes from the local server. Its links are drawn as buttons whose addresses have been
// made absolute.
TEST_F(Promotions, TheDesktopViewDrawsTheStandinsPageAndHandsItsLinksOn) {
  auto wall = makeWall();
  wall->_start();
  // Loading takes real time, so the loop turns until the state changes instead of running a fixed
  // number of frames.
  turnUntil([&] { return wall->stat() == Appjisha::STAT_SUCCESS; });
  auto* dv = dynamic_cast<DesktopWebView*>(wall->controller()->webView->view());
  ASSERT_TRUE(dv);
  EXPECT_EQ(dv->title(), "ミルテ堂のおすすめアプリ");
  ASSERT_TRUE(dv->card()->visible);
  auto link = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(dv->card()->getChildByName("link1"));
  ASSERT_TRUE(link);
  const rt::Rect r = link->getBounds(nullptr);
  press(r.x + r.width / 2, r.y + r.height / 2);
  release(r.x + r.width / 2, r.y + r.height / 2);
  auto* opener = dynamic_cast<rt::RecordingUrlOpener*>(rt->services().urls.get());
  EXPECT_EQ(opener->opened(), std::vector<std::string>{server->baseUrl() + "apps/1.php"});
  wall->onClose();
  EXPECT_FALSE(dv->card()->visible) << "a parked view is not drawn";
  // From here on the server answers with an error, and a new wall is used because the first one
  // would keep its loaded page.
  server->setFault("/prof/index_ver3.php", standin::Fault::Error500);
  auto failing = makeWall();
  failing->_start();
  turnUntil([&] { return failing->stat() == Appjisha::STAT_FAILURE; });
}

TEST_F(Promotions, APageOverTheSizeCapIsALoadError) {
  testsupport::HttpPeer peer;
  peer.get("/big", [](const httplib::Request&, httplib::Response& res) {
    // The filler alone has the length of the cap, so the title markup pushes the body over it.
    res.set_content("<title>big</title>" + std::string(DesktopWebView::kMaxPageBytes, 'x'), "text/html");
  });
  peer.start();
  DesktopWebView v;
  int errors = 0, loaded = 0;
  v.setHandler(Event::Error, [&](NativeWebView::WebEvent&) { ++errors; });
  v.setHandler(Event::Complete, [&](NativeWebView::WebEvent&) { ++loaded; });
  ASSERT_TRUE(v.loadURL(peer.url("/big")));
  // Waits for either outcome, so a page wrongly accepted ends the wait and fails the check below
  // instead of hanging.
  turnUntil([&] { return errors + loaded > 0; });
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(v.loadURL("file:///etc/passwd")) << "http and https only";
}

// The pages fetch these parts by name at run time, so a renamed symbol in the library would
// otherwise show up only when a page is opened.
TEST_F(Promotions, TheLibraryHasEveryPartTheCodeAsksFor) {
  auto wall = std::make_shared<Appjisha>();
  for (const char* part : {"mc_haikei", "mc_blackCover", "mc_moji", "mc_in", "button_close", "anim_loading"})
    EXPECT_TRUE(wall->getChildByName(part)) << "Appjisha/" << part;
  auto z = std::make_shared<Zengamen>();
  for (const char* part : {"mc_haikei", "mc_adFrame", "mc_adDummy", "anim_loading"})
    EXPECT_TRUE(z->getChildByName(part)) << "Zengamen/" << part;
  auto frame = z->child<rt::MovieClip>("mc_adFrame");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->totalFrames(), 2);
  EXPECT_TRUE(frame->getChildByName("button_close"));
  for (const char* bitmap : {"JishaHaikei", "JishaCloseBtn", "JishaTitle"}) EXPECT_TRUE(lib().bitmapData(bitmap)) << bitmap;
}

// Tag names match in either case, inner tags are stripped and white space is trimmed. Entities are
// decoded after the stripping, otherwise "&lt;Two&gt;" would become a tag and vanish. Links with
// the javascript and file schemes are dropped, and "/apps/2.php" is resolved against the page's
// host and port.
TEST(DesktopPage, TitleAndLinksAreReadAsPlainText) {
  const auto page = DesktopWebView::parse(
      "<html><head><TITLE> A &amp; <b>B</b>\n</TITLE></head><body>"
      "<a href=\"https://x.example/1\">One <i>app</i></a><a href=\"javascript:alert(1)\">bad</a>"
      "<a class=\"c\" href=\"/apps/2.php\">&lt;Two&gt;</a><a href=\"file:///etc/passwd\">f</a></body></html>",
      "http://127.0.0.1:5/prof/index_ver3.php?x=1");
  EXPECT_EQ(page.title, "A & B");
  ASSERT_EQ(page.links.size(), 2u);
  EXPECT_EQ(page.links[0], (std::pair<std::string, std::string>{"https://x.example/1", "One app"}));
  EXPECT_EQ(page.links[1], (std::pair<std::string, std::string>{"http://127.0.0.1:5/apps/2.php", "<Two>"}));
}

}  // namespace
