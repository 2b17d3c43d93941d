#pragma once

// The form-POST transport of the save transfer: one request at a time per object, to a path under
// the app server's base URL, with the cache-buster query "xram" (1 to 10000) and "xtime" (Unix ms),
// a 5-second time-out on the runtime's timers and no retry. Every accepted request ends in exactly
// one reply record; a call made while a request is in flight is refused and gets none.
//
// The base URL is a setting ("https://host[/folder]"; a bare host means HTTPS). Plain HTTP goes
// only to a loopback stand-in; any other plain-HTTP request is refused by the HTTP client and
// reported as an error. Nothing of the fields or the reply reaches the log.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/timer.h"
#include "platform/net/form.h"
#include "platform/net/http_client.h"

// What a caller receives: the reply's form pairs as texts, over the two status entries "as_stat"
// ("1" complete, "8" time-out, "9" error) and "http_stat" ("complete", "timeout", "error"). A pair
// of the reply with the same name replaces a status entry.
struct MyHTTPReply {
  std::map<std::string, std::string> fields;

  // The entry, or "" when absent.
  std::string value(std::string_view name) const;
  bool has(std::string_view name) const { return fields.count(std::string(name)) != 0; }
  // "as_stat" read as a whole number; 0 when it is not one.
  int as_stat() const;
  // The transport's success with the reply's "res_stat" "ok": what counts as a successful step.
  bool succeeded() const { return as_stat() == 1 && value("res_stat") == "ok"; }
};

class MyHTTP {
 public:
  using ReplyFunc = std::function<void(const MyHTTPReply&)>;
  static constexpr double kTimeoutMs = 5000;

  // `host`: the app server's base URL (scheme, host, optional port and folder) or a bare host.
  explicit MyHTTP(std::string host);
  ~MyHTTP();
  MyHTTP(const MyHTTP&) = delete;
  MyHTTP& operator=(const MyHTTP&) = delete;

  // POSTs `fields` URL-encoded to root + path + cache-buster. False, with nothing else done, while
  // a request is in flight or without a runtime; true once the request is under way. `reply` is
  // called once, from the loop (never inside this call).
  bool _request(std::string_view path, const rt::FormFields& fields, ReplyFunc reply);

  bool is_setuzokuchu() const { return state_->busy; }
  // The root URL, ending in "/".
  const std::string& getRootURL() const { return url_header_; }
  // The full address of the last request (it holds no secrets: fields go in the body).
  const std::string& url() const { return url_; }

 private:
  struct State {
    bool busy = false;
    rt::HttpRequestId requestId = 0;
    rt::Timeout timeout;
    ReplyFunc call;
  };
  static void finish(const std::shared_ptr<State>& state, MyHTTPReply reply);
  static MyHTTPReply replyFrom(const rt::HttpResult& result);

  std::string domain_;
  std::string url_header_;
  std::string url_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};
