/*
 * Drives one puzzle box from set-up to opened. Tap callbacks only write a number into a latch
 * field; play_loop copies and clears the latches and then calls the virtual handlers, so taps take
 * effect inside the frame step. checkPrearrangedItems has to run first, on an object already held
 * by a shared_ptr, because the callbacks keep a weak reference to it. hakoOpen ends standby, and
 * from then on play_loop only counts frames towards the opened picture. The owner learns of events
 * through the public notifyParent fields, which are raised here but not cleared.
 */
#include "stage/HakoBase.h"

#include <string>

#include "frame/Log.h"
#include "frame/Main.h"
#include "frame/McInBmpDisposer.h"
#include "frame/Utilities.h"
#include "input/ButtonManager.h"
#include "input/MyClickManager.h"
#include "sound/SoundMaster.h"
#include "stage/StageParts.h"

using stageparts::inTable;

namespace {
constexpr double kShrink = 0.9;

void show(const std::shared_ptr<rt::DisplayObjectContainer>& part, bool on) {
  if (part) part->visible = on;
}
}  // namespace

HAKO_BASE::HAKO_BASE() : main(Main::getInstance()) {
  // Each zoom view brings up the reset button until resetButtonHide is called for its number.
  for (int n = 1; n <= ITEM_TYPE_MAX; ++n) resetButtonDispStats[n] = KAKUDAI_DISP;
  hakoStat = STAT_STANDBY;
}

HAKO_BASE::HAKO_BASE(std::string_view symbol) : rt::MovieClip(symbol), main(Main::getInstance()) {
  for (int n = 1; n <= ITEM_TYPE_MAX; ++n) resetButtonDispStats[n] = KAKUDAI_DISP;
  hakoStat = STAT_STANDBY;
}

HAKO_BASE::~HAKO_BASE() = default;

// ---- set-up ----------------------------------------------------------------------------------------

void HAKO_BASE::tapKeyed(const Part& part, int n, int HAKO_BASE::*latch) {
  if (!part || !main || !main->myClickManager) return;
  part->mouseChildren = false;
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  // The callback holds a weak reference, so it neither keeps the box alive nor touches a dead one,
  // and it checks main because remove clears it. Two taps on parts sharing one latch before the
  // next play_loop leave only the later number.
  taps_.push_back(main->myClickManager->addEventListener(part, [self, latch](rt::Event& e) {
    auto box = std::static_pointer_cast<HAKO_BASE>(self.lock());
    if (box && box->main && box->main->myClickManager) (*box).*latch = box->main->myClickManager->getKey(e);
  }));
  main->myClickManager->setKey(part, n);
}

bool HAKO_BASE::doorComplete(int n) const { return gimicOpens[n] && gimicOpenHitAreas[n] && gimicCloseHitAreas[n]; }

