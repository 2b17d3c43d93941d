#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/timer.h"
#include "platform/net/http_client.h"
#include "services/AppServer.h"

class BaseSharedObject;

// The install ping: at every start-up the mode "ini" until one ping has completed, then "act" at
// most once per local calendar day, with a 30-second time-out and no retry in the run. Only a 2xx
// reply completes a ping; it writes "install", "install_date_label" and "active_label".
class MyDB {
 public:
  static constexpr double kTimeoutMs = 30000;

  MyDB();
  ~MyDB();
  MyDB(const MyDB&) = delete;
  MyDB& operator=(const MyDB&) = delete;

  // Sends the ping that is due (once per run), to the app server of the running app.
  void _install(BaseSharedObject* so);
  void _install(BaseSharedObject* so, const AppServer& server);

  // 1 while a ping is in flight, and for the rest of a run in which none was due.
  int install_chu() const { return install_chu_; }
  // The local date "YYYY-MM-DD" of a Unix time in ms.
  static std::string dateLabel(int64_t wallMs);

 private:
  void completed();
  void ended();

  int install_chu_ = 0;
  BaseSharedObject* so_ = nullptr;
  rt::HttpRequestId requestId_ = 0;
  rt::Timeout timer_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
