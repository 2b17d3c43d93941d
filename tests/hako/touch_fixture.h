#pragma once

// The boxes whose controls are found by the touched point, on the order boxes' fixture: a rebuild
// from scratch, and a rebuild with one required part taken out of the art.
#include <gtest/gtest.h>

#include <string>

#include "hako/order_fixture.h"
#include "support/log_capture.h"

namespace hakotest {

class TouchBoxTest : public OrderBoxTest {
 protected:
  // A new box for a new play of the stage, with the reports counted afresh.
  void rebuild() {
    box->remove();
    build(tag_);
    openStarts = openEnds = 0;
    standby.clear();
    step(2);
  }
  // The box built without the part at path (under the box): the set-up names it in one log line;
  // then zoom view 1 is opened for the test to show the box takes no input.
  void rebuildWithout(const std::string& path) {
    box->remove();
    testsupport::LogCapture log;
    buildWithout(tag_, path);
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    const std::string part = path.substr(path.rfind('/') + 1);
    EXPECT_NE(log.lines[0].find(part), std::string::npos) << log.lines[0];
    step(2);
    zoomIn();
  }
};

}  // namespace hakotest