void HAKO_BASE::checkPrearrangedItems() {
  const std::string owner = symbolName().empty() ? std::string("HAKO_BASE") : symbolName();
  openMC = child<rt::MovieClip>("mc_open");
  closeMC = requireChild<rt::MovieClip>("mc_close");

  kakudaiCloseButton = child<rt::DisplayObjectContainer>("button_kakudaiClose");
  gimicResetButton = child<rt::DisplayObjectContainer>("button_gimicReset");
  if (main && main->buttonManager) {
    std::weak_ptr<rt::DisplayObject> self = weak_from_this();
    auto latch = [self](int code) {
      return [self, code](rt::Event&) {
        if (auto box = std::static_pointer_cast<HAKO_BASE>(self.lock())) box->latchButton(code);
      };
    };
    for (auto [button, code] :
         {std::pair{kakudaiCloseButton, BUTTON_KAKUDAI_CLOSE}, std::pair{gimicResetButton, BUTTON_RESET}})
      if (button) taps_.push_back(main->buttonManager->addEventListenerDownUp(button, latch(code), kShrink));
  }

  for (int n = 1; n <= ITEM_TYPE_MAX; ++n) {
    const std::string no = std::to_string(n);
    itemHitAreas[n] = child<rt::DisplayObjectContainer>("mc_item" + no + "HitArea");
    // The drop areas are hidden at once: isHitTestItem uses them only as a region to test a point
    // against.
    show(itemHitAreas[n], false);
  }
  for (int n = 1; n <= ITEM_TYPE_MAX; ++n) {
    const std::string no = std::to_string(n);
    kakudaiMovieClips[n] = child<rt::DisplayObjectContainer>("mc_kakudai" + no);
    show(kakudaiMovieClips[n], false);
    kakudaiHitAreas[n] = child<rt::DisplayObjectContainer>("mc_kakudai" + no + "HitArea");
    // The area is wired only when its view exists; otherwise a tap would latch a number that
    // dispKakudai turns away.
    if (kakudaiMovieClips[n]) tapKeyed(kakudaiHitAreas[n], n, &HAKO_BASE::kakudaiFlg);
  }
  for (int n = 1; n <= ITEM_TYPE_MAX; ++n) {
    items[n] = child<rt::DisplayObjectContainer>("mc_item" + std::to_string(n));
    show(items[n], false);
    tapKeyed(items[n], n, &HAKO_BASE::itemGetFlg);
  }
  for (int n = 1; n <= ITEM_TYPE_MAX; ++n) {
    const std::string no = std::to_string(n);
    gimicOpens[n] = child<rt::DisplayObjectContainer>("mc_gimic" + no + "_open");
    gimicOpenHitAreas[n] = child<rt::DisplayObjectContainer>("mc_gimic" + no + "OpenHitArea");
    gimicCloseHitAreas[n] = child<rt::DisplayObjectContainer>("mc_gimic" + no + "CloseHitArea");
    if (doorComplete(n)) continue;
    if (!gimicOpens[n] && !gimicOpenHitAreas[n] && !gimicCloseHitAreas[n]) continue;
    // A door short of a part keeps its closed look and takes no taps.
    Log::logError(owner, "checkPrearrangedItems() @ 扉" + no + " は mc_gimic" + no + "_open, mc_gimic" + no +
                             "OpenHitArea, mc_gimic" + no + "CloseHitArea が揃っていないので動きません");
    show(gimicOpens[n], false);
    show(gimicCloseHitAreas[n], false);
    gimicOpens[n] = gimicOpenHitAreas[n] = gimicCloseHitAreas[n] = nullptr;
  }
  for (int n = 1; n <= ITEM_TYPE_MAX; ++n) {
    // After the loop above, a non-null gimicOpens[n] means that all three parts of door n exist,
    // which is why this loop, gimicReset, gimicOpen and gimicClose test just that one pointer.
    if (!gimicOpens[n]) continue;
    gimicOpens[n]->visible = false;
    Tutility::toEnabled(gimicOpens[n], false);
    gimicOpenHitAreas[n]->visible = true;
    tapKeyed(gimicOpenHitAreas[n], n, &HAKO_BASE::gimicOpenFlg);
    gimicCloseHitAreas[n]->visible = false;
    tapKeyed(gimicCloseHitAreas[n], n, &HAKO_BASE::gimicCloseFlg);
  }
  // This is a virtual call, so a box that overrides gimicReset has its own reset run here, after
  // the standard parts have been found.
  gimicReset();
}

void HAKO_BASE::dispReset() {
  show(openMC, false);
  show(closeMC, true);
  kakudaiAllClose();
}

// ---- frame step ------------------------------------------------------------------------------------

