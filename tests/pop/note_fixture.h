#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "pop/pop_fixture.h"
#include "save/SaveDataManager.h"
#include "screens/pop/Footer.h"
#include "screens/pop/NotePop.h"
#include "support/golden.h"

namespace poptest {

// The notebook of the shipped art on a stage, opened where the footer takes it (its inner clip 800
// pixels up), stepped every frame; this folder's notebook art (note_fixture.json) on top.
class NoteTest : public PopTest {
 protected:
  static constexpr int STAGE = 3;
  static constexpr double OPEN_Y = -800;

  void SetUp() override {
    PopTest::SetUp();
    ASSERT_TRUE(lib().loadFile(std::string(MIRTE_SOURCE_DIR) + "/tests/pop/note_fixture.json", "note_fixture.json"))
        << lib().errors().back();
    main->saveDataManager->setStageSelectNo(STAGE);
  }
  void TearDown() override {
    if (footer) footer->remove();
    footer.reset();
    if (note) note->remove();
    note.reset();
    PopTest::TearDown();
  }
  // The hint state of the stage raised to `state`, through the progress model's own steps.
  void hintState(int state) {
    while (main->saveDataManager->getHintAnsStat(STAGE) < state)
      ASSERT_TRUE(main->saveDataManager->changedHintAnsStat(STAGE));
    ASSERT_EQ(main->saveDataManager->getHintAnsStat(STAGE), state);
  }
  // A notebook built now (it reads the hint state), its pictures for the tag, open at the footer's top.
  void build(const std::string& tag = "NOTETEST") {
    if (note) note->remove();
    note = place(std::dynamic_pointer_cast<NotePop>(lib().createClip(NotePop::SYMBOL)));
    ASSERT_TRUE(note) << "the art is linked to its class";
    note->noteInit(tag);
    note->popOpen();
    note->moveNotePosY(OPEN_Y);
    frames(2);
  }
  // A drag of dy pixels from the point in 30-pixel steps, one frame each, then its release.
  void drag(rt::Point from, double dy) {
    press(from.x, from.y);
    const int steps = int(std::abs(dy) / 30);
    for (int i = 1; i <= steps; ++i) {
      move(from.x, from.y + dy * i / steps);
      frames(1);
    }
    release(from.x, from.y + dy);
  }
  rt::DisplayObject& part(const std::string& name) { return *note->inner()->getChildByName(name); }
  // The play screen's footer up on the content above the notebook, as the scene drives the two.
  void footerUp(int contentNo) {
    if (!footer) {
      footer = std::dynamic_pointer_cast<Footer>(lib().createClip(Footer::SYMBOL));
      ASSERT_TRUE(footer);
      stage().addChild(footer);
      frames(1);
    }
    footer->openCommon(contentNo);
    note->changeContent(contentNo);
    for (int i = 0; i < 30 && (i == 0 || footer->isMoving()); ++i) {
      footer->play_loop();
      frames(1);
    }
    ASSERT_DOUBLE_EQ(footer->y, OPEN_Y) << "the notebook's page meets the footer's bar";
  }
  void shoot(const std::string& golden) {
    frames(1);
    const std::string png = testing_support::tempPath(golden);
    ASSERT_TRUE(rt->screenshot(png));
    EXPECT_TRUE(testing_support::matchesGolden(png, golden));
  }

  std::shared_ptr<NotePop> note;
  std::shared_ptr<Footer> footer;
};

}  // namespace poptest
