#pragma once

#include <span>
#include <string_view>

#include "stage/StageBase.h"

// What a regular stage layout shows beyond the default of every layout: its cat poses per phase, its
// after-story music, and the few poses that differ.
struct StageLayoutRow {
  std::string_view tag;
  int cats;           // cat poses placed, from 1
  int catPuzzle;      // cat pose in the puzzle phase, the interlude and the closing conversation
  int catCm;
  int catClosing;
  std::string_view afterBgm;
  int closingHost = STAGE_BASE::HOST_NANAME;
  int cmClientPose = 1;
  bool afterClient2 = false;  // the after story shows client 2 pose 4 as well
};

// The 48 regular layouts, in play order (TUTORIAL and LAST have classes of their own).
std::span<const StageLayoutRow> stageLayoutRows();

// A regular stage layout ("src.stage.stages.STAGE_" plus its tag), driven by its row.
class StageLayout : public STAGE_BASE {
 public:
  StageLayout(const StageLayoutRow& row, std::string_view symbol);

  void scenario1Deployment() override;
  void scenarioBoxDeployment() override;
  void cmDeployment() override;
  void scenario2Deployment() override;
  void scenario3Deployment() override;
  void startFadeAfterBGM() override;

  const StageLayoutRow& row() const { return row_; }

 private:
  const StageLayoutRow& row_;
};

// The final stage: no cat, the keeper in cat-like poses, a random host pose that never draws pose 1.
class STAGE_LAST : public STAGE_BASE {
 public:
  STAGE_LAST();
  explicit STAGE_LAST(std::string_view symbol);

  void scenario1Deployment() override;
  void scenarioBoxDeployment() override;
  void cmDeployment() override;
  void scenario2Deployment() override;
  void scenario3Deployment() override;
  void startFadeAfterBGM() override;
  void randHostDisp() override;

 private:
  static constexpr int HOST_NEKOROGARI = 2;
  static constexpr int HOST_MARUMARI = 3;
  static constexpr int HOST_NETERU = 4;
  static constexpr int HOST_SENAKA = 5;
};

// The first stage: two client poses, no cat, no after story, and a milk bowl in the puzzle phase
// that lets every touch through.
class STAGE_TUTORIAL : public STAGE_BASE {
 public:
  STAGE_TUTORIAL();
  explicit STAGE_TUTORIAL(std::string_view symbol);

  void checkAllSetMC() override;
  void scenario1Deployment() override;
  void scenarioBoxDeployment() override;
  void scenario2Deployment() override;
  void remove() override;

 protected:
  void mcAllHide() override;

 private:
  Part milkMC;
};
