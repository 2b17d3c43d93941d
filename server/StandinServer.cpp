/*
 * Turns HTTP requests into calls on a transfer store and a call log, and answers with form text or
 * small HTML pages. route() registers the POST steps and get() the GET paths; both wrap a short
 * answer function in shared parsing, checks and logging. start() opens the databases, registers
 * the routes, binds, then serves on a separate thread; stop() wakes held requests before joining
 * it. The fault map, hold counters and stop flag are shared between handler threads and callers
 * under faultMutex.
 */
#include "StandinServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/net/form.h"
#include "platform/net/http_policy.h"
#include "platform/sys/base64.h"

namespace standin {

namespace {

std::string reply(const rt::FormFields& fields) { return rt::buildQuery(fields); }

// One answer for an unreadable form, an unknown code and a refused save, so the client can't tell
// them apart.
const std::string kNg = "res_stat=ng";

// Bytes that read as no reply form: a broken escape, a NUL and no "=".
const std::string kGarbage = std::string("\xff\xfe<%zz garbage") + '\0' + "\x01>";

struct Page {
  std::string title;
  std::vector<std::pair<std::string, std::string>> links;  // address, text
};

// Title, addresses and texts go in as they are, so callers must pass strings that are already
// valid HTML.
std::string html(const Page& page) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>" + page.title +
                    "</title></head>\n<body><h1>" + page.title + "</h1>\n<ul>\n";
  for (const auto& [href, text] : page.links) out += "<li><a href=\"" + href + "\">" + text + "</a></li>\n";
  return out + "</ul></body></html>\n";
}

// The maker's other apps, as the wall and the full-screen ad show them.
const std::vector<std::pair<std::string, std::string>> kApps = {
    {"apps/1.php", "謎解き 時計塔の鍵"}, {"apps/2.php", "脱出 月夜の図書館"}, {"apps/3.php", "パズル 小さな温室"}};

}  // namespace

struct StandinServer::Impl {
  // The options are moved into the member first; the store's arguments then read that member, not
  // the emptied parameter.
  explicit Impl(ServerOptions o)
      : options(std::move(o)),
        store(options.dataDir / "standin.db", options.limits,
              options.now ? options.now : [] {
                return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
              }) {}

  // A log callback runs on whichever thread is serving and without a lock here, so it must cope
  // with concurrent calls. The stderr fallback shares one mutex across all servers in the process.
  void log(const std::string& line) {
    if (options.log) {
      options.log(line);
      return;
    }
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    std::cerr << "[mirte-server] " << line << "\n";
  }

  // The fields of a URL-encoded form body (the query carries only the cache-buster).
  using Form = std::map<std::string, std::string>;
  // A missing field and an empty one both come back as "", so handlers need just one test.
  static std::string field(const Form& form, const char* name) {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
  }
  static IssuedCode codeOf(const Form& form) { return {field(form, "savekey"), field(form, "rand_id")}; }

  // Checks the Base64 text of a save; the decoded bytes are dropped and the store keeps the text
  // itself.
  bool validSave(const std::string& text) const {
    // Base64 turns each 3 bytes, rounded up, into 4 characters: a limit of 10 bytes gives (10 + 2)
    // / 3 * 4 = 16. The test comes before decoding, so oversized text is never decoded.
    if (text.empty() || text.size() > (options.maxSaveBytes + 2) / 3 * 4) return false;
    auto bytes = rt::base64Decode(text);
    return bytes && !bytes->empty();
  }

  // The body is read here rather than by the library, whose own form parser caps bodies far
  // below a save's size.
  void route(const char* step, std::function<std::string(const Form&)> answer) {
    server.Post(std::string("/ikou_ver2/") + step + ".php",
                [this, step, answer](const httplib::Request&, httplib::Response& res,
                                     const httplib::ContentReader& reader) {
                  std::string body;
                  const size_t cap = options.maxBodyBytes;
                  const bool read = reader([&](const char* data, size_t n) {
                    // Returning false ends the read and makes reader() return false. A body of
                    // exactly cap bytes still passes.
                    if (body.size() + n > cap) return false;
                    body.append(data, n);
                    return true;
                  });
                  Form form;
                  // A body that was cut off is not parsed at all, so a partial form can't reach an
                  // answer function.
                  auto pairs = read ? rt::parseForm(body) : std::nullopt;
                  if (pairs) form.insert(pairs->begin(), pairs->end());
                  const std::string reply = pairs ? answer(form) : kNg;
                  // The outcome is read from the start of the reply text, so answer functions must
                  // list res_stat first or a success is logged as ng.
                  log(std::string("POST ") + step + (reply.starts_with("res_stat=ok") ? " ok" : " ng"));
                  res.set_content(reply, "text/plain; charset=utf-8");
                });
  }

