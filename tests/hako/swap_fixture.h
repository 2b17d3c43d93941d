#pragma once

// The swap and ordered-input boxes on the cycling boxes' fixture: taps on places, exchanges, keyed
// presses, and the shots of a box's views.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hako/cycle_fixture.h"

namespace hakotest {

class SwapBoxTest : public CycleBoxTest {
 protected:
  using CycleBoxTest::build;
  using DialBoxTest::build;
  using DialBoxTest::place;
  std::string place(int n) const { return tapPrefix + std::to_string(n); }
  // One tap on a place, stepped.
  void tapPlace(int n) {
    tapAt(place(n));
    step();
  }
  void exchange(int a, int b) {
    tapPlace(a);
    tapPlace(b);
  }
  // Exchanges until the places show `goal`, the last exchange the one that completes it.
  void exchangeTo(const Numbers& goal) {
    for (int i = 1; i <= int(goal.size()); ++i) {
      const Numbers now = numbers();
      if (now[i - 1] == goal[i - 1]) continue;
      for (int j = i + 1; j <= int(goal.size()); ++j)
        if (now[j - 1] == goal[i - 1] && now[j - 1] != goal[j - 1]) {
          exchange(i, j);
          break;
        }
    }
  }
  void pressAt(rt::Point p) {
    press(p.x, p.y);
    step();
  }
  void releaseAt(rt::Point p) {
    release(p.x, p.y);
    step();
  }
  // Pressed and released on the part, one step each.
  void push(const std::string& path) {
    pressOn(path);
    releaseOn(path);
  }
  void zoomIn2() {
    tapAt("mc_kakudai2HitArea");
    step();
    ASSERT_TRUE(shown("mc_kakudai2"));
  }
  // The opening sound comes 2 x fps steps after the solving one, and the box is open then.
  void expectOpensWith(const std::string& se, const std::string& tapped) {
    EXPECT_EQ(openStarts, 1);
    EXPECT_EQ(closedFrame(), 2);
    sounds->take();
    EXPECT_EQ(stepsToOpenEnd(tapped), 2 * main->fps) << "taps after the solve are dropped";
    EXPECT_EQ(sounds->take(), std::vector<std::string>{se});
    EXPECT_TRUE(shown("mc_open"));
    EXPECT_FALSE(shown("mc_close"));
  }
  // The library walk: the class link, the standard parts, the named parts, the pictures and cards.
  void expectArt(const std::string& tag, const std::vector<std::string>& parts, const std::vector<std::string>& pictures) {
    EXPECT_EQ(lib().clipDef("HAKO_" + tag)->className, "src.stage.hako.HAKO_" + tag);
    for (const char* part : {"mc_close", "mc_open", "mc_kakudai1", "mc_kakudai1HitArea", "button_gimicReset", "button_kakudaiClose"})
      EXPECT_NE(find(part), nullptr) << part;
    for (const std::string& part : parts) EXPECT_NE(find(part), nullptr) << part;
    EXPECT_EQ(box->child<rt::MovieClip>("mc_close")->totalFrames(), 2);
    for (const std::string& name : pictures) EXPECT_TRUE(lib().has(name, rt::SymbolKind::Bitmap)) << name;
    for (const char* card : {"BMP_HINT_", "BMP_ANSER_", "BMP_SELECT_HAKO_", "BMP_HAKO_"})
      EXPECT_TRUE(lib().has(card + tag, rt::SymbolKind::Bitmap)) << card;
    EXPECT_TRUE(lib().missing().empty());
  }
  static std::vector<std::string> names(const std::string& prefix, int from, int to) {
    std::vector<std::string> out;
    for (int n = from; n <= to; ++n) out.push_back(prefix + std::to_string(n));
    return out;
  }
  // The box built on a copy of its art without the child `part` of zoom view 1.
  void buildWithout(const std::string& tag, const std::string& view, const std::string& part) {
    box = std::dynamic_pointer_cast<HakoDialBox>(rt::ClassRegistry::instance().create("src.stage.hako.HAKO_" + tag));
    ASSERT_TRUE(box);
    auto zoom = box->child<rt::DisplayObjectContainer>(view);
    ASSERT_TRUE(zoom);
    auto gone = zoom->getChildByName(part);
    ASSERT_TRUE(gone) << part;
    zoom->removeChild(gone);
    place();
  }
};

}  // namespace hakotest
