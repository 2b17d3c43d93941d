// The item dialog of the shipped art over the item pictures, stepped by an owner every frame as the
// stage-play scene steps it; the plate is tapped at its stage point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/text_field.h"
#include "pop/pop_fixture.h"
#include "save/Tables.h"
#include "screens/pop/ItemPop.h"
#include "services/AdManager.h"
#include "stage/ItemBase.h"
#include "support/golden.h"

namespace {

// Opening the dialog plays its opening stretch up to frame 11, then drops the item's picture into
// place, and the name plate appears at the end of that fall. The plate is the way out: a tap on it
// sets notifyParentClose, which the tests clear by hand before they let the dialog close, as an
// owner would. An item without a picture skips the fall and the sound. The tests count steps
// through that path, and the dialog keeps its pictures and what was seen between openings.
class ItemPopTest : public poptest::PopTest {
 protected:
  void SetUp() override {
    PopTest::SetUp();
    // The cast gives null when the symbol is not linked to ItemPop, which the assertion after it
    // catches before body is looked up.
    pop = place(std::dynamic_pointer_cast<ItemPop>(lib().createClip(ItemPop::SYMBOL)));
    ASSERT_TRUE(pop) << "the art is linked to its class";
    body = pop->child<rt::MovieClip>("mc_dialog");
    frames(3);
    sounds->take();
  }
  void TearDown() override {
    // The pointer can be null here when SetUp stopped at its assertion.
    if (pop) pop->remove();
    pop.reset();
    PopTest::TearDown();
  }
  bool shown(const char* part) { return body->getChildByName(part)->visible; }
  std::string name() { return body->child<rt::MovieClip>("mc_name")->child<rt::TextField>("txt_name")->text(); }
  // Frames until the open end has run (the timeline stops there).
  void untilOpenEnd() { settle(*pop); }
  void tapPlate() {
    tapAt(centreOf(*pop, "mc_dialog/mc_name"));
    frames(1);
  }
  // Takes every sound gathered so far, not just the one asked for, so a second question about the
  // same stretch would find nothing.
  bool soundPlayed(const std::string& id) {
    auto ids = sounds->take();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  std::shared_ptr<ItemPop> pop;
  std::shared_ptr<rt::MovieClip> body;
};

TEST_F(ItemPopTest, TheFirstLookFallsIntoPlaceThenShowsThePlateAndNewTogether) {
  EXPECT_TRUE(lib().missing().empty()) << *lib().missing().begin();
  // The rectangle is put up first, since otherwise its absence after the opening would prove
  // nothing.
  ad().showRectan();
  ASSERT_TRUE(ad().isShownRectan());
  pop->popOpen("TUTORIAL", 1);
  EXPECT_FALSE(ad().isShownRectan()) << "the rectangle goes at the opening";
  EXPECT_TRUE(soundPlayed("SE_ITEM_GET"));
  EXPECT_EQ(name(), "小さな鍵");
  auto picture = pop->picture(1);
  ASSERT_TRUE(picture);
  EXPECT_FALSE(picture->visible) << "hidden until the open end";
  EXPECT_FALSE(shown("mc_name"));
  untilOpenEnd();  // the owner's step of the open end's frame is the fall's first
  EXPECT_EQ(pop->currentFrame(), 11);
  ASSERT_EQ(pop->animation(), ItemPop::ANIM_FALL);
  const double landing = body->getChildByName("mc_itemAddDummy")->y;
  // Strictly between start and landing, because the first step of the fall has already moved the
  // picture.
  EXPECT_LT(picture->y, landing);
  EXPECT_GT(picture->y, landing - ItemPop::MOVE_LENGTH);
  EXPECT_EQ(picture->alpha, 0.1);
  // Starts at 1 for the step that ran in the open end's frame.
  int steps = 1;
  int landed = 0;
  while (pop->animation() == ItemPop::ANIM_FALL && steps < 40) {
    EXPECT_FALSE(shown("mc_name")) << "no way out before the landing, step " << steps;
    EXPECT_FALSE(shown("mc_new"));
    frames(1);
    ++steps;
    // Keeps the first step at which the picture stands exactly on its landing height, and ignores
    // the later ones.
    if (!landed && picture->y == landing) landed = steps;
  }
  EXPECT_EQ(landed, 5);
  // The picture is in place at step 5, but the animation runs on to step 11, and the plate and NEW
  // wait for that end. The loop has checked them hidden in steps 1 to 10.
  EXPECT_EQ(steps, 11);
  EXPECT_EQ(picture->alpha, 1);
  EXPECT_EQ(picture->y, landing);
  EXPECT_TRUE(shown("mc_name"));
  EXPECT_TRUE(shown("mc_new"));
}

TEST_F(ItemPopTest, ALaterLookReusesThePictureWithoutNewAndPlaysTheSoundAgain) {
  pop->popOpen("ENERGY", 1);
  untilOpenEnd();
  // Longer than the 11 steps of the fall, so the dialog is at rest before it is tapped.
  frames(15);
  auto first = pop->picture(1);
  tapAt(centreOf(*pop, "mc_dialog/mc_itemAddDummy"));  // the invitation turns over
  frames(3);
  // A tap on the picture turns it and must not count as the way out.
  EXPECT_EQ(pop->notifyParentClose, 0);
  tapPlate();
  EXPECT_EQ(pop->notifyParentClose, 1) << "the plate closes";
  // The dialog does not clear this itself in the test's path, so a left-over 1 would make a later
  // check pass without a tap.
  pop->notifyParentClose = 0;
  settle(*pop);
  EXPECT_EQ(pop->stat(), 0);
  sounds->take();

  pop->popOpen("ENERGY", 1);
  EXPECT_TRUE(soundPlayed("SE_ITEM_GET"));
  untilOpenEnd();
  frames(15);
  // Compares the pointers, so a new picture with the same look would fail.
  EXPECT_EQ(pop->picture(1), first) << "the same picture";
  EXPECT_TRUE(shown("mc_name"));
  EXPECT_FALSE(shown("mc_new")) << "NEW only at the first look";
  auto face = std::dynamic_pointer_cast<rt::MovieClip>(first->getChildByName("mc_item"));
  EXPECT_EQ(face->currentFrameLabel(), "ITEM_BACK") << "left as the player left it";
}

TEST_F(ItemPopTest, WithoutAPictureTheNameStandsAlone) {
  struct Case {
    const char* tag;
    int no;
  } cases[] = {{"NOSUCHSTAGE", 1}, {"TUTORIAL", 0}, {"TUTORIAL", 6}, {"TUTORIAL", -1}, {"DREAM", 2}};
  // Covers an unknown tag and item numbers at, below and above the edges. Each case closes the
  // dialog again, so the next one opens from rest.
  for (const Case& c : cases) {
    pop->popOpen(c.tag, c.no);
    EXPECT_FALSE(soundPlayed("SE_ITEM_GET")) << c.tag << " " << c.no;
    untilOpenEnd();
    frames(1);
    EXPECT_EQ(pop->animation(), ItemPop::ANIM_END);
    EXPECT_TRUE(shown("mc_name")) << c.tag << " " << c.no;
    EXPECT_FALSE(shown("mc_new"));
    // Compared with the table's own answer, so the test holds whatever name the table gives for an
    // unknown item.
    EXPECT_EQ(name(), main->dataTable->getItemName(c.tag, c.no));
    // The range is wider than the numbers opened, so a picture made under a neighbouring number
    // would be found as well.
    for (int n = 0; n <= 7; ++n) EXPECT_FALSE(pop->picture(n)) << c.tag << " " << c.no;
    frames(3);
    tapPlate();
    EXPECT_EQ(pop->notifyParentClose, 1);
    pop->notifyParentClose = 0;
    settle(*pop);
    EXPECT_EQ(pop->stat(), 0);
  }
}

TEST_F(ItemPopTest, AnOpeningWhileUpSwitchesToTheLaterItemAndKeepsAWayOut) {
  // Shown with the name alone, then the item: its picture falls and the plate comes back on landing.
  pop->popOpen("TUTORIAL", 2);
  untilOpenEnd();
  frames(3);
  ASSERT_TRUE(shown("mc_name"));
  pop->popOpen("TUTORIAL", 1);
  EXPECT_TRUE(soundPlayed("SE_ITEM_GET"));
  // The plate goes away for the length of the new fall, although it was up for the item before.
  EXPECT_FALSE(shown("mc_name"));
  EXPECT_EQ(pop->stat(), 1);
  EXPECT_EQ(pop->currentFrame(), 11) << "no second opening stretch";
  EXPECT_EQ(pop->animation(), ItemPop::ANIM_FALL);
  EXPECT_TRUE(pop->picture(1)->visible);
  // No step has run since popOpen, so the whole fall of 11 steps is still to come here.
  frames(11);
  EXPECT_EQ(pop->animation(), ItemPop::ANIM_END);
  EXPECT_TRUE(shown("mc_name"));
  EXPECT_TRUE(shown("mc_new"));
  EXPECT_EQ(name(), "小さな鍵");

  // The same item again while shown: it falls again, without NEW.
  pop->popOpen("TUTORIAL", 1);
  EXPECT_FALSE(shown("mc_name"));
  EXPECT_FALSE(shown("mc_new"));
  EXPECT_EQ(pop->animation(), ItemPop::ANIM_FALL);
  frames(11);
  EXPECT_TRUE(shown("mc_name"));
  EXPECT_FALSE(shown("mc_new"));
  frames(3);
  tapPlate();
  EXPECT_EQ(pop->notifyParentClose, 1);
  pop->notifyParentClose = 0;
  settle(*pop);

  // While opening: the open end that comes shows the later item.
  pop->popOpen("TUTORIAL", 2);
  // Two frames are well short of frame 11, so the second popOpen arrives during the opening
  // stretch.
  frames(2);
  pop->popOpen("TUTORIAL", 1);
  untilOpenEnd();
  frames(11);
  EXPECT_TRUE(shown("mc_name"));
  EXPECT_TRUE(pop->picture(1)->visible);
  // The name belongs to the later request, and the tap below shows that the dialog can still be
  // left.
  EXPECT_EQ(name(), "小さな鍵");
  frames(3);
  tapPlate();
  EXPECT_EQ(pop->notifyParentClose, 1);
}

TEST_F(ItemPopTest, TheSettledDialogLooksAsItsGolden) {
  pop->popOpen("DREAM", 1);
  untilOpenEnd();
  // Lets the fall finish, so the golden has the picture landed and the plate showing.
  frames(15);
  const std::string png = testing_support::tempPath("item_pop.png");
  ASSERT_TRUE(rt->screenshot(png));
  EXPECT_TRUE(testing_support::matchesGolden(png, "item_pop.png"));
}

}  // namespace
