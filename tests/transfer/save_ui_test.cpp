/*
 * Checks that the art in save_ui.json has the named parts, sizes and starting states that the
 * transfer dialog relies on. Each test creates the DataIkouPopMc clip, puts it on the stage, runs
 * some frames and looks up parts by slash-separated paths. A renamed or missing part therefore
 * shows up here as a null lookup with its path in the message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/movie_clip.h"
#include "platform/text/text_field.h"
#include "support/runtime_fixture.h"

namespace {

class SaveUiArt : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test works on art that
    // failed to load.
    ASSERT_TRUE(loadArt("save_ui.json"))
        << (lib().errors().empty() ? "" : lib().errors().back());
  }
  // The object at a path of child names below `from`, or null.
  static rt::DisplayObjectPtr at(const rt::DisplayObjectPtr& from, const std::string& path) {
    // Each round takes one name up to the next slash: "sousin_in/ng_mc" first finds sousin_in,
    // then ng_mc inside it. A missing name, or a part that can't hold children, makes cur null and
    // ends the walk.
    rt::DisplayObjectPtr cur = from;
    size_t start = 0;
    while (cur && start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(cur);
      cur = c ? c->getChildByName(name) : nullptr;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return cur;
  }
};

TEST_F(SaveUiArt, TheDialogClipHoldsEveryPartTheDialogUses) {
  auto clip = lib().createClip("DataIkouPopMc");
  stage().addChild(clip);
  frames(1);
  EXPECT_TRUE(lib().missing().empty());

  const std::vector<std::string> buttons = {
      "top_in/closeBtn", "top_in/okuruBtn", "top_in/torikomuBtn", "sousin_in/closeBtn", "sousin_in/sendBtn",
      "sousin2_in/canBtn", "sousin2_in/contactButton", "sousin2_in/send_ok_mc/copyBtn",
      "sousin2_in/send_ok_mc/copyBtn2", "jusin_in/closeBtn", "jusin_in/jusinBtn", "jusin_in/input_mc/haritukeBtn",
      "jusin_in/input_mc/haritukeBtn2"};
  for (const auto& path : buttons) {
    auto b = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(at(clip, path));
    ASSERT_TRUE(b) << path;
    // With child targeting off, a touch on a label or picture inside the button is reported for
    // the button itself.
    EXPECT_FALSE(b->mouseChildren) << path << " takes its own touches";
    auto r = b->getBounds(nullptr);
    // Measured in stage units, so scaling by parent clips counts towards the 80 unit minimum.
    EXPECT_GE(r.height, 80) << path;
    EXPECT_GE(r.width, 80) << path;
  }
  for (const char* path : {"sousin_in/ng_mc", "sousin2_in/ng_mc", "jusin_in/ng_mc", "jusin_in/ng_mc2",
                           "jusin_in/ng_mc3", "jusin2_in", "tushinchu"}) {
    // Existence is asserted first because the next line dereferences the result.
    ASSERT_TRUE(at(clip, path)) << path;
    EXPECT_FALSE(at(clip, path)->visible) << path;
  }
  for (const char* path : {"sousin2_in/send_ok_mc/savekey_txt", "sousin2_in/send_ok_mc/rand_id_txt"}) {
    auto t = std::dynamic_pointer_cast<rt::TextField>(at(clip, path));
    ASSERT_TRUE(t) << path;
    // The sending side only displays its two codes, while the receiving side below must accept
    // typing.
    EXPECT_EQ(t->type, rt::TextFieldType::Dynamic) << path;
  }
  for (const char* path : {"jusin_in/input_mc/savekey_txt", "jusin_in/input_mc/rand_id_txt"}) {
    auto t = std::dynamic_pointer_cast<rt::TextField>(at(clip, path));
    ASSERT_TRUE(t) << path;
    EXPECT_EQ(t->type, rt::TextFieldType::Input) << path;
  }
  ASSERT_TRUE(std::dynamic_pointer_cast<rt::TextField>(at(clip, "embeddedFonts")));
}

TEST_F(SaveUiArt, ACopiedNoticeRestsHiddenAndPlaysOnceFromItsSecondFrame) {
  auto clip = lib().createClip("DataIkouPopMc");
  stage().addChild(clip);
  auto notice = std::dynamic_pointer_cast<rt::MovieClip>(at(clip, "sousin2_in/send_ok_mc/copyMC"));
  ASSERT_TRUE(notice);
  // Several frames pass to show that the notice stays on frame 1 by itself instead of playing
  // through.
  frames(5);
  EXPECT_FALSE(notice->visible);
  EXPECT_EQ(notice->currentFrame(), 1);
  // The second round proves that the end state can be started again.
  for (int round = 0; round < 2; ++round) {
    notice->gotoAndPlay(2);
    EXPECT_TRUE(notice->visible);
    // Playing starts on frame 2, so this many steps reach the last frame: with 10 frames, 8 steps
    // lead from 2 to 10. One more wraps to frame 1, where it hides.
    frames(notice->totalFrames() - 2);
    EXPECT_TRUE(notice->visible);
    frames(1);
    EXPECT_FALSE(notice->visible) << "back on its first frame, stopped and hidden";
    EXPECT_FALSE(notice->isPlaying());
  }
}

}  // namespace
