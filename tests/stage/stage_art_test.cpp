// The shipped stage layouts, read as art: every stage tag of stageData.txt has its layout clip with
// exactly the named parts its phases show, stacked in the set's depth order, and the touchable parts
// are large enough, anchored where the set's buttons expect them and clear of one another. The clips
// are built from their definitions, so the layout classes are not needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/movie_clip.h"
#include "support/runtime_fixture.h"

namespace {

// Skips the header, drops the first cell of each row and keeps the second: cells "1" and
// "TUTORIAL" give "TUTORIAL". Reading ends at the first blank line, so rows below one are not
// seen. A file that cannot be opened gives an empty list, which the count of 50 in the first test
// catches.
std::vector<std::string> stageTags() {
  std::ifstream in(std::string(MIRTE_SOURCE_DIR) + "/assets/textfile/stageData.txt");
  std::vector<std::string> tags;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line) && !line.empty()) {
    std::istringstream cells(line);
    std::string no, tag;
    std::getline(cells, no, '\t');
    std::getline(cells, tag, '\t');
    tags.push_back(tag);
  }
  return tags;
}

// Cat poses each layout places (none in TUTORIAL and LAST).
const std::map<std::string, int>& catPoses() {
  // Built once, on the first call. expectedParts() reads it with at(), which throws for an unknown
  // tag, so a new stage needs its entry here, and the first test asserts that the tag is known
  // before going on.
  static const std::map<std::string, int> m = {
      {"TUTORIAL", 0}, {"UMBRELLA", 2}, {"BATTERY", 3}, {"DREAM", 3},  {"YOUNG", 2},   {"FACE", 3},     {"SPORTS", 3},
      {"GHOST", 3},    {"FASHION", 3},  {"FAILED", 2},  {"GENIUS", 3}, {"YOME", 3},    {"DRESS", 2},    {"PARENT", 2},
      {"TICKET", 3},   {"WITCH", 3},    {"DESTROY", 2}, {"BRAIN", 2},  {"NEWS", 2},    {"RANGERS", 2},  {"EYE", 2},
      {"MANGA", 1},    {"HEART", 3},    {"HAND", 3},    {"BROTHER", 3}, {"VOICE", 2},  {"ENERGY", 3},   {"IDOL", 2},
      {"UFO", 1},      {"LOST", 2},     {"SCHOOL", 2},  {"STOMACH", 2}, {"MAGIC", 3},  {"DOG", 1},      {"TIME", 3},
      {"CHOCO", 2},    {"DOLL", 2},     {"WING", 3},    {"WEAPON", 2}, {"RAIN", 2},    {"STAFF", 2},    {"MONEY", 3},
      {"BOOK", 2},     {"CRYSTAL", 3},  {"ROBOT", 2},   {"ALTEREGO", 2}, {"MEMORY", 3}, {"HATE", 2},    {"NAME", 2},
      {"LAST", 0}};
  return m;
}

// Tags whose layout also places mc_client2_4.
const std::set<std::string> kWithClient2 = {"HAND", "RANGERS", "LOST", "LAST"};
const std::vector<std::string> kBalloons = {"mc_boxBalloons", "mc_client1Balloons"};
const std::vector<std::string> kHitAreas = {"mc_hostHitArea", "mc_client1HitArea"};

// The full set of child names, compared for equality, so an extra part fails as surely as an
// absent one. UMBRELLA has 6 fixed parts, 5 hosts, 4 client poses, 2 cats and the after-story
// background, 18 in all; TUTORIAL has 6, 5, 2, no cats and the milk, 14 in all.
std::set<std::string> expectedParts(const std::string& tag) {
  std::set<std::string> s = {"shop", "mc_box", "mc_boxBalloons", "mc_client1Balloons", "mc_client1HitArea", "mc_hostHitArea"};
  for (int n = 1; n <= 5; ++n) s.insert("mc_host" + std::to_string(n));
  const int poses = tag == "TUTORIAL" ? 2 : 4;
  for (int n = 1; n <= poses; ++n) s.insert("mc_client1_" + std::to_string(n));
  for (int n = 1; n <= catPoses().at(tag); ++n) s.insert("mc_cat" + std::to_string(n));
  if (kWithClient2.count(tag)) s.insert("mc_client2_4");
  if (tag == "TUTORIAL")
    s.insert("mc_milk");
  else
    s.insert("mc_afterBackGround");
  return s;
}

// Depth band of a part: shop, after-story background, figures, box, then balloons and touch areas.
int band(const std::string& name) {
  if (name == "shop") return 0;
  if (name == "mc_afterBackGround") return 1;
  if (name == "mc_box") return 3;
  if (std::find(kBalloons.begin(), kBalloons.end(), name) != kBalloons.end() ||
      std::find(kHitAreas.begin(), kHitAreas.end(), name) != kHitAreas.end())
    return 4;
  // Hosts, clients, cats and the milk land here, and so does an unknown name, which the comparison
  // with expectedParts() then reports.
  return 2;
}

