/*
 * Steps panels through separate buttons laid out in rows. wireDials pairs each button with a panel
 * and lets mouse events only store a key in the button's Row; play_loop later turns one stored key
 * into a frame change or a panel step. The base wiring is not called, so a tap on the zoom view
 * itself latches nothing. Button keys restart at 1 in each row, and the row index held by the
 * listener tells them apart.
 */
#include "hako/HakoKeyedBox.h"

#include <algorithm>
#include <array>

#include "frame/Main.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "sound/SoundMaster.h"

namespace {
constexpr const char* kPush = "PUSH";
constexpr const char* kCommon = "COMMON";
constexpr const char* kPressSe = "SE_BUTTON";
}  // namespace

HakoKeyedBox::HakoKeyedBox(std::string_view symbol, Dials dials, std::vector<std::string> panelNames,
                           std::vector<std::string> buttonNames)
    : HakoDialBox(symbol, std::move(dials)), panelNames_(std::move(panelNames)) {
  // play_loop copies the latches into arrays of kMaxRows entries, so further rows would write past
  // their end.
  buttonNames.resize(std::min<size_t>(buttonNames.size(), kMaxRows));
  for (std::string& name : buttonNames) rows.push_back(Row{std::move(name), {}, 0, 0});
}

bool HakoKeyedBox::wireDials(const Part& zoom) {
  // The panel count is split evenly over the rows, so it has to be a multiple of the row count,
  // and panelNames_ needs a name for each row.
  const int per = perRow();
  for (int r = 0; r < rowCount(); ++r) {
    rows[r].buttons.assign(per + 1, nullptr);
    for (int i = 1; i <= per; ++i) {
      const std::string panel = panelNames_[r] + std::to_string(i), button = rows[r].name + std::to_string(i);
      panels[r * per + i] = zoom->child<BasePanelMC>(panel);
      rows[r].buttons[i] = zoom->child<rt::MovieClip>(button);
      if (!panels[r * per + i] || !rows[r].buttons[i]) {
        // When both parts of a pair are missing, the panel is the one named.
        reportInert("checkPrearrangedItems() @ " + (panels[r * per + i] ? button : panel) + " が無いので動きません");
        // Buttons found before the gap are dropped too, so nothing later acts on half a row; the
        // caller clears the panels.
        for (Row& row : rows) row.buttons.assign(per + 1, nullptr);
        return false;
      }
      Tutility::toEnabled(panels[r * per + i], false);
    }
  }
  if (!main || !main->myClickManager) return true;
  MyClickManager& clicks = *main->myClickManager;
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  for (int r = 0; r < rowCount(); ++r) {
    for (int i = 1; i <= per; ++i) {
      const auto& button = rows[r].buttons[i];
      button->mouseChildren = false;
      button->stop();
      // Takes a pointer to the Row field to fill, so the same code serves press and release. The
      // row is looked up again at event time through the weak box.
      auto latch = [self, r](int Row::*flg) {
        return [self, r, flg](rt::Event& e) {
          auto box = std::static_pointer_cast<HakoKeyedBox>(self.lock());
          if (box && box->main && box->main->myClickManager) box->rows[r].*flg = box->main->myClickManager->getKey(e);
        };
      };
      keep(button, clicks.addEventListenerDownUp(button, latch(&Row::pressFlg), latch(&Row::releaseFlg)));
      keep(button, clicks.addEventListenerOut(button, [self](rt::Event&) {
        if (auto box = std::static_pointer_cast<HakoKeyedBox>(self.lock())) box->touchFlg2 = BUTTON_CANCEL;
      }));
      clicks.setKey(button, i);
    }
  }
  return true;
}

bool HakoKeyedBox::play_loop() {
  const int cancel = touchFlg2;
  std::array<int, kMaxRows> press{}, release{};
  for (int r = 0; r < rowCount(); ++r) {
    press[r] = rows[r].pressFlg;
    release[r] = rows[r].releaseFlg;
    // Taken and cleared before the base step, so input arriving while that step returns false is
    // lost, not delayed.
    rows[r].pressFlg = rows[r].releaseFlg = 0;
  }
  touchFlg2 = 0;
  if (!HakoDialBox::play_loop()) return false;
  if (cancel == BUTTON_CANCEL) {
    showButtons(kCommon);
    return true;
  }
  const int per = perRow();
  for (int r = 0; r < rowCount(); ++r) {
    // If button 2 is pressed and released between two steps, only the press is handled: the button
    // stays on its pushed frame and its panel does not move.
    if (press[r] >= 1 && press[r] <= per && rows[r].buttons[press[r]]) {
      rows[r].buttons[press[r]]->gotoAndStop(kPush);
      if (main && main->soundMaster) main->soundMaster->playSE(kPressSe);
      return true;
    }
    if (release[r] >= 1 && release[r] <= per && rows[r].buttons[release[r]]) {
      showButtons(kCommon);
      // With 8 panels in 2 rows, button 3 of row 1 gives 1 x 4 + 3, panel 7. A step that changed
      // nothing skips the answer test.
      if (stepDial(r * per + release[r])) checkAnswer();
      return true;
    }
  }
  return true;
}

void HakoKeyedBox::showButtons(std::string_view label) {
  for (Row& row : rows)
    for (auto& button : row.buttons)
      if (button) button->gotoAndStop(std::string(label));
}

void HakoKeyedBox::inputReset() {
  HakoDialBox::inputReset();
  showButtons(kCommon);
  // Drops keys still waiting, so a press made before the reset does not act after it.
  for (Row& row : rows) row.pressFlg = row.releaseFlg = 0;
}

std::vector<std::string> HakoKeyedBox::buttonLabels(int row) const {
  std::vector<std::string> out;
  if (row < 0 || row >= int(rows.size())) return out;
  for (size_t i = 1; i < rows[row].buttons.size(); ++i)
    out.push_back(rows[row].buttons[i] ? rows[row].buttons[i]->currentFrameLabel() : std::string());
  return out;
}

void HakoKeyedBox::remove() {
  // Only the buttons go; the rows keep their names, so the row count stays valid.
  for (Row& row : rows) row.buttons.clear();
  HakoDialBox::remove();
}
