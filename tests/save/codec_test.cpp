// The stored format of values: what a flush writes into the table, and what a restart reads back.

#include <cmath>
#include <limits>

#include "save/SaveCodec.h"
#include "save_test_util.h"

namespace {

using namespace savetest;

// NaN is unequal even to itself, so a result that holds it needs isnan instead of EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The parentheses ask for n undefined elements. Braces would build a list of one element holding
// the number n.
SaveArray holes(size_t n) { return SaveArray(n); }

// One value in its successive forms. The flush itself may alter the live value, and a restart may
// change its kind: a plain 5 stays 5 while the game runs but is read back as the text "5".
struct RoundTrip {
  const char* key;
  SaveValue value;        // what the game puts into `data`
  const char* type;       // the stored type code
  const char* text;       // the stored value text
  SaveValue liveAfter;    // the live value after the flush
  SaveValue reloaded;     // what the next start reads
};

// In a list each element ends with a line feed; in a nested list each cell ends with a tab and
// each row with a line feed, so {{1, 2}, {}} becomes "1\t2\t\n\n". Typed vectors keep their
// element type on reload, while P, A and AA give texts, except that "true" and "false" become
// booleans. A row that is not a list, like the 7 in aa_rows, has no closing tab and reads back as
// an empty row. NaN is stored as empty text in an A list but as 0 in a number vector.
std::vector<RoundTrip> roundTrips() {
  SaveArray holed = holes(3);
  // Slot 0 stays undefined. It is stored as an empty line, and the flush turns the live element
  // into an empty text as well.
  holed[1] = 3;
  holed[2] = 2;
  SaveArray holedAfter{"", 3, 2};
  return {
      {"p_int", 5, "P", "5", 5, "5"},
      {"p_real", 2.5, "P", "2.5", 2.5, "2.5"},
      {"p_neg", -12, "P", "-12", -12, "-12"},
      {"p_text", "ミルテ堂", "P", "ミルテ堂", "ミルテ堂", "ミルテ堂"},
      {"p_text_true", "true", "P", "true", "true", true},
      {"p_bool", false, "P", "false", false, false},
      {"p_multiline", "a\nb\tc", "P", "a\nb\tc", "a\nb\tc", "a\nb\tc"},
      {"a_holes", holed, "A", "\n3\n2\n", holedAfter, SaveArray{"", "3", "2"}},
      {"a_mixed", SaveArray{true, nullptr, "x", 1.5, kNaN, "undefined"}, "A", "true\nnull\nx\n1.5\n\n\n",
       SaveArray{true, nullptr, "x", 1.5, "", ""}, SaveArray{true, "null", "x", "1.5", "", ""}},
      {"a_empty", SaveArray{}, "A", "", SaveArray{}, SaveArray{}},
      {"a_one_empty_text", SaveArray{""}, "A", "\n", SaveArray{""}, SaveArray{""}},
      {"aa_rows", SaveArray{SaveArray{1, "a"}, 7, SaveArray{}, VecInt{1, 2}}, "AA", "1\ta\t\n7\n\n1\t2\t\n",
       SaveArray{SaveArray{1, "a"}, 7, SaveArray{}, VecInt{1, 2}},
       SaveArray{SaveArray{"1", "a"}, SaveArray{}, SaveArray{}, SaveArray{"1", "2"}}},
      {"aa_cell_holes", SaveArray{SaveArray{SaveValue(), false}}, "AA", "\tfalse\t\n", SaveArray{SaveArray{"", false}},
       SaveArray{SaveArray{"", false}}},
      {"aa_deeper", SaveArray{SaveArray{SaveArray{1, 2}, "x"}}, "AA", "1,2\tx\t\n",
       SaveArray{SaveArray{SaveArray{1, 2}, "x"}}, SaveArray{SaveArray{"1,2", "x"}}},
      {"aa_vecvec", SaveArray{VecVecInt{{1, 2}, {3}}}, "AA", "1,2\t3\t\n", SaveArray{VecVecInt{{1, 2}, {3}}},
       SaveArray{SaveArray{"1,2", "3"}}},
      {"vi", VecInt{1, -2, 2147483647}, "VI", "1\n-2\n2147483647\n", VecInt{1, -2, 2147483647},
       VecInt{1, -2, 2147483647}},
      {"vi_empty", VecInt{}, "VI", "", VecInt{}, VecInt{}},
      {"vui", VecUint{0, 4294967295u}, "VUI", "0\n4294967295\n", VecUint{0, 4294967295u}, VecUint{0, 4294967295u}},
      {"vn", VecNumber{0.5, kNaN, -3}, "VN", "0.5\n0\n-3\n", VecNumber{0.5, 0, -3}, VecNumber{0.5, 0, -3}},
      {"vb", VecBool{true, false}, "VB", "true\nfalse\n", VecBool{true, false}, VecBool{true, false}},
      {"vs", VecText{"a", std::nullopt, "undefined"}, "VS", "a\nnull\n\n", VecText{"a", std::nullopt, ""},
       VecText{"a", std::nullopt, ""}},
      {"vvi", VecVecInt{{1, 2}, {}}, "VVI", "1\t2\t\n\n", VecVecInt{{1, 2}, {}}, VecVecInt{{1, 2}, {}}},
      {"vvui", VecVecUint{{3}}, "VVUI", "3\t\n", VecVecUint{{3}}, VecVecUint{{3}}},
      {"vvn", VecVecNumber{{1.5, kNaN}}, "VVN", "1.5\t0\t\n", VecVecNumber{{1.5, 0}}, VecVecNumber{{1.5, 0}}},
      {"vvb", VecVecBool{{true}, {false, true}}, "VVB", "true\t\nfalse\ttrue\t\n", VecVecBool{{true}, {false, true}},
       VecVecBool{{true}, {false, true}}},
      {"vvs", VecVecText{{"a", std::nullopt}}, "VVS", "a\tnull\t\n", VecVecText{{"a", std::nullopt}},
       VecVecText{{"a", std::nullopt}}},
  };
}

using CodecStore = StoreFixture;

TEST_F(CodecStore, EveryTypeCodeIsStoredAndReadBackInItsFormat) {
  auto cases = roundTrips();
  {
    // The store lives just for this block, so the second start further down has to take its values
    // from the file.
    auto store = start();
    for (auto& c : cases) store->data[c.key] = c.value;
    ASSERT_TRUE(store->flush());
    // Compared with liveAfter and not with the value put in, because the flush replaces holes and
    // NaN in the live data.
    for (auto& c : cases) EXPECT_EQ(store->data[c.key], c.liveAfter) << c.key;
  }
  // Looks at the stored rows themselves, so an error made alike in writing and reading can't
  // cancel itself out.
  auto table = readTable(live());
  ASSERT_EQ(table.size(), cases.size());
  for (auto& c : cases) {
    EXPECT_EQ(table[c.key].type, c.type) << c.key;
    EXPECT_EQ(table[c.key].value, c.text) << c.key;
  }
  auto again = start();
  ASSERT_EQ(again->data.size(), cases.size());
  for (auto& c : cases) EXPECT_EQ(again->data[c.key], c.reloaded) << c.key;
  EXPECT_TRUE(panel.notices.empty());
}

struct Decode {
  const char* type;
  // No value stands for a stored NULL, which is not the same as empty text: under P it reads as
  // null, under A as an empty list.
  std::optional<std::string> text;
  SaveValue expected;
};

// Integers drop their fraction and wrap at 32 bits: 4294967297 is 2^32 + 1 and reads as 1, and -1
// as unsigned reads as 4294967295. Text that is no number gives 0. For booleans "false", "null",
// "undefined" and empty text are false, while other text such as "x" is true. In nested lists the
// piece after a row's last tab is dropped, so "a\tb" keeps "a" alone.
TEST(SaveCodec, ReadsStoredTextsAsTheGameWroteThem) {
  const std::vector<Decode> cases = {
      {"P", std::nullopt, nullptr},
      {"P", "false", false},
      {"P", "5", "5"},
      {"A", std::nullopt, SaveArray{}},
      {"A", "a\r\nb\r\nc\n", SaveArray{"a", "b\r", "c"}},  // only the first CR LF is read as LF
      {"A", "no line end", SaveArray{}},                    // the piece after the last LF is dropped
      {"A", "x\ntrue\n", SaveArray{"x", true}},
      {"AA", "a\tb\nc\n", SaveArray{SaveArray{"a"}, SaveArray{}}},
      {"VI", "3.7\nabc\n\n4294967297\n-1\n", VecInt{3, 0, 0, 1, -1}},
      {"VUI", "-1\n", VecUint{4294967295u}},
      {"VB", "true\nfalse\nnull\nundefined\n\nx\n", VecBool{true, false, false, false, false, true}},
      {"VS", "null\nundefined\nz\n", VecText{std::nullopt, std::nullopt, "z"}},
      {"VN", "", VecNumber{}},
      {"VVB", "x\t\tfalse\t\n", VecVecBool{{true, false, false}}},
      {"ZZ", "kept", "kept"},  // a code outside the table reads as a plain value
  };
  for (const auto& c : cases) EXPECT_EQ(decodeValue(c.type, c.text), c.expected) << c.type << " " << c.text.value_or("NULL");

  // Kept out of the table because NaN would fail the equality check there. Unlike the integer
  // vectors, a number vector reads "abc" as NaN; blanks around a number are ignored.
  SaveValue vn = decodeValue("VN", "abc\n 2 \n");
  ASSERT_EQ(vn.as<VecNumber>()->size(), 2u);
  EXPECT_TRUE(std::isnan((*vn.as<VecNumber>())[0]));
  EXPECT_EQ((*vn.as<VecNumber>())[1], 2);
}

// `last` is the value the store knew before and `live` is the one the game holds now; `changed`
// tells whether the pair counts as different.
struct Change {
  SaveValue last, live;
  bool changed;
};

// Loose comparison lets a reloaded "5" match a live 5, so the same number isn't taken for a
// change. Both sides are compared as numbers, unless both are texts: true equals "1", but "true"
// is NaN and differs from true. Inside lists the kind counts as well, so {"3"} against {3} is a
// change, as is VecInt{1} against VecUint{1}. A NaN on both sides still counts as changed.
TEST(SaveCodec, ChangeTestComparesPlainValuesLooselyAndContainersExactly) {
  const std::vector<Change> cases = {
      {"5", 5, false},      {" 5 ", 5, false},      {"", 0, false},       {"abc", 0, true},
      {true, 1, false},     {true, "1", false},     {true, "true", true}, {false, "", false},
      {"a", "a", false},    {"a", "b", true},       {1, 1.0, false},      {kNaN, kNaN, true},
      {"5", SaveArray{"5"}, true},
      {SaveArray{"3"}, SaveArray{3}, true},
      {SaveArray{3}, SaveArray{3.0}, false},
      {SaveArray{}, VecInt{}, true},
      {VecInt{1}, VecUint{1}, true},
      {VecInt{1, 2}, VecInt{1, 2}, false},
      {SaveArray{SaveArray{"a"}}, SaveArray{SaveArray{"a"}}, false},
      {SaveArray{SaveArray{"a"}}, SaveArray{SaveArray{"a", "b"}}, true},
      // Arrays element by element: numbers by value (NaN equals nothing), kinds exactly.
      {SaveArray{1, 2, 3}, SaveArray{1, 2, 4}, true},
      {SaveArray{1, 2}, SaveArray{1, 2, 3}, true},
      {SaveArray{1, kNaN}, SaveArray{1, kNaN}, true},
      {SaveArray{0.0, 7}, SaveArray{-0.0, 7}, false},
      {SaveArray{1, "2"}, SaveArray{1, 2}, true},
      {SaveArray{1, true}, SaveArray{1, 1}, true},
      {SaveArray{1, "a", SaveArray{2}, nullptr}, SaveArray{1, "a", SaveArray{2}, nullptr}, false},
      {SaveArray{1, "a", SaveArray{2}}, SaveArray{1, "a", SaveArray{3}}, true},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(isChanged(cases[i].last, cases[i].live), cases[i].changed) << "case " << i;
}

// Plain digits are used up to 1e20 and down to 0.000001; 1e21 and 1e-7 switch to exponent form.
TEST(SaveValue, ConvertsAsTheRuntimeDoes) {
  const std::vector<std::pair<double, const char*>> texts = {
      {5, "5"},           {2.5, "2.5"},       {-0.5, "-0.5"},          {0, "0"},
      {1e21, "1e+21"},    {1e20, "100000000000000000000"},             {1e-7, "1e-7"},
      {0.000001, "0.000001"}, {123456789012, "123456789012"},          {1.5e300, "1.5e+300"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
  };
  for (const auto& [n, t] : texts) EXPECT_EQ(numberToText(n), t);
  EXPECT_EQ(numberToText(kNaN), "NaN");

  // The second literal is split on purpose: written in one piece, the 7 would be taken as a
  // further digit of the hex escape before it.
  const std::vector<std::pair<const char*, double>> numbers = {
      {" 5 ", 5}, {"\xE3\x80\x80" "7\t", 7}, {"", 0}, {"0x1F", 31}, {"1e3", 1000}, {".5", 0.5},
      {"5.", 5},  {"-2.25", -2.25},         {"+3", 3}, {"-Infinity", -std::numeric_limits<double>::infinity()},
  };
  for (const auto& [t, n] : numbers) EXPECT_EQ(textToNumber(t), n) << t;
  // The whole text has to be a number, so a valid start as in "5 5" or "1,5" is not enough. "inf"
  // and "nan", which strtod would accept, are refused too; infinity must be spelled "Infinity".
  for (const char* bad : {"abc", "1e", "5 5", "0x", "inf", "nan", "1,5"}) EXPECT_TRUE(std::isnan(textToNumber(bad))) << bad;

  // Cuts toward zero: -5.9 gives -5, where rounding down would give -6.
  EXPECT_EQ(SaveValue("5.9").toInt(), 5);
  EXPECT_EQ(SaveValue("-5.9").toInt(), -5);
  EXPECT_EQ(SaveValue("abc").toInt(), 0);
  // Undefined and null both leave an empty part between the commas, whereas a flushed A list
  // writes null as the word "null".
  EXPECT_EQ(SaveValue(SaveArray{1, SaveValue(), nullptr, "a"}).toText(), "1,,,a");
  EXPECT_FALSE(SaveValue("").toBool());
  // A text's truth depends on whether it is empty, not on the number it spells.
  EXPECT_TRUE(SaveValue("0").toBool());
}

}  // namespace
