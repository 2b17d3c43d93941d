/*
 * Checks rt::readJson against nlohmann::json as the reference. The reader may decline a text by
 * returning nothing, but whatever it does return has to equal nlohmann's tree, and agrees holds
 * that one-sided rule. The tests apply it to a table of edge cases and to randomly damaged library
 * files, while undamaged library files have to be taken without exception. The readings all use
 * the same nesting limit, kDepth.
 */
#include "platform/library/json_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/json_same.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::sameJson;

namespace {

constexpr int kDepth = 64;

// Turns nlohmann's parse errors into an empty result, so that a refusal can be compared as a
// value.
std::optional<json> nlohmannRead(const std::string& text) {
  try {
    return json::parse(text);
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

// What the reader gave is what nlohmann gives, and it gives nothing where nlohmann fails.
::testing::AssertionResult agrees(const std::string& text) {
  const std::optional<json> fast = rt::readJson(text, kDepth);
  // Declining counts as agreement, because the text can still go to nlohmann. Tests that need the
  // reader to take a text must check that separately.
  if (!fast) return ::testing::AssertionSuccess();
  const std::optional<json> slow = nlohmannRead(text);
  if (!slow) return ::testing::AssertionFailure() << "took text nlohmann refuses: " << text;
  if (!sameJson(*fast, *slow))
    return ::testing::AssertionFailure() << "read " << fast->dump() << ", nlohmann " << slow->dump() << " from " << text;
  return ::testing::AssertionSuccess();
}

// nested(3) gives "[[[]]]": the depth counts the brackets open at once.
std::string nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

std::vector<fs::path> libraryFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(MIRTE_SOURCE_DIR "/assets/library"))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  // Directory iteration has no fixed order. Sorting gives each run the same list, which the seeded
  // mutation test relies on to pick the same files.
  std::sort(files.begin(), files.end());
  return files;
}

std::string slurp(const fs::path& p) {
  // Binary mode keeps the bytes as they are on disk, with no line-end translation.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(JsonReader, ReadsEveryLibraryFileAsNlohmannDoes) {
  const std::vector<fs::path> files = libraryFiles();
  // With no files the loop would pass without checking anything.
  ASSERT_FALSE(files.empty());
  for (const fs::path& p : files) {
    const std::string text = slurp(p);
    const std::optional<json> fast = rt::readJson(text, kDepth);
    ASSERT_TRUE(fast) << p << " fell back to the slow parse";
    EXPECT_TRUE(sameJson(*fast, json::parse(text))) << p;
  }
}

TEST(JsonReader, TakesPlainJsonAndLeavesTheRestToNlohmann) {
  struct Case {
    std::string text;
    bool takes;
  } cases[] = {
      // numbers, typed as nlohmann types them
      {R"({"a": 1, "b": -2, "c": 3.5, "d": -0, "e": -0.0, "f": 1e2, "g": 1E-2, "h": 0.1, "i": 123456.789e-3})", true},
      {"[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]", true},
      {"[4.9406564584124654e-324, 1.7976931348623157e308, 2.2250738585072014e-308, 0.30000000000000004]", true},
      // strings: escapes, surrogate pairs, raw UTF-8 of every length, NUL by escape
      {R"(["\"\\\/\b\f\n\r\t", "\u00e9\u3042\uFFFF\ud83d\ude00", "\u0000x", "é日本語😀", ""])", true},
      // structure, white space, keys out of order
      {" \t\r\n{ \"b\" : [ ] , \"a\" : { } , \"c\" : [[], {}, true, false, null] } \n", true},
      {"true", true},
      {"\"x\"", true},
      {nested(kDepth), true},
      // nlohmann refuses these
      {"", false},
      {"  ", false},
      {"01", false},
      {"1.", false},
      {".5", false},
      {"+1", false},
      {"-", false},
      {"1e", false},
      {"1e+", false},
      {"-01", false},
      {"[1,]", false},
      {"{\"a\": 1,}", false},
      {"{\"a\"}", false},
      {"{\"a\" 1}", false},
      {"{1: 2}", false},
      {"[1 2]", false},
      {"1 2", false},
      {"tru", false},
      {"nul", false},
      {"True", false},
      {"[", false},
      {"{\"a\": [}", false},
      {"\"open", false},
      {"\"a\x01\"", false},
      {"\"tab\there\"", false},
      {R"("\q")", false},
      {R"("\u12")", false},
      {R"("\u12g4")", false},
      {R"("\ud800")", false},
      {R"("\udc00")", false},
      {R"("\ud800\u0041")", false},
      {R"("\ud800x")", false},
      {"\"\xc0\x80\"", false},          // an overlong form
      {"\"\xc3\"", false},              // cut short
      {"\"\xe3\x81\"", false},
      {"\"\xed\xa0\x80\"", false},      // a surrogate written out
      {"\"\xf4\x90\x80\x80\"", false},  // beyond U+10FFFF
      {"\"\xe0\x80\xaf\"", false},
      {"\"\xf0\x80\x80\xaf\"", false},
      {"\"\xff\"", false},
      {"\"\x80\"", false},
      {"1e400", false},                 // out of the range of double
      {"/* a comment */ 1", false},
      {std::string("[1]\0", 4), false},
      // nlohmann takes these, the reader leaves them to it
      {R"({"a": 1, "a": 2})", false},   // nlohmann keeps the last
      {"\xef\xbb\xbf{}", false},        // a byte order mark
      {nested(kDepth + 1), false},
      {"1e-400", false},
  };
  for (const Case& c : cases) {
    // A false row only says that the reader returns nothing, whether nlohmann refuses the text or
    // accepts it. The limit itself is allowed: 64 nested arrays are taken and 65 are left.
    EXPECT_EQ(rt::readJson(c.text, kDepth).has_value(), c.takes) << c.text;
    // For taken rows this compares the two trees; for the others it succeeds at once.
    EXPECT_TRUE(agrees(c.text));
  }
}