// The comparisons are strict, so areas that only share an edge do not overlap: a right edge at 100
// against a left edge at 100 is allowed.
bool overlaps(const rt::Rect& a, const rt::Rect& b) {
  return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// Both sides must be positive before they are multiplied: rectangles apart on both axes, with w =
// -10 and h = -20, would otherwise report an area of 200.
double overlapArea(const rt::Rect& a, const rt::Rect& b) {
  const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
  const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
  return w > 0 && h > 0 ? w * h : 0;
}

class StageArt : public testing_support::RuntimeTest {
 protected:
  void SetUp() override { makeRuntime(std::string(MIRTE_SOURCE_DIR) + "/assets"); }

  // The layout as the editor drew it, without its class.
  std::shared_ptr<rt::MovieClip> layout(const std::string& tag) {
    auto def = lib().clipDef("STAGE_" + tag);
    return def ? std::make_shared<rt::MovieClip>(def) : nullptr;
  }

  // The symbol a layout places under a child name.
  std::string placedSymbol(const std::string& tag, const std::string& child) {
    // The first placement with the name wins, searching layers, then keys, then placements. The
    // layout clip must exist.
    for (auto& layer : lib().clipDef("STAGE_" + tag)->layers)
      for (auto& key : layer.keys)
        for (auto& p : key.placements)
          if (p.name == child) return p.symbol;
    return "";
  }

  // True when every drawing of a clip symbol (and the clips it places) is fully transparent.
  bool transparent(const std::string& symbol) {
    if (auto* shape = lib().shapeDef(symbol)) {
      for (auto& it : shape->items)
        if ((it.fill && it.fillAlpha > 0) || (it.stroke && it.strokeAlpha > 0)) return false;
      return true;
    }
    auto def = lib().clipDef(symbol);
    // A symbol that is neither a shape nor a clip, such as a bitmap, counts as visible, so a touch
    // area made of one fails.
    if (!def) return false;
    for (auto& layer : def->layers)
      for (auto& key : layer.keys)
        for (auto& p : key.placements)
          if (p.alpha > 0 && !transparent(p.symbol)) return false;
    // Reached when each placement is either at alpha 0, whose content is then not looked into, or
    // places a symbol that is itself transparent.
    return true;
  }
};

TEST_F(StageArt, EveryStageTagHasItsLayoutWithExactlyItsParts) {
  const auto tags = stageTags();
  ASSERT_EQ(tags.size(), 50u);
  for (const auto& tag : tags) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(catPoses().count(tag)) << "a stage tag this test does not know";
    auto def = lib().clipDef("STAGE_" + tag);
    ASSERT_TRUE(def) << "no layout clip STAGE_" << tag;
    EXPECT_EQ(def->className, "src.stage.stages.STAGE_" + tag);
    auto mc = layout(tag);
    std::set<std::string> names;
    // Children come in depth order, and each must be in the highest band met so far or above it.
    // Bands 0, 2, 2, 3, 4 pass; in 0, 3, 2 the last one fails because 2 is below 3. Starting at -1
    // lets the first child be in any band.
    int lastBand = -1;
    for (auto& c : mc->children()) {
      EXPECT_TRUE(names.insert(c->name).second) << "two children named " << c->name;
      const int b = band(c->name);
      EXPECT_GE(b, lastBand) << c->name << " stands out of the depth order";
      lastBand = std::max(lastBand, b);
      if (c->name != "shop") {
        EXPECT_TRUE(std::dynamic_pointer_cast<rt::MovieClip>(c)) << c->name << " is not a clip";
      }
    }
    EXPECT_EQ(names, expectedParts(tag));
    EXPECT_EQ(placedSymbol(tag, "mc_box"), "STAGE_BOX_" + tag);
    if (tag != "TUTORIAL") {
      EXPECT_EQ(placedSymbol(tag, "mc_afterBackGround"), "STAGE_AFTER_" + tag);
    }
  }
  // The message is evaluated only when the check fails, so begin() is not read on an empty set.
  EXPECT_TRUE(lib().missing().empty()) << "the layouts place symbols the library lacks: " << *lib().missing().begin();
}

