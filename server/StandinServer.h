#pragma once

// The stand-in of the maker's app server: the six save-transfer steps under "ikou_ver2/", form
// POSTs answered with form pairs ("res_stat=ok" and the step's values, or "res_stat=ng"). It
// listens on a loopback address only, caps request bodies and open transfers, and never logs a
// key, id or body.
//
//   standin::StandinServer server({.dataDir = dir});
//   if (!server.start(&error)) ...;          // serves on a thread of its own
//   client base URL: server.baseUrl()        // "http://127.0.0.1:PORT/"
//   server.stop();

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "TransferStore.h"

namespace standin {

struct ServerOptions {
  std::string host = "127.0.0.1";  // must be a loopback address
  int port = 0;                     // 0: a free port
  std::filesystem::path dataDir;    // holds "standin.db"
  TransferStore::Limits limits;
  size_t maxBodyBytes = 12u << 20;  // a request body, Base64 of the largest save included
  size_t maxSaveBytes = 8u << 20;   // the decoded upload
  TransferStore::NowMs now;         // Unix ms; the system clock when empty
  std::function<void(std::string_view)> log;  // one line per call; stderr when empty
};

class StandinServer {
 public:
  explicit StandinServer(ServerOptions options);
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  // Opens the store, binds and serves on a thread of its own. False with the reason otherwise.
  bool start(std::string* error = nullptr);
  void stop();
  int port() const;
  std::string baseUrl() const;

  TransferStore& store();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace standin
