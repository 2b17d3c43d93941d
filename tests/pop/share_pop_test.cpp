// The share and messenger-invitation dialogs of the shipped art, stepped by an owner every frame as
// the title, the menu and the result dialog step them; their buttons are tapped at their stage points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/BitmapDataMaster.h"
#include "frame/MainShori.h"
#include "platform/app/services.h"
#include "platform/display/bitmap.h"
#include "platform/sys/url.h"
#include "platform/text/text_field.h"
#include "pop/pop_fixture.h"
#include "save/Tables.h"
#include "screens/pop/LineAtPop.h"
#include "screens/pop/SharePop.h"
#include "services/MyShare.h"
#include "support/golden.h"

namespace {

// Steps the two dialogs frame by frame, taps their buttons at stage points and checks what comes
// out: the recorded share, the opened addresses, the ad rectangle and the screen. A test gets a
// dialog from make or shareFor, opens it with openAndSettle and then taps parts by name. That
// order matters, because a tap sent while the dialog is still rising is lost. Every dialog built
// this way is kept in one list, which TearDown empties before the base fixture goes down.
class ShareDialogs : public poptest::PopTest {
 protected:
  void TearDown() override {
    for (auto& pop : made)
      if (pop) pop->remove();
    made.clear();
    PopTest::TearDown();
  }
  template <class T>
  std::shared_ptr<T> make() {
    auto pop = place(std::make_shared<T>());
    made.push_back(pop);
    frames(3);
    return pop;
  }
  std::shared_ptr<SharePop> shareFor(int stageNo) {
    auto pop = make<SharePop>();
    pop->reloadShareContents(stageNo);
    return pop;
  }
  // popOpen is called through the concrete type, so a dialog of a third type passed here would be
  // settled without ever being opened.
  void openAndSettle(BasePop& pop) {
    if (auto* share = dynamic_cast<SharePop*>(&pop)) share->popOpen();
    if (auto* lineAt = dynamic_cast<LineAtPop*>(&pop)) lineAt->popOpen();
    settle(pop);
    frames(3);  // past the buttons' guard
  }
  void tapOnPart(const BasePop& pop, const std::string& part) {
    tapAt(centreOf(pop, "mc_dialog/" + part));
    frames(3);
  }
  std::string shown(const SharePop& pop) {
    return pop.child<rt::MovieClip>("mc_dialog")->child<rt::TextField>("txt_share")->text();
  }
  // Returns the shared pointer itself, so comparisons test for the same picture object and not for
  // equal pixels. It is null when mc_share is absent or its first child is not a bitmap.
  rt::BitmapDataPtr picture(const SharePop& pop) {
    auto holder = pop.child<rt::MovieClip>("mc_dialog")->child<rt::MovieClip>("mc_share");
    auto bitmap = holder ? std::dynamic_pointer_cast<rt::Bitmap>(holder->getChildAt(0)) : nullptr;
    return bitmap ? bitmap->bitmapData : nullptr;
  }
  const std::optional<MyShare::Shared>& lastShared() { return main->mainShori->share->lastShared(); }
  // A copy of the record so far. The reference cast throws if the installed service is not the
  // recording one.
  std::vector<std::string> opened() {
    return dynamic_cast<rt::RecordingUrlOpener&>(*rt->services().urls).opened();
  }
  void shoot(const std::string& golden) {
    const std::string png = testing_support::tempPath(golden);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(rt->screenshot(png));
    EXPECT_TRUE(testing_support::matchesGolden(png, golden));
  }

