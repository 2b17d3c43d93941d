#pragma once

#include <string>
#include <string_view>

#include "stage/BasePanelMC.h"

// One slot of the colour-sort box's tubes: picture "GIMIC_BROTHER_PANEL_" + n, 0 the empty slot
// (which covers the slot as a piece does, so an empty tube is tapped through it), no wrap.
class BrotherPieceMC : public BasePanelMC {
 public:
  BrotherPieceMC();
  explicit BrotherPieceMC(std::string_view symbol);

  void changePanel(int panelNo) override;
  void panelReset() override;
  bool isDisp() const { return _dispPanelNo != 0; }

  static constexpr int PANEL_MIN = 0;
  static constexpr int PANEL_MAX = 4;
};

// The answer panel of a question box: three sub-dials (picture groups 1 to 3) stepped from 1 to the
// panel's highest value and round to 1, each group's layer centred on the panel's origin.
class ChocoPanelMC : public BasePanelMC {
 public:
  void changePanels(int panelsNo, int panelNo) override;
  void nextPanelsChange(int panelsNo);
  void panelReset() override;

  static constexpr int PANEL_MIN = 1;

 protected:
  ChocoPanelMC(std::string_view symbol, int panelMax);
  // The picture of the group at the value.
  virtual std::string pictureName(int group, int value) const = 0;
  // Where the group's layer sits once its picture is centred (the shared picture of the third
  // panel's groups 1 and 2 is drawn for the left place).
  virtual double groupShiftX(int) const { return 0; }

  const int panelMax_;
};

class ChocoPanel1MC : public ChocoPanelMC {
 public:
  ChocoPanel1MC();
  explicit ChocoPanel1MC(std::string_view symbol);

 protected:
  std::string pictureName(int group, int value) const override;
};

class ChocoPanel2MC : public ChocoPanelMC {
 public:
  ChocoPanel2MC();
  explicit ChocoPanel2MC(std::string_view symbol);

 protected:
  std::string pictureName(int group, int value) const override;
};

class ChocoPanel3MC : public ChocoPanelMC {
 public:
  ChocoPanel3MC();
  explicit ChocoPanel3MC(std::string_view symbol);

  // The distance from the left sub-dial's place to the middle one's in the art.
  static constexpr double GROUP2_SHIFT_X = 150;

 protected:
  std::string pictureName(int group, int value) const override;
  double groupShiftX(int group) const override { return group == 2 ? GROUP2_SHIFT_X : 0; }
};

// An arrow of the colour-path box: colour 1 to 3 (picture "GIMIC_EYE_PANEL_" + colour, pointing up
// at rotation 0) and a heading 0 to 7 in steps of 45 degrees clockwise, with a visited mark for the
// trace. Its hit radius is half its width as displayed when its picture was set.
class EyePanel : public BasePanelMC {
 public:
  EyePanel();
  explicit EyePanel(std::string_view symbol);

  void changePanel(int panelNo) override;
  void panelRotationReset();
  void nextRotationStat();
  void transitEnabled() { transitCheck_ = 1; }
  void transitDisabled() { transitCheck_ = 0; }
  double currentRadiusWidth() const { return currentRadiusWidth_; }
  int rotationStat() const { return rotationStat_; }
  int transitCheck() const { return transitCheck_; }

  static constexpr int PANEL_MIN = 1;
  static constexpr int PANEL_MAX = 3;
  static constexpr double ROTATION_ANGLE = 45;
  static constexpr int ROTATION_INITIAL_STAT = 3;
  static constexpr int ROTATION_STAT_MAX = 7;

 private:
  void turnTo(int stat);

  int rotationStat_ = 0;
  int transitCheck_ = 0;
  double currentRadiusWidth_ = 0;
};
