/*
 * Builds the item pictures and runs their taps. During static initialisation each table row is
 * registered as a factory under its class name, and the row's kind picks the class that is built.
 * The constructors find the parts and latch taps into touchFlg; a later play_loop reads the flag,
 * clears it and turns or zooms the picture. remove unregisters the taps while main is still set,
 * and then the base disposes of the tree.
 */
#include "stage/ItemBase.h"

#include <array>
#include <string>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "sound/SoundMaster.h"
#include "stage/StageParts.h"

namespace {

using Kind = ItemPictureRow::Kind;

constexpr std::array<ItemPictureRow, 22> kItems = {{
    {"CRYSTAL", 1, Kind::Still},  {"DOG", 1, Kind::Still},      {"DREAM", 1, Kind::Still},
    {"DRESS", 1, Kind::Still},    {"ENERGY", 1, Kind::Turning}, {"EYE", 1, Kind::Still},
    {"FACE", 1, Kind::Still},     {"FAILED", 1, Kind::Zooming}, {"GENIUS", 1, Kind::Still},
    {"HAND", 1, Kind::Zooming},   {"HATE", 1, Kind::Zooming},   {"IDOL", 1, Kind::Still},
    {"LAST", 1, Kind::Still},     {"MANGA", 1, Kind::Still},    {"MEMORY", 1, Kind::Zooming},
    {"MONEY", 1, Kind::Turning},  {"NAME", 1, Kind::Still},     {"NEWS", 1, Kind::Still},
    {"SCHOOL", 1, Kind::Still},   {"SPORTS", 1, Kind::Still},   {"TICKET", 1, Kind::Still},
    {"TUTORIAL", 1, Kind::Still},
}};

template <class T>
std::shared_ptr<rt::DisplayObject> make(const std::string& symbol) {
  return std::make_shared<T>(symbol);
}

const bool kRegistered = [] {
  rt::ClassRegistry& registry = rt::ClassRegistry::instance();
  for (const ItemPictureRow& row : kItems) {
    // The row "DOG", 1 gives the symbol ITEM_DOG_1, registered as src.stage.item.ITEM_DOG_1. The
    // lambda copies the symbol because it outlives the loop, and falls back on it when the linked
    // name is empty.
    const std::string symbol = "ITEM_" + std::string(row.tag) + "_" + std::to_string(row.no);
    auto factory = row.kind == Kind::Still     ? &make<ItemStill>
                   : row.kind == Kind::Turning ? &make<ItemTurning>
                                               : &make<ItemZooming>;
    registry.add("src.stage.item." + symbol,
                 [symbol, factory](const std::string& linked) { return factory(linked.empty() ? symbol : linked); });
  }
  registry.add("ITEM_BASE", [](const std::string& linked) -> std::shared_ptr<rt::DisplayObject> {
    // Without a linked name the placeholder comes from the default constructor, which looks for no
    // mc_item.
    if (linked.empty()) return std::make_shared<ITEM_BASE>();
    return std::make_shared<ITEM_BASE>(std::string_view(linked));
  });
  return true;
}();

}  // namespace

std::span<const ItemPictureRow> itemPictureRows() { return kItems; }

// ---- base ------------------------------------------------------------------------------------------

ITEM_BASE::ITEM_BASE() : main(Main::getInstance()) {}

ITEM_BASE::ITEM_BASE(std::string_view symbol) : rt::MovieClip(symbol), main(Main::getInstance()) {
  itemMC = child<rt::MovieClip>("mc_item");
}

ITEM_BASE::~ITEM_BASE() = default;

void ITEM_BASE::latchTaps(const std::shared_ptr<rt::MovieClip>& part, int code) {
  if (!part || !main || !main->myClickManager) return;
  part->mouseChildren = false;
  // This is called from constructors, where no shared_ptr owns the object yet and weak_from_this
  // would be empty, so the callback captures this and is tied to life_ instead.
  taps_.push_back(main->myClickManager->addEventListener(part, life_.guard([this, code](rt::Event&) { touchFlg = code; })));
  tapped_.push_back(part);
}

// A subclass's remove calls this before the base does; the second call finds both lists empty and
// does nothing. It has to run before main is cleared, or the parts stay in the registry.
void ITEM_BASE::unlatchTaps() {
  taps_.clear();
  for (auto& part : tapped_)
    if (main && main->myClickManager) main->myClickManager->removeEventListener(part);
  tapped_.clear();
}

void ITEM_BASE::playButtonSe() {
  if (main && main->soundMaster) main->soundMaster->playSE("SE_BUTTON");
}

void ITEM_BASE::play_loop() {}
void ITEM_BASE::itemReset() {}

void ITEM_BASE::remove() {
  unlatchTaps();
  itemMC.reset();
  stageparts::disposeTree(main, shared_from_this());
  main = nullptr;
}

// ---- still -----------------------------------------------------------------------------------------

ItemStill::ItemStill(std::string_view symbol) : ITEM_BASE(symbol) {
  mouseEnabled = false;
  mouseChildren = false;
}

// ---- turning ---------------------------------------------------------------------------------------

ItemTurning::ItemTurning(std::string_view symbol) : ITEM_BASE(symbol) {
  if (!itemMC) requireChild<rt::MovieClip>("mc_item");
  latchTaps(itemMC, TOUCH_UP);
}

void ItemTurning::play_loop() {
  const int touch = touchFlg;
  touchFlg = 0;
  if (touch == 0 || !itemMC) return;
  playButtonSe();
  // A frame with neither label leaves the picture as it is, although the sound has played.
  const std::string label = itemMC->currentFrameLabel();
  if (label == "ITEM_SURFACE")
    itemMC->gotoAndStop(std::string_view("ITEM_BACK"));
  else if (label == "ITEM_BACK")
    itemMC->gotoAndStop(std::string_view("ITEM_SURFACE"));
}

void ItemTurning::remove() {
  unlatchTaps();
  ITEM_BASE::remove();
}

// ---- zooming ---------------------------------------------------------------------------------------

ItemZooming::ItemZooming(std::string_view symbol) : ITEM_BASE(symbol) {
  kakudai1MC = requireChild<rt::MovieClip>("mc_kakudai1");
  kakudai1HitAreaMC = requireChild<rt::MovieClip>("mc_kakudai1HitArea");
  // The zoom works only with both parts.
  if (!kakudai1MC || !kakudai1HitAreaMC) return;
  latchTaps(kakudai1HitAreaMC, TOUCH_KAKUDAI);
  latchTaps(kakudai1MC, TOUCH_SHRINK);
}

// The hit area goes away while the view is up, leaving the view as the part to tap. The
// constructor keeps the visibility set in the layout; itemReset is what brings the unzoomed state.
void ItemZooming::zoom(bool in) {
  if (itemMC) itemMC->visible = !in;
  if (kakudai1MC) kakudai1MC->visible = in;
  if (kakudai1HitAreaMC) kakudai1HitAreaMC->visible = !in;
}

void ItemZooming::itemReset() { zoom(false); }

void ItemZooming::play_loop() {
  const int touch = touchFlg;
  touchFlg = 0;
  // Without mc_item a tap is dropped before the sound, even when both zoom parts exist.
  if (touch == 0 || !itemMC) return;
  playButtonSe();
  if (touch == TOUCH_KAKUDAI) zoom(true);
  if (touch == TOUCH_SHRINK) zoom(false);
}

void ItemZooming::remove() {
  unlatchTaps();
  kakudai1MC.reset();
  kakudai1HitAreaMC.reset();
  ITEM_BASE::remove();
}
