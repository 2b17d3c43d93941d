/*
 * Combines a stain that can be wiped away with a four-digit dial lock; the two do not depend on
 * each other. Dragging the handkerchief comes in through isDownItem and isMoveItem, which clear
 * pixels in one buffer, stainBmd, shown by the bitmaps in the zoom view and on the closed and
 * opened box. Taps on the hit areas set buttonPanelFlg, which play_loop uses to step a digit and
 * check the answer.
 */
#include "hako/HAKO_DRESS.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/BitmapDataMaster.h"
#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "stage/StageParts.h"

RT_REGISTER_CLASS("src.stage.hako.HAKO_DRESS", HAKO_DRESS);


HAKO_DRESS::HAKO_DRESS() : HAKO_DRESS("HAKO_DRESS") {}

HAKO_DRESS::HAKO_DRESS(std::string_view symbol) : HakoTouchBox(symbol) {}

// A missing holder gives null, which the later loops skip. The bitmap starts without pixels
// because the buffer is made afterwards.
rt::BitmapPtr HAKO_DRESS::holdStain(const Part& holder) {
  if (!holder) return nullptr;
  stageparts::emptyOfArt(main, *holder);
  auto bmp = std::make_shared<rt::Bitmap>(nullptr, true);
  holder->addChild(bmp);
  return bmp;
}

void HAKO_DRESS::checkPrearrangedItems() {
  HakoTouchBox::checkPrearrangedItems();
  if (closeMC) stainBmps[1] = holdStain(closeMC->child<rt::DisplayObjectContainer>("mc_stain"));
  if (openMC) stainBmps[2] = holdStain(openMC->child<rt::DisplayObjectContainer>("mc_stain"));
  if (const Part& zoom = kakudaiMovieClips[KAKUDAI_INPUT]) {
    stainMC = need<rt::DisplayObjectContainer>(zoom, "mc_stain");
    if (stainMC) {
      Tutility::toEnabled(stainMC, false);
      stainBmps[0] = holdStain(stainMC);
    }
    BitmapDataMaster* cache = main ? main->bitmapDataMaster.get() : nullptr;
    if (rt::BitmapDataPtr stain = cache ? cache->getGameBmp("GIMIC_DRESS_STAIN") : nullptr) {
      // The stain is copied into a transparent buffer of its own, so wiping never alters the
      // cached picture.
      stainBmd = rt::BitmapData::create(stain->width(), stain->height(), true, 0x00FFFFFF);
      stainBmd->draw(*stain, {}, true);
    }
    yubiBmd = cache ? cache->getGameBmp("GIMIC_DRESS_YUBI") : nullptr;
    // All the bitmaps share one buffer, so a wipe in the zoom view also shows on the box itself.
    for (auto& bmp : stainBmps)
      if (bmp) bmp->bitmapData = stainBmd;
    for (int n = 1; n <= PANEL_MAX; ++n) {
      const std::string no = std::to_string(n);
      charPanels[n] = need<DressPanelMC>(zoom, "mc_charPanel" + no);
      if (charPanels[n]) Tutility::toEnabled(charPanels[n], false);
      panelHitAreas[n] = need<rt::DisplayObjectContainer>(zoom, "mc_panelHitArea" + no);
    }
    if (wired() && main && main->myClickManager) {
      std::weak_ptr<rt::DisplayObject> self = weak_from_this();
      for (int n = 1; n <= PANEL_MAX; ++n) {
        panelHitAreas[n]->mouseChildren = false;
        keep(panelHitAreas[n], main->myClickManager->addEventListener(panelHitAreas[n], [self, n](rt::Event&) {
          if (auto box = std::static_pointer_cast<HAKO_DRESS>(self.lock())) box->buttonPanelFlg = n;
        }));
        main->myClickManager->setKey(panelHitAreas[n], n);
      }
    }
  }
  gimicReset();
  inputReset();
}

bool HAKO_DRESS::play_loop() {
  // Cleared before the base runs, so a tap in a frame the base refuses is lost.
  const int panel = buttonPanelFlg;
  buttonPanelFlg = 0;
  if (!HakoTouchBox::play_loop()) return false;
  if (wired() && panel >= 1 && panel <= PANEL_MAX) {
    charPanels[panel]->nextPanelChange();
    playSE("SE_BUTTON");
    inputAnserCheck();
  }
  return true;
}

