#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hako/HakoDialBox.h"
#include "hako/SwapPanels.h"

// Stage 45's memory box: eight windows (pictures 1 to 6) and seven buttons between them; pressing
// button i exchanges the pictures of windows i and i + 1 ("SE_LIGHT_UP"), its release runs the
// test, and 1, 1, 5, 6, 2, 3, 4, 4 opens the box. The small window (zoom view 2, where the reset
// button stays hidden) cycles five scenes, one every half second, each showing where its pictures go.
class HAKO_ROBOT : public HakoDialBox {
 public:
  HAKO_ROBOT();
  explicit HAKO_ROBOT(std::string_view symbol);

  bool play_loop() override;
  void remove() override;

  std::vector<std::string> buttonLabels() const;
  int hintPicture() const { return hintPanel ? hintPanel->dispPanelNo() : 0; }

 protected:
  bool wireDials(const Part& zoom) override;
  void boxSettings() override;
  void inputReset() override;
  void dispKakudai(int n) override;

 private:
  static constexpr int PANEL_MAX = 8;
  static constexpr int BUTTON_MAX = 7;
  static constexpr int KAKUDAI_HINT = 2;
  static constexpr int BUTTON_CANCEL = 1;

  void showButtons(const char* label);
  void hintStep();

  std::vector<std::shared_ptr<rt::MovieClip>> buttons;  // 1 to 7; slot 0 empty
  std::shared_ptr<BasePanelMC> hintPanel;
  int hintCntMax;
  int hintCnt = 0;
  int touchDownFlg2 = 0, touchUpFlg2 = 0;
};
