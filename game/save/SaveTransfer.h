#pragma once

// The client side of the save transfer, on the save store's hooks. Sending uploads the backup
// database and gets a transfer key (8 characters) and id (4 characters) from the app server;
// receiving downloads the sent database, checks it, has the server confirm it arrived unchanged
// and puts it in place of the live file (the app must then be started again).
//
// One operation at a time: a call made while one is under way is refused (false, no callback).
// Each accepted call reports exactly once, from the loop or, when its first request cannot start,
// at once. Keys and ids never reach the log.
//
// A received database replaces nothing until it has passed every check: its Base64 decodes
// strictly, its size is capped, it opens read-only as a sound database holding the save table
// with its three columns and no other object. A failure before the server's confirmation leaves
// the live file untouched (the import file is deleted); the backup of the state before the import
// is taken right before the live file is replaced.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sys/random.h"
#include "save/MySqlLite.h"
#include "services/MyHTTP.h"

class SaveTransfer {
 public:
  using SendFunc = std::function<void(int ok_flg, const std::string& savekey, const std::string& rand_id)>;
  using ResultFunc = std::function<void(int ok_flg)>;

  // The largest database a receive accepts.
  static constexpr size_t kMaxImportBytes = 8u << 20;
  static constexpr size_t kUserIdLength = 16;

  struct Settings {
    std::string appID;   // "app_id" of every request
    std::string domain;  // the app server's base URL, for MyHTTP
  };

  SaveTransfer(MySqlLite& store, Settings settings);
  ~SaveTransfer();
  SaveTransfer(const SaveTransfer&) = delete;
  SaveTransfer& operator=(const SaveTransfer&) = delete;

  // The upload: res_func(1, key, id) on success, res_func(0, "", "") on failure.
  bool sendSaveData(SendFunc res_func);
  // Cancels an upload: res_func(1) or res_func(0).
  bool sendSaveCan(const std::string& savekey, const std::string& rand_id, ResultFunc res_func);
  // The import: res_func(1) once the database was replaced (nothing is saved until the app is
  // started again), res_func(0) on failure.
  bool getSaveData(const std::string& savekey, const std::string& rand_id, ResultFunc res_func);

  bool busy() const { return op_ != Op::None; }

  // 16 letters of a-z and A-Z, each drawn uniformly from the system's secure random; nullopt
  // when it gives no bytes.
  static std::optional<std::string> makeUserId(rt::Random& random);
  // Whether the file is a save database fit to replace the live one: a sound database (integrity
  // check) opened read-only, whose only objects are the table `table` (with its primary-key index)
  // of exactly the columns key, value and type. `why` gets the reason of a refusal.
  static bool isAcceptableSaveDatabase(const std::filesystem::path& file, std::string_view table,
                                       std::string* why = nullptr);

 private:
  enum class Op { None, Send, Cancel, Receive };

  MyHTTP& http();
  void endSend(int ok, const std::string& savekey = {}, const std::string& rand_id = {});
  void endResult(int ok);
  void onSavekey(const MyHTTPReply& reply);
  void onSaveJson(const MyHTTPReply& reply);
  void onSaveGet(const MyHTTPReply& reply);
  void onSaveCheck(const MyHTTPReply& reply);
  bool ensureUserId();
  void dropImportFile();

  MySqlLite& store_;
  Settings settings_;
  std::unique_ptr<MyHTTP> myHTTP_;
  Op op_ = Op::None;
  // The pair of the transfer under way, as the server last gave it.
  std::string savekey_;
  std::string rand_id_;
  SendFunc res_func1_;    // the upload's
  ResultFunc resultFunc_;  // the cancel's or the import's
};
