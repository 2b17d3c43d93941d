#pragma once

#include <functional>
#include <string_view>

#include "platform/display/movie_clip.h"

// The loading curtain's protocol over its timeline. Frames are fixed: 1 parked; 2 to 9 closing;
// 10 closed; 11 held (and where opening starts); 11 to 17 opening; 18 open, off the display.
// The end check runs on the curtain's own per-frame tick from a closing until the opening ends,
// also while the curtain is off the display, and calls the opening's callback once.
class BaseLoading : public rt::MovieClip {
 public:
  static constexpr int FRAME_PARKED = 1;
  static constexpr int FRAME_CLOSE_FROM = 2;
  static constexpr int FRAME_CLOSED = 10;
  static constexpr int FRAME_HOLD = 11;
  static constexpr int FRAME_OPEN = 18;

  BaseLoading() = default;
  explicit BaseLoading(std::string_view symbol) : rt::MovieClip(symbol) {}

  void setup(rt::MovieClipPtr inner) { inner_ = std::move(inner); }

  bool isShown() const { return parent() != nullptr; }
  void startFadeOut();
  bool isFadingOut() const { return currentFrame() < FRAME_CLOSED; }
  bool isFinishedFadeOut() const { return currentFrame() == FRAME_CLOSED; }
  void keepFadeOut() { gotoAndStop(FRAME_HOLD); }
  void startFadeIn(std::function<void()> callback = nullptr);
  bool isFadingIn() const { return currentFrame() >= 13 && currentFrame() <= 16; }
  bool isFinishedFadeIn() const { return currentFrame() == FRAME_OPEN; }

  virtual void changeToLoading();
  virtual void changeToPreInter();
  virtual void changeToShowInterNow();

  bool endCheckRunning() const { return fadeCheck_.connected(); }

 protected:
  virtual void _startFadeOut();
  virtual void _startFadeIn(std::function<void()> callback);
  const rt::MovieClipPtr& inner() const { return inner_; }

 private:
  void fadeCheckLoop();

  rt::MovieClipPtr inner_;
  std::function<void()> fadeInCallback_;
  rt::ScopedConnection fadeCheck_;
};

// The game's curtain (library symbol "Loading"): parks itself on frame 1, comes onto the design
// stage's centre on frame 2 and leaves the display on frame 18. Its inner look `_in` shows the
// loading look (frame 1, with the paw-print clip) or an interstitial notice (frame 2), whose
// `cm_inter` child picks the notice.
class Loading : public BaseLoading {
 public:
  static constexpr int INTER_TYPE_NORMAL = 1;
  static constexpr int INTER_TYPE_REWARD = 2;
  static constexpr int INTER_TYPE_ANY = 3;

  Loading();

  void changeToPreInter() override;
  void changeToShowInterNow() override;

 private:
  void noticeFrame(int frame);
};
