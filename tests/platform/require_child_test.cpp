// requireChild: a child a class cannot do without is reported once, by class and symbol, and listed
// in the library's missing list; the optional lookup stays silent.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/display/movie_clip.h"
#include "platform/library/class_registry.h"
#include "platform/text/text_field.h"
#include "support/runtime_fixture.h"

namespace {

// The lookups sit in the constructor, so building the clip is enough to trigger them. This works
// because the MovieClip base has already built the symbol's children when the constructor body
// runs.
class ProbeBox : public rt::MovieClip {
 public:
  explicit ProbeBox(std::string_view symbol = "ProbeBox") : MovieClip(symbol) {
    lid = requireChild<rt::Shape>("lid");
    // DisplayObject accepts any kind of child, so this lookup fails only when the name is absent,
    // while lid must also be a Shape.
    latch = requireChild<rt::DisplayObject>("latch");
  }
  std::shared_ptr<rt::Shape> lid;
  rt::DisplayObjectPtr latch;
};
// The "class" entries in the JSON below refer to this registered name, which is what makes
// createClip return a ProbeBox.
RT_REGISTER_CLASS("test.ProbeBox", ProbeBox);

class RequireChild : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Misspelt differs from Whole only in the name of its second child. LidAsText names no class,
    // so it is built as a plain MovieClip.
    load(R"({"symbols": {
      "Whole": {"kind": "clip", "class": "test.ProbeBox", "children": [
        {"name": "lid", "shape": [{"rect": [0, 0, 10, 4], "fill": "#000000"}]},
        {"name": "latch", "shape": [{"circle": [5, 2, 1], "fill": "#000000"}]}]},
      "Misspelt": {"kind": "clip", "class": "test.ProbeBox", "children": [
        {"name": "lid", "shape": [{"rect": [0, 0, 10, 4], "fill": "#000000"}]},
        {"name": "lacth", "shape": [{"circle": [5, 2, 1], "fill": "#000000"}]}]},
      "LidAsText": {"kind": "clip", "children": [{"name": "lid", "text": {"text": "lid"}}]}
    }})");
  }
  // As a member it exists before SetUp runs, so lines logged while the art loads would show up in
  // the tests too.
  testing_support::CapturedLog log;
};

TEST_F(RequireChild, PresentChildrenAreFoundWithoutAWord) {
  auto box = std::dynamic_pointer_cast<ProbeBox>(lib().createClip("Whole"));
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->lid);
  EXPECT_TRUE(box->latch);
  EXPECT_EQ(box->child<rt::Shape>("hinge"), nullptr) << "an optional child";
  EXPECT_TRUE(log.lines.empty()) << log.all();
  EXPECT_TRUE(lib().missing().empty());
}

TEST_F(RequireChild, AMisspeltChildIsLoggedOnceByClassAndSymbolAndListed) {
  auto first = std::dynamic_pointer_cast<ProbeBox>(lib().createClip("Misspelt"));
  // The second clip fails the same lookup, yet the log must still hold exactly one line.
  auto second = std::dynamic_pointer_cast<ProbeBox>(lib().createClip("Misspelt"));
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->lid);
  EXPECT_FALSE(first->latch);
  EXPECT_EQ(log.lines, std::vector<std::string>{"[ProbeBox] <ERROR> no child \"latch\" in \"Misspelt\""});
  EXPECT_EQ(lib().missing(), (std::set<std::string, std::less<>>{"Misspelt/latch"}));
}

TEST_F(RequireChild, AChildOfAnotherTypeCountsAsMissing) {
  auto clip = lib().createClip("LidAsText");
  // Finding the child as a TextField proves that it exists, so the next lookup can fail only on
  // its type.
  EXPECT_TRUE(clip->child<rt::TextField>("lid"));
  EXPECT_FALSE(clip->requireChild<rt::Shape>("lid"));
  EXPECT_EQ(log.lines, std::vector<std::string>{"[MovieClip] <ERROR> the child \"lid\" is of another type in \"LidAsText\""});
  EXPECT_EQ(lib().missing().count("LidAsText/lid"), 1u);
}

}  // namespace
