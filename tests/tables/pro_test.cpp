// Game-wide state: layout corrections, speaker slots, music wrappers.
#include <gtest/gtest.h>

#include "save/Pro.h"
#include "sound/MusicFront.h"
#include "support/test_context.h"

namespace {

// Each override turns its call and arguments into one string, so a single comparison of calls
// checks order, ids and fade lengths together.
class RecordingMusic : public MusicFront {
 public:
  void playBGM(const std::string& id) override { calls.push_back("play " + id); }
  void playFadeBGM(const std::string& id, int fadeMs) override {
    calls.push_back("playFade " + id + " " + std::to_string(fadeMs));
  }
  void stopBGM() override { calls.push_back("stop"); }
  void stopFadeBGM(int fadeMs) override { calls.push_back("stopFade " + std::to_string(fadeMs)); }

  std::vector<std::string> calls;
};

}  // namespace

TEST(ProTest, LayoutCorrections) {
  struct Case {
    int width;
    int height;
    int x;
    int y;
  };
  // The expected offsets are half the size beyond 640 x 1120, rounded down, with a ceiling of 120
  // across and 75 down: width 879 gives 239 / 2 = 119, height 1165 gives 45 / 2 = 22, and height
  // 1270 just reaches 75.
  const Case cases[] = {
      {640, 1120, 0, 0},   {640, 1270, 0, 75},   {640, 1165, 0, 22}, {640, 1400, 0, 75},
      {900, 1120, 120, 0}, {880, 1120, 120, 0}, {879, 1120, 119, 0}, {700, 1121, 30, 0},
  };
  for (const Case& c : cases) {
    const Pro pro(c.width, c.height);
    EXPECT_EQ(pro.dispCorrectionX(), c.x) << c.width;
    EXPECT_EQ(pro.dispCorrectionY(), c.y) << c.height;
  }
}

TEST(ProTest, SpeakerSlots) {
  Pro pro(640, 1120);
  // Before any reset only the two fixed speakers have a slot.
  EXPECT_EQ(pro.checkCharAlready("A"), 0);
  EXPECT_EQ(pro.checkCharAlready("ミルテ堂"), 1);
  EXPECT_EQ(pro.checkCharAlready("黒猫"), 2);

  pro.resetCharAlready();
  // New names take slots 3 to 6 in order of first appearance, and a known name keeps its slot. E
  // comes fifth and gets 0, on the repeat too. The fixed speakers use up none of the four.
  const std::pair<const char*, int> order[] = {
      {"A", 3}, {"B", 4}, {"C", 5}, {"D", 6}, {"E", 0}, {"A", 3},
      {"ミルテ堂", 1}, {"黒猫", 2}, {"E", 0}, {"D", 6}};
  for (const auto& [name, slot] : order) EXPECT_EQ(pro.checkCharAlready(name), slot) << name;

  // A second reset frees the four slots, so E, refused before, now gets the first one.
  pro.resetCharAlready();
  EXPECT_EQ(pro.checkCharAlready("E"), 3);
  EXPECT_EQ(pro.checkCharAlready("ミルテ堂"), 1);
}

TEST(ProTest, MusicWrappersRememberTheIdAndForward) {
  testsupport::TestContext context;
  Pro pro(640, 1120);
  // Before the sound front exists the id is still remembered.
  pro.playBGM("BGM_MAIN");
  EXPECT_EQ(pro.playedBGM(), "BGM_MAIN");

  RecordingMusic music;
  // From here on the calls reach the recorder. The first playBGM came earlier, so it is absent
  // from the expected list.
  context.musicFrontHook = &music;
  // Called without a length, which is recorded as a fade of 1000 ms.
  pro.playFadeBGM("BGM_AFTER");
  EXPECT_EQ(pro.playedBGM(), "BGM_AFTER");
  pro.stopFadeBGM();
  EXPECT_EQ(pro.playedBGM(), "");
  pro.playBGM("BGM_MAIN");
  EXPECT_EQ(pro.playedBGM(), "BGM_MAIN");
  pro.stopFadeBGM(250);
  pro.playBGM("BGM_ODAYAKA");
  pro.stopBGM();
  EXPECT_EQ(pro.playedBGM(), "");
  EXPECT_EQ(music.calls, (std::vector<std::string>{"playFade BGM_AFTER 1000", "stopFade 1000",
                                                   "play BGM_MAIN", "stopFade 250",
                                                   "play BGM_ODAYAKA", "stop"}));
}
