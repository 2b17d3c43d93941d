#pragma once

// The cycling-panel boxes on the dial-box fixture: a row of a box's table (its panels, their
// numbers, start, answer and sounds) and the checks the boxes tapped by point share.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "hako/CyclePanels.h"
#include "hako/HAKO_TICKET.h"
#include "hako/HakoKeyedBox.h"
#include "hako/hako_fixture.h"

namespace hakotest {

using Numbers = std::vector<int>;

struct CycleRow {
  std::string tag;
  std::string panel;  // the tapped part's name in zoom view 1, + number
  int lo, hi;         // the pictures' numbers
  Numbers start, answer;
  std::string tapSe, openSe;
};

class CycleBoxTest : public DialBoxTest {
 protected:
  void build(const CycleRow& row) {
    DialBoxTest::build(row.tag);
    tapPrefix = "mc_kakudai1/" + row.panel;
  }
  // The numbers shown, panel 1 first.
  Numbers numbers() const {
    if (auto ticket = std::dynamic_pointer_cast<HAKO_TICKET>(box)) return ticket->windowNumbers();
    return box->dialNumbers();
  }
  // Taps panel n until it shows `value` (at most a full round); the taps it took.
  int setTo(int n, int value, int hi) {
    int taps = 0;
    while (numbers()[n - 1] != value && taps <= hi + 1) {
      turn(n, 1);
      ++taps;
    }
    return taps;
  }

