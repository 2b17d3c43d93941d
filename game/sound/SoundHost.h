#pragma once

#include <functional>

class BaseSharedObject;

// What the sound classes read of the entry object. Main fills it when it builds the sound front:
// its save store, its frame rate at that moment and its pause flag. The store must outlive the
// front. An empty pause reader counts as never paused; a frame rate below 1 counts as 24.
struct SoundHost {
  BaseSharedObject* so = nullptr;        // Main.so
  int fps = 24;                          // Main.fps when the front is built
  std::function<int()> chudanFlg;        // Main.chudanFlg: 1 while the app is paused

  bool paused() const { return chudanFlg && chudanFlg() == 1; }
  int frameRate() const { return fps > 0 ? fps : 24; }
};
