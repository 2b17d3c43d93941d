/*
 * Slides five panels in and out by code and routes the menu's input. popOpen shifts the panels
 * aside and starts the fade-in; play_loop steps panels and background until the panels rest, and
 * only then acts on buttons and slider touches. Listeners merely latch that input, and each step
 * takes it first, so whatever arrives during a slide is discarded. The close button starts the
 * slide out, whose end calls frameEnd. The two child dialogs are made on first use and stepped
 * from here.
 */
#include "screens/pop/MenuPop.h"

#include <algorithm>
#include <utility>

#include "context/GameContext.h"
#include "frame/SceneController.h"
#include "frame/Utilities.h"
#include "input/MyClickManager.h"
#include "platform/library/class_registry.h"
#include "save/Pro.h"
#include "save/SaveDataManager.h"
#include "screens/pop/LineAtPop.h"
#include "screens/pop/SharePop.h"
#include "services/AdManager.h"
#include "sound/VolumeSlider.h"

RT_REGISTER_CLASS("MenuPop", MenuPop);

namespace {
constexpr double kEasing = 0.5;
// From 0 to full alpha takes 20 steps of 0.05. The fade is stepped only while panels move, so the
// easing and the delays also decide how long it has.
constexpr double kAlphaStep = 0.05;
// Each panel's delay in seconds, in the order of the panel table.
constexpr double kDelays[] = {0, 0.05, 0.1, 0.15, 0.2};
}  // namespace

MenuPop::MenuPop(std::string_view symbol) : BasePop(symbol) {
  haikeiMC = requireChild<rt::MovieClip>("mc_haikei");
  addCloseButton(requireChild<rt::MovieClip>("button_close"), [this](rt::Event& e) { onClose(e); }, 0.9);

  settingMC = requireChild<rt::MovieClip>("mc_setting");
  if (settingMC) {
    soundBgmSlider = settingMC->requireChild<BaseSoundSlider>("mc_bgmSlider");
    soundSeSlider = settingMC->requireChild<BaseSoundSlider>("mc_seSlider");
    slowSpeedButton = settingMC->requireChild<rt::MovieClip>("button_slowSpeed");
    normalSpeedButton = settingMC->requireChild<rt::MovieClip>("button_normalSpeed");
    fastestSpeedButton = settingMC->requireChild<rt::MovieClip>("button_fastestSpeed");
  }
  if (soundBgmSlider) soundBgmSlider->checkAlreadyInstalled();
  if (soundSeSlider) {
    soundSeSlider->checkAlreadyInstalled();
    soundSeSlider->setTouchSe("SE_BUTTON");
  }
  addLatchButton(slowSpeedButton, BUTTON_SLOW_SPEED);
  addLatchButton(normalSpeedButton, BUTTON_NORMAL_SPEED);
  addLatchButton(fastestSpeedButton, BUTTON_FASTEST_SPEED);

  stageSelectButton = requireChild<rt::MovieClip>("button_stageSelect");
  lineAtButton = requireChild<rt::MovieClip>("button_LineAt");
  osusumeButton = requireChild<rt::MovieClip>("button_osusume");
  shareButton = requireChild<rt::MovieClip>("button_share");
  // The menu plays the click itself once the scene change has begun.
  addLatchButton(stageSelectButton, BUTTON_STAGE_SELECT, "");
  addLatchButton(lineAtButton, BUTTON_LINE_AT);
  addLatchButton(osusumeButton, BUTTON_OSUSUME);
  addLatchButton(shareButton, BUTTON_SHARE);

  if (closeButton && main && main->pro) closeButton->y -= main->pro->dispCorrectionY();

  // The order sets the delays: stage select starts at once and the settings follow last, after 0.2
  // seconds. The places are read here, before an opening shifts the clips; read later, they could
  // hold a shifted x.
  const std::shared_ptr<rt::MovieClip> clips[] = {stageSelectButton, lineAtButton, osusumeButton, shareButton,
                                                  settingMC};
  for (size_t i = 0; i < panels_.size(); ++i) {
    panels_[i].clip = clips[i];
    if (clips[i]) panels_[i].iniPos = {clips[i]->x, clips[i]->y};
    panels_[i].delaySeconds = kDelays[i];
  }
  // Indexed by the speed value itself, so slot 0 stays empty and changedWriteSpeed accepts 1 to 3.
  writeSpeedButtons = {nullptr, slowSpeedButton, normalSpeedButton, fastestSpeedButton};
}

MenuPop::~MenuPop() = default;