  int64_t nowMs() const {
    return options.now ? options.now()
                       : static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::system_clock::now().time_since_epoch())
                                                  .count());
  }

  Fault faultOf(const std::string& path) {
    std::lock_guard<std::mutex> lock(faultMutex);
    auto it = faults.find(path);
    return it == faults.end() ? Fault::None : it->second;
  }

  // Waits while the path is held; false when the server stops meanwhile.
  void holdIfAsked(const std::string& path) {
    // The mutex is taken inside faultOf() and released again before the lock below, because
    // std::mutex can't be locked twice by one thread.
    if (faultOf(path) != Fault::Hold) return;
    std::unique_lock<std::mutex> lock(faultMutex);
    // Remembers the release count on entry and waits for it to differ. A request that enters at 3
    // goes on once it is 4; one that arrives later, with the hold still set, notes 4 and waits for
    // the next release.
    const uint64_t generation = releaseGeneration;
    ++held;
    heldChanged.notify_all();
    heldChanged.wait(lock, [&] { return stopping || releaseGeneration != generation; });
    --held;
  }

  // A GET path: 400 without its keys (or without any query, for a path whose query is one bare word), the fault when one is set, else the answer (recorded when
  // `record`). Query values never reach the log.
  using Query = std::map<std::string, std::string>;
  void get(const std::string& path, std::initializer_list<const char*> keys, bool record,
           std::function<std::string(const Query&)> answer, const char* type = "text/plain; charset=utf-8",
           bool needsQuery = false) {
    // The initializer_list's array ends with this call, so the keys are copied into a vector the
    // handler can own.
    std::vector<std::string> required(keys.begin(), keys.end());
    server.Get(path, [this, path, required, record, answer, type, needsQuery](const httplib::Request& req, httplib::Response& res) {
      Query query;
      rt::FormFields fields;
      for (const auto& [k, v] : req.params) {
        // A repeated parameter leaves its last value in query, while fields keeps every pair for
        // the call log.
        query[k] = v;
        fields.emplace_back(k, v);
      }
      for (const std::string& key : required) {
        // A key that is present but has no value counts as missing.
        if (query.count(key) == 0 || query[key].empty()) {
          log("GET " + path + " 400");
          res.status = 400;
          res.set_content("missing " + key, "text/plain; charset=utf-8");
          return;
        }
      }
      // A bare word arrives as a key with an empty value, so "?abc" passes and no query at all
      // does not.
      if (needsQuery && query.empty()) {
        log("GET " + path + " 400");
        res.status = 400;
        return;
      }
      holdIfAsked(path);
      // The fault is looked up again after the wait. A held request whose path was meanwhile set
      // to Error500 answers 500; one still marked Hold falls through to the normal reply.
      switch (faultOf(path)) {
        case Fault::Error500:
          log("GET " + path + " 500");
          res.status = 500;
          res.set_content("Internal Server Error", "text/plain");
          return;
        case Fault::Garbage:
          log("GET " + path + " garbage");
          res.set_content(kGarbage, "text/plain");
          return;
        default: break;
      }
      // Reached after the key checks and faults, so calls answered with 400, 500 or garbage leave
      // no record. The time is taken after any hold, and a failed write does not change the reply.
      if (record) calls.record(path, fields, nowMs());
      log("GET " + path + " 200");
      res.set_content(answer(query), type);
    });
  }

  // The base already ends in "/", so path must not start with one: "apps/1.php", not
  // "/apps/1.php".
  std::string link(const std::string& path) const { return base + path; }

  void serviceRoutes() {
    get("/api_v1/get_shinsei.php", {"app_id"}, false,
        [this](const Query&) { return "sinsei_v_no=" + options.shinseiVersion; });
    get("/api_v1/get_max.php", {"app_id"}, false, [this](const Query&) -> std::string {
      // A fixed reply wins over noAds, and both win over the ad unit ids.
      if (options.maxReply) return *options.maxReply;
      if (options.noAds) return "&chd=0";
      return reply({{"max_re_ios", "standin-re-ios"}, {"max_in_ios", "standin-in-ios"},
                    {"max_ban_ios", "standin-ban-ios"}, {"max_rec_ios", "standin-rec-ios"},
                    {"max_re_and", "standin-re-and"}, {"max_in_and", "standin-in-and"},
                    {"max_ban_and", "standin-ban-and"}, {"max_rec_and", "standin-rec-and"}});
    });
    get("/api_v1/send_event_ver2.php", {"app_id", "os", "v_no", "event_user_kubun", "prefix"}, true,
        [](const Query&) { return std::string("ok"); });
    get("/install/" + options.appPrefix + "_install.php", {"ram", "os", "mode", "app_id"}, true,
        [](const Query&) { return std::string("ok"); });
    get("/tenjin/get_tenjin_stat.php", {"app_id", "os"}, false, [this](const Query&) { return options.tenjinStat; });
    const char* kHtml = "text/html; charset=utf-8";
    get("/prof/index_ver3.php", {"app_id", "v_no", "width", "height"}, false, [this](const Query&) {
      Page page{"ミルテ堂のおすすめアプリ", {}};
      // These addresses lead back to this server, where the numbered apps route answers them.
      for (const auto& [path, text] : kApps) page.links.emplace_back(link(path), text);
      return html(page);
    }, kHtml);
    get("/app_cm/300x250_disp_ver2.php", {"app_id", "d_h", "d_w", "v_no"}, false, [this](const Query&) {
      return html(Page{"新作のおしらせ", {{link(kApps[0].first), kApps[0].second + " 配信中"}}});
    }, kHtml);
    get(R"(/apps/(\d+)\.php)", {}, false, [](const Query&) { return html(Page{"アプリの紹介", {}}); }, kHtml);
    get("/api_v1/review.php", {"app_id"}, false,
        [](const Query&) { return html(Page{"レビューのお願い", {}}); }, kHtml);
    get("/zt-friend", {}, false, [](const Query&) { return html(Page{"友だち追加", {}}); }, kHtml, true);
  }

  void routes() {
    serviceRoutes();
    route("get_savekey", [this](const Form& req) {
      const std::string app = field(req, "app_id"), user = field(req, "zt_user_id");
      // Both ids must be filled in before a code is drawn, so an incomplete request uses up no
      // transfer slot.
      if (app.empty() || user.empty()) return kNg;
      auto code = store.issue(app, user);
      if (!code) return kNg;
      return reply({{"res_stat", "ok"}, {"savekey", code->savekey}, {"rand_id", code->rand_id}});
    });
    route("save_json", [this](const Form& req) {
      const IssuedCode code = codeOf(req);
      const std::string text = field(req, "jsonStr");
      // The size and Base64 checks run first, so a bad save never replaces one already stored.
      if (!validSave(text) || !store.upload(code, field(req, "app_id"), text)) return kNg;
      return reply({{"res_stat", "ok"}, {"savekey", code.savekey}, {"rand_id", code.rand_id}});
    });
    // Answers ok when a transfer was really deleted; a second cancel of the same code gets ng.
    route("save_can", [this](const Form& req) {
      return store.drop(codeOf(req), field(req, "app_id")) ? reply({{"res_stat", "ok"}}) : kNg;
    });
    // Reading leaves the transfer in place, so the client can fetch again or run save_check before
    // save_comp removes it.
    route("save_get", [this](const Form& req) {
      const IssuedCode code = codeOf(req);
      auto text = store.fetch(code, field(req, "app_id"));
      if (!text) return kNg;
      return reply({{"res_stat", "ok"}, {"savekey", code.savekey}, {"rand_id", code.rand_id}, {"jsonStr", *text}});
    });
    route("save_check", [this](const Form& req) {
      return store.check(codeOf(req), field(req, "app_id"), field(req, "jsonStr")) ? reply({{"res_stat", "ok"}}) : kNg;
    });
    // Finishing does the same as cancelling: the transfer and its code are deleted.
    route("save_comp", [this](const Form& req) {
      return store.drop(codeOf(req), field(req, "app_id")) ? reply({{"res_stat", "ok"}}) : kNg;
    });
  }

  // Members are built in this order, and store and calls take their paths from options, so options
  // must stay ahead of them.
  ServerOptions options;
  TransferStore store;
  CallLog calls{options.dataDir / "calls.db"};
  std::string base;
  std::mutex faultMutex;
  std::condition_variable heldChanged;
  std::map<std::string, Fault> faults;
  uint64_t releaseGeneration = 0;
  int held = 0;
  bool stopping = false;
  httplib::Server server;
  std::thread thread;
  std::atomic<bool> listenReturned{false};
  int port = 0;
};

