/*
 * Keeps the picture holders and group numbers that concrete panels build on: construction strips
 * the editor's art and adds one empty holder, and showPicture later fills a holder without
 * touching the group's number. The change methods have no effect here; stepping calls the virtual
 * changePanel with the next or previous number, unchecked, so the override has to deal with its
 * limits.
 */
#include "stage/BasePanelMC.h"

#include "frame/BitmapDataMaster.h"
#include "frame/Main.h"
#include "stage/StageParts.h"

BasePanelMC::BasePanelMC() : main(Main::getInstance()) { emptyAndHold(); }

BasePanelMC::BasePanelMC(std::string_view symbol) : rt::MovieClip(symbol), main(Main::getInstance()) {
  emptyAndHold();
}

BasePanelMC::~BasePanelMC() = default;

rt::BitmapPtr BasePanelMC::makeHolder() { return std::make_shared<rt::Bitmap>(nullptr, true); }

void BasePanelMC::emptyAndHold() {
  mouseEnabled = false;
  mouseChildren = false;
  stop();
  stageparts::emptyOfArt(main, *this);
  panelBmp = makeHolder();
  addChild(panelBmp);
}

int* BasePanelMC::panelNoOf(int group) {
  switch (group) {
    case 1: return &_dispPanelNo;
    case 2: return &_dispPanel2No;
    case 3: return &_dispPanel3No;
    default: return nullptr;
  }
}

rt::BitmapPtr* BasePanelMC::panelBmpOf(int group) {
  switch (group) {
    // Group 1 has two possible holders: panel1Bmp wins once it is set, otherwise the holder made
    // at construction is used.
    case 1: return panel1Bmp ? &panel1Bmp : &panelBmp;
    case 2: return &panel2Bmp;
    case 3: return &panel3Bmp;
    default: return nullptr;
  }
}

void BasePanelMC::showPicture(const rt::BitmapPtr& holder, std::string_view name) {
  if (!holder) return;
  holder->bitmapData = main && main->bitmapDataMaster ? main->bitmapDataMaster->getGameBmp(name) : nullptr;
  const double w = holder->bitmapData ? holder->bitmapData->width() : 0;
  const double h = holder->bitmapData ? holder->bitmapData->height() : 0;
  // A picture of 100 by 60 puts the holder at -50, -30; with no picture both offsets are 0.
  holder->x = -w / 2;
  holder->y = -h / 2;
}

void BasePanelMC::play_loop() {}
void BasePanelMC::changePanel(int) {}
void BasePanelMC::changePanels(int, int) {}
void BasePanelMC::nextPanelChange() { changePanel(_dispPanelNo + 1); }
void BasePanelMC::beforePanelChange() { changePanel(_dispPanelNo - 1); }
void BasePanelMC::panelReset() {}

void BasePanelMC::remove() {
  for (rt::BitmapPtr* holder : {&panelBmp, &panel1Bmp, &panel2Bmp, &panel3Bmp}) {
    if (*holder) (*holder)->bitmapData = nullptr;
    holder->reset();
  }
  stageparts::disposeTree(main, shared_from_this());
  main = nullptr;
}
