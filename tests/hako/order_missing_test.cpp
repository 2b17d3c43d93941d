// The order boxes with a part of their art missing: a part the box cannot do without is named by
// one log line and leaves the box inert; a part it may lack is passed over in silence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hako/order_fixture.h"
#include "support/log_capture.h"

namespace {

struct Case {
  const char* tag;
  const char* missing;  // the path taken out of the art
  const char* control;  // what the player then presses in zoom view 1
  bool named;           // one log line names the part and the box stays inert
};

class OrderBoxWithoutAPart : public hakotest::OrderBoxTest, public testing::WithParamInterface<Case> {};

TEST_P(OrderBoxWithoutAPart, IsNamedOnceAndStaysInertOrPassesOverIt) {
  const Case& c = GetParam();
  testsupport::LogCapture log;
  buildWithout(c.tag, c.missing);
  const std::string part = std::string(c.missing).substr(std::string(c.missing).rfind('/') + 1);
  if (c.named) {
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_NE(log.lines[0].find(part), std::string::npos) << log.lines[0];
  } else {
    EXPECT_TRUE(log.lines.empty()) << log.all();
  }
  step(3);
  zoomIn();
  if (std::string(c.tag) == "LAST") {
    const rt::Point at = centre("mc_kakudai1");
    box->isHitTestItem(1, at.x, at.y);
    step();
    sounds->take();
  }
  const std::string control = std::string("mc_kakudai1/") + c.control;
  pressOn(control);
  step();
  releaseOn(control);
  step(10);
  EXPECT_EQ(sounds->take().empty(), c.named) << "an inert box sounds nothing";
  EXPECT_EQ(openStarts, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, OrderBoxWithoutAPart,
    testing::Values(Case{"DOG", "mc_kakudai1/mc_lamp5", "mc_button1", true}, Case{"DOG", "mc_kakudai1/mc_button3", "mc_button1", true},
                    Case{"DOG", "mc_close", "mc_button1", true}, Case{"IDOL", "mc_kakudai1/mc_heartPanel8", "mc_button1", true},
                    Case{"IDOL", "mc_kakudai1/mc_button2", "mc_button1", true},
                    Case{"FASHION", "mc_kakudai1/mc_spin2", "mc_spin1", true},
                    Case{"FASHION", "mc_kakudai1/mc_inputPanel3", "mc_spin1", false},
                    Case{"GHOST", "mc_kakudai1/mc_cover2", "mc_button1HitArea", false},
                    Case{"GHOST", "mc_close", "mc_button1HitArea", true},
                    Case{"HATE", "mc_kakudai1/mc_obiContainer/mc_obiRed3", "mc_buttonRed1", true},
                    Case{"HATE", "mc_kakudai1/mc_buttonBlue2", "mc_buttonRed1", true},
                    Case{"HATE", "mc_kakudai1/mc_obiContainer", "mc_buttonRed1", true},
                    Case{"LAST", "mc_kakudai1/mc_key", "mc_button1", true}, Case{"LAST", "mc_kakudai1/mc_button2", "mc_button1", true}),
    [](const testing::TestParamInfo<Case>& param) {
      std::string name = std::string(param.param.tag) + "_" + param.param.missing;
      for (char& ch : name)
        if (ch == '/') ch = '_';
      return name;
    });

}  // namespace
