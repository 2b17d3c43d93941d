/*
 * Builds each stage's set by its registered class name and compares what it shows, phase by phase,
 * with the expectation table kept here. When the library lacks a tag's art, a small JSON drawing
 * is generated from the same table row and loaded first, so the set finds its children either way.
 * Each set then goes through the five deployments, both music switches and a run of scripted host
 * draws. At the end it is removed, and weak pointers tell whether its objects were released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/random.h"
#include "platform/app/services.h"
#include "save/Pro.h"
#include "save/Tables.h"
#include "stage/StageBase.h"
#include "stage/stage_fixture.h"

namespace {

// What each layout shows, in play order, as the stage table has it: cat poses placed, the cat of
// the puzzle phase, interlude and closing conversation, the after-story music, and the exceptions.
struct Expected {
  // Checked against getStageTag(), and appended to "STAGE_" for both the library symbol and the
  // class name.
  std::string tag;
  // The generated drawing holds mc_cat1 up to this number, so no cat number in the next fields may
  // exceed it.
  int cats;
  // Pose numbers for phases 2, 3 and 4, with 0 for no cat. Ordinary rows use mc_cat1 in phase 1
  // and no cat in phase 5.
  int catPuzzle, catCm, catClosing;
  std::string music;
  // Matched as a whole string: a misspelt value is treated as an ordinary layout without any
  // error.
  std::string other;  // "closing host 3", "client2", "after client2", "cm client 2"
};

// The row index is the stage number less one, so rows have to stay in play order: UMBRELLA, row 1,
// is stage 2.
const std::vector<Expected> kLayouts = {
    {"TUTORIAL", 0, 0, 0, 0, "BGM_AFTER", "tutorial"},
    {"UMBRELLA", 2, 2, 2, 1, "BGM_AFTER2", ""},        {"BATTERY", 3, 2, 3, 3, "BGM_AFTER", ""},
    {"DREAM", 3, 2, 1, 3, "BGM_AFTER2", ""},           {"YOUNG", 2, 2, 2, 2, "BGM_AFTER", "closing host 3"},
    {"FACE", 3, 2, 2, 3, "BGM_AFTER", ""},             {"SPORTS", 3, 2, 2, 3, "BGM_AFTER", ""},
    {"GHOST", 3, 2, 1, 3, "BGM_ODAYAKA", ""},          {"FASHION", 3, 2, 2, 3, "BGM_AFTER", ""},
    {"FAILED", 2, 2, 2, 2, "BGM_ODAYAKA", ""},         {"GENIUS", 3, 2, 1, 3, "BGM_AFTER", ""},
    {"YOME", 3, 2, 3, 3, "BGM_AFTER", "closing host 3"}, {"DRESS", 2, 2, 1, 1, "BGM_ODAYAKA", ""},
    {"PARENT", 2, 2, 2, 1, "BGM_AFTER", ""},           {"TICKET", 3, 2, 2, 3, "BGM_AFTER", ""},
    {"WITCH", 3, 2, 3, 3, "BGM_ODAYAKA", ""},          {"DESTROY", 2, 2, 1, 1, "BGM_AFTER", ""},
    {"BRAIN", 2, 2, 1, 1, "BGM_ODAYAKA", ""},          {"NEWS", 2, 2, 1, 1, "BGM_AFTER", ""},
    {"RANGERS", 2, 2, 1, 1, "BGM_AFTER2", "client2"},  {"EYE", 2, 2, 2, 1, "BGM_AFTER", ""},
    {"MANGA", 1, 1, 1, 1, "BGM_AFTER", ""},            {"HEART", 3, 2, 2, 3, "BGM_AFTER2", ""},
    {"HAND", 3, 2, 3, 3, "BGM_AFTER", "client2"},      {"BROTHER", 3, 2, 2, 3, "BGM_ODAYAKA", ""},
    {"VOICE", 2, 2, 2, 2, "BGM_AFTER", ""},            {"ENERGY", 3, 2, 2, 3, "BGM_ODAYAKA", ""},
    {"IDOL", 2, 2, 2, 2, "BGM_AFTER", ""},             {"UFO", 1, 1, 1, 1, "BGM_AFTER", ""},
    {"LOST", 2, 2, 2, 2, "BGM_ODAYAKA", "after client2"}, {"SCHOOL", 2, 2, 1, 1, "BGM_AFTER", ""},
    {"STOMACH", 2, 2, 2, 2, "BGM_AFTER", ""},          {"MAGIC", 3, 2, 3, 3, "BGM_AFTER", ""},
    {"DOG", 1, 1, 1, 1, "BGM_ODAYAKA", "cm client 2"}, {"TIME", 3, 2, 2, 3, "BGM_AFTER", ""},
    {"CHOCO", 2, 2, 2, 1, "BGM_AFTER2", ""},           {"DOLL", 2, 2, 2, 2, "BGM_AFTER", ""},
    {"WING", 3, 2, 2, 3, "BGM_AFTER", ""},             {"WEAPON", 2, 2, 2, 2, "BGM_AFTER", ""},
    {"RAIN", 2, 2, 2, 2, "BGM_ODAYAKA", ""},           {"STAFF", 2, 1, 2, 2, "BGM_AFTER", ""},
    {"MONEY", 3, 2, 3, 1, "BGM_AFTER", ""},            {"BOOK", 2, 2, 1, 1, "BGM_ODAYAKA", ""},
    {"CRYSTAL", 3, 2, 3, 3, "BGM_AFTER", ""},          {"ROBOT", 2, 2, 2, 1, "BGM_AFTER", ""},
    {"ALTEREGO", 2, 2, 2, 2, "BGM_AFTER", ""},         {"MEMORY", 3, 2, 2, 3, "BGM_ODAYAKA", ""},
    {"HATE", 2, 2, 2, 2, "BGM_AFTER2", ""},            {"NAME", 2, 2, 1, 1, "BGM_ODAYAKA", ""},
    {"LAST", 0, 0, 0, 0, "BGM_AFTER2", "last"},
};

using Names = std::set<std::string>;

// Every child name the set looks up.
Names partNames() {
  // A superset of what any layout places, so that a part shown by mistake also turns up in
  // visibleParts().
  Names n = {"mc_box", "mc_boxBalloons", "mc_client1Balloons", "mc_client2Balloons", "mc_hostHitArea",
             "mc_client1HitArea", "mc_client2HitArea", "mc_afterBackGround", "mc_milk"};
  for (int i = 1; i <= Pro::MC_TYPE_MAX; ++i)
    for (const char* p : {"mc_host", "mc_client1_", "mc_client2_", "mc_cat"}) n.insert(p + std::to_string(i));
  return n;
}

// The children a layout places, as the layout table lists them.
Names placed(const Expected& e) {
  // The result is a sorted set, and fixtureLayout() lays the parts out in that order, not in the
  // order of insertion.
  Names n = {"mc_box", "mc_boxBalloons", "mc_client1Balloons", "mc_client1HitArea", "mc_hostHitArea"};
  for (int i = 1; i <= 5; ++i) n.insert("mc_host" + std::to_string(i));
  const int poses = e.other == "tutorial" ? 2 : 4;
  for (int i = 1; i <= poses; ++i) n.insert("mc_client1_" + std::to_string(i));
  for (int i = 1; i <= e.cats; ++i) n.insert("mc_cat" + std::to_string(i));
  if (e.other == "tutorial") n.insert("mc_milk");
  else n.insert("mc_afterBackGround");
  // For "client2" the pose is placed although phaseShows() never expects it, which checks that it
  // stays hidden. "cm client 2" is about client 1's second pose and needs no extra child.
  if (e.other == "client2" || e.other == "after client2" || e.other == "last") n.insert("mc_client2_4");
  return n;
}

// What each phase shows, 1 to 5.
Names phaseShows(const Expected& e, int phase) {
  // Gives an empty name for 0, which is erased before the set is returned.
  const auto cat = [](int n) { return n ? "mc_cat" + std::to_string(n) : std::string(); };
  const Names puzzle = {"mc_box", "mc_boxBalloons", "mc_client1Balloons", "mc_hostHitArea", "mc_client1HitArea"};
  Names n;
  // Phases 3 and 5 have no line here, so the tutorial is expected to show none of the known parts
  // in them.
  if (e.other == "tutorial") {
    if (phase == 1) n = {"mc_host3", "mc_client1_1"};
    if (phase == 2) n = {"mc_host2", "mc_client1_2", "mc_milk"};
    if (phase == 4) n = {"mc_host3", "mc_client1_1"};
  } else if (e.other == "last") {
    if (phase == 1 || phase == 3) n = {"mc_host1", "mc_client1_1"};
    if (phase == 2) n = {"mc_host2", "mc_client1_2"};
    if (phase == 4) n = {"mc_host1", "mc_client1_3"};
    if (phase == 5) n = {"mc_client1_4", "mc_client2_4", "mc_afterBackGround"};
  } else {
    if (phase == 1) n = {"mc_host1", "mc_client1_1", cat(1)};
    if (phase == 2) n = {"mc_host2", "mc_client1_2", cat(e.catPuzzle)};
    // For DOG this gives mc_host1, mc_client1_2 and mc_cat1; for UMBRELLA mc_host1, mc_client1_1
    // and mc_cat2.
    if (phase == 3) n = {"mc_host1", e.other == "cm client 2" ? "mc_client1_2" : "mc_client1_1", cat(e.catCm)};
    if (phase == 4) n = {e.other == "closing host 3" ? "mc_host3" : "mc_host1", "mc_client1_3", cat(e.catClosing)};
    if (phase == 5) n = {"mc_client1_4", "mc_afterBackGround"};
    if (phase == 5 && e.other == "after client2") n.insert("mc_client2_4");
  }
  // The puzzle parts belong to phase 2 of every kind of layout. UMBRELLA then expects eight names:
  // these five, mc_host2, mc_client1_2 and mc_cat2.
  if (phase == 2) n.insert(puzzle.begin(), puzzle.end());
  n.erase("");
  return n;
}

// A stand-in drawing of a layout with the children the table lists, for a tag whose art is not in
// the library: poses and parts as small rectangles that do not overlap where they take touches.
std::string fixtureLayout(const Expected& e) {
  // The background comes first, so each part appended below can begin with a comma.
  std::string children = R"({"name": "shop", "shape": [{"rect": [0, 0, 640, 1120], "fill": "#59493f"}]})";
  int i = 0;
  for (const std::string& name : placed(e)) {
    const bool balloon = name.find("Balloons") != std::string::npos;
    // Six parts to a row, 100 apart across and 140 down; i / 6 is an integer division. Part 7
    // lands at x 160, y 260.
    const double x = 60 + (i % 6) * 100, y = 120 + (i / 6) * 140;
    ++i;
    // Each body is 80 by 80. A balloon reaches 80 above its origin and another part 40 below, so
    // 20 remain between rows 140 apart, and 20 between columns.
    children += ", {\"name\": \"" + name + "\", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
                ", \"clip\": {\"kind\": \"clip\", \"frames\": 1, \"children\": [{\"name\": \"body\", \"shape\": "
                "[{\"rect\": [-40, " + (balloon ? "-80" : "-40") + ", 80, 80], \"fill\": \"#f2ebde\"}]}]}}";
  }
  return "{\"symbols\": {\"STAGE_" + e.tag + "\": {\"kind\": \"clip\", \"frames\": 1, \"children\": [" + children +
         "]}}}";
}

class StageLayouts : public stagetest::StageTest {
 protected:
  Names visibleParts(const STAGE_BASE& set) {
    Names n;
    // An absent child and a hidden one count the same, and only the child's own visible flag is
    // read, not its alpha.
    for (const std::string& name : partNames())
      if (auto c = set.getChildByName(name); c && c->visible) n.insert(name);
    return n;
  }
};

TEST_F(StageLayouts, EveryLayoutShowsItsPhasesHostsMusicAndLeavesNothingAlive) {
  Tables& tables = *main->dataTable;
  // Has to stop the test on a mismatch, because the loop indexes kLayouts by stage number.
  ASSERT_EQ(tables.stageNum(), static_cast<int>(kLayouts.size()));
  for (int stageNo = 1; stageNo <= tables.stageNum(); ++stageNo) {
    const Expected& e = kLayouts[stageNo - 1];
    SCOPED_TRACE(e.tag);
    ASSERT_EQ(tables.getStageTag(stageNo), e.tag) << "play order";
    // Art already in the library wins; the generated drawing only fills a gap.
    if (!lib().has("STAGE_" + e.tag)) {
      ASSERT_TRUE(lib().loadText(fixtureLayout(e), "layout_" + e.tag + ".json"));
    }

    // The cast yields null both when nothing was created and when the class is not a STAGE_BASE,
    // so one assertion covers both.
    auto obj = rt::ClassRegistry::instance().create("src.stage.stages.STAGE_" + e.tag);
    auto set = std::dynamic_pointer_cast<STAGE_BASE>(obj);
    ASSERT_TRUE(set) << "registered";
    stage().addChild(set);
    set->checkAllSetMC();
    set->checkClientTalkMax(stageNo);
    EXPECT_EQ(set->highestHost(), 5);

    // Position plus one is the phase number that phase() must report, so the order of these
    // entries matters.
    const std::vector<void (STAGE_BASE::*)()> phases = {
        &STAGE_BASE::scenario1Deployment, &STAGE_BASE::scenarioBoxDeployment, &STAGE_BASE::cmDeployment,
        &STAGE_BASE::scenario2Deployment, &STAGE_BASE::scenario3Deployment};
    for (int phase = 1; phase <= 5; ++phase) {
      ((*set).*phases[phase - 1])();
      EXPECT_EQ(set->phase(), phase);
      // The phases run in turn on one set, so comparing whole sets of names also catches a part
      // left over from the phase before.
      EXPECT_EQ(visibleParts(*set), phaseShows(e, phase)) << "phase " << phase;
    }
    if (auto milk = set->child<rt::DisplayObjectContainer>("mc_milk")) {
      EXPECT_FALSE(milk->mouseEnabled);
      EXPECT_FALSE(milk->mouseChildren) << "the milk lets touches through";
    }

    set->startFadeStageBGM();
    EXPECT_EQ(main->pro->playedBGM(), "BGM_MAIN");
    set->startFadeAfterBGM();
    EXPECT_EQ(main->pro->playedBGM(), e.music);

    // Scripted draws: LAST draws from 2 to 5, every other layout from 1 to 5.
    const int first = e.other == "last" ? 2 : 1;
    const int count = 6 - first;
    std::vector<double> draws;
    // Each draw is the middle of one of count equal slices, clear of rounding at the edges: 0.1,
    // 0.3, 0.5, 0.7 and 0.9 for hosts 1 to 5, or 0.125, 0.375, 0.625 and 0.875 for LAST's hosts 2
    // to 5.
    for (int k = 0; k < count; ++k) draws.push_back((k + 0.5) / count);
    rt->services().random = std::make_unique<rt::ScriptedRandom>(draws);
    for (int k = 0; k < count; ++k) {
      set->randHostDisp();
      Names hosts;
      // Looks past the five placed hosts, and expects exactly one to be visible after each draw.
      for (int h = 1; h <= 10; ++h)
        if (set->getChildByName("mc_host" + std::to_string(h)) && set->getChildByName("mc_host" + std::to_string(h))->visible)
          hosts.insert("mc_host" + std::to_string(h));
      EXPECT_EQ(hosts, Names{"mc_host" + std::to_string(first + k)});
    }

    // Weak pointers watch the objects without keeping them alive.
    std::vector<std::weak_ptr<rt::DisplayObject>> parts;
    rt::forEachInTree(set, [&](const rt::DisplayObjectPtr& o) { parts.push_back(o); });
    set->remove();
    EXPECT_EQ(set->parent(), nullptr);
    set.reset();
    // obj shares ownership with set; while either is held, the set would count as alive.
    obj.reset();
    frames(1);
    int alive = 0;
    for (auto& w : parts) alive += w.expired() ? 0 : 1;
    EXPECT_EQ(alive, 0) << "objects of the set still alive after remove";
  }
}

}  // namespace
