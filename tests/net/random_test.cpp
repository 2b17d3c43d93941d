/*
 * Tests the system generator by its statistics, since its values cannot be predicted, and the
 * scripted one by exact values.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

#include "platform/sys/random.h"

namespace {

TEST(SystemRandom, UniformStaysInHalfOpenUnitInterval) {
  rt::SystemRandom random;
  double low = 1, high = 0, sum = 0;
  constexpr int kDraws = 100000;
  std::array<int, 10> buckets{};
  for (int i = 0; i < kDraws; ++i) {
    const double v = random.uniform();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
    // Relies on the check that v is below 1: a draw of 1.0 would give index 10, past the last
    // bucket.
    ++buckets[static_cast<std::size_t>(v * 10)];
  }
  EXPECT_LT(low, 0.001);
  EXPECT_GT(high, 0.999);
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
  // Each bucket expects 10000 draws and may be off by 2000, far more than chance produces.
  for (int count : buckets) EXPECT_NEAR(count, kDraws / 10, kDraws / 50);
}

TEST(SystemRandom, TwoGeneratorsAreSeededApart) {
  rt::SystemRandom a, b;
  int same = 0;
  for (int i = 0; i < 8; ++i) same += a.uniform() == b.uniform() ? 1 : 0;
  EXPECT_LT(same, 8);
}

TEST(SystemRandom, SecureBytesFillTheBuffer) {
  rt::SystemRandom random;
  std::array<std::uint8_t, 4096> bytes{};
  ASSERT_TRUE(random.secureBytes(bytes));
  std::set<std::uint8_t> distinct(bytes.begin(), bytes.end());
  // A buffer left untouched would hold one distinct value, zero.
  EXPECT_GT(distinct.size(), 200u);
  std::array<std::uint8_t, 0> none{};
  EXPECT_TRUE(random.secureBytes(none));
}

TEST(ScriptedRandom, RepeatsItsScript) {
  rt::ScriptedRandom random({0.25, 0.999});
  EXPECT_EQ(random.uniform(), 0.25);
  EXPECT_EQ(random.uniform(), 0.999);
  // The script of two values starts over.
  EXPECT_EQ(random.uniform(), 0.25);
  std::array<std::uint8_t, 3> bytes{};
  ASSERT_TRUE(random.secureBytes(bytes));
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{0, 1, 2}));
}

}  // namespace