void HAKO_DRESS::inputAnserCheck() {
  for (int n = 1; n <= PANEL_MAX; ++n)
    if (charPanels[n]->dispPanelNo() != panelAnsers[n]) return;
  hakoOpen();
}

void HAKO_DRESS::inputReset() {
  HakoTouchBox::inputReset();
  // The stain stays as wiped.
  for (auto& panel : charPanels)
    if (panel) panel->panelReset();
}

// Centres the wiper on the finger: with a 40 by 40 wiper, local point (100, 60) gives the corner
// (80, 40).
rt::Point HAKO_DRESS::cornerOf(double posX, double posY) const {
  const rt::Point p = stainMC->globalToLocal({posX, posY});
  return {p.x - yubiBmd->width() / 2.0, p.y - yubiBmd->height() / 2.0};
}

void HAKO_DRESS::isDownItem(int itemNo, double posX, double posY) {
  if (itemNo != ITEM_HANDKERCHIEF || !wired() || !stainBmd || !yubiBmd) return;
  // Both points start at the finger, so the first move is not joined to the end of the previous
  // stroke.
  drawPoint = oldDrawPoint = cornerOf(posX, posY);
}

void HAKO_DRESS::isMoveItem(int itemNo, double posX, double posY) {
  if (itemNo != ITEM_HANDKERCHIEF || !wired() || !stainBmd || !yubiBmd) return;
  // A move off the stain leaves oldDrawPoint alone, so the next one on it is joined to the last
  // point accepted.
  if (kakudaiDispStats[KAKUDAI_INPUT] != KAKUDAI_DISP || !stainMC->getBounds(nullptr).contains(posX, posY)) return;
  drawPoint = cornerOf(posX, posY);
  // Locked around the whole stroke, so the bitmaps are refreshed once and not for every stamp.
  stainBmd->lock();
  stamp(drawPoint);
  complement(oldDrawPoint, drawPoint);
  stainBmd->unlock();
  oldDrawPoint = drawPoint;
}

// Fully transparent wiper pixels read as 0 and leave the stain in place, so the wipe takes the
// wiper's shape.
void HAKO_DRESS::stamp(rt::Point corner) {
  // Every wiper pixel above 1, read as an unsigned ARGB value, clears the buffer pixel beneath it.
  stainBmd->threshold(*yubiBmd, yubiBmd->rect(), corner, rt::BitmapData::Compare::Greater, 1, 0);
}

// Fills the gap between two moves with stamps one pixel apart along the longer axis. From (10, 10)
// to (14, 12) it steps in x and stamps at (11, 10.5), (12, 11), (13, 11.5) and (14, 12). A stamp
// needs a distance of at least 1 on that axis, so the divisions never meet zero.
void HAKO_DRESS::complement(rt::Point from, rt::Point to) {
  const double dx = std::fabs(to.x - from.x), dy = std::fabs(to.y - from.y);
  const int axis = dy > dx ? MOVE_Y : MOVE_X;
  const double distance = axis == MOVE_Y ? dy : dx;
  const int stamps = int(distance / complementThreshold);
  const double direction = axis == MOVE_Y ? (to.y <= from.y ? -1 : 1) : (to.x <= from.x ? -1 : 1);
  for (int i = 1; i <= stamps; ++i) {
    if (axis == MOVE_Y) {
      complementDrawPoint.y = from.y + i * complementThreshold * direction;
      complementDrawPoint.x = from.x + (to.x - from.x) * (complementDrawPoint.y - from.y) / (to.y - from.y);
    } else {
      complementDrawPoint.x = from.x + i * complementThreshold * direction;
      complementDrawPoint.y = from.y + (to.y - from.y) * (complementDrawPoint.x - from.x) / (to.x - from.x);
    }
    stamp(complementDrawPoint);
  }
}

void HAKO_DRESS::remove() {
  // The bitmaps let go of the shared buffer before it is released below.
  for (auto& bmp : stainBmps) {
    if (bmp) bmp->bitmapData = nullptr;
  }
  if (stainBmps[0] && stainBmps[0]->parent()) stainBmps[0]->parent()->removeChild(stainBmps[0]);
  stainBmps.fill(nullptr);
  // The wipe buffer is the box's own; the stain and the wiper stay in the cache.
  stainBmd.reset();
  yubiBmd.reset();
  for (auto& panel : charPanels) {
    if (panel) panel->remove();
    panel.reset();
  }
  panelHitAreas.fill(nullptr);
  stainMC.reset();
  HakoTouchBox::remove();
}
