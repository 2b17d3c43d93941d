#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/core/timer.h"
#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "services/AdJisha.h"

// The display size a promotion lays out for, in stage units: the stage's shape widened or
// lengthened to the screen's, the stage itself on the desktop; the wall's height stops at 1120 + 160.
struct JishaDisplaySize {
  int width = 640, height = 1120;
  static JishaDisplaySize of(double resolutionX, double resolutionY, bool windows, bool wall);
  static JishaDisplaySize current(bool wall);
};

// The own app wall: the maker's page of its other apps under a title picture, beside a close
// button. It is kept between openings, parked off the screen; a loaded page shows again at once.
class Appjisha : public rt::MovieClip, public JishaClip {
 public:
  static constexpr const char* VERSION = "2.0.2";
  static constexpr int STAT_NOT_COMMUNICATING = 0, STAT_SUCCESS = 2, STAT_FAILURE = 9;
  using Callback = std::function<void()>;
  using StopCallback = std::function<void(int flg)>;

  Appjisha();
  // Lays the clip out, makes its controller and attaches it parked on top of the root.
  void setUp(rt::DisplayObjectContainer& root, const AppServer& server, rt::BitmapDataPtr haikei,
             rt::BitmapDataPtr closeButton, rt::BitmapDataPtr title, std::string lang = "ja",
             JishaDisplaySize size = JishaDisplaySize::current(true));

  void _start();
  void call_stop(int flg);
  void onClose() { call_stop(0); }
  void _complete() override;
  void _error() override;
  void _remove();
  void _chudan() { if (ad_) ad_->_chudan(); }
  void _onActive() { if (ad_) ad_->_onActive(); }

  void setCompleteCallback(Callback cb) { complete_ = std::move(cb); }
  void setFailedCallback(Callback cb) { failed_ = std::move(cb); }
  void setStopCallback(StopCallback cb) { stop_ = std::move(cb); }
  bool isStart() const { return ad_ && ad_->startFlg == 1; }
  int stat() const { return stat_; }
  AdAppJisha* controller() const { return ad_.get(); }

 private:
  rt::DisplayObjectContainer* root_ = nullptr;
  std::unique_ptr<AdAppJisha> ad_;
  int stat_ = STAT_NOT_COMMUNICATING;
  Callback complete_, failed_;
  StopCallback stop_;
  rt::ScopedConnection closeListener_;
};

// The own full-screen ad: one 480 x 400 promotion page in a frame with a close button over a dimmed
// background. It waits at most 3 seconds for its first page, then closes itself.
class Zengamen : public rt::MovieClip, public JishaClip {
 public:
  static constexpr const char* VERSION = "2.0.2";
  static constexpr double kTimeoutMs = 3000;
  using Callback = Appjisha::Callback;
  using StopCallback = Appjisha::StopCallback;

  Zengamen();
  ~Zengamen() override;
  void setUp(rt::DisplayObjectContainer& root, const AppServer& server, std::string lang = "ja",
             JishaDisplaySize size = JishaDisplaySize::current(false));

  void _start();
  void call_zengamen_stop(int flg);
  void onClose() { call_zengamen_stop(0); }
  void _complete() override;
  void _error() override;
  void _remove();
  void set_alpha(double alpha = 0.6);

  void setCompleteCallback(Callback cb) { complete_ = std::move(cb); }
  void setFailedCallback(Callback cb) { failed_ = std::move(cb); }
  void setStopCallback(StopCallback cb) { stop_ = std::move(cb); }
  bool isStart() const { return ad_ && ad_->startFlg == 1; }
  int stat() const { return stat_; }
  bool timerArmed() const { return timerFlg_ == 1; }
  AdZengamen* controller() const { return ad_.get(); }

 private:
  void timeout();
  void disarm();

  rt::DisplayObjectContainer* root_ = nullptr;
  std::unique_ptr<AdZengamen> ad_;
  int stat_ = Appjisha::STAT_NOT_COMMUNICATING;
  int timerFlg_ = 0;
  rt::Timeout timer_;
  Callback complete_, failed_;
  StopCallback stop_;
  rt::ScopedConnection closeListener_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
