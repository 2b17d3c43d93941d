// The reuse forms of library files: palette colour names and parameterised symbols (templates),
// expanded before the symbols are parsed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "platform/library/expand.h"
#include "platform/text/text_field.h"
#include "support/runtime_fixture.h"
#include "support/temp_dir.h"

namespace {

// Loads library text into the runtime's library and looks at the outcome from three sides: the
// parsed definitions, the display objects created from them, and the error list.
class LibraryExpand : public testing_support::RuntimeTest {
 protected:
  testing_support::CapturedLog log;
  // Loads text that must fail and hands back the newest error, or an empty string if none was
  // recorded. EXPECT is used because ASSERT returns without a value and so works only in void
  // functions.
  std::string loadBad(const std::string& json) {
    EXPECT_FALSE(lib().loadText(json, "bad.json"));
    return lib().errors().empty() ? "" : lib().errors().back();
  }
  // The pixels of an instance, drawn with its origin at (ox, oy).
  std::shared_ptr<rt::BitmapData> pixels(const std::string& symbol, int w, int h, double ox, double oy) {
    // The opaque grey ground lets half-transparent parts such as the shadow blend into visible
    // colours, so a wrong alpha changes the pixels.
    auto bd = rt::BitmapData::create(w, h, false, 0xff808080);
    auto obj = lib().create(symbol);
    bd->draw(*obj, rt::Matrix::fromTransform(ox, oy, 1, 1, 0));
    return bd;
  }
  // Compares the top left w by h pixels only, so callers pass the size that both bitmaps were made
  // with.
  static bool samePixels(const rt::BitmapData& a, const rt::BitmapData& b, int w, int h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (a.getPixel32(x, y) != b.getPixel32(x, y)) return false;
    return true;
  }
};

// A pill button and a dialog panel the way the game's art writes them.
constexpr const char* kTemplates = R"("templates": {
  "Pill": {
    "params": {"label": "", "width": 200, "height": 80, "size": 26, "fill": "paper", "shadow": false, "icon": []},
    "symbol": {"kind": "clip", "children": [
      {"$if": "shadow", "name": "shadow", "shape": [{"rect": ["=-width/2+4", "=-height/2+8", "$width", "$height"], "r": "=height/2", "fill": "ink", "fillAlpha": 0.25}]},
      {"name": "base", "shape": [{"rect": ["=-width/2", "=-height/2", "$width", "$height"], "r": "=height/2", "fill": "$fill", "stroke": "ink", "width": 3}]},
      {"name": "txt_label", "x": "=-width/2", "y": -19, "text": {"text": "$label", "width": "$width", "height": 38, "size": "$size", "align": "center", "color": "ink"}},
      "$icon"
    ]}
  },
  "Panel": {
    "params": {"width": 300, "height": 200, "children": []},
    "symbol": {"kind": "clip", "children": [
      {"name": "frame", "shape": [{"rect": [0, 0, "$width", "$height"], "r": 24, "fill": "wood", "stroke": "ink", "width": 3}]},
      "$children",
      {"name": "closeBtn", "x": "=width/2", "y": "=height-50", "clip": {"template": "Pill", "label": "閉じる"}}
    ]}
  }
})";

