#pragma once

// The stand-in of the maker's app server: the six save-transfer steps under "ikou_ver2/", form
// POSTs answered with form pairs ("res_stat=ok" and the step's values, or "res_stat=ng"), and the
// GET paths of the app's services: the review-mode version, the ad unit ids, usage events and
// install pings (recorded with their fields), the attribution switch, the two promotion pages and
// the browser pages. A GET without its keys gets 400. Tests can make a path hold its reply, answer
// 500 or answer garbage. It listens on a loopback address only, caps request bodies and open
// transfers, and never logs a key, id, query value or body.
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
#include <optional>
#include <string>
#include <string_view>

#include "CallLog.h"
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
  std::string appPrefix = "mirte";  // the install ping's path is "/install/" + prefix + "_install.php"
  std::string shinseiVersion;       // the app version under store review ("" none)
  bool noAds = false;               // the ad unit ids answer "&chd=0"
  std::string tenjinStat = "1";     // the attribution switch's reply
  std::optional<std::string> maxReply;  // replaces the ad unit id reply when set
};

// What a path answers instead of its reply, while set.
enum class Fault {
  None,
  Hold,      // the reply waits until releaseHeld() (or stop)
  Error500,  // status 500
  Garbage,   // status 200 with bytes that are no reply form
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
  CallLog& calls();

  // Sets what a path (as requested, without the query) answers; Fault::None restores its reply.
  void setFault(const std::string& path, Fault fault);
  // Lets every held request answer.
  void releaseHeld();
  // Requests waiting in a hold right now.
  int heldCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace standin
