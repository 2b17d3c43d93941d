/*
 * Checks a token that stands for the lifetime of its owner: callbacks guarded by it fall silent
 * and watches turn false once it ends, whether by end(), destruction or assignment. The ending
 * function given at construction runs once per life, and a move carries that life along.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/life.h"

namespace {

TEST(LifeToken, GuardedCallbacksStopWhenTheTokenGoesAndTheEndingRunsOnce) {
  int calls = 0, endings = 0;
  std::function<void(int)> cb;
  {
    // Destroyed at the closing brace, while cb lives on outside and must stay harmless.
    rt::LifeToken life([&] { ++endings; });
    cb = life.guard([&](int n) { calls += n; });
    cb(2);
    EXPECT_EQ(calls, 2);
    life.end();
    EXPECT_FALSE(life.alive());
    cb(5);
    life.end();
  }
  EXPECT_EQ(calls, 2) << "a guarded callback never runs after its token";
  EXPECT_EQ(endings, 1) << "ended once, by end(); the destructor finds it over";
}

TEST(LifeToken, TheEndingSeesItsOwnCallbacksAlreadyStopped) {
  bool sawAlive = true;
  // Declared before the token, so it can still be asked while the token's destructor runs the
  // ending.
  rt::LifeToken::Watch watch;
  {
    rt::LifeToken life([&] { sawAlive = watch.alive(); });
    watch = life.watch();
    EXPECT_TRUE(watch.alive());
  }
  EXPECT_FALSE(sawAlive);
  EXPECT_FALSE(watch.alive());
}

TEST(LifeToken, AMoveHandsTheLifeOverAndAssignmentEndsTheOldOne) {
  std::vector<int> ended;
  rt::LifeToken a([&] { ended.push_back(1); });
  auto w = a.watch();
  rt::LifeToken b = std::move(a);
  EXPECT_TRUE(w.alive()) << "the life moved with its token";
  EXPECT_FALSE(a.alive());  // NOLINT(bugprone-use-after-move): a moved-from token is over
  EXPECT_TRUE(ended.empty());

  // Assigning over a live token ends the old life first, so 1 is recorded here and 2 only when b
  // is overwritten again.
  b = rt::LifeToken([&] { ended.push_back(2); });
  EXPECT_EQ(ended, std::vector<int>{1});
  EXPECT_FALSE(w.alive());
  b = rt::LifeToken();
  EXPECT_EQ(ended, (std::vector<int>{1, 2}));
}

TEST(LifeToken, NoneHoldsNoLife) {
  rt::LifeToken none = rt::LifeToken::none();
  EXPECT_FALSE(none.alive());
  EXPECT_FALSE(none.watch().alive());
  bool ran = false;
  none.guard([&] { ran = true; })();
  EXPECT_FALSE(ran);
}

}  // namespace
