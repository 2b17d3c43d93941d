#pragma once

#include <memory>
#include <string>

#include "platform/core/geom.h"

namespace rt {

class Runtime;

// The desktop window: resizable and HiDPI-aware, the design stage fitted whole and centred
// (letterboxed), F11 or Alt+Enter for desktop fullscreen. Mouse is the touch, Escape the back key,
// focus loss and minimising the system's deactivate, their return activate, closing the window exit.
class Window {
 public:
  explicit Window(Runtime& rt, const std::string& title);
  ~Window();
  bool ok() const { return ok_; }
  // Moves SDL's queued events into the runtime's input queue; waits at most timeoutMs for the first.
  void pumpEvents(int timeoutMs);
  void present();
  // Stage coordinates to window drawable pixels.
  Matrix stageToDevice() const;

 private:
  void updateFit();
  void toggleFullscreen();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Runtime& rt_;
  bool ok_ = false;
};

// Runs the loop with a window until quit: frames at the stage's rate on the real clock, timers in
// between. Returns the exit code.
int runWindowed(Runtime& rt, Window& win, int maxFrames);

}  // namespace rt
