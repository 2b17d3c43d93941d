#pragma once

namespace rt {

// The phases of one turn of the loop, in the order they run. Everything the runtime does happens in
// one of them, on the one thread; `Runtime::phase()` tells which is running.
enum class FramePhase {
  // Between turns (also while the loop waits for the next frame).
  Idle,
  // System events, dispatched at once in arrival order: pointer (touch as mouse), keys, focus
  // (activate, deactivate), quit. At most one pointer press or release a turn: a second one, and
  // everything queued after it, waits for the next turn (a quick tap's press and release reach the
  // game's latches in two frames). Sound end signals and native-extension status events are delivered
  // here too. The clock still reads the previous turn's time.
  Events,
  // The clock advances to this turn's time; due timers fire in the order they fall due, ties in the
  // order they were set. A timer set in Events with a delay of 1 ms fires here, in the same turn.
  Timers,
  // HTTP completions (and every other poller of the network layer) are delivered.
  Network,
  // The frame tick, skipped while the frame rate is 0: playheads of the clips on the display list
  // advance and their frame scripts run, then the per-frame (enter-frame) listeners run in
  // registration order.
  Tick,
  // The display list is drawn and presented (in a window; headless runs draw on request).
  Render,
};

inline const char* phaseName(FramePhase p) {
  switch (p) {
    case FramePhase::Idle: return "idle";
    case FramePhase::Events: return "events";
    case FramePhase::Timers: return "timers";
    case FramePhase::Network: return "network";
    case FramePhase::Tick: return "tick";
    case FramePhase::Render: return "render";
  }
  return "?";
}

}  // namespace rt