  // Start, touch sizes, the wrap, a wrong setting, the reset, the solve with its sounds, input
  // dropped after it.
  void solvesByTaps(const CycleRow& row) {
    const int count = int(row.start.size());
    EXPECT_EQ(numbers(), row.start);
    zoomIn();
    for (int n = 1; n <= count; ++n) {
      const rt::Rect r = bounds(dial(n));
      EXPECT_GE(r.width, 80) << n;
      EXPECT_GE(r.height, 80) << n;
      const rt::Rect left = n > 1 ? bounds(dial(n - 1)) : rt::Rect{};
      if (n > 1 && r.y < left.y + left.height) {  // neighbours in one row
        EXPECT_GT(r.x, left.x + left.width) << "panels " << n - 1 << " and " << n << " apart";
        // Between two panels: nothing steps, nothing sounds.
        tapAt(rt::Point{(left.x + left.width + r.x) / 2, r.y + r.height / 2});
        step();
        EXPECT_EQ(numbers(), row.start);
        EXPECT_TRUE(sounds->take().empty());
      }
    }
    // Panel 1 round once: every number, the highest to the lowest.
    Numbers seen;
    for (int k = 0; k <= row.hi - row.lo; ++k) {
      turn(1, 1);
      seen.push_back(numbers()[0]);
      EXPECT_EQ(sounds->take(), std::vector<std::string>{row.tapSe});
    }
    EXPECT_EQ(seen.back(), row.start[0]) << "a full round comes back to the start";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), row.lo), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), row.hi), 1);
    // The last panel one step past its answer, then all the others at theirs: still shut.
    const int off = row.answer[count - 1] == row.hi ? row.lo : row.answer[count - 1] + 1;
    setTo(count, off, row.hi);
    for (int n = 1; n < count; ++n) setTo(n, row.answer[n - 1], row.hi);
    EXPECT_EQ(openStarts, 0);
    // Closing and reopening the dialog keeps every panel and closes the zoom view.
    const Numbers wrong = numbers();
    box->dispReset();
    step();
    EXPECT_FALSE(shown("mc_kakudai1"));
    EXPECT_FALSE(shown("button_gimicReset"));
    EXPECT_EQ(numbers(), wrong);
    sounds->take();
    zoomIn();
    tapButton("button_gimicReset");
    EXPECT_EQ(numbers(), row.start) << "the reset";
    for (int n = 1; n <= count; ++n) setTo(n, row.answer[n - 1], row.hi);
    EXPECT_EQ(numbers(), row.answer);
    EXPECT_EQ(openStarts, 1);
    EXPECT_EQ(closedFrame(), 2);
    sounds->take();
    EXPECT_EQ(stepsToOpenEnd(dial(1)), 2 * main->fps) << "taps after the solve are dropped";
    EXPECT_EQ(sounds->take(), std::vector<std::string>{row.openSe});
    EXPECT_EQ(numbers(), row.answer);
    EXPECT_TRUE(shown("mc_open"));
    EXPECT_FALSE(shown("mc_close"));
    tapButton("button_gimicReset");
    EXPECT_EQ(numbers(), row.answer) << "no reset once open";
  }

  // The library walk: class link, the standard parts, the panels of the class, a picture for every
  // number, the four cards.
  template <class PanelClass>
  void expectCycleArt(const CycleRow& row, int count, const std::string& prefix) {
    EXPECT_EQ(lib().clipDef("HAKO_" + row.tag)->className, "src.stage.hako.HAKO_" + row.tag);
    for (const char* part : {"mc_close", "mc_open", "mc_kakudai1", "mc_kakudai1HitArea", "button_gimicReset", "button_kakudaiClose"})
      EXPECT_NE(find(part), nullptr) << part;
    for (int n = 1; n <= count; ++n)
      EXPECT_TRUE(std::dynamic_pointer_cast<PanelClass>(find("mc_kakudai1/" + row.panel + std::to_string(n)))) << n;
    EXPECT_EQ(box->child<rt::MovieClip>("mc_close")->totalFrames(), 2);
    for (int n = row.lo; n <= row.hi; ++n) EXPECT_TRUE(lib().has(prefix + std::to_string(n), rt::SymbolKind::Bitmap)) << n;
    for (const char* card : {"BMP_HINT_", "BMP_ANSER_", "BMP_SELECT_HAKO_", "BMP_HAKO_"})
      EXPECT_TRUE(lib().has(card + row.tag, rt::SymbolKind::Bitmap)) << card;
    EXPECT_TRUE(lib().missing().empty());
  }

  // A keyed box's button: pressed, released, or pressed and slid off, each then stepped once.
  std::shared_ptr<HakoKeyedBox> keyed() const { return std::dynamic_pointer_cast<HakoKeyedBox>(box); }
  void pressOn(const std::string& path) {
    const rt::Point p = centre(path);
    press(p.x, p.y);
    step();
  }
  void releaseOn(const std::string& path) {
    const rt::Point p = centre(path);
    release(p.x, p.y);
    step();
  }
  void slideOff(const std::string& path) {
    const rt::Point p = centre(path);
    const rt::Rect r = bounds(path);
    press(p.x, p.y);
    step();
    move(p.x, r.y - 40);
    release(p.x, r.y - 40);
    step();
  }
  void pushTimes(const std::string& path, int times) {
    for (int i = 0; i < times; ++i) {
      pressOn(path);
      releaseOn(path);
    }
  }

  // After remove the box and the parts at `paths` are gone, the cached picture is intact.
  void expectNothingAliveAfterRemove(const std::vector<std::string>& paths, const std::string& picture) {
    std::vector<std::weak_ptr<rt::DisplayObject>> parts{box};
    for (const std::string& path : paths) {
      parts.push_back(find(path));
      ASSERT_FALSE(parts.back().expired()) << path;
    }
    auto cached = lib().bitmapData(picture);
    const int width = cached->width();
    box->remove();
    box.reset();
    frames(1);
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_TRUE(parts[i].expired()) << (i ? paths[i - 1] : "the box");
    EXPECT_EQ(lib().bitmapData(picture), cached) << "still the cached picture";
    EXPECT_EQ(cached->width(), width);
    EXPECT_GT(width, 0);
  }

  // Screenshots for looking at by eye.
  void shot(const std::string& what) { shotAs(box->symbolName(), what); }
};

}  // namespace hakotest
