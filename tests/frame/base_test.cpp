/*
 * Exercises the helpers that the game code leans on: tagged log lines, device queries, the iOS
 * model table, text and number formatting, random ranges and walks over display trees. Many tests
 * run fixed inputs through static functions, and log output is gathered by a CapturedLog living in
 * the test. Device holds its texts between calls, so the tests that set them also reset it. The
 * random test replaces the runtime's random service before its first draw, and its expected values
 * depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/BaseClass.h"
#include "frame/Device.h"
#include "frame/IosHardware.h"
#include "frame/Log.h"
#include "frame/Utilities.h"
#include "platform/app/services.h"
#include "platform/display/movie_clip.h"
#include "platform/sys/random.h"
#include "services/SysUtil.h"
#include "support/runtime_fixture.h"
#include "support/test_context.h"

using testing_support::CapturedLog;

namespace {

// Entries have the form level:name:message, although the methods receive the message first. log()
// records its first argument alone.
struct RecordingLogger : IFLogger {
  std::vector<std::string> calls;
  void log(std::string_view a, std::string_view, std::string_view) override { calls.push_back("log:" + std::string(a)); }
  void debug(std::string_view m, std::string_view n) override { calls.push_back("debug:" + std::string(n) + ":" + std::string(m)); }
  void info(std::string_view m, std::string_view n) override { calls.push_back("info:" + std::string(n) + ":" + std::string(m)); }
  void warning(std::string_view m, std::string_view n) override { calls.push_back("warning:" + std::string(n) + ":" + std::string(m)); }
  void error(std::string_view m, std::string_view n) override { calls.push_back("error:" + std::string(n) + ":" + std::string(m)); }
};

// The using declarations republish the base's log methods as public, so the tests can call them
// directly.
class Probe : public BaseClass {
 public:
  using BaseClass::BaseClass;
  using BaseClass::logDebug;
  using BaseClass::logError;
  using BaseClass::logInfo;
  using BaseClass::logWarning;
};

class ClipProbe : public BaseMovieClipClass {
 public:
  using BaseMovieClipClass::BaseMovieClipClass;
  using BaseMovieClipClass::logInfo;
};

}  // namespace

TEST(LogLines, ThreeFormsAndTheLoggerAfterTheLine) {
  CapturedLog log;
  RecordingLogger logger;
  Probe p("AdManager", false, &logger);
  p.logInfo("x");
  p.logWarning("x");
  p.logError("x");
  p.logDebug("quiet");
  // Four calls give three lines, because the debug call leaves no trace while debug logging is
  // off.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"[AdManager] x", "[AdManager] <WARNING> x", "[AdManager] <ERROR> x"}));
  EXPECT_EQ(logger.calls, (std::vector<std::string>{"info:AdManager:x", "warning:AdManager:x", "error:AdManager:x"}))
      << "debug off: no line and no logger call";

  p.setDebugLogEnabled();
  p.logDebug("loud");
  EXPECT_EQ(log.lines.back(), "[AdManager] loud") << "a debug line is the info line, word for word";
  EXPECT_EQ(logger.calls.back(), "info:AdManager:loud");
  p.setDebugLogDisabled();
  p.logDebug("again");
  // The count is the three first lines plus "loud"; "again" came after debug was switched off and
  // adds nothing.
  EXPECT_EQ(log.lines.size(), 4u);

  // The static form builds the same line from a name passed in, without an object.
  Log::logWarning("Main", "w");
  EXPECT_EQ(log.lines.back(), "[Main] <WARNING> w");
}

TEST(LogLines, ActiveFlagAndDebugHooks) {
  CapturedLog log;
  Probe p("Svc", true);
  EXPECT_TRUE(p.active());
  p.onDeactivate();
  EXPECT_FALSE(p.active());
  p.onActivate();
  EXPECT_TRUE(p.active());
  p.exit();
  EXPECT_TRUE(p.active()) << "exit leaves the flag as it was";
  // The lines stand in call order, and reading the flag through active() adds none.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"[Svc] onDeactivate()", "[Svc] onActivate()", "[Svc] exit()"}));
}

TEST(LogLines, ClipObjectsLogUnderTheirInstanceName) {
  CapturedLog log;
  ClipProbe clip("DataIkouPop");
  EXPECT_EQ(clip.name, "DataIkouPop");
  clip.logInfo("a");
  // The name is looked up at each log call and not fixed at construction, so renaming a clip
  // changes its later lines.
  clip.name = "renamed";
  clip.logInfo("b");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"[DataIkouPop] a", "[renamed] b"}));
}

namespace {
// os and manufacturer are the two inputs, and the other fields after the label are the expected
// answers.
struct DeviceCase {
  const char* label;
  const char* os;
  const char* manufacturer;
  const char* osName;
  bool ipad;
  // "-1" is the answer on Android and on unrecognised systems, while an empty optional means that
  // the text had too few words to hold a version.
  std::optional<std::string> version;
  // Empty off iOS. On iOS an id that the model table lacks gives "unknown" instead.
  std::optional<std::string> hardware;
  bool notch, island;
};
}  // namespace

class DeviceTable : public ::testing::TestWithParam<DeviceCase> {
 protected:
  // The texts are static, so without this a case would leave its device behind for the tests that
  // follow.
  void TearDown() override { Device::reset(); }
};

TEST_P(DeviceTable, AnswersFromTheTwoTexts) {
  const DeviceCase& c = GetParam();
  Device::setTexts(c.os, c.manufacturer);
  EXPECT_EQ(Device::osName(), c.osName);
  EXPECT_EQ(Device::isIos(), std::string(c.osName) == "ios");
  EXPECT_EQ(Device::isAndroid(), std::string(c.osName) == "android");
  EXPECT_EQ(Device::isWindows(), std::string(c.osName) == "windows");
  EXPECT_EQ(Device::isIpad(), c.ipad);
  EXPECT_EQ(Device::osVersion(), c.version);
  EXPECT_EQ(Device::hardware(), c.hardware);
  EXPECT_EQ(Device::hasNotch(), c.notch);
  EXPECT_EQ(Device::hasDynamicIsland(), c.island);
}

// The rows cover inputs that are easy to confuse. The desktop texts also contain "Linux" and must
// still give windows. The iPad text names an iPhone id as well, and the iPad id wins. iPhone14,6
// and iPhone14,7 share a family number, yet just the second has a notch, so the full id decides.
// The unlisted iPhone16,1 claims neither notch nor island.
INSTANTIATE_TEST_SUITE_P(
    Platforms, DeviceTable,
    ::testing::Values(
        DeviceCase{"desktop", "Windows 6.1.0 (Linux x86_64)", "Mirte Windows (Linux desktop)", "windows", false,
                   "6.1.0", std::nullopt, false, false},
        DeviceCase{"android", "Linux 5.10 arm64", "Android Google", "android", false, "-1", std::nullopt, false, false},
        DeviceCase{"iphone14pro", "iPhone OS 16.1 iPhone15,2", "Apple iOS", "ios", false, "16.1", "iphone_14_pro", true, true},
        DeviceCase{"iphone14", "iPhone OS 16.0 iPhone14,7", "Apple iOS", "ios", false, "16.0", "iphone_14", true, false},
        DeviceCase{"iphoneSE3", "iPhone OS 15.4 iPhone14,6", "Apple iOS", "ios", false, "15.4", "iphone_se_3rd", false, false},
        DeviceCase{"newer", "iPhone OS 17.0 iPhone16,1", "Apple iOS", "ios", false, "17.0", "unknown", false, false},
        DeviceCase{"ipad", "iPadOS 16.2 iPad13,1 iPhone15,2", "Apple iOS", "ios", true, "16.2", "ipad_air_4th", false, false},
        DeviceCase{"other", "Plan9 4", "Bell Labs", "other", false, "-1", std::nullopt, false, false}),
    [](const ::testing::TestParamInfo<DeviceCase>& p) { return std::string(p.param.label); });

// "iPhone" is a single word, so there is no version to take. The second query must give none again
// and not some leftover value.
TEST(DeviceVersion, TooFewWordsGivesNoneAndIsTriedAgain) {
  Device::setTexts("iPhone", "Apple iOS");
  EXPECT_EQ(Device::osVersion(), std::nullopt);
  EXPECT_EQ(Device::osVersion(), std::nullopt);
  Device::reset();
}

TEST(IosHardwareTable, RowsModelsAndSets) {
  size_t n = 0;
  const IosHardware::Row* rows = IosHardware::rows(&n);
  // The counts below split this total: 48 iPhone ids leave 81 for iPads. Several ids can share a
  // model, which is why 48 ids give 37 iPhone models. A new row therefore changes the total, and
  // perhaps the model, notch and island counts.
  ASSERT_EQ(n, 129u);
  std::set<std::string_view> ids, iphoneModels, ipadModels;
  size_t iphoneRows = 0;
  for (size_t i = 0; i < n; ++i) {
    EXPECT_TRUE(ids.insert(rows[i].id).second) << "twice: " << rows[i].id;
    if (rows[i].id.starts_with("iPhone")) {
      ++iphoneRows;
      iphoneModels.insert(rows[i].model);
      EXPECT_TRUE(rows[i].model.starts_with("iphone_")) << rows[i].id;
    } else {
      ipadModels.insert(rows[i].model);
      EXPECT_TRUE(rows[i].model.starts_with("ipad_")) << rows[i].id;
    }
    // Looking up every id again shows that find reaches each row and returns that row's own model.
    EXPECT_EQ(IosHardware::find(rows[i].id), rows[i].model);
  }
  EXPECT_EQ(iphoneRows, 48u);
  EXPECT_EQ(iphoneModels.size(), 37u);
  EXPECT_EQ(ipadModels.size(), 33u);

  EXPECT_EQ(IosHardware::find("iPad14,6"), "ipad_pro_12.9_6th");
  EXPECT_EQ(IosHardware::find("iPad7,4"), "ipad_pro_10.5_1st");
  EXPECT_EQ(IosHardware::find("iPhone10,6"), "iphone_x");
  EXPECT_EQ(IosHardware::find("iphone10,6"), "unknown") << "case counts";
  EXPECT_EQ(IosHardware::find(""), "unknown");

  size_t notch = 0, island = 0;
  // The loop runs over distinct models, so the totals 19 and 2 count models and not ids. Each true
  // result adds 1.
  for (auto m : iphoneModels) {
    notch += IosHardware::hasNotch(m);
    island += IosHardware::hasDynamicIsland(m);
    if (IosHardware::hasDynamicIsland(m)) {
      EXPECT_TRUE(IosHardware::hasNotch(m)) << m;
    }
  }
  for (auto m : ipadModels) EXPECT_FALSE(IosHardware::hasNotch(m)) << m;
  EXPECT_EQ(notch, 19u);
  EXPECT_EQ(island, 2u);
  EXPECT_FALSE(IosHardware::hasNotch(IosHardware::Unknown));
}

TEST(StrTrim, LinesLoseTheirOuterRuns) {
  struct Case {
    std::string in;
    bool all;
    std::string out;
  };
  // Blanks, tabs and bars go at the outer ends, but a bar between letters stays. A line break
  // directly after another vanishes with its empty line, so "a\n\nb" gives "ab", while a line of
  // blanks still leaves one break. With all set, inner blanks go too.
  const std::vector<Case> cases = {
      {" \t\xE3\x80\x80|AB CD|  ", false, "AB CD"},
      {" \t\xE3\x80\x80|AB CD|  ", true, "ABCD"},
      {"ok=1\r\n", false, "ok=1"},
      {"a\n\nb", false, "ab"},
      {"a  \nb", false, "a\nb"},
      {"a\n   \nb", false, "a\nb"},
      {"a|b", false, "a|b"},
      {"  ", false, ""},
      {"", false, ""},
      {"漢字 かな", true, "漢字かな"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str::trim(c.in, c.all), c.out) << "[" << c.in << "] all=" << c.all;
}

TEST(StrNumbers, PaddingAndGrouping) {
  EXPECT_EQ(Str::zeroPadding(7, 3), "007");
  // The width is a minimum: five digits in a width of 3 are not cut.
  EXPECT_EQ(Str::zeroPadding(12345, 3), "12345");
  EXPECT_EQ(Str::padding("ab", 4), "  ab");
  // An empty fill can never reach the width, so the text comes back unchanged.
  EXPECT_EQ(Str::padding("ab", 4, ""), "ab");
  // Grouping counts from the decimal point to the left. The sign is no digit, and the fraction
  // gets no commas: 1234.5678 becomes "1,234.5678".
  const std::vector<std::pair<double, std::string>> groups = {
      {999, "999"},        {1000, "1,000"},         {1234567, "1,234,567"},
      {-1234567, "-1,234,567"}, {0, "0"},            {1234.5678, "1,234.5678"},
      {0.123456, "0.123456"},   {-1000.25, "-1,000.25"}};
  for (auto& [v, text] : groups) EXPECT_EQ(Str::numberFormat(v), text) << v;
}

TEST(RandomRanges, BothEndsAndTheFullUnsignedSpan) {
  rt::RuntimeOptions o;
  rt::Runtime runtime(o);
  testsupport::TestContext context(&runtime);
  // The three values are handed out in turn and then repeat, so adding, removing or reordering a
  // draw below changes the later results. nextafter gives the largest double under 1, the top of
  // what a source over [0, 1) can return.
  runtime.services().random = std::make_unique<rt::ScriptedRandom>(std::vector<double>{0.0, std::nextafter(1.0, 0.0), 0.5});
  EXPECT_EQ(Random::range(1, 10000), 1);
  EXPECT_EQ(Random::range(1, 10000), 10000);
  EXPECT_EQ(Random::range(5, 5), 5);
  EXPECT_EQ(Random::rangeUint(1, 4294967295u), 1u);
  EXPECT_EQ(Random::rangeUint(1, 4294967295u), 4294967295u);
  // The range 0 to 4294967295 holds 4294967296 numbers, one more than 32 bits can express, so the
  // span must not be computed in that width. Half of it is 2147483648.
  EXPECT_EQ(Random::rangeUint(0, 4294967295u), 2147483648u);
  EXPECT_EQ(MyUtil::xGetRandom(3, 4), 3);
  EXPECT_EQ(MyUtil::xGetRandom(3, 4), 4);
  EXPECT_EQ(Utility::_abs2pt(2, 5), Utility::_abs2pt(5, 2));
  EXPECT_EQ(Utility::_abs2pt(-1.5, -1.5), 0);
}

// The tree is root with plain and child, and inner inside plain. Since plain is no movie clip, a
// walk that descended through clips alone would miss inner.
TEST(Tutility, TouchSwitchesAndClipWalks) {
  rt::RuntimeOptions o;
  rt::Runtime runtime(o);
  auto root = std::make_shared<rt::MovieClip>();
  auto plain = std::make_shared<rt::Sprite>();
  auto inner = std::make_shared<rt::MovieClip>();
  auto child = std::make_shared<rt::Sprite>();
  // Switched off beforehand, so that enabling root would show if it reached into its children.
  child->mouseEnabled = false;
  root->addChild(plain);
  plain->addChild(inner);
  root->addChild(child);

  Tutility::toEnabled(root, false);
  EXPECT_FALSE(root->mouseEnabled);
  EXPECT_FALSE(root->mouseChildren);
  Tutility::toEnabled(root, true);
  EXPECT_TRUE(root->mouseEnabled && root->mouseChildren);
  EXPECT_FALSE(child->mouseEnabled) << "a child's own switch is left alone";
  // A null object must be accepted without a crash.
  Tutility::toEnabled(nullptr, true);

  Tutility::_stopAllMovieClips(root);
  EXPECT_FALSE(root->isPlaying());
  EXPECT_FALSE(inner->isPlaying()) << "a clip inside a plain container is stopped too";
  Tutility::_playAllMovieClips(root);
  EXPECT_TRUE(inner->isPlaying());
}

TEST(SysUtilFacade, ContactPageLogsItsErrorAndReturns) {
  CapturedLog log;
  SysUtil::openContact();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"[SysUtil] <ERROR> 問い合わせを使うには ServerAccessManager が必要。"}));
  EXPECT_EQ(SysUtil::eventName("AfterPart", 7, 3), "AfterPart-007");
  // A negative number leaves out the whole suffix, dash included, whereas 7 at width 3 gives
  // "-007".
  EXPECT_EQ(SysUtil::eventName("Tap", -1, 3), "Tap");
}