StandinServer::StandinServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

StandinServer::~StandinServer() { stop(); }

// Each failure returns before the thread starts, so stop() then has nothing to join.
bool StandinServer::start(std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  Impl& m = *impl_;
  if (m.thread.joinable()) return fail("already started");
  // Checked before the data directory or databases are touched.
  if (!rt::isLoopbackHost(m.options.host)) return fail("the stand-in listens on loopback addresses only");
  std::error_code ec;
  // The error code is not looked at here; a directory that can't be used shows up when the store
  // opens its file.
  std::filesystem::create_directories(m.options.dataDir, ec);
  std::string why;
  if (!m.store.open(&why)) return fail("store: " + why);
  if (!m.calls.open(&why)) return fail("call log: " + why);

  // Routes go in before the listening thread exists, so no request meets a half-filled table.
  m.routes();
  m.server.set_payload_max_length(m.options.maxBodyBytes);
  // One request per connection, so that stop() never waits on an idle keep-alive connection.
  m.server.set_keep_alive_max_count(1);
  m.server.set_read_timeout(5, 0);
  m.server.set_write_timeout(5, 0);
  if (m.options.port == 0) {
    m.port = m.server.bind_to_any_port(m.options.host);
  } else {
    m.port = m.server.bind_to_port(m.options.host, m.options.port) ? m.options.port : -1;
  }
  if (m.port <= 0) return fail("cannot listen on " + m.options.host + ":" + std::to_string(m.options.port));
  // Needs the bound port, and must be set before the thread starts because handlers read base
  // without a lock.
  m.base = baseUrl();
  m.thread = std::thread([&m] {
    m.server.listen_after_bind();
    m.listenReturned = true;
  });
  m.log("listening on " + baseUrl());
  return true;
}

