/*
 * Drives sharing, event names and page addresses through the SysUtil facade and checks what
 * reaches the share sheet, the analytics queue and the URL opener. A fake sheet placed in the
 * global ServicePlatform::current() before start() plays the phone's part, and the fixture empties
 * that global again after each test. The pause is read from main->chudanFlg: openShare raises it
 * while a sheet is up, and the sheet's closing event lowers it.
 */
#include <gtest/gtest.h>

#include "frame/MainShori.h"
#include "frame/frame_fixture.h"
#include "platform/app/services.h"
#include "services/MyAnalytics.h"
#include "services/MyShare.h"
#include "services/ServicePlatform.h"
#include "services/SysUtil.h"
#include "services_support.h"

namespace {

using servicetest::DeviceTexts;

// The system share sheet of a phone: stays up until the test closes it.
class FakeSheet : public ShareSheet {
 public:
  std::string version() const override { return "3.1.0"; }
  bool isSupported() const override { return true; }
  // A refusal returns before the callback is stored, so no event can follow a false return. On
  // success the callback waits in events_ until close() fires it.
  bool share(const std::string& message, const rt::BitmapDataPtr&, const std::string&,
             std::function<void(Event, const std::string&)> events, std::string& error) override {
    if (refuse) {
      error = "no activity";
      return false;
    }
    shared.push_back(message);
    events_ = std::move(events);
    return true;
  }
  // Needs an accepted share first: events_ is empty until then, and calling an empty std::function
  // throws.
  void close() {
    events_(Event::Completed, "com.example.post");
    events_(Event::Closed, "");
  }
  bool refuse = false;
  std::vector<std::string> shared;

 private:
  std::function<void(Event, const std::string&)> events_;
};

class Share : public frametest::MainTest {
 protected:
  // The platform is a global that outlives the test, so a sheet left in it would reach the next
  // one. It is cleared only after the base class has torn the app down.
  void TearDown() override {
    MainTest::TearDown();
    ServicePlatform::current() = {};
  }
  void startWithSheet() {
    ServicePlatform::current().shareSheet = sheet;
    start();
    ASSERT_TRUE(settle("TitleScene"));
  }
  int paused() const { return main->chudanFlg; }

  std::shared_ptr<FakeSheet> sheet = std::make_shared<FakeSheet>();
};

// With no sheet installed the request ends in a log line, and the pause flag must never stay
// raised.
TEST_F(Share, TheDesktopSharesNothingAndDoesNotPause) {
  start();
  ASSERT_TRUE(settle("TitleScene"));
  SysUtil::openShare("ミルテ堂で遊んでいます");
  EXPECT_EQ(paused(), 0);
  EXPECT_TRUE(log.contains("[MyShare] この端末はサポートされていません。"));
}

TEST_F(Share, TheSheetPausesTheAppUntilItCloses) {
  DeviceTexts android("android");
  startWithSheet();
  SysUtil::openShare("ミルテ堂で遊んでいます");
  ASSERT_EQ(sheet->shared.size(), 1u);
  EXPECT_EQ(paused(), 1);
  // A system pause and resume under the sheet keep the app paused.
  main->mainShori->deactivate(false);
  // Activation would normally end a pause, so this checks that the sheet's own pause outlasts it.
  main->mainShori->activate(false);
  EXPECT_EQ(paused(), 1);
  // A long time in the sheet: its close resumes without the return to the title.
  rt->virtualClock()->jump(20 * 60 * 1000.0);
  sheet->close();
  EXPECT_EQ(paused(), 0);
  // The 30 frames give a scene change time to begin if the 20 minute jump had wrongly asked for
  // one.
  frames(30);
  EXPECT_EQ(scene(), "TitleScene");
  EXPECT_FALSE(sc().changing());
}

TEST_F(Share, ASheetThatCannotOpenEndsThePauseAtOnce) {
  DeviceTexts android("android");
  sheet->refuse = true;
  startWithSheet();
  SysUtil::openShare("text");
  EXPECT_EQ(paused(), 0);
  EXPECT_TRUE(log.contains("[MyShare] <ERROR> toShare でERROR発生"));
}

TEST_F(Share, TheFacadeBuildsEventNamesAndPageAddresses) {
  start();
  MyAnalytics& analytics = *main->mainShori->analytics;
  // Numbers are padded to three digits but never cut: 7 gives "-007" and 12345 stays "-12345". The
  // unique form puts "*" in front, and without a number the name stands alone.
  SysUtil::sendEvent("AfterPart", 7);
  SysUtil::sendEventUnique("StageClear", 12);
  SysUtil::sendEvent("Plain");
  SysUtil::sendEvent("Wide", 12345);
  std::vector<std::string> queued;
  for (const auto& e : analytics.waitingQueue()) queued.push_back(e.toString());
  EXPECT_EQ(queued, (std::vector<std::string>{"AfterPart-007", "*StageClear-012", "Plain", "Wide-12345"}));

  SysUtil::openReview();
  SysUtil::openLineFriend();
  SysUtil::openPrivacyPolicy();
  auto* opener = dynamic_cast<rt::RecordingUrlOpener*>(rt->services().urls.get());
  ASSERT_TRUE(opener);
  EXPECT_EQ(opener->opened(), (std::vector<std::string>{"http://127.0.0.1:1/api_v1/review.php?app_id=191",
                                                        "http://127.0.0.1:1/zt-friend?191-banner",
                                                        "https://www.mirte-do.jp/app_p/privacy.html"}));
}

TEST_F(Share, ThePageOpenersBuildOnTheSettingsAndRefuseEveryOtherScheme) {
  start();
  auto& opener = dynamic_cast<rt::RecordingUrlOpener&>(*rt->services().urls);
  struct Case {
    const char* domain;
    const char* webSite;
    std::vector<std::string> opened;  // review, friend page, privacy page; only those let out
  } cases[] = {
      {"app.mirte-do.jp", "https://www.mirte-do.jp/",
       {"https://app.mirte-do.jp/api_v1/review.php?app_id=191", "https://app.mirte-do.jp/zt-friend?191-banner",
        "https://www.mirte-do.jp/app_p/privacy.html"}},
      {"https://app.example.jp/base", "www.example.jp",
       {"https://app.example.jp/base/api_v1/review.php?app_id=191", "https://app.example.jp/base/zt-friend?191-banner",
        "https://www.example.jp/app_p/privacy.html"}},
      {"ftp://files.example.jp/", "javascript:alert(1)//", {}},
      {"file:///etc/", "file:///home/", {}},
      // Handed on as one argument, never through a shell: nothing in it is run or expanded.
      {"http://127.0.0.1:1/", "https://www.example.jp/$(reboot);x=`id`/",
       {"http://127.0.0.1:1/api_v1/review.php?app_id=191", "http://127.0.0.1:1/zt-friend?191-banner",
        "https://www.example.jp/$(reboot);x=`id`/app_p/privacy.html"}},
  };
  for (const Case& c : cases) {
    main->domain = c.domain;
    main->webSite = c.webSite;
    // The opener keeps its list across cases, so only entries past this size belong to the current
    // one. Refused addresses add nothing and leave the slice empty.
    const size_t before = opener.opened().size();
    SysUtil::openReview();
    SysUtil::openLineFriend();
    SysUtil::openPrivacyPolicy();
    const std::vector<std::string> opened(opener.opened().begin() + static_cast<long>(before), opener.opened().end());
    EXPECT_EQ(opened, c.opened) << c.domain << " " << c.webSite;
  }
}

}  // namespace