TEST_F(LibraryExpand, PaletteNamesGiveTheArtsColoursInEveryColourField) {
  const std::vector<std::pair<std::string, uint32_t>> palette = {
      {"paper", 0xf2ebde}, {"ink", 0x2b2e36},   {"pen", 0x362e2b},   {"wood", 0x8b5e3c},
      {"wood-dark", 0x5a3e2b}, {"teal", 0x005752}, {"wine", 0x7d0000}, {"olive", 0x4e5711},
      {"umber", 0x59493f}, {"navy", 0x2c325a},  {"amber", 0x834e00}, {"highlight", 0xeb6100}};
  std::string items;
  // Writes one circle per palette entry with the name as both fill and stroke. Item i of the Dots
  // symbol therefore belongs to palette[i], which the loop below depends on.
  for (const auto& [name, rgb] : palette)
    items += std::string(items.empty() ? "" : ",") + R"({"circle": [0, 0, 4], "fill": ")" + name + R"(", "stroke": ")" + name + "\"}";
  load(R"({"symbols": {
    "Dots": {"kind": "shape", "items": [)" + items + R"(]},
    "Label": {"kind": "text", "text": "x", "color": "teal"},
    "Sheet": {"kind": "bitmap", "width": 4, "height": 4, "transparent": false, "background": "paper",
              "items": [{"text": "x", "color": "wine"}]},
    "Mixed": {"kind": "shape", "items": [{"rect": [0, 0, 4, 4], "fill": "#123456", "stroke": "ink"}]}
  }})");
  const rt::ShapeDef* dots = lib().shapeDef("Dots");
  ASSERT_TRUE(dots);
  ASSERT_EQ(dots->items.size(), palette.size());
  for (size_t i = 0; i < palette.size(); ++i) {
    EXPECT_EQ(dots->items[i].fill, palette[i].second) << palette[i].first;
    EXPECT_EQ(dots->items[i].stroke, palette[i].second) << palette[i].first;
    EXPECT_EQ(rt::paletteColour(palette[i].first), palette[i].second);
  }
  EXPECT_EQ(lib().textDef("Label")->colour, 0x005752u);
  // Palette values carry no alpha. The sheet is not transparent, so the pixel reads back with ff
  // in front: f2ebde becomes fff2ebde.
  EXPECT_EQ(lib().bitmapData("Sheet")->getPixel32(0, 0), 0xfff2ebdeu) << "an opaque background";
  EXPECT_EQ(lib().shapeDef("Mixed")->items[0].fill, 0x123456u) << "hex values stay as they are";
  EXPECT_EQ(lib().shapeDef("Mixed")->items[0].stroke, 0x2b2e36u);
  // Common colour names are not accepted; only names in the palette give a value.
  EXPECT_FALSE(rt::paletteColour("red"));
}