  std::vector<std::shared_ptr<BasePop>> made;
};

// The sent text has one more newline than the shown one: tail already ends its line, so the added
// "\n" makes the empty line. Stage numbers are padded to two digits, so 7 reads "stage 07".
TEST_F(ShareDialogs, TheShareTextNamesTheStageOrTheGameAndSendsAnEmptyLineBeforeTheHashtags) {
  const std::string tail = "アプリ→https://app.mirte-do.jp/zt-mirte\n";
  const std::string tags = "#ミルテ堂 #ザントリア";
  struct Case {
    int stage;
    std::string head;
  } cases[] = {
      {7, "stage 07\u3000" + main->dataTable->getStageTitle(7) + "\n"},
      {10, "stage 10\u3000" + main->dataTable->getStageTitle(10) + "\n"},
      {50, "stage 50\u3000" + main->dataTable->getStageTitle(50) + "\n"},
      {0, "ステージ型謎解きストーリー「ミルテ堂」\n"},
  };
  // The expected heads come from the same lookup as the dialog's text, so one title is pinned
  // literally; otherwise a wrong table could agree with itself.
  EXPECT_EQ(main->dataTable->getStageTitle(7), "コーチのサプリ");
  for (const Case& c : cases) {
    auto pop = shareFor(c.stage);
    EXPECT_EQ(shown(*pop), c.head + tail + tags) << c.stage;
    EXPECT_EQ(pop->shareText(), c.head + tail + "\n" + tags) << c.stage;
  }
  // The message is evaluated only on failure, when the set has an element, so begin() is not
  // dereferenced on an empty set.
  EXPECT_TRUE(lib().missing().empty()) << *lib().missing().begin();
}

TEST_F(ShareDialogs, TheLandingLinkIsTheAppServersPageOverHttps) {
  EXPECT_EQ(SharePop::landingLink("app.mirte-do.jp", "zt-mirte"), "https://app.mirte-do.jp/zt-mirte");
  EXPECT_EQ(SharePop::landingLink("staging.mirte-do.jp", "zt-mirte"), "https://staging.mirte-do.jp/zt-mirte");
  // A stand-in's base URL is no page for other people: the production host stands in.
  EXPECT_EQ(SharePop::landingLink("http://127.0.0.1:8080/", "zt-mirte"), "https://app.mirte-do.jp/zt-mirte");
}

TEST_F(ShareDialogs, TheShareButtonSendsTheTextAndThePictureAndTheDialogStaysOpen) {
  struct Case {
    int stage;
    const char* picture;  // the library name, or none when the library lacks it
  } cases[] = {{1, "BMP_HAKO_TUTORIAL"}, {4, "BMP_HAKO_DREAM"}, {0, "BMP_SHARE_COMMON"}, {60, nullptr}};
  for (const Case& c : cases) {
    auto pop = shareFor(c.stage);
    const rt::BitmapDataPtr cached = c.picture ? main->bitmapDataMaster->getGameBmp(c.picture) : nullptr;
    if (c.picture) {
      ASSERT_TRUE(cached) << c.picture;
    }
    EXPECT_EQ(picture(*pop), cached) << c.stage;
    openAndSettle(*pop);
    // The second tap shows that one share does not use up the button.
    for (int use = 0; use < 2; ++use) {
      tapOnPart(*pop, "button_share");
      ASSERT_TRUE(lastShared()) << c.stage;
      EXPECT_EQ(lastShared()->message, pop->shareText());
      EXPECT_EQ(lastShared()->picture, cached) << c.stage << ": a missing picture sends the text alone";
      // The landing address travels inside the message, so the separate link field stays empty.
      EXPECT_EQ(lastShared()->link, "");
      EXPECT_EQ(pop->stat(), 1) << "open until its close button";
      EXPECT_FALSE(pop->isPlaying());
    }
  }
}

TEST_F(ShareDialogs, TheCloseButtonActsOnlyOnceTheDialogIsShownAndRaisesTheAdFlag) {
  auto share = shareFor(3);
  auto lineAt = make<LineAtPop>();
  for (BasePop* pop : {static_cast<BasePop*>(share.get()), static_cast<BasePop*>(lineAt.get())}) {
    // Put up first, so that its absence after popOpen is the opening's doing.
    ad().showRectan();
    if (auto* s = dynamic_cast<SharePop*>(pop)) s->popOpen();
    if (auto* l = dynamic_cast<LineAtPop*>(pop)) l->popOpen();
    EXPECT_FALSE(ad().isShownRectan()) << "the rectangle goes at the opening";
    EXPECT_EQ(pop->notifyParentAdActivate(), 0);
    // A tap on the close button while the dialog rises is lost.
    frames(1);
    tapOnPart(*pop, "button_close");
    settle(*pop);
    // Frame 11 is the end of the opening. Had the early tap counted, the dialog would have run on
    // to frame 18 and stat 0, as it does below.
    EXPECT_EQ(pop->currentFrame(), 11);
    EXPECT_EQ(pop->stat(), 1);
    EXPECT_EQ(pop->notifyParentAdActivate(), 0);
    frames(3);
    tapOnPart(*pop, "button_close");
    EXPECT_EQ(pop->notifyParentAdActivate(), 1) << "from the moment the close starts";
    // stat stays 1 while the closing plays and drops to 0 only at its end, so the flag is the
    // earlier signal.
    EXPECT_EQ(pop->stat(), 1);
    settle(*pop);
    EXPECT_EQ(pop->currentFrame(), 18);
    EXPECT_EQ(pop->stat(), 0);
    EXPECT_EQ(pop->x, BasePop::PARKED_X);
    EXPECT_FALSE(pop->visible);
    pop->notifyParentAdActivate(0);
  }
}

TEST_F(ShareDialogs, EachAddTapOpensTheFriendPage) {
  auto pop = make<LineAtPop>();
  openAndSettle(*pop);
  // Growth is measured from here, so entries recorded earlier do not matter.
  const size_t before = opened().size();
  for (int use = 1; use <= 3; ++use) {
    tapOnPart(*pop, "button_add");
    ASSERT_EQ(opened().size(), before + use);
    EXPECT_EQ(opened().back(), "http://127.0.0.1:1/zt-friend?191-banner");
    EXPECT_EQ(pop->stat(), 1);
  }
}

TEST_F(ShareDialogs, AReleasedDialogLeavesTheCachedPictureIntact) {
  auto pop = shareFor(1);
  const rt::BitmapDataPtr cached = picture(*pop);
  ASSERT_TRUE(cached);
  const uint32_t pixel = cached->getPixel32(200, 150);
  // The sample must not be 0, or a blanked picture could pass the comparison after the removal.
  ASSERT_NE(pixel, 0u);
  pop->remove();
  // Also keeps TearDown from removing this dialog a second time.
  made.clear();
  EXPECT_EQ(main->bitmapDataMaster->getGameBmp("BMP_HAKO_TUTORIAL"), cached);
  EXPECT_EQ(cached->getPixel32(200, 150), pixel);
  auto later = shareFor(1);
  EXPECT_EQ(picture(*later), cached) << "a later dialog shows the same picture";
}

TEST_F(ShareDialogs, TheShownDialogsLookAsTheirGoldens) {
  auto share = shareFor(1);
  openAndSettle(*share);
  shoot("share_pop.png");
  // Closing hides and parks the dialog, so the next picture shows one dialog alone.
  tapOnPart(*share, "button_close");
  settle(*share);
  auto common = shareFor(0);
  openAndSettle(*common);
  shoot("share_pop_common.png");
  tapOnPart(*common, "button_close");
  settle(*common);
  auto lineAt = make<LineAtPop>();
  openAndSettle(*lineAt);
  shoot("line_at_pop.png");
}

}  // namespace
