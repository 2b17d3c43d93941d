#pragma once

#include <string_view>

#include "frame/IFScene.h"
#include "platform/display/movie_clip.h"

class Main;

// The base of the three scenes: the scene's own clip, the game's `Main`, and the operations of the
// scene contract that every scene does alike: leaving, waiting and the pause.
class BaseScene : public rt::MovieClip, public IFScene {
 public:
  // At once when a change away is asked: stops the loop, drops the scene's touch registrations and
  // every button registration, closes all ads and own promotions, stops the sound effects and every
  // clip of the scene, and writes pending progress.
  void _remove() override;
  // Stops the per-frame loop, closes all ads and own promotions, stops the music.
  void _taiki() override;
  // Registers the loop again.
  void _fukki() override;
  // The app paused: stops the loop and writes pending progress.
  void _chudan() override;
  // The app resumed: takes the loop off and registers it again, so that it runs once a frame.
  void _active() override;

 protected:
  explicit BaseScene(std::string_view symbol);

  // One save step of the progress model: the save store is flushed if it is dirty.
  void savePending();

  Main* main;
};
