#pragma once

// Wiring points for the managers that other folders build: the click registry, the press-shrink
// buttons, the sound front, the progress model and the save-transfer dialog. Main fills a hook when
// it builds the manager behind it; an empty hook stands for a manager that does not exist, and every
// caller skips it, as the game does with "if the sound front exists".

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/display/display_object.h"

struct ManagerHooks {
  // MyClickManager
  struct Clicks {
    std::function<void(const rt::DisplayObjectPtr&)> removeEventListenerAll;
    std::function<void()> moveTimerStopAll;
  } clicks;

  // ButtonManager
  struct Buttons {
    std::function<void()> removeEventListenerAll;
  } buttons;

  // SoundMaster
  struct Sound {
    std::function<void()> no_play_del_all;
    std::function<void()> chudanBGM, chudanSEAll;
    std::function<void()> rePlayBGM, rePlaySEAll;
    std::function<void()> stopBGM, stopSEAll;
  } sound;

  // SaveDataManager
  struct Progress {
    std::function<int()> stageClearNumMax;
    std::function<void()> playLoop;
    // The stage states for the driver's state dump.
    std::function<nlohmann::json()> stageStates;
  } progress;

  // DataIkouPop
  struct Transfer {
    std::function<void()> show, close;
  } transfer;
};

// Calls the hook when it is set.
template <class Fn, class... Args>
void callHook(const Fn& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}
