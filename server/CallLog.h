#pragma once

// The stand-in's record of the app's service calls (usage events, install pings) in a SQLite file
// of its own: one row per accepted call with its path, its query fields and when it came. Safe to
// call from the server's threads.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/db/sqlite.h"
#include "platform/net/form.h"

namespace standin {

struct RecordedCall {
  std::string path;
  std::map<std::string, std::string> fields;
  int64_t atMs = 0;
};

class CallLog {
 public:
  explicit CallLog(std::filesystem::path file) : file_(std::move(file)) {}
  bool open(std::string* error);
  bool record(const std::string& path, const rt::FormFields& fields, int64_t atMs);
  // The calls of one path, oldest first.
  std::vector<RecordedCall> calls(const std::string& path);

 private:
  std::filesystem::path file_;
  std::mutex mutex_;
  rt::db::Database db_;
};

}  // namespace standin
