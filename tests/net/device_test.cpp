/*
 * Compares the device description the runtime reports on a desktop build with what uname says
 * about the same machine, and with fixed values such as the 640 by 1120 screen.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/version.h"
#include "platform/sys/device.h"

namespace {

// Reading with >> skips runs of white space, so no empty word can shift the position of the
// version.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The game tells platforms apart by substrings of these texts and reads the version as the
// description's second word.
TEST(Device, DescribesTheDesktopBuild) {
  const rt::DeviceInfo d = rt::readDeviceInfo();
  utsname u{};
  ASSERT_EQ(uname(&u), 0);

  EXPECT_EQ(d.osName, u.sysname);
  EXPECT_EQ(d.osVersion, u.release);
  EXPECT_NE(d.os.find(rt::kDesktopPlatformLabel), std::string::npos);
  EXPECT_NE(d.manufacturer.find(rt::kDesktopPlatformLabel), std::string::npos);
  // A stray match would make the game take the desktop for a phone, hence both names are searched
  // in both texts.
  for (const std::string& text : {d.os, d.manufacturer}) {
    EXPECT_EQ(text.find("iOS"), std::string::npos) << text;
    EXPECT_EQ(text.find("Android"), std::string::npos) << text;
  }
  const auto w = words(d.os);
  ASSERT_GE(w.size(), 2u);
  EXPECT_EQ(w[1], d.osVersion);

  EXPECT_EQ(d.screenWidth, 640);
  EXPECT_EQ(d.screenHeight, 1120);
  EXPECT_GT(d.dpi, 0);
  EXPECT_EQ(d.appVersion, rt::kAppVersion);
  EXPECT_NE(d.runtimeVersion.find(rt::kAppVersion), std::string::npos);
}

}  // namespace