TEST_F(LibraryExpand, ATemplateUseDrawsWhatTheSymbolWrittenOutDraws) {
  // In a template, "$width" stands for the parameter's value and "=..." for arithmetic on
  // parameters. With width 320 and the default height 80, the shadow's x is -320/2+4 = -156, its y
  // is -80/2+8 = -32 and its radius is 40, the numbers written by hand in WrittenOut.
  load(std::string("{") + kTemplates + R"(, "symbols": {
    "Use": {"template": "Pill", "label": "データを送る", "width": 320, "fill": "teal", "shadow": true,
            "icon": [{"name": "mark", "shape": [{"circle": [120, 0, 8], "fill": "highlight"}]}]},
    "WrittenOut": {"kind": "clip", "children": [
      {"name": "shadow", "shape": [{"rect": [-156, -32, 320, 80], "r": 40, "fill": "#2b2e36", "fillAlpha": 0.25}]},
      {"name": "base", "shape": [{"rect": [-160, -40, 320, 80], "r": 40, "fill": "#005752", "stroke": "#2b2e36", "width": 3}]},
      {"name": "txt_label", "x": -160, "y": -19, "text": {"text": "データを送る", "width": 320, "height": 38, "size": 26, "align": "center", "color": "#2b2e36"}},
      {"name": "mark", "shape": [{"circle": [120, 0, 8], "fill": "#eb6100"}]}
    ]},
    "Defaults": {"template": "Pill"}
  }})");
  auto use = lib().createClip("Use");
  std::vector<std::string> names;
  for (auto& c : use->children()) names.push_back(c->name);
  // The icon parameter is a list, and its entries take the place of "$icon" as direct children;
  // there is no extra clip around them.
  EXPECT_EQ(names, (std::vector<std::string>{"shadow", "base", "txt_label", "mark"})) << "the icon spliced in";
  EXPECT_EQ(use->child<rt::TextField>("txt_label")->text(), "データを送る");
  // The pill reaches from -160 to 160 and its shadow to 164 across and 48 down. With the origin at
  // (180,60) all of it fits into 360x120, so no difference can hide outside the bitmap.
  EXPECT_TRUE(samePixels(*pixels("Use", 360, 120, 180, 60), *pixels("WrittenOut", 360, 120, 180, 60), 360, 120));

  auto defaults = lib().createClip("Defaults");
  // The false shadow makes "$if" drop that child and the empty icon list adds none, which leaves
  // base and txt_label.
  EXPECT_EQ(defaults->numChildren(), 2) << "no shadow and no icon unless asked for";
  // The stroke is 3 wide and centred on the edge, so it adds 1.5 on each side of the 200 wide
  // base.
  EXPECT_EQ(defaults->child<rt::DisplayObject>("base")->getBounds(defaults.get()).width, 200 + 3);
  EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST_F(LibraryExpand, TemplatesNestAndTakeChildSymbols) {
  load(std::string("{") + kTemplates + R"(, "symbols": {
    "Dialog": {"template": "Panel", "width": 560, "height": 400,
               "children": [{"name": "title", "text": {"text": "データ引き継ぎ", "width": 560, "size": 32}}]}
  }})");
  auto dialog = lib().createClip("Dialog");
  std::vector<std::string> names;
  for (auto& c : dialog->children()) names.push_back(c->name);
  // The caller's title stands where "$children" was, between the frame and the close button, so it
  // is drawn over the one and under the other.
  EXPECT_EQ(names, (std::vector<std::string>{"frame", "title", "closeBtn"}));
  auto close = dialog->child<rt::MovieClip>("closeBtn");
  ASSERT_TRUE(close);
  // Worked out from Panel's own parameters: 560/2 = 280 across and 400-50 = 350 down. The button
  // is itself a use of Pill inside Panel's body, so expansion has to go on into what a template
  // produces.
  EXPECT_EQ(close->x, 280);
  EXPECT_EQ(close->y, 350);
  EXPECT_EQ(close->child<rt::TextField>("txt_label")->text(), "閉じる");
}

