#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/frame_phase.h"
#include "platform/core/clocks.h"
#include "platform/core/event.h"
#include "platform/core/timer.h"
#include "platform/display/broadcast.h"
#include "platform/display/stage.h"

typedef struct _cairo cairo_t;

namespace rt {

class Library;
struct Services;

struct RuntimeOptions {
  bool headless = true;        // virtual clock, no window, no audio device
  std::string assetDir;        // the asset library; empty: none loaded
  std::string dataDir;         // the storage directory
  double frameRate = 24;       // replaced by the library's setting when it has one
  int64_t startWallMs = 0;     // virtual clock's start in Unix ms (0: the real time at start)
};

// A queued system event for the Events phase.
struct InputEvent {
  enum Kind { PointerDown, PointerMove, PointerUp, Key, Text, Activate, Deactivate, Quit } kind;
  double x = 0, y = 0;
  int keyCode = 0;
  std::string text;
};

// The runtime: stage, clock, timers, library, services and the loop. One exists at a time and is
// reachable through Runtime::current(); game code never keeps its own copy of the clock or stage.
class Runtime {
 public:
  explicit Runtime(RuntimeOptions options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* current();

  const RuntimeOptions& options() const { return options_; }
  bool headless() const { return options_.headless; }
  Stage& stage() { return *stage_; }
  const std::shared_ptr<Stage>& stagePtr() { return stage_; }
  Clock& clock() { return *clock_; }
  VirtualClock* virtualClock() { return virtualClock_; }
  TimerQueue& timers() { return timers_; }
  // What the tick reaches besides the display list: objects with enter-frame listeners, and clips
  // whose frame scripts wait.
  TickList& enterFrames() { return enterFrames_; }
  TickList& pendingScripts() { return pendingScripts_; }
  Library& library() { return *library_; }
  // The platform services (HTTP, sound, files, ...), wired by the app at start.
  Services& services() { return *services_; }

  double frameRate() const { return frameRate_; }
  void setFrameRate(double fps);
  FramePhase phase() const { return phase_; }
  uint64_t turns() const { return turns_; }
  uint64_t ticks() const { return ticks_; }

  // Input for the Events phase, delivered in order; one pointer press or release a turn, so what
  // follows a second one waits for the next turn.
  void post(InputEvent e) { input_.push_back(std::move(e)); }
  bool inputPending() const { return !input_.empty(); }
  void postPointer(InputEvent::Kind k, double x, double y) { post({k, x, y}); }
  void postKey(int code) { post({InputEvent::Key, 0, 0, code}); }

  // Work that the loop runs in a phase every turn (the HTTP poll in Network, the sound mixer's end
  // signals and extension status events in Events). The returned connection removes it.
  Connection addPoller(FramePhase phase, std::function<void()> fn);

  // One turn: Events, Timers, Network, Tick (if a frame is due), Render (if a window wants it).
  // Headless, every turn is one frame of 1000/fps ms on the virtual clock.
  void runTurn(bool tick = true);
  void runFrames(int n) {
    for (int i = 0; i < n && !quitRequested_; ++i) runTurn();
  }

  // Ends the loop after the current turn. Exit is never a process exit inside a callback.
  void requestQuit(int code = 0) {
    quitRequested_ = true;
    exitCode_ = code;
  }
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  // Draws the stage. stageToDevice maps stage coordinates to the target's pixels.
  void render(cairo_t* cr, const Matrix& stageToDevice, double deviceScale);
  // Draws the design stage 640 x 1120 at 1:1 and writes a PNG.
  bool screenshot(const std::string& path);

  // Called in the Render phase with the window's drawing, when a window exists.
  std::function<void()> presentHook;

 private:
  void dispatchInput(const InputEvent& e);
  void tick();
  void runPollers(FramePhase p);

  RuntimeOptions options_;
  std::unique_ptr<Clock> clock_;
  VirtualClock* virtualClock_ = nullptr;
  TimerQueue timers_;
  TickList enterFrames_, pendingScripts_;
  std::vector<DisplayObjectPtr> tickSnapshot_;  // empty between ticks
  std::shared_ptr<Stage> stage_;
  std::unique_ptr<Library> library_;
  std::unique_ptr<Services> services_;
  double frameRate_ = 24;
  FramePhase phase_ = FramePhase::Idle;
  uint64_t turns_ = 0, ticks_ = 0;
  std::deque<InputEvent> input_;
  EventDispatcher pollers_;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  Runtime* previous_ = nullptr;
};

}  // namespace rt
