/*
 * Loads symbol libraries written as JSON and checks both ends of the path: the error lines and
 * structured faults that a refused text leaves, and the display objects that an accepted one
 * builds. The fixture holds one library per test, and it gathers symbols, errors and faults over
 * successive loads, so a test that loads more than once compares against a count taken earlier or
 * looks at the last entry. A load that returns false has not necessarily been dropped as a whole:
 * sound symbols of the same text stay usable. Some faults come up only when a symbol is first used
 * or preloaded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "platform/display/raster_cache.h"
#include "platform/library/class_registry.h"
#include "platform/text/text_field.h"
#include "support/runtime_fixture.h"
#include "support/temp_dir.h"

using testing_support::RuntimeTest;

// Adds one helper to the runtime fixture for texts that must be refused. Tests of accepted texts
// use load() from the base, and both work on the same library.
class LibraryLoad : public RuntimeTest {
 protected:
  // As a member it exists before SetUp and until the fixture is destroyed, so it spans every load
  // of a test body.
  testing_support::CapturedLog log;
  // Every error line of the load, one a line.
  std::string loadBad(const std::string& json) {
    // errors() keeps growing from load to load, so the count taken here marks where this load's
    // own lines begin.
    const size_t before = lib().errors().size();
    // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot stand in a function that returns a string. The label "bad.json" is the file name the
    // messages must then carry.
    EXPECT_FALSE(lib().loadText(json, "bad.json"));
    std::string all;
    for (size_t i = before; i < lib().errors().size(); ++i) all += lib().errors()[i] + "\n";
    return all;
  }
};

// Each row pairs a faulty text with fragments that must turn up in its messages. Paths count list
// entries from 0 but keep frame numbers as written: "scripts.2[0]" is the first command of frame
// 2. The short form "children" is reported as the place list of layers[0].keys[0]. The limits are
// really crossed: 81e308 is past the largest double, about 1.8e308, and the 100 brackets go beyond
// the 64 levels named in the message.
TEST_F(LibraryLoad, EachFaultNamesItsFileSymbolAndField) {
  struct Case {
    std::string json;
    // Each fragment is looked for on its own and in no set order, so the wording between them may
    // change without breaking the row.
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
      {R"({"symbols": {"C": {"kind": "clip", "scripts": {"1": [["set", "a", "currentFrame", 2]]}}}})",
       {"\"C\"", "scripts.1[0]", "a property among x y alpha visible scaleX scaleY rotation"}},
      {R"({"symbols": {"C": {"kind": "clip", "scripts": {"1": [["set", "a", "visible", 1]]}}}})",
       {"\"C\"", "scripts.1[0]", "wrong type"}},
      {R"({"symbols": {"C": {"kind": "clip", "scripts": {"1": [["gotoAndPlay", 0]]}}}})",
       {"\"C\"", "scripts.1[0]", "frame number from 1 or a label"}},
      {R"({"symbols": {"C": {"kind": "clip", "children": [{"symbol": "X", "shape": []}]}}})",
       {"\"C\"", "layers[0].keys[0].place[0]", "exactly one of"}},
      {R"({"symbols": {"B": {"kind": "bitmap", "width": 0, "height": 4}}})", {"\"B\"", "width", "at least 1"}},
      // A shape far off any stage left cairo's colour source behind at every draw.
      {R"({"symbols": {"A": {"kind": "shape", "items": [{"circle": [1.8e93, 0, 3], "fill": "#f2ebde"}]}}})",
       {"\"A\"", "items[0].circle", "beyond"}},
      {R"({"symbols": {"S": {"kind": "sound"}}})", {"\"S\"", "synth"}},
      // Forms the parser must refuse rather than throw on or recurse into without end.
      {R"({"symbols": {"K": {"kind": []}}})", {"\"K\"", "kind"}},
      {R"({"symbols": {"C": {"kind": "clip", "children": [{"text": 0}]}}})", {"\"C\"", "place[0].text", "must be an object"}},
      {R"({"templates": {"T": {"params": {"w": 1}, "symbol": {"kind": "shape", "items": [{"rect": [0, 0, "=.", 1]}]}}},
          "symbols": {"S": {"template": "T"}}})",
       {"\"T\"", "\".\" is not a number"}},
      {"{\"symbols\": " + std::string(100, '[') + std::string(100, ']') + "}", {"bad.json", "nested deeper than 64 levels"}},
      {R"({"templates": {"T": {"params": {"w": 1}, "symbol": {"kind": "shape", "items": [{"rect": [0, 0, "=)" +
           std::string(100, '(') + "1" + std::string(100, ')') + R"(", 1]}]}}}, "symbols": {"S": {"template": "T"}}})",
       {"\"T\"", "nested too deeply"}},
      // A clip among its own children would be built without end.
      {R"({"symbols": {"T": {"kind": "clip", "children": [{"name": "groove", "shape": []}, {"symbol": "T"}]}}})",
       {"\"T\"", "places itself"}},
      {R"({"symbols": {"B": {"kind": "bitmap", "width": 4, "height": 4, "items": [{"text": "a", "align": "middle"}]}}})",
       {"\"B\"", "items[0].align", "left, center or right"}},
      {R"({"symbols": {"T": {"kind": "text", "autoSize": "both"}}})", {"\"T\"", "autoSize", "none, left, center or right"}},
  };
  // All rows run against one library. Because loadBad cuts off the earlier lines, a message from a
  // previous row cannot satisfy a later one, though several rows reuse the symbol names A, B, C
  // and T.
  for (auto& c : cases) {
    std::string err = loadBad(c.json);
    // The whole error text goes into the failure message, so a changed wording can be read
    // straight from the test output.
    for (auto& part : c.mustContain) EXPECT_NE(err.find(part), std::string::npos) << "'" << part << "' not in: " << err;
  }
}

TEST_F(LibraryLoad, AFaultySymbolIsSkippedAndTheRestLoads) {
  // The item of Bad differs from that of Good only in having no fill. loadBad also expects the
  // load to return false, so false here means that something was refused, not that nothing was
  // loaded.
  loadBad(R"({"symbols": {"Good": {"kind": "shape", "items": [{"rect": [0, 0, 4, 4], "fill": "#000000"}]},
                          "Bad": {"kind": "shape", "items": [{"rect": [0, 0, 4, 4]}]}}})");
  EXPECT_TRUE(lib().has("Good"));
  EXPECT_FALSE(lib().has("Bad"));
}

TEST_F(LibraryLoad, AClipLoopAcrossFilesIsRefusedWhereItCloses) {
  // A names B before any text has defined it, which is allowed: a reference is not resolved at
  // load, so files can come in either order.
  load(R"({"symbols": {"A": {"kind": "clip", "children": [{"name": "b", "symbol": "B"}]}}})");
  // This text supplies the missing B and so closes the loop A, B, A. The fault belongs to the file
  // that closes it, and A, accepted earlier, stays in the library.
  EXPECT_FALSE(lib().loadText(R"({"symbols": {"B": {"kind": "clip", "children": [{"name": "a", "symbol": "A"}]}}})",
                              "second.json"));
  EXPECT_NE(lib().errors().back().find("second.json"), std::string::npos) << lib().errors().back();
  EXPECT_FALSE(lib().has("B"));
  // Creating A is the real proof: had B been taken in, each A would build a B and each B another A
  // without end.
  auto a = lib().createClip("A");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->getChildByName("b"));  // the placeholder of the refused clip
}

// Loaded again under the same label, the file's earlier clips are checked with its new ones: a loop
// the second text closes refuses every clip of that label on it, in name order.
TEST_F(LibraryLoad, AClipLoopClosedUnderTheSameLabelRefusesAllItsClips) {
  // At this point B only points at a C that does not exist yet, so the first text is accepted.
  ASSERT_TRUE(lib().loadText(R"({"symbols": {"B": {"kind": "clip", "children": [{"name": "c", "symbol": "C"}]}}})",
                             "same.json"));
  const size_t before = lib().errors().size();
  // C points back to B, which makes the loop B, C, B. D points at C, but nothing points back to D.
  EXPECT_FALSE(lib().loadText(
      R"({"symbols": {"C": {"kind": "clip", "children": [{"name": "b", "symbol": "B"}]},
                      "D": {"kind": "clip", "children": [{"name": "c", "symbol": "C"}]}}})",
      "same.json"));
  // Two new errors and no third: one each for B and C, none for D. An ASSERT, because the lines
  // below index into errors() from this count.
  ASSERT_EQ(lib().errors().size(), before + 2);
  EXPECT_NE(lib().errors()[before].find("symbol \"B\": places itself"), std::string::npos) << lib().errors()[before];
  EXPECT_NE(lib().errors()[before + 1].find("symbol \"C\": places itself"), std::string::npos)
      << lib().errors()[before + 1];
  EXPECT_FALSE(lib().has("B"));
  EXPECT_FALSE(lib().has("C"));
  EXPECT_TRUE(lib().has("D")) << "it reaches the loop but is not on it";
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
  // Group places the three other symbols by name, in both forms: "symbol" for any kind, and
  // "bitmap" for a bitmap symbol that comes wrapped in a display object.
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
  // The JSON gives the single key "scale": 2, so finding 2 in scaleY shows that it is spread to
  // the separate axes.
  EXPECT_EQ(sq->scaleY, 2);
  EXPECT_EQ(sq->rotation, 45);
  EXPECT_EQ(sq->alpha, 0.5);
  auto txt = g->child<rt::TextField>("txt");
  ASSERT_TRUE(txt);
  EXPECT_EQ(txt->text(), "こんにちは");
  auto pic = g->child<rt::Bitmap>("pic");
  // Both the cast child and its buffer are checked before the lines below dereference them.
  ASSERT_TRUE(pic && pic->bitmapData);
  EXPECT_FALSE(pic->visible);
  // getPixel leaves out the alpha, so the opaque green of the fill reads as 0x00ff00.
  EXPECT_EQ(pic->bitmapData->getPixel(3, 3), 0x00ff00u);
  // Compares pointers, not pixels: asking the library for Pic gives the very buffer the placed
  // bitmap holds, so painting into one would show in the other.
  EXPECT_EQ(lib().bitmapData("Pic"), pic->bitmapData) << "one buffer shared by every user";
}

// Follows two instances of one shape through three stages: equal stamps after creation, one cached
// raster while both are drawn, and separate drawings once one of them is changed.
TEST_F(LibraryLoad, InstancesOfAShapeShareOneDrawingCopyOnWriteAndOneRaster) {
  load(R"({"symbols": {"Lid": {"kind": "shape", "items": [
    {"path": "M 0 0 L 40 0 Q 50 20 40 40 L 0 40 Z", "fill": "#834e00", "stroke": "#2b2e36", "width": 3}]}}})");
  auto a = std::dynamic_pointer_cast<rt::Shape>(lib().create("Lid"));
  auto b = std::dynamic_pointer_cast<rt::Shape>(lib().create("Lid"));
  ASSERT_TRUE(a && b);
  // The stamp stands for the content of a drawing: equal stamps let the instances share, and a
  // change to one of them must give it a new stamp, as checked further down.
  EXPECT_EQ(a->graphics.stamp(), b->graphics.stamp()) << "one drawing, made at load";
  a->x = 10;
  b->x = 110;  // the same sub-pixel offset: the same raster
  stage().addChild(a);
  // Emptied first, so that the byte count read below comes from this shape alone and not from what
  // earlier drawing left in the cache.
  rt::clearRasterCache();
  auto shot = rt::BitmapData::create(640, 1120, false, 0);
  shot->draw(stage());
  // The size with one instance drawn is the yardstick: a raster of its own for the second instance
  // would push the count above it.
  const size_t one = rt::rasterCacheBytes();
  EXPECT_GT(one, 0u);
  stage().addChild(b);
  shot->draw(stage());
  EXPECT_EQ(rt::rasterCacheBytes(), one) << "the second instance draws from the first one's raster";
  // Both points lie 20 pixels into their instance: 30 - 10 and 130 - 110. Equal colours show that
  // the shared raster lands at the right place for each.
  EXPECT_EQ(shot->getPixel(30, 20), shot->getPixel(130, 20));
  // Held by value, so the later drawing on b cannot alter the figure that a is compared with.
  const rt::Rect before = a->graphics.bounds();
  // The first drawing command on b must detach it from the shared drawing. Otherwise the 200 wide
  // rectangle would widen a, and every other Lid, as well.
  b->graphics.beginFill(0x000000);
  b->graphics.drawRect(0, 0, 200, 200);
  EXPECT_NE(a->graphics.stamp(), b->graphics.stamp());
  EXPECT_EQ(a->graphics.bounds().width, before.width) << "drawing on one instance leaves the others alone";
  EXPECT_GT(b->graphics.bounds().width, before.width);
}

TEST_F(LibraryLoad, AClipRefusedAsDefinedTwiceLeavesTheFirstOnesInlineArtAlone) {
  // Inline art becomes a symbol named after the clip, layer and child that hold it, as
  // RepeatedInlineDefinitionsShareOneSymbol shows. A second C with a child of the same name could
  // therefore overwrite the first one's art even though the clip itself is refused.
  load(R"({"symbols": {"C": {"kind": "clip", "children": [{"name": "lid", "shape": [{"rect": [0, 0, 10, 10], "fill": "#000000"}]}]}}})");
  EXPECT_NE(loadBad(R"({"symbols": {"C": {"kind": "clip", "children": [{"name": "lid", "shape": [{"rect": [0, 0, 20, 20], "fill": "#000000"}]}]}}})")
                .find("defined twice"),
            std::string::npos);
  // A width of 10 is the first definition; 20 would mean that the refused one had replaced it.
  EXPECT_EQ(lib().createClip("C")->child<rt::Shape>("lid")->width(), 10);
}

namespace {
// A clip class that notes, while it is being built, which symbol it was made from and whether its
// child was already there.
class Linked : public rt::MovieClip {
 public:
  // The default symbol allows construction without an argument. The base is built first, from the
  // symbol, so the body runs on a clip that can already be asked for its children.
  explicit Linked(std::string_view symbol = "LinkedArt") : MovieClip(symbol) {
    madeFrom = std::string(symbol);
    // Must be read here and not later: the point is that subclass constructors can look up the
    // children of frame 1.
    sawChild = getChildByName("inside") != nullptr;
  }
  std::string madeFrom;
  // The initializer runs before the constructor body, so it does not undo the value set there.
  bool sawChild = false;
};
// The string has to equal the "class" value in the JSON, since that text is the only tie between a
// symbol and its C++ type.
RT_REGISTER_CLASS("test.Linked", Linked);
}  // namespace

// The class has to be found in two ways: through a symbol placed inside another clip, and by
// asking the registry directly. An unknown class gives null from the registry, but still a clip
// from the library.
TEST_F(LibraryLoad, ClassLinksBuildRegisteredClassesAndUnknownNamesFallBack) {
  load(R"({"symbols": {
    "LinkedArt": {"kind": "clip", "class": "test.Linked", "children": [{"shape": [{"circle": [0,0,3], "fill": "#000000"}], "name": "inside"}]},
    "Holder": {"kind": "clip", "children": [{"symbol": "LinkedArt", "name": "a"}]},
    "Orphan": {"kind": "clip", "class": "test.NotThere"}
  }})");
  auto h = lib().createClip("Holder");
  // child<Linked> finds the object only if it really is a Linked, so a plain clip with the right
  // art would fail the next line.
  auto a = h->child<Linked>("a");
  ASSERT_TRUE(a) << "the instance is the linked class";
  // The constructor is handed the name of the symbol that is being placed.
  EXPECT_EQ(a->madeFrom, "LinkedArt");
  EXPECT_TRUE(a->sawChild) << "frame-1 children exist in the constructor body";
  EXPECT_TRUE(rt::ClassRegistry::instance().create("test.Linked"));
  EXPECT_FALSE(rt::ClassRegistry::instance().create("src.stage.hako.HAKO_NONE"));
  EXPECT_TRUE(lib().createClip("Orphan")) << "an unregistered class falls back to a plain clip";
}

// A fault deep inside inline definitions names the outer symbol and the whole way down to the field.
TEST_F(LibraryLoad, FaultsInsideInlineDefinitionsNameTheWholeFieldPath) {
  // Unlike the fragments of EachFaultNamesItsFileSymbolAndField, field and text are compared
  // whole. The path goes on through each inline "clip" with layers and keys of its own, and an
  // empty label name leaves it ending in "labels.".
  const struct {
    std::string json, field, text;
  } cases[] = {
      {R"({"symbols": {"C": {"kind": "clip", "children": [{"name": "a", "clip": {"layers": [{"keys": [{"frame": 1, "place": [
          {"symbol": "X"}, {"shape": [{"rect": [0, 0, 4, 4], "fill": 255, "stroke": "#12"}]}]}]}]}}]}}})",
       "layers[0].keys[0].place[0].clip.layers[0].keys[0].place[1].shape.items[0].stroke", "must be a colour \"#rrggbb\""},
      {R"({"symbols": {"C": {"kind": "clip", "children": [{"clip": {"children": [{"text": {"text": "a", "size": 0}}]}}]}}})",
       "layers[0].keys[0].place[0].clip.layers[0].keys[0].place[0].text.size", "must be at least 1"},
      {R"({"symbols": {"C": {"kind": "clip", "children": [{"clip": {"frames": 2, "labels": {"": 3}}}]}}})",
       "layers[0].keys[0].place[0].clip.labels.", "must be a frame from 1 to 2"},
      {R"({"symbols": {"C": {"kind": "clip", "children": [{"clip": {"scripts": {"1": ["stop", ["show", 4]]}}}]}}})",
       "layers[0].keys[0].place[0].clip.scripts.1[1]", "show takes a name"},
      {R"({"symbols": {"C": {"kind": "clip", "children": [{"clip": {"scripts": {"1": ["gotoAndPlay", 0]}}}]}}})",
       "layers[0].keys[0].place[0].clip.scripts.1[0]", "gotoAndPlay needs a frame number from 1 or a label"},
      {R"({"symbols": {"C": {"kind": "clip", "children": [{"clip": {"children": 3}}]}}})",
       "layers[0].keys[0].place[0].clip.layers[0].keys[0].place", "must be an array of placements"},
      {R"({"symbols": {"C": {"kind": "clip", "children": [{"shape": [{"line": [0, 0, 1, 1]}], "tint": {"redOffset": "x"}}]}}})",
       "layers[0].keys[0].place[0].tint.redOffset", "must be a number"},
  };
  for (const auto& c : cases) {
    loadBad(c.json);
    ASSERT_FALSE(lib().faults().empty()) << c.json;
    // Takes the last fault, since faults() also keeps those of the earlier cases.
    const rt::LibraryFault& f = lib().faults().back();
    // Joining the three parts lets one comparison show them all on failure. The symbol must be the
    // outer C, not a name derived for the inline clip.
    EXPECT_EQ(f.symbol + " | " + f.field + " | " + f.text, "C | " + c.field + " | " + c.text) << c.json;
  }
}

// Keyframes that repeat an inline clip or text field share its symbol (the form's own "kind" and a text
// field's x and y aside); one defined otherwise is a symbol of its own.
TEST_F(LibraryLoad, RepeatedInlineDefinitionsShareOneSymbol) {
  // Frames 1 and 2 differ only in the explicit "kind" and in the text's x and y, so they share
  // C/a/lid and C/a/tag. Frame 3 changes a child and a size, which gives lid~2 and tag~2. Frame 4
  // puts a shape under the name lid, which gives lid~3: the number counts the different
  // definitions of one child name, whatever their kind.
  load(R"({"symbols": {"C": {"kind": "clip", "frames": 4, "layers": [{"name": "a", "keys": [
    {"frame": 1, "place": [{"name": "lid", "clip": {"children": [{"symbol": "X"}]}}, {"name": "tag", "text": {"text": "a", "y": 2}}]},
    {"frame": 2, "place": [{"name": "lid", "clip": {"kind": "clip", "children": [{"symbol": "X"}]}}, {"name": "tag", "text": {"text": "a", "x": 5, "y": 9}}]},
    {"frame": 3, "place": [{"name": "lid", "clip": {"children": [{"symbol": "Y"}]}}, {"name": "tag", "text": {"text": "a", "size": 20}}]},
    {"frame": 4, "place": [{"name": "lid", "shape": [{"rect": [0, 0, 1, 1], "fill": "#000000"}]}]}]}]}}})");
  auto def = lib().clipDef("C");
  ASSERT_TRUE(def);
  // Gathered key by key in placement order, which gives 2 + 2 + 2 + 1 = 7 names. The order matters
  // in the comparison below.
  std::vector<std::string> symbols;
  for (const rt::Keyframe& key : def->layers[0].keys)
    for (const rt::Placement& p : key.placements) symbols.push_back(p.symbol);
  EXPECT_EQ(symbols, (std::vector<std::string>{"C/a/lid", "C/a/tag", "C/a/lid", "C/a/tag", "C/a/lid~2", "C/a/tag~2", "C/a/lid~3"}));
  // The second placement of frame 2. Its text shares the symbol made in frame 1, where y was 2, so
  // the position has to live in the placement and not in the symbol.
  EXPECT_DOUBLE_EQ(def->layers[0].keys[1].placements[1].y, 9) << "the text field's y places it";
  EXPECT_TRUE(lib().has("C/a/lid~3", rt::SymbolKind::Shape));
}

// Builds a runtime on the project's asset folder without the fixture; constructing it does the
// loading. Each error becomes a failure of its own, so one run lists them all.
TEST(ShippedAssets, LoadWithoutFaults) {
  rt::RuntimeOptions o;
  o.assetDir = std::string(MIRTE_SOURCE_DIR) + "/assets";
  rt::Runtime r(o);
  for (auto& e : r.library().errors()) ADD_FAILURE() << e;
  EXPECT_EQ(r.frameRate(), 24);
}

TEST_F(LibraryLoad, JsonSyntaxErrorsNameTheLineAndColumn) {
  const struct {
    const char* json;
    int line, column;
  } cases[] = {{"{ not json", 1, 4},
               {"{\n  \"symbols\": {,\n}", 2, 15},
               {"{\"symbols\": {}}\n}", 2, 1},
               {"{\n\n", 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    loadBad(c.json);
    ASSERT_FALSE(lib().faults().empty());
    const rt::LibraryFault& f = lib().faults().back();
    EXPECT_EQ(f.file, "bad.json");
    EXPECT_EQ(f.line, c.line);
    EXPECT_EQ(f.column, c.column);
    // rfind with position 0 tests for a prefix: the place and the fixed words are pinned, while
    // the parser's own explanation after them is free to change.
    EXPECT_EQ(f.describe().rfind("bad.json:" + std::to_string(c.line) + ":" + std::to_string(c.column) +
                                     ": not valid JSON: ",
                                 0),
              0u)
        << f.describe();
    // The same fault appears in both lists: the error line is describe() behind a fixed prefix.
    EXPECT_EQ(lib().errors().back(), "[Library] <ERROR> " + f.describe());
  }
}

// Loading accepts a wrong value inside a synth and an unreadable picture, since those are examined
// when the symbol is used. preload() brings these checks forward and reports every fault it finds
// instead of stopping at the first.
TEST_F(LibraryLoad, PreloadRunsTheChecksLeftToFirstUse) {
  testsupport::TempDir dir;
  // The temporary stream is destroyed at the end of the statement, which writes and closes the
  // file before the library looks for it.
  std::ofstream(dir.path() / "broken.png") << "not a png";
  // The third argument is the folder in which the relative name "broken.png" is looked up.
  ASSERT_TRUE(lib().loadText(R"({"symbols": {
      "Tone": {"kind": "sound", "synth": {"layers": [{"freq": 440, "ms": 10}]}},
      "Mute": {"kind": "sound", "synth": {"layers": [{"freq": 440, "ms": "long"}]}},
      "Pic": {"kind": "bitmap", "png": "broken.png"}}})",
                             "art.json", dir.path().string()));
  EXPECT_FALSE(lib().preload());
  std::vector<std::string> found;
  for (const rt::LibraryFault& f : lib().faults()) found.push_back(f.symbol + " " + f.field);
  // The exact list also shows that the load itself left no faults and that Tone caused none.
  EXPECT_EQ(found, (std::vector<std::string>{"Mute synth.layers[0].ms", "Pic png"}));
  // The fault is raised long after the load, yet it still names the text that defined the symbol.
  EXPECT_EQ(lib().faults()[0].file, "art.json");
  EXPECT_TRUE(lib().sound("Tone")) << "a good sound is made at first use as before";
}
