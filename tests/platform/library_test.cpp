#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "platform/library/class_registry.h"
#include "platform/text/text_field.h"
#include "support/runtime_fixture.h"

using testing_support::RuntimeTest;

class LibraryLoad : public RuntimeTest {
 protected:
  testing_support::CapturedLog log;
  std::string loadBad(const std::string& json) {
    EXPECT_FALSE(lib().loadText(json, "bad.json"));
    return lib().errors().empty() ? "" : lib().errors().back();
  }
};

TEST_F(LibraryLoad, EachFaultNamesItsFileSymbolAndField) {
  struct Case {
    const char* json;
    std::vector<std::string> mustContain;
  } cases[] = {
      {"{ not json", {"bad.json", "not valid JSON"}},
      // A number beyond the range of double is refused like a syntax error.
      {R"({"symbols": {"B": {"kind": "bitmap", "width": 8, "height": 81e308}}})", {"bad.json", "not valid JSON"}},
      {R"({"symbols": {"A": {"kind": "blob"}}})", {"bad.json", "\"A\"", "kind", "clip, shape"}},
      {R"({"symbols": {"A": {"kind": "shape", "items": [{"rect": [0, 0, 10], "fill": "#fff"}]}}})",
       {"\"A\"", "items[0].rect"}},
      {R"({"symbols": {"A": {"kind": "shape", "items": [{"circle": [0, 0, 4], "fill": "red"}]}}})",
       {"\"A\"", "items[0].fill", "#rrggbb"}},
      {R"({"symbols": {"C": {"kind": "clip", "frames": 3, "labels": {"X": 9}}}})", {"\"C\"", "labels.X", "1 to 3"}},
      {R"({"symbols": {"C": {"kind": "clip", "frames": 4, "layers": [{"keys": [{"frame": 3}, {"frame": 2}]}]}}})",
       {"\"C\"", "layers[0].keys[1].frame", "rising"}},
      {R"({"symbols": {"C": {"kind": "clip", "frames": 2, "scripts": {"2": [["jump", 1]]}}}})",
       {"\"C\"", "scripts.2[0]", "unknown command"}},
      {R"({"symbols": {"C": {"kind": "clip", "children": [{"symbol": "X", "shape": []}]}}})",
       {"\"C\"", "layers[0].keys[0].place[0]", "exactly one of"}},
      {R"({"symbols": {"B": {"kind": "bitmap", "width": 0, "height": 4}}})", {"\"B\"", "width", "at least 1"}},
      {R"({"symbols": {"S": {"kind": "sound"}}})", {"\"S\"", "synth"}},
  };
  for (auto& c : cases) {
    std::string err = loadBad(c.json);
    for (auto& part : c.mustContain) EXPECT_NE(err.find(part), std::string::npos) << "'" << part << "' not in: " << err;
  }
}

TEST_F(LibraryLoad, AFaultySymbolIsSkippedAndTheRestLoads) {
  loadBad(R"({"symbols": {"Good": {"kind": "shape", "items": [{"rect": [0, 0, 4, 4], "fill": "#000000"}]},
                          "Bad": {"kind": "shape", "items": [{"rect": [0, 0, 4, 4]}]}}})");
  EXPECT_TRUE(lib().has("Good"));
  EXPECT_FALSE(lib().has("Bad"));
}

TEST_F(LibraryLoad, MissingNamesGiveVisiblePlaceholdersAndAreRecorded) {
  auto mc = lib().createClip("NoSuchClip");
  ASSERT_TRUE(mc);
  EXPECT_GT(mc->width(), 0) << "the placeholder shows";
  auto bd = lib().bitmapData("NoSuchBitmap");
  ASSERT_TRUE(bd);
  EXPECT_EQ(lib().missing().count("NoSuchClip"), 1u);
  EXPECT_EQ(lib().missing().count("NoSuchBitmap"), 1u);
}

TEST_F(LibraryLoad, SymbolsOfEveryKindInstantiateWithTheirPlacement) {
  load(R"({"symbols": {
    "Sq": {"kind": "shape", "items": [{"rect": [0, 0, 10, 10], "fill": "#ff0000"}]},
    "Label": {"kind": "text", "text": "こんにちは", "width": 200, "height": 40, "size": 24},
    "Pic": {"kind": "bitmap", "width": 8, "height": 6, "items": [{"rect": [0, 0, 8, 6], "fill": "#00ff00"}]},
    "Group": {"kind": "clip", "children": [
      {"symbol": "Sq", "name": "sq", "x": 5, "y": 6, "scale": 2, "rotation": 45, "alpha": 0.5},
      {"symbol": "Label", "name": "txt"}, {"bitmap": "Pic", "name": "pic", "visible": false}]}
  }})");
  auto g = lib().createClip("Group");
  auto sq = g->child<rt::Shape>("sq");
  ASSERT_TRUE(sq);
  EXPECT_EQ(sq->x, 5);
  EXPECT_EQ(sq->scaleY, 2);
  EXPECT_EQ(sq->rotation, 45);
  EXPECT_EQ(sq->alpha, 0.5);
  auto txt = g->child<rt::TextField>("txt");
  ASSERT_TRUE(txt);
  EXPECT_EQ(txt->text(), "こんにちは");
  auto pic = g->child<rt::Bitmap>("pic");
  ASSERT_TRUE(pic && pic->bitmapData);
  EXPECT_FALSE(pic->visible);
  EXPECT_EQ(pic->bitmapData->getPixel(3, 3), 0x00ff00u);
  EXPECT_EQ(lib().bitmapData("Pic"), pic->bitmapData) << "one buffer shared by every user";
}

namespace {
class Linked : public rt::MovieClip {
 public:
  explicit Linked(std::string_view symbol = "LinkedArt") : MovieClip(symbol) {
    madeFrom = std::string(symbol);
    sawChild = getChildByName("inside") != nullptr;
  }
  std::string madeFrom;
  bool sawChild = false;
};
RT_REGISTER_CLASS("test.Linked", Linked);
}  // namespace

TEST_F(LibraryLoad, ClassLinksBuildRegisteredClassesAndUnknownNamesFallBack) {
  load(R"({"symbols": {
    "LinkedArt": {"kind": "clip", "class": "test.Linked", "children": [{"shape": [{"circle": [0,0,3], "fill": "#000000"}], "name": "inside"}]},
    "Holder": {"kind": "clip", "children": [{"symbol": "LinkedArt", "name": "a"}]},
    "Orphan": {"kind": "clip", "class": "test.NotThere"}
  }})");
  auto h = lib().createClip("Holder");
  auto a = h->child<Linked>("a");
  ASSERT_TRUE(a) << "the instance is the linked class";
  EXPECT_EQ(a->madeFrom, "LinkedArt");
  EXPECT_TRUE(a->sawChild) << "frame-1 children exist in the constructor body";
  EXPECT_TRUE(rt::ClassRegistry::instance().create("test.Linked"));
  EXPECT_FALSE(rt::ClassRegistry::instance().create("src.stage.hako.HAKO_NONE"));
  EXPECT_TRUE(lib().createClip("Orphan")) << "an unregistered class falls back to a plain clip";
}

TEST(ShippedAssets, LoadWithoutFaults) {
  rt::RuntimeOptions o;
  o.assetDir = std::string(MIRTE_SOURCE_DIR) + "/assets";
  rt::Runtime r(o);
  for (auto& e : r.library().errors()) ADD_FAILURE() << e;
  EXPECT_EQ(r.frameRate(), 24);
}
