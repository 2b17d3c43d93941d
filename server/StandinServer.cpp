#include "StandinServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/net/form.h"
#include "platform/net/http_policy.h"
#include "platform/sys/base64.h"

namespace standin {

namespace {

std::string reply(const rt::FormFields& fields) { return rt::buildQuery(fields); }

const std::string kNg = "res_stat=ng";

}  // namespace

struct StandinServer::Impl {
  explicit Impl(ServerOptions o)
      : options(std::move(o)),
        store(options.dataDir / "standin.db", options.limits,
              options.now ? options.now : [] {
                return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
              }) {}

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
  static std::string field(const Form& form, const char* name) {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
  }
  static IssuedCode codeOf(const Form& form) { return {field(form, "savekey"), field(form, "rand_id")}; }

  bool validSave(const std::string& text) const {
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
                    if (body.size() + n > cap) return false;
                    body.append(data, n);
                    return true;
                  });
                  Form form;
                  auto pairs = read ? rt::parseForm(body) : std::nullopt;
                  if (pairs) form.insert(pairs->begin(), pairs->end());
                  const std::string reply = pairs ? answer(form) : kNg;
                  log(std::string("POST ") + step + (reply.starts_with("res_stat=ok") ? " ok" : " ng"));
                  res.set_content(reply, "text/plain; charset=utf-8");
                });
  }

  void routes() {
    route("get_savekey", [this](const Form& req) {
      const std::string app = field(req, "app_id"), user = field(req, "zt_user_id");
      if (app.empty() || user.empty()) return kNg;
      auto code = store.issue(app, user);
      if (!code) return kNg;
      return reply({{"res_stat", "ok"}, {"savekey", code->savekey}, {"rand_id", code->rand_id}});
    });
    route("save_json", [this](const Form& req) {
      const IssuedCode code = codeOf(req);
      const std::string text = field(req, "jsonStr");
      if (!validSave(text) || !store.upload(code, field(req, "app_id"), text)) return kNg;
      return reply({{"res_stat", "ok"}, {"savekey", code.savekey}, {"rand_id", code.rand_id}});
    });
    route("save_can", [this](const Form& req) {
      return store.drop(codeOf(req), field(req, "app_id")) ? reply({{"res_stat", "ok"}}) : kNg;
    });
    route("save_get", [this](const Form& req) {
      const IssuedCode code = codeOf(req);
      auto text = store.fetch(code, field(req, "app_id"));
      if (!text) return kNg;
      return reply({{"res_stat", "ok"}, {"savekey", code.savekey}, {"rand_id", code.rand_id}, {"jsonStr", *text}});
    });
    route("save_check", [this](const Form& req) {
      return store.check(codeOf(req), field(req, "app_id"), field(req, "jsonStr")) ? reply({{"res_stat", "ok"}}) : kNg;
    });
    route("save_comp", [this](const Form& req) {
      return store.drop(codeOf(req), field(req, "app_id")) ? reply({{"res_stat", "ok"}}) : kNg;
    });
  }

  ServerOptions options;
  TransferStore store;
  httplib::Server server;
  std::thread thread;
  std::atomic<bool> listenReturned{false};
  int port = 0;
};

StandinServer::StandinServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

StandinServer::~StandinServer() { stop(); }

bool StandinServer::start(std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  Impl& m = *impl_;
  if (m.thread.joinable()) return fail("already started");
  if (!rt::isLoopbackHost(m.options.host)) return fail("the stand-in listens on loopback addresses only");
  std::error_code ec;
  std::filesystem::create_directories(m.options.dataDir, ec);
  std::string why;
  if (!m.store.open(&why)) return fail("store: " + why);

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
  m.thread = std::thread([&m] {
    m.server.listen_after_bind();
    m.listenReturned = true;
  });
  m.log("listening on " + baseUrl());
  return true;
}

void StandinServer::stop() {
  Impl& m = *impl_;
  if (!m.thread.joinable()) return;
  // stop() does nothing before the server listens.
  while (!m.server.is_running() && !m.listenReturned) std::this_thread::yield();
  m.server.stop();
  m.thread.join();
}

int StandinServer::port() const { return impl_->port; }

std::string StandinServer::baseUrl() const {
  const std::string& host = impl_->options.host;
  const bool v6 = host.find(':') != std::string::npos && !host.starts_with("[");
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(impl_->port) + "/";
}

TransferStore& StandinServer::store() { return impl_->store; }

}  // namespace standin
