/*
 * Turns panel numbers into picture names and shows them through the base class, for a single-slot
 * piece, a three-group answer panel and a turnable arrow. Stepping and resetting go through the
 * same change methods, so the stored number and the picture move together. The answer panels share
 * one body and differ in highest value, picture names and a sideways shift.
 */
#include "hako/BoxPanels.h"

#include <string>

#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("src.stage.hako.BrotherPieceMC", BrotherPieceMC);

BrotherPieceMC::BrotherPieceMC() : BrotherPieceMC("BrotherPieceMC") {}

BrotherPieceMC::BrotherPieceMC(std::string_view symbol) : BasePanelMC(symbol) {}

void BrotherPieceMC::changePanel(int panelNo) {
  // Stored as given, with no wrap, and put straight into the picture name, so callers must keep to
  // 0 to 4.
  _dispPanelNo = panelNo;
  showPicture(panelBmp, "GIMIC_BROTHER_PANEL_" + std::to_string(panelNo));
}

void BrotherPieceMC::panelReset() { changePanel(PANEL_MIN); }

// ---- the question box's answer panels -------------------------------------------------------------

ChocoPanelMC::ChocoPanelMC(std::string_view symbol, int panelMax) : BasePanelMC(symbol), panelMax_(panelMax) {
  // Group 1 draws on the base class's own bitmap; groups 2 and 3 get added layers.
  panel1Bmp = panelBmp;
  panel2Bmp = makeHolder();
  addChild(panel2Bmp);
  panel3Bmp = makeHolder();
  addChild(panel3Bmp);
}

void ChocoPanelMC::changePanels(int panelsNo, int panelNo) {
  // Writing through this pointer sets the group's stored number. With panelMax_ 3, a step on from
  // 3 asks for 4 and lands on 1.
  int* value = panelNoOf(panelsNo);
  rt::BitmapPtr* holder = panelBmpOf(panelsNo);
  if (!value || !holder) return;
  *value = panelNo > panelMax_ ? PANEL_MIN : panelNo;
  showPicture(*holder, pictureName(panelsNo, *value));
  // Added to the x that centring leaves, so it must follow showPicture.
  if (*holder) (*holder)->x += groupShiftX(panelsNo);
}

void ChocoPanelMC::nextPanelsChange(int panelsNo) {
  if (const int* value = panelNoOf(panelsNo)) changePanels(panelsNo, *value + 1);
}

void ChocoPanelMC::panelReset() {
  for (int group = 1; group <= PANEL_GROUP_MAX; ++group) changePanels(group, PANEL_MIN);
}

RT_REGISTER_CLASS("src.stage.hako.ChocoPanel1MC", ChocoPanel1MC);
RT_REGISTER_CLASS("src.stage.hako.ChocoPanel2MC", ChocoPanel2MC);
RT_REGISTER_CLASS("src.stage.hako.ChocoPanel3MC", ChocoPanel3MC);

ChocoPanel1MC::ChocoPanel1MC() : ChocoPanel1MC("ChocoPanel1MC") {}
ChocoPanel1MC::ChocoPanel1MC(std::string_view symbol) : ChocoPanelMC(symbol, 3) {}
std::string ChocoPanel1MC::pictureName(int group, int value) const {
  return "GIMIC_CHOCO_PANEL_GIMIC1_" + std::to_string(group) + "_" + std::to_string(value);
}

ChocoPanel2MC::ChocoPanel2MC() : ChocoPanel2MC("ChocoPanel2MC") {}
ChocoPanel2MC::ChocoPanel2MC(std::string_view symbol) : ChocoPanelMC(symbol, 3) {}
std::string ChocoPanel2MC::pictureName(int group, int value) const {
  return "GIMIC_CHOCO_PANEL_GIMIC2_" + std::to_string(group) + "_" + std::to_string(value);
}

ChocoPanel3MC::ChocoPanel3MC() : ChocoPanel3MC("ChocoPanel3MC") {}
ChocoPanel3MC::ChocoPanel3MC(std::string_view symbol) : ChocoPanelMC(symbol, 4) {}
std::string ChocoPanel3MC::pictureName(int group, int value) const {
  // Groups 1 and 2 share one set.
  return "GIMIC_CHOCO_PANEL_GIMIC3_" + std::to_string(group == 3 ? 3 : 1) + "_" + std::to_string(value);
}

// ---- the colour-path box's arrows -----------------------------------------------------------------

RT_REGISTER_CLASS("src.stage.hako.EyePanel", EyePanel);

EyePanel::EyePanel() : EyePanel("EyePanel") {}

EyePanel::EyePanel(std::string_view symbol) : BasePanelMC(symbol) {}

void EyePanel::changePanel(int panelNo) {
  _dispPanelNo = panelNo > PANEL_MAX ? PANEL_MIN : panelNo;
  showPicture(panelBmp, "GIMIC_EYE_PANEL_" + std::to_string(_dispPanelNo));
  // Must follow showPicture, since the width depends on the new picture; turning the arrow later
  // does not refresh it.
  currentRadiusWidth_ = width() / 2;
}

void EyePanel::turnTo(int stat) {
  // Takes off one full turn of 8 headings, so 8 becomes 0. Heading 3 gives 3 x 45 = 135 degrees.
  rotationStat_ = stat > ROTATION_STAT_MAX ? stat - (ROTATION_STAT_MAX + 1) : stat;
  rotation = rotationStat_ * ROTATION_ANGLE;
}

void EyePanel::panelRotationReset() { turnTo(ROTATION_INITIAL_STAT); }

void EyePanel::nextRotationStat() { turnTo(rotationStat_ + 1); }