TEST(JsonReader, TypesNumbersAsNlohmann) {
  const std::optional<json> v = rt::readJson("[1, -1, 1.0, 18446744073709551616, -0.0]", kDepth);
  ASSERT_TRUE(v);
  EXPECT_TRUE((*v)[0].is_number_unsigned());
  // is_number_integer is true for unsigned values too, so the second check is needed to tell -1
  // from 1.
  EXPECT_TRUE((*v)[1].is_number_integer() && !(*v)[1].is_number_unsigned());
  EXPECT_TRUE((*v)[2].is_number_float());
  // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer can hold, so it becomes
  // a double.
  EXPECT_TRUE((*v)[3].is_number_float());
  // -0.0 == 0.0 is true in C++, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit((*v)[4].get<double>()));
}

// Library files broken at random places (bytes cut, doubled, replaced by ones that matter to JSON):
// whatever the reader takes, nlohmann reads to the same tree.
TEST(JsonReader, AgreesWithNlohmannOnMutatedLibraryFiles) {
  std::vector<std::string> texts;
  for (const fs::path& p : libraryFiles())
    if (fs::file_size(p) < 6000) texts.push_back(slurp(p));
  ASSERT_FALSE(texts.empty());
  const std::string bytes = "{}[]\":,\\ -+.0123456789eEu\x01\x7f\x80\xbf\xc3\xe3\xed\xf0\xf4\xff";
  // The fixed seed repeats the same mutations on every run, so the round number in a failure
  // message is enough to find the text again. Each statement below draws at most one number; two
  // draws among the arguments of one call could come in either order and break that.
  std::mt19937 rng(22);
  int taken = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string t = texts[rng() % texts.size()];
    // One to three edits. The loop also ends when an erase has emptied the text, since rng() %
    // t.size() would then divide by zero.
    for (int edits = 1 + int(rng() % 3); edits > 0 && !t.empty(); --edits) {
      const size_t at = rng() % t.size();
      switch (rng() % 4) {
        case 0: t.erase(at, 1 + rng() % 8); break;
        case 1: t.insert(at, 1, bytes[rng() % bytes.size()]); break;
        case 2: t[at] = bytes[rng() % bytes.size()]; break;
        // Doubles a stretch of 1 to 40 bytes in place. substr makes a copy first and stops at the
        // end of the text, as erase does above.
        default: t.insert(at, t.substr(at, 1 + rng() % 40)); break;
      }
    }
    if (rt::readJson(t, kDepth)) ++taken;
    ASSERT_TRUE(agrees(t)) << "round " << round;
  }
  // agrees also succeeds on declined texts, so without this count the test could pass with no tree
  // ever compared.
  EXPECT_GT(taken, 0) << "some mutations stay valid JSON";
}