TEST_F(StageArt, TouchablePartsAreLargeAnchoredAndApart) {
  for (const auto& tag : stageTags()) {
    SCOPED_TRACE(tag);
    auto mc = layout(tag);
    ASSERT_TRUE(mc);
    std::vector<std::pair<std::string, rt::Rect>> touch;
    // Bounds are taken in the layout's own coordinates, the space of a child's x and y, so the two
    // can be compared directly. An absent child records a failure and comes back null, and the
    // callers skip it.
    auto bounds = [&](const std::string& name) {
      auto c = mc->getChildByName(name);
      EXPECT_TRUE(c) << name;
      return c ? std::make_pair(c, c->getBounds(mc.get())) : std::make_pair(c, rt::Rect{});
    };
    for (const auto& name : kBalloons) {
      auto [c, r] = bounds(name);
      if (!c) continue;
      EXPECT_GE(r.width, 80) << name;
      EXPECT_GE(r.height, 80) << name;
      // A balloon at x 200, y 300 and 100 wide must have its left edge near 150 and its bottom
      // edge near 300.
      EXPECT_NEAR(r.x + r.width / 2, c->x, 3) << name << ": the origin is its bottom centre";
      EXPECT_NEAR(r.bottom(), c->y, 4) << name << ": the origin is its bottom centre";
      touch.emplace_back(name, r);
    }
    for (const auto& name : std::vector<std::string>{"mc_box", "mc_hostHitArea", "mc_client1HitArea"}) {
      auto [c, r] = bounds(name);
      if (!c) continue;
      EXPECT_GE(r.width, 80) << name;
      EXPECT_GE(r.height, 80) << name;
      EXPECT_NEAR(r.x + r.width / 2, c->x, 4) << name << ": the origin is its centre";
      EXPECT_NEAR(r.y + r.height / 2, c->y, 4) << name << ": the origin is its centre";
      // The box has upper size limits instead of joining the touch list, so the edge and overlap
      // checks below do not cover it.
      if (name == "mc_box") {
        // A larger closed box meets the box balloon above it or the cat beside it.
        EXPECT_LE(r.width, 150) << "the closed box is too wide for its place";
        EXPECT_LE(r.height, 110) << "the closed box is too tall for its place";
      } else {
        touch.emplace_back(name, r);
        EXPECT_TRUE(transparent(placedSymbol(tag, name))) << name << " must not be seen";
      }
    }
    for (auto& [name, r] : touch) {
      EXPECT_GE(r.left(), 0) << name << " leaves the stage";
      EXPECT_LE(r.right(), 640) << name << " leaves the stage";
      EXPECT_GE(r.top(), 0) << name << " leaves the stage";
      EXPECT_LE(r.bottom(), 700) << name << " reaches into the conversation window";
    }
    // Starting j after i compares each pair once: four areas make six pairs.
    for (size_t i = 0; i < touch.size(); ++i)
      for (size_t j = i + 1; j < touch.size(); ++j)
        EXPECT_FALSE(overlaps(touch[i].second, touch[j].second)) << touch[i].first << " overlaps " << touch[j].first;
    // Each touch area lies over its figure (every pose of it).
    for (const auto& [area, prefix] : std::vector<std::pair<std::string, std::string>>{{"mc_hostHitArea", "mc_host"},
                                                                                         {"mc_client1HitArea", "mc_client1_"}}) {
      auto a = mc->getChildByName(area);
      ASSERT_TRUE(a);
      const rt::Rect ar = a->getBounds(mc.get());
      // A pose the layout lacks is skipped, as with client poses 3 and 4 in TUTORIAL.
      for (int n = 1; n <= 4; ++n) {
        auto fig = mc->getChildByName(prefix + std::to_string(n));
        if (!fig) continue;
        const rt::Rect fr = fig->getBounds(mc.get());
        // The share is measured against the touch area, not the figure: an area of 100 by 200
        // needs at least 10000 of its 20000 over the pose, however large the figure is.
        EXPECT_GE(overlapArea(ar, fr), 0.5 * ar.width * ar.height) << area << " misses " << fig->name;
      }
    }
  }
}

TEST_F(StageArt, FiguresAndBoxStayAboveTheConversationWindow) {
  for (const auto& tag : stageTags()) {
    SCOPED_TRACE(tag);
    auto mc = layout(tag);
    ASSERT_TRUE(mc);
    for (auto& c : mc->children()) {
      // The two backgrounds may reach below 700; all other children are held to it, including the
      // cats and mc_client2_4, which the touch test does not measure.
      if (c->name == "shop" || c->name == "mc_afterBackGround") continue;
      EXPECT_LE(c->getBounds(mc.get()).bottom(), 700) << c->name;
    }
    // TUTORIAL has no such background, so the check is skipped there. Elsewhere it may be larger
    // than the 640 by 700 area but must leave no edge of it open.
    if (auto bg = mc->getChildByName("mc_afterBackGround")) {
      const rt::Rect r = bg->getBounds(mc.get());
      EXPECT_TRUE(r.left() <= 0 && r.top() <= 0 && r.right() >= 640 && r.bottom() >= 700) << "the after-story background must cover the shop";
    }
  }
}

}  // namespace