void MenuPop::latchTouch(int code, const rt::Event& e) {
  soundTouchFlg = code;
  // The event is copied because it is used in a later step, after the callback's reference has
  // ended. There is one slot: a down followed by a move before the next step leaves the move.
  soundTouchMouseEvent = e;
}

void MenuPop::popOpen() {
  // Every touch on the menu is latched for the sliders. The menu cannot hand itself to the click
  // registry while it is being built, so it does so at its first opening.
  if (touches_.empty() && main && main->myClickManager) {
    // Once filled, touches_ keeps later openings from registering the listeners again. Without a
    // click manager it stays empty and the next opening tries again.
    const auto self = shared_from_this();
    MyClickManager& clicks = *main->myClickManager;
    touches_.push_back(clicks.addEventListenerDownUp(self, guarded([this](rt::Event& e) { latchTouch(TOUCH_DOWN, e); }),
                                                     guarded([this](rt::Event& e) { latchTouch(TOUCH_UP, e); })));
    touches_.push_back(clicks.addEventListenerMove(self, guarded([this](rt::Event& e) { latchTouch(TOUCH_MOVE, e); })));
    touches_.push_back(clicks.addEventListenerOut(self, guarded([this](rt::Event& e) { latchTouch(TOUCH_OUT, e); })));
  }
  animStat_ = ANIM_FADE_IN;
  // Set by hand, since this opening does not go through openCommon.
  _stat = 1;
  visible = true;
  x = 0;
  y = 0;
  closeRectan();
  if (soundBgmSlider) soundBgmSlider->refreshVol();
  if (soundSeSlider) soundSeSlider->refreshVol();
  for (Panel& panel : panels_)
    if (panel.clip) {
      // Each opening starts from the shifted place, wherever the last slide stopped: a panel at
      // home on x 100 starts at 617.
      panel.clip->x = panel.iniPos.x + MOVE_LENGTH;
      panel.clip->y = panel.iniPos.y;
    }
  if (haikeiMC) {
    haikeiMC->visible = true;
    haikeiMC->alpha = 0;
  }
  if (closeButton) closeButton->visible = true;
  // Passing the stored speed back through the setter marks the right button and tells the owner
  // the current value.
  if (main && main->saveDataManager) changedWriteSpeed(main->saveDataManager->writeSpeedStat());
  // Called directly, as no opening timeline runs that would reach an end. It must follow the
  // placing above, so that the slide starts from the shifted places.
  openEnd();
}

void MenuPop::openEnd() {
  BasePop::openEnd();
  slidePanels(true);
}

void MenuPop::slidePanels(bool in) {
  for (Panel& panel : panels_) {
    if (!panel.clip) continue;
    // For a home x of 100, sliding in aims at 100 and sliding out at 617; y stays at home.
    panel.anim.setMoveEasing(panel.clip, panel.iniPos.x + (in ? 0 : MOVE_LENGTH), panel.iniPos.y, kEasing);
    panel.anim.setDelaySeconds(panel.delaySeconds);
  }
}

void MenuPop::stepPanels() {
  for (Panel& panel : panels_) panel.anim.play_loop();
}

bool MenuPop::panelsMove() const {
  return std::any_of(panels_.begin(), panels_.end(), [](const Panel& p) { return p.anim.isMove(); });
}

bool MenuPop::popLoop() {
  if (lineAtPop) {
    lineAtPop->play_loop();
    // stat is read after the step, so a dialog that ends in this step no longer counts as showing.
    // While the invitation shows, the share dialog is not stepped.
    if (lineAtPop->stat() > 0) return true;
  }
  if (sharePop) {
    sharePop->play_loop();
    if (sharePop->stat() > 0) return true;
  }
  return false;
}

