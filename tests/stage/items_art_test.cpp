// The shipped item pictures, read as art: every row of itemData.txt has its picture clip, linked to
// its class, centred on its origin with the item in `mc_item`; the turning pictures' faces sit on
// their labelled frames and a new picture holds on its front; the zooming pictures carry a zoomed
// view that fills most of the dialog and a touch area over the item; the slot has its bitmap. The
// clips are built from their definitions, so the picture classes are not needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "support/runtime_fixture.h"

namespace {

struct ItemRow {
  std::string tag;
  int no = 0;
};

std::vector<ItemRow> itemRows() {
  std::ifstream in(std::string(MIRTE_SOURCE_DIR) + "/assets/textfile/itemData.txt");
  std::vector<ItemRow> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line) && !line.empty()) {
    std::istringstream cells(line);
    ItemRow row;
    std::string no;
    std::getline(cells, row.tag, '\t');
    std::getline(cells, no, '\t');
    row.no = std::stoi(no);
    rows.push_back(row);
  }
  return rows;
}

const std::set<std::string> kTurning = {"ENERGY", "MONEY"};
const std::set<std::string> kZooming = {"FAILED", "HAND", "HATE", "MEMORY"};

class ItemsArt : public testing_support::RuntimeTest {
 protected:
  void SetUp() override { makeRuntime(std::string(MIRTE_SOURCE_DIR) + "/assets"); }

  // The picture as the editor drew it, on the stage, without its class.
  std::shared_ptr<rt::MovieClip> picture(const std::string& symbol) {
    auto def = lib().clipDef(symbol);
    if (!def) return nullptr;
    auto mc = std::make_shared<rt::MovieClip>(def);
    stage().addChild(mc);
    return mc;
  }

  // The name of every visible child: the face a turning picture shows.
  static std::set<std::string> visibleChildren(const rt::MovieClip& mc) {
    std::set<std::string> names;
    for (auto& c : mc.children())
      if (c->visible) names.insert(c->name);
    return names;
  }
};

TEST_F(ItemsArt, EveryItemRowHasItsPictureWithTheParts) {
  const auto rows = itemRows();
  ASSERT_EQ(rows.size(), 22u);
  for (const auto& row : rows) {
    const std::string symbol = "ITEM_" + row.tag + "_" + std::to_string(row.no);
    SCOPED_TRACE(symbol);
    auto def = lib().clipDef(symbol);
    ASSERT_TRUE(def) << "no picture clip";
    EXPECT_EQ(def->className, "src.stage.item." + symbol) << "the art's class link";
    auto mc = picture(symbol);
    frames(1);
    auto item = mc->child<rt::MovieClip>("mc_item");
    ASSERT_TRUE(item) << "the item is the clip mc_item";
    const rt::Rect r = item->getBounds(mc.get());
    EXPECT_NEAR(r.x + r.width / 2, 0, 40) << "centred on the origin";
    EXPECT_NEAR(r.y + r.height / 2, 0, 40) << "centred on the origin";
    EXPECT_TRUE(std::max(r.width, r.height) >= 300 && r.width >= 120 && r.height >= 120 && r.width <= 480 && r.height <= 480)
        << "a picture of the dialog's size, not " << r.width << " x " << r.height;

    const bool zooming = kZooming.count(row.tag) > 0;
    EXPECT_EQ(mc->getChildByName("mc_kakudai1") != nullptr, zooming);
    EXPECT_EQ(mc->getChildByName("mc_kakudai1HitArea") != nullptr, zooming);
    if (zooming) {
      auto view = mc->child<rt::MovieClip>("mc_kakudai1");
      auto hit = mc->child<rt::MovieClip>("mc_kakudai1HitArea");
      ASSERT_TRUE(view && hit) << "both zoom parts are clips";
      const rt::Rect v = view->getBounds(mc.get());
      EXPECT_TRUE(v.width >= 500 && v.width <= 600 && v.height >= 540 && v.height <= 640)
          << "the zoomed view fills most of the dialog, not " << v.width << " x " << v.height;
      EXPECT_NEAR(v.x + v.width / 2, 0, 20);
      EXPECT_NEAR(v.y + v.height / 2, 0, 20);
      const rt::Rect h = hit->getBounds(mc.get());
      EXPECT_TRUE(h.left() <= r.left() && h.top() <= r.top() && h.right() >= r.right() && h.bottom() >= r.bottom())
          << "the touch area covers the item";
      EXPECT_FALSE(view->visible) << "a new picture shows the plain item";
    }

    if (kTurning.count(row.tag)) {
      EXPECT_EQ(item->frameOfLabel("ITEM_SURFACE"), 1);
      EXPECT_EQ(item->frameOfLabel("ITEM_BACK"), 2);
      EXPECT_EQ(item->currentFrameLabel(), "ITEM_SURFACE") << "a new picture holds on its front";
      EXPECT_EQ(visibleChildren(*item), std::set<std::string>{"mc_surface"});
      frames(2);
      EXPECT_EQ(item->currentFrameLabel(), "ITEM_SURFACE") << "and stays there";
      item->gotoAndStop(std::string_view("ITEM_BACK"));
      frames(1);
      EXPECT_EQ(visibleChildren(*item), std::set<std::string>{"mc_back"});
      item->gotoAndStop(std::string_view("ITEM_SURFACE"));
      frames(1);
      EXPECT_EQ(visibleChildren(*item), std::set<std::string>{"mc_surface"});
    } else {
      EXPECT_EQ(item->frameOfLabel("ITEM_SURFACE"), 0);
    }

    const std::string bmp = "BMP_" + symbol;
    ASSERT_TRUE(lib().has(bmp, rt::SymbolKind::Bitmap)) << "the slot's picture " << bmp;
    auto data = lib().bitmapData(bmp);
    EXPECT_TRUE(data->width() >= 100 && data->width() <= 140 && data->height() >= 100 && data->height() <= 140)
        << bmp << " is " << data->width() << " x " << data->height();
    stage().removeChild(mc.get());
  }
  EXPECT_TRUE(lib().missing().empty()) << "the pictures place symbols the library lacks: " << *lib().missing().begin();
}

}  // namespace