// Does nothing when no thread is running, so a second call and the destructor are harmless. It
// must not be called from a request handler, since the join would wait for that same handler.
void StandinServer::stop() {
  Impl& m = *impl_;
  if (!m.thread.joinable()) return;
  // stop() does nothing before the server listens.
  while (!m.server.is_running() && !m.listenReturned) std::this_thread::yield();
  {
    std::lock_guard<std::mutex> lock(m.faultMutex);
    // Set under the mutex so that a request can't test the flag, miss the change and then sleep
    // through the notification.
    m.stopping = true;
  }
  // Held requests must wake before the join: the listening thread ends after its running handlers
  // do.
  m.heldChanged.notify_all();
  m.server.stop();
  m.thread.join();
}

// With a free port requested, this is 0 until start() has bound one.
int StandinServer::port() const { return impl_->port; }

std::string StandinServer::baseUrl() const {
  const std::string& host = impl_->options.host;
  const bool v6 = host.find(':') != std::string::npos && !host.starts_with("[");
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(impl_->port) + "/";
}

// Both references live as long as the server. Their objects lock internally, so they can be used
// while requests are served.
TransferStore& StandinServer::store() { return impl_->store; }
CallLog& StandinServer::calls() { return impl_->calls; }

void StandinServer::setFault(const std::string& path, Fault fault) {
  Impl& m = *impl_;
  {
    std::lock_guard<std::mutex> lock(m.faultMutex);
    if (fault == Fault::None)
      m.faults.erase(path);
    else
      m.faults[path] = fault;
  }
  // Any fault other than Hold frees the requests held on all paths, not just this one. The map is
  // updated first, so a woken request sees the new setting.
  if (fault != Fault::Hold) releaseHeld();
}

// Does not clear a Hold: requests that come later on that path wait again.
void StandinServer::releaseHeld() {
  Impl& m = *impl_;
  {
    std::lock_guard<std::mutex> lock(m.faultMutex);
    ++m.releaseGeneration;
  }
  m.heldChanged.notify_all();
}

// Lets a caller wait until a request has really reached its hold before releasing it.
int StandinServer::heldCount() const {
  std::lock_guard<std::mutex> lock(impl_->faultMutex);
  return impl_->held;
}

}  // namespace standin
