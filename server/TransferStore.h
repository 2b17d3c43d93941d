#pragma once

// The stand-in's save-transfer records in a SQLite file of its own: one row per issued key, with
// its id, the app and user it was issued to, when it expires and the uploaded text. Every
// operation checks key, id and app together, drops expired rows first and is safe to call from
// the server's threads. Keys are 8 characters of an alphabet without look-alikes, ids 4 digits,
// both from the system's secure random.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/db/sqlite.h"

namespace standin {

struct IssuedCode {
  std::string savekey;
  std::string rand_id;
};

class TransferStore {
 public:
  using NowMs = std::function<int64_t()>;  // Unix ms

  struct Limits {
    int64_t lifetimeMs = 72LL * 3600 * 1000;  // from the issue, and again from the upload
    size_t maxTransfers = 10000;              // open records at most
  };

  TransferStore(std::filesystem::path file, Limits limits, NowMs now);
  bool open(std::string* error);

  // A new key and id; nullopt when the store is full or failing.
  std::optional<IssuedCode> issue(const std::string& app_id, const std::string& user_id);
  // Keeps the uploaded text for the code; false for an unknown or expired code.
  bool upload(const IssuedCode& code, const std::string& app_id, const std::string& text);
  // The uploaded text; nullopt for an unknown or expired code, or one with nothing uploaded.
  std::optional<std::string> fetch(const IssuedCode& code, const std::string& app_id);
  // Whether `text` is exactly what was uploaded for the code.
  bool check(const IssuedCode& code, const std::string& app_id, const std::string& text);
  // Drops the record (a cancel, or a completed transfer); false when there was none.
  bool drop(const IssuedCode& code, const std::string& app_id);

  size_t openTransfers();

 private:
  void purgeExpired();
  bool randomCode(IssuedCode& out) const;

  std::filesystem::path file_;
  Limits limits_;
  NowMs now_;
  std::mutex mutex_;
  rt::db::Database db_;
};

}  // namespace standin