// Each case gives fragments of the message rather than its full wording. A fault in a use is
// reported under the symbol and the field that the author wrote, such as
// "children[0].clip.colour". A fault in a template's body is reported under the template's name
// with a path that starts at "symbol", and it is found even though no symbol uses that template.
TEST_F(LibraryExpand, EachFaultNamesItsFileSymbolAndField) {
  struct Case {
    const char* name;
    std::string json;
    std::vector<std::string> mustContain;
  } cases[] = {
      {"unknown colour", R"({"symbols": {"A": {"kind": "clip", "children": [{"name": "x", "shape": [{"rect": [0, 0, 4, 4], "fill": "inc"}]}]}}})",
       {"bad.json", "symbol \"A\"", "field \"children[0].shape[0].fill\"", "unknown colour name \"inc\"", "paper, ink"}},
      {"unknown template", std::string("{") + kTemplates + R"(, "symbols": {"B": {"template": "Pil", "label": "x"}}})",
       {"bad.json", "symbol \"B\"", "field \"template\"", "unknown template \"Pil\""}},
      {"unknown override", std::string("{") + kTemplates + R"(, "symbols": {"B": {"template": "Pill", "lable": "x"}}})",
       {"bad.json", "symbol \"B\"", "field \"lable\"", "not a parameter of template \"Pill\"", "label"}},
      {"override of the wrong type", std::string("{") + kTemplates + R"(, "symbols": {"B": {"template": "Pill", "width": "wide"}}})",
       {"symbol \"B\"", "field \"width\"", "must be a number"}},
      {"unknown colour override", std::string("{") + kTemplates + R"(, "symbols": {"B": {"template": "Pill", "fill": "pink"}}})",
       {"symbol \"B\"", "field \"fill\"", "unknown colour name \"pink\""}},
      {"inline use", std::string("{") + kTemplates + R"(, "symbols": {"C": {"kind": "clip", "children": [{"name": "b", "clip": {"template": "Pill", "colour": "ink"}}]}}})",
       {"symbol \"C\"", "field \"children[0].clip.colour\"", "not a parameter"}},
      {"parameter a template lacks", R"({"templates": {"T": {"params": {"w": 1}, "symbol": {"kind": "shape", "items": [{"rect": [0, 0, "$h", 4], "fill": "ink"}]}}}})",
       {"bad.json", "symbol \"T\"", "field \"symbol.items[0].rect[2]\"", "no parameter \"h\""}},
      {"bad arithmetic", R"({"templates": {"T": {"params": {"w": 1}, "symbol": {"kind": "shape", "items": [{"rect": [0, 0, "=w*(2", 4], "fill": "ink"}]}}}})",
       {"symbol \"T\"", "field \"symbol.items[0].rect[2]\"", "\"=w*(2\""}},
      {"arithmetic on a text", R"({"templates": {"T": {"params": {"w": "x"}, "symbol": {"kind": "shape", "items": [{"rect": [0, 0, "=w/2", 4], "fill": "ink"}]}}}})",
       {"symbol \"T\"", "\"w\" is not a number"}},
      {"template without a body", R"({"templates": {"T": {"params": {}}}})", {"symbol \"T\"", "\"symbol\""}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new runtime and so a fresh library. Several cases define Pill again, which
    // a library that already had it would report as defined twice, and old errors would mix with
    // the new one.
    rt.reset();
    makeRuntime("");
    const std::string err = loadBad(c.json);
    for (auto& part : c.mustContain) EXPECT_NE(err.find(part), std::string::npos) << "'" << part << "' not in: " << err;
  }
}

TEST_F(LibraryExpand, ASymbolThatFailsIsSkippedAndTheRestLoads) {
  // The load as a whole reports failure, which loadBad checks, although Good is registered. A
  // false result therefore does not mean that nothing was loaded.
  loadBad(std::string("{") + kTemplates + R"(, "symbols": {
    "Good": {"template": "Pill", "label": "はい"},
    "Bad": {"template": "Pill", "label": "いいえ", "fill": "pink"}
  }})");
  EXPECT_TRUE(lib().has("Good"));
  EXPECT_FALSE(lib().has("Bad"));
  EXPECT_EQ(lib().errors().size(), 1u);
}

TEST_F(LibraryExpand, AFolderMayUseTheTemplatesOfAFileThatSortsAfterIt) {
  testsupport::TempDir dir;
  // This file sorts before the one that defines Pill, so the templates of the whole folder have to
  // be gathered before any symbol is expanded.
  dir.write("a_screen.json", R"({"symbols": {"Ok": {"template": "Pill", "label": "OK"}}})");
  dir.write("z_kit.json", std::string("{") + kTemplates + "}");
  // A second definition of Pill, in the file that sorts last. It is reported as an error and the
  // first one stays in force.
  dir.write("zz_again.json", R"({"templates": {"Pill": {"params": {}, "symbol": {"kind": "clip"}}}})");
  // False because of the duplicate alone; the symbol from a_screen.json is still there to use.
  EXPECT_FALSE(lib().loadDirectory(dir.path().string()));
  ASSERT_TRUE(lib().has("Ok")) << (lib().errors().empty() ? "" : lib().errors().front());
  // The second Pill has no children, so finding txt_label with its text proves that the definition
  // from z_kit.json was used.
  EXPECT_EQ(lib().createClip("Ok")->child<rt::TextField>("txt_label")->text(), "OK");
  ASSERT_EQ(lib().errors().size(), 1u);
  // The error names the file with the repeated definition, not the one that defined the template
  // first.
  EXPECT_NE(lib().errors()[0].find("zz_again.json: symbol \"Pill\""), std::string::npos) << lib().errors()[0];
  EXPECT_NE(lib().errors()[0].find("defined twice"), std::string::npos) << lib().errors()[0];
}

}  // namespace
