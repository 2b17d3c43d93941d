#pragma once

#include <functional>
#include <string>

namespace rt {
class DisplayObject;
}

// What the touch, scroll and tween parts read of the entry object. The entry object fills these at
// start-up; until then the frame rate is 24, no sound plays, nothing counts as the root or a scene
// and nothing covers the screen.
struct MainLink {
  // Main.fps: frames per second, the base of every frame count.
  std::function<int()> fps;
  // SoundMaster::playSE of the sound front.
  std::function<void(const std::string&)> playSE;
  // The object is the app's root (Main).
  std::function<bool(const rt::DisplayObject&)> isRoot;
  // The object implements the scene contract (IFScene).
  std::function<bool(const rt::DisplayObject&)> isScene;
  // The curtain, a still interstitial, an own promotion or a video ad covers the screen.
  std::function<bool()> screenCovered;

  static MainLink& get();
  // Back to the defaults (tests).
  static void reset();

  static int mainFps();
  static void playSound(const std::string& name);
  static bool rootObject(const rt::DisplayObject& obj);
  static bool sceneObject(const rt::DisplayObject& obj);
  static bool covered();
};