bool HAKO_BASE::play_loop() {
  // The latches are emptied before the state is looked at, so taps that arrive during the opening
  // are lost instead of acting later.
  const int button = buttonFlg, kakudai = kakudaiFlg, item = itemGetFlg, open = gimicOpenFlg, close = gimicCloseFlg;
  buttonFlg = kakudaiFlg = itemGetFlg = gimicOpenFlg = gimicCloseFlg = 0;
  switch (hakoStat) {
    case STAT_END: return false;
    case STAT_OPEN_DELAY:
      // With fps at 24 the zoom view stays up until the 24th call, which closes it and restarts
      // the counter; STAT_OPEN then takes another 24 calls to show the opened picture.
      if (++animDelayCnt >= animDelayMax) {
        hakoStat = STAT_OPEN;
        animDelayCnt = 0;
        animDelayMax = main ? main->fps : 24;
        kakudaiAllClose();
      }
      return false;
    case STAT_OPEN:
      if (++animDelayCnt >= animDelayMax) {
        hakoStat = STAT_END;
        show(openMC, true);
        show(closeMC, false);
        notifyParentOpenEndFlg = 1;
        startOpenSe();
      }
      return false;
    default: break;
  }
  // Closing comes after opening: if a view and the close button were tapped in the same frame, the
  // view is shown and hidden again in this call. The close and reset codes share buttonFlg, so one
  // call handles at most one of them.
  if (kakudai > 0) dispKakudai(kakudai);
  if (item > 0) itemGet(item);
  if (open > 0) gimicOpen(open);
  if (close > 0) gimicClose(close);
  if (button == BUTTON_KAKUDAI_CLOSE) kakudaiAllClose();
  if (button == BUTTON_RESET) inputReset();
  return true;
}

// A zoom view still open adds the STAT_OPEN_DELAY stage, with the zoom buttons hidden; without one
// the box goes straight to STAT_OPEN. The closed picture jumps to hakoFrame at once in both cases.
// Calling this again restarts the count and raises notifyParentOpenStartFlg again.
void HAKO_BASE::hakoOpen(int hakoFrame) {
  bool zoomed = false;
  for (int n = 1; n <= ITEM_TYPE_MAX; ++n) zoomed = zoomed || isKakudaiDisp(n);
  animDelayMax = main ? main->fps : 24;
  animDelayCnt = 0;
  if (zoomed) {
    hakoStat = STAT_OPEN_DELAY;
    hideHakoButtons();
  } else {
    hakoStat = STAT_OPEN;
  }
  notifyParentOpenStartFlg = 1;
  if (closeMC) closeMC->gotoAndStop(hakoFrame);
  mouseEnabled = false;
  mouseChildren = false;
}

void HAKO_BASE::hakoPopClose() {}

// ---- held items ------------------------------------------------------------------------------------

bool HAKO_BASE::isHitTestItem(int itemNo, double posX, double posY) {
  // A hit has a lasting effect: the item is marked used, so a second drop of the same item returns
  // false even on the same spot.
  if (!inTable(itemNo, ITEM_TYPE_MAX) || !itemHitAreas[itemNo] || isItemUse(itemNo)) return false;
  if (!itemHitAreas[itemNo]->hitTestPoint(posX, posY)) return false;
  itemUse(itemNo);
  return true;
}

void HAKO_BASE::isMoveItem(int, double, double) {}
void HAKO_BASE::isDownItem(int, double, double) {}
void HAKO_BASE::isUpItem(int, double, double) {}

// ---- hooks for the boxes -------------------------------------------------------------------------

void HAKO_BASE::inputReset() {}

void HAKO_BASE::gimicReset() {
  if (closeMC) {
    closeMC->visible = true;
    closeMC->gotoAndStop(HAKO_CLOSE);
  }
  for (int n = 1; n <= ITEM_TYPE_MAX; ++n) {
    // itemGets is left alone, so itemDisp cannot bring back an item that was taken before the
    // reset.
    show(items[n], false);
    if (!gimicOpens[n]) continue;
    gimicOpens[n]->visible = false;
    gimicOpenHitAreas[n]->visible = true;
    gimicCloseHitAreas[n]->visible = false;
  }
}

void HAKO_BASE::startOpenSe() {
  if (main && main->soundMaster) main->soundMaster->playSE("SE_OPEN_WOOD_BOX");
}

void HAKO_BASE::itemGet(int n) {
  // Taking an item is final: a second call for the same number returns before
  // notifyParentItemGetFlg is raised again.
  if (!inTable(n, ITEM_TYPE_MAX) || !items[n] || itemGets[n] == 1) return;
  items[n]->visible = false;
  itemGets[n] = 1;
  notifyParentItemGetFlg = n;
}