void MenuPop::play_loop() {
  const int code = takeButton();
  // Reading clears the latch, so a touch acts in one step at most.
  const int touch = std::exchange(soundTouchFlg, 0);
  const bool childShows = popLoop();
  if (animStat_ == ANIM_FADE_IN || animStat_ == ANIM_FADE_OUT) {
    stepPanels();
    const bool in = animStat_ == ANIM_FADE_IN;
    if (haikeiMC) haikeiMC->alpha = in ? std::min(1.0, haikeiMC->alpha + kAlphaStep) : std::max(0.0, haikeiMC->alpha - kAlphaStep);
    // The slowest panel decides when the fade is over. Input starts to count in the step after
    // that, and for a slide out frameEnd runs once here.
    if (panelsMove()) return;
    animStat_ = ANIM_NONE;
    if (!in) frameEnd();
    return;
  }
  // The sliders keep stepping while a child dialog shows; only the touches below are held back.
  for (const auto& slider : {soundBgmSlider, soundSeSlider})
    if (slider) slider->play_loop();
  if (!childShows && touch != 0 && soundTouchMouseEvent) {
    const rt::Event& e = *soundTouchMouseEvent;
    // Both sliders get the touch, because the latch does not say which of them was meant.
    for (const auto& slider : {soundBgmSlider, soundSeSlider}) {
      if (!slider) continue;
      switch (touch) {
        case TOUCH_DOWN: slider->onDown(e); break;
        case TOUCH_UP: slider->onUp(e); break;
        case TOUCH_OUT: slider->onOut(e); break;
        case TOUCH_MOVE: slider->onMove(e); break;
        default: break;
      }
    }
  }
  switch (code) {
    case BUTTON_CLOSE:
      // The slide itself starts with the next step. The close button is hidden so that it cannot
      // be tapped again on the way out; popOpen brings it back.
      animStat_ = ANIM_FADE_OUT;
      slidePanels(false);
      if (closeButton) closeButton->visible = false;
      break;
    case BUTTON_STAGE_SELECT:
      // The main music plays on through the scene change; other music is faded out first.
      if (main && main->pro && main->pro->playedBGM() != "BGM_MAIN") main->pro->stopFadeBGM(1000);
      if (main && main->sceneController) main->sceneController->toScene("SelectScene");
      playSE("SE_BUTTON");
      break;
    case BUTTON_LINE_AT:
      if (!lineAtPop) lineAtPop = addTo<LineAtPop>(*this, "pop_lineAt");
      lineAtPop->popOpen();
      break;
    case BUTTON_OSUSUME:
      if (main && main->adManager) main->adManager->_start_jishaWall();
      break;
    case BUTTON_SHARE:
      if (!sharePop) {
        sharePop = addTo<SharePop>(*this, "pop_share");
        // The contents are loaded when the dialog is first made and not on later taps; without
        // save data the stage number passed is 0.
        sharePop->reloadShareContents(main && main->saveDataManager ? main->saveDataManager->stageSelectNo() : 0);
      }
      sharePop->popOpen();
      break;
    case BUTTON_SLOW_SPEED: changedWriteSpeed(SaveDataManager::WRITE_SPEED_SLOW); break;
    case BUTTON_NORMAL_SPEED: changedWriteSpeed(SaveDataManager::WRITE_SPEED_NORMAL); break;
    case BUTTON_FASTEST_SPEED: changedWriteSpeed(SaveDataManager::WRITE_SPEED_FASTEST); break;
    default: break;
  }
}

void MenuPop::changedWriteSpeed(int speed) {
  // The speed is stored and reported before the buttons change. Speed 2 turns button 2 to "ON" and
  // disables it, so the current choice cannot be tapped again, while the other two go "OFF" and
  // stay enabled. A value outside 1 to 3 is still stored and reported, but leaves no button on.
  if (main && main->saveDataManager) main->saveDataManager->changeWriteSpeedStat(speed);
  notifyParentChangeWriteSpeed = speed;
  for (size_t i = 1; i < writeSpeedButtons.size(); ++i) {
    if (!writeSpeedButtons[i]) continue;
    writeSpeedButtons[i]->gotoAndStop(std::string_view("OFF"));
    Tutility::toEnabled(writeSpeedButtons[i], true);
  }
  if (speed > 0 && speed < static_cast<int>(writeSpeedButtons.size()) && writeSpeedButtons[speed]) {
    writeSpeedButtons[speed]->gotoAndStop(std::string_view("ON"));
    Tutility::toEnabled(writeSpeedButtons[speed], false);
  }
}

void MenuPop::remove() {
  for (Panel& panel : panels_) {
    // Each helper is stopped before the clip it moves is let go. The panels share ownership of the
    // clips reset further down, so both references have to go.
    panel.anim.remove();
    panel.clip.reset();
    panel.iniPos = {};
  }
  for (auto* slider : {&soundBgmSlider, &soundSeSlider}) {
    if (*slider) (*slider)->remove();
    slider->reset();
  }
  settingMC.reset();
  slowSpeedButton.reset();
  normalSpeedButton.reset();
  fastestSpeedButton.reset();
  stageSelectButton.reset();
  lineAtButton.reset();
  osusumeButton.reset();
  shareButton.reset();
  if (lineAtPop) lineAtPop->remove();
  lineAtPop.reset();
  if (sharePop) sharePop->remove();
  sharePop.reset();
  // This table holds the three speed buttons a second time; resetting their members alone would
  // not release them.
  writeSpeedButtons = {};
  soundTouchMouseEvent.reset();
  touches_.clear();
  BasePop::remove();
}
