#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/IFScene.h"
#include "platform/core/life.h"
#include "platform/display/movie_clip.h"

class Main;

// What the scenes share while they are minimal: the scene contract with its teardown, and
// buttons whose taps only latch a code that the next play_loop acts on.
class MinimalScene : public rt::MovieClip, public IFScene {
 public:
  explicit MinimalScene(std::string_view symbol);
  ~MinimalScene() override;

  void _start() override;
  void play_loop() override;
  void _remove() override;
  void _delete() override;
  void _taiki() override;
  void _fukki() override;
  void _chudan() override;
  void _active() override;

  // The code latched by the last tap, 0 when none.
  int latched() const { return latched_; }

 protected:
  // The scene's ad modes and music, at _start.
  virtual void startScene() {}
  // Acts on a latched button code.
  virtual void onButton(int code) = 0;
  // A press-shrink button on the named child; its tap latches the code.
  void bindButton(std::string_view childName, int code);
  void changeTo(const std::string& sceneClass);
  // One step of the progress model's save loop.
  void savePending();
  Main* main;

 private:
  int latched_ = 0;
  std::vector<rt::LifeToken> buttons_;  // the buttons' registrations, kept while the scene lives
};

class TitleScene : public MinimalScene {
 public:
  TitleScene();
  static constexpr int BUTTON_START = 1;

 protected:
  void startScene() override;
  void onButton(int code) override;
};