void HAKO_BASE::gimicOpen(int n) {
  if (!inTable(n, ITEM_TYPE_MAX) || !gimicOpens[n]) return;
  show(closeMC, false);
  gimicOpens[n]->visible = true;
  gimicOpenHitAreas[n]->visible = false;
  gimicCloseHitAreas[n]->visible = true;
  if (main && main->soundMaster) main->soundMaster->playSE("SE_BUTTON");
}

void HAKO_BASE::gimicClose(int n) {
  if (!inTable(n, ITEM_TYPE_MAX) || !gimicOpens[n]) return;
  show(closeMC, true);
  gimicOpens[n]->visible = false;
  gimicOpenHitAreas[n]->visible = true;
  gimicCloseHitAreas[n]->visible = false;
  if (main && main->soundMaster) main->soundMaster->playSE("SE_BUTTON");
}

void HAKO_BASE::itemDisp(int n) {
  if (inTable(n, ITEM_TYPE_MAX) && items[n] && itemGets[n] == 0) items[n]->visible = true;
}

void HAKO_BASE::itemHide(int n) {
  if (inTable(n, ITEM_TYPE_MAX)) show(items[n], false);
}

void HAKO_BASE::resetButtonDisp(int n) {
  if (inTable(n, ITEM_TYPE_MAX)) resetButtonDispStats[n] = KAKUDAI_DISP;
}

void HAKO_BASE::resetButtonHide(int n) {
  if (inTable(n, ITEM_TYPE_MAX)) resetButtonDispStats[n] = KAKUDAI_HIDE;
}

void HAKO_BASE::hideHakoButtons() {
  show(kakudaiCloseButton, false);
  show(gimicResetButton, false);
}

void HAKO_BASE::dispKakudai(int n) {
  if (!inTable(n, ITEM_TYPE_MAX) || !kakudaiMovieClips[n]) return;
  kakudaiMovieClips[n]->visible = true;
  kakudaiDispStats[n] = KAKUDAI_DISP;
  show(kakudaiCloseButton, true);
  if (resetButtonDispStats[n] == KAKUDAI_DISP) show(gimicResetButton, true);
  if (main && main->soundMaster) main->soundMaster->playSE("SE_BUTTON");
}

void HAKO_BASE::kakudaiAllClose() {
  for (int n = 1; n <= ITEM_TYPE_MAX; ++n) {
    show(kakudaiMovieClips[n], false);
    kakudaiDispStats[n] = KAKUDAI_HIDE;
  }
  hideHakoButtons();
}

void HAKO_BASE::itemUse(int n) {
  if (inTable(n, ITEM_TYPE_MAX)) itemUses[n] = 1;
}

bool HAKO_BASE::isKakudaiDisp(int n) {
  return inTable(n, ITEM_TYPE_MAX) && kakudaiMovieClips[n] && kakudaiDispStats[n] == KAKUDAI_DISP;
}

bool HAKO_BASE::isItemUse(int n) { return inTable(n, ITEM_TYPE_MAX) && itemUses[n] == 1; }

// ---- disposal --------------------------------------------------------------------------------------

void HAKO_BASE::remove() {
  openMC.reset();
  closeMC.reset();
  kakudaiCloseButton.reset();
  gimicResetButton.reset();
  taps_.clear();
  // Parts with taps are taken out of the click registry while main still leads to it; the tables
  // emptied below hold parts on which this class registers no taps.
  MyClickManager* clicks = main ? main->myClickManager.get() : nullptr;
  for (int n = 1; n <= ITEM_TYPE_MAX; ++n)
    for (Part* p : {&kakudaiHitAreas[n], &items[n], &gimicOpenHitAreas[n], &gimicCloseHitAreas[n]}) {
      if (clicks && *p) clicks->removeEventListener(*p);
      p->reset();
    }
  for (Parts* table : {&itemHitAreas, &kakudaiMovieClips, &gimicOpens}) table->fill(nullptr);
  for (Flags* table : {&kakudaiDispStats, &resetButtonDispStats, &itemGets, &itemUses}) table->fill(0);
  // The tree goes once the fields no longer hold its parts, and main is cleared after that because
  // the disposal is given it.
  stageparts::disposeTree(main, shared_from_this());
  main = nullptr;
}
