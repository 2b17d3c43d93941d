/*
 * Guards against an app version string that was left empty.
 */
#include <gtest/gtest.h>

#include "platform/core/version.h"

TEST(Version, IsSet) { EXPECT_STRNE(rt::kAppVersion, ""); }
