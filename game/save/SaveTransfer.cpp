/*
 * Runs the three save-transfer operations as chains of HTTP replies, where a reply handler either
 * starts the next request or ends the operation. An upload goes through sendSaveData, onSavekey
 * and onSaveJson; an import through getSaveData, onSaveGet and onSaveCheck; a cancel needs one
 * request. op_ and the stored callback are set when a call is accepted and cleared in endSend or
 * endResult, so an exit path that skips both would leave busy() true. The import closes the store
 * while the server checks the data, and a refusal there opens it again.
 */
#include "save/SaveTransfer.h"

#include <array>
#include <vector>

#include "context/GameContext.h"
#include "frame/Log.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/core/event.h"
#include "platform/db/sqlite.h"
#include "platform/sys/base64.h"

namespace {

constexpr const char* kGetSavekey = "ikou_ver2/get_savekey.php?";
constexpr const char* kSaveJson = "ikou_ver2/save_json.php?";
constexpr const char* kSaveCan = "ikou_ver2/save_can.php?";
constexpr const char* kSaveGet = "ikou_ver2/save_get.php";
constexpr const char* kSaveCheck = "ikou_ver2/save_check.php?";
constexpr const char* kSaveComp = "ikou_ver2/save_comp.php?";

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

void logLine(bool error, std::string_view text) {
  if (error)
    Log::logError("SaveTransfer", text);
  else
    Log::logInfo("SaveTransfer", text);
}

bool refuse(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

}  // namespace

SaveTransfer::SaveTransfer(MySqlLite& store, Settings settings) : store_(store), settings_(std::move(settings)) {}

SaveTransfer::~SaveTransfer() = default;

MyHTTP& SaveTransfer::http() {
  if (!myHTTP_) myHTTP_ = std::make_unique<MyHTTP>(settings_.domain);
  return *myHTTP_;
}

// ---- send ----

bool SaveTransfer::sendSaveData(SendFunc res_func) {
  // A refused call must leave before anything changes, because the callback and the key pair below
  // belong to the operation under way.
  if (busy()) return false;
  op_ = Op::Send;
  res_func1_ = std::move(res_func);
  savekey_.clear();
  rand_id_.clear();
  store_.data["savekey"] = "";
  store_.data["rand_id"] = "";
  store_.flush();
  if (!ensureUserId()) {
    // Still returns true: the call was accepted, and its failure is reported through the callback,
    // here before sendSaveData returns.
    endSend(0);
    return true;
  }
  const rt::FormFields fields{{"app_id", settings_.appID}, {"zt_user_id", store_.data["zt_user_id"].toText()}};
  if (!http()._request(kGetSavekey, fields, [this](const MyHTTPReply& r) { onSavekey(r); })) {
    logLine(true, "sendSaveData() @ 通信を開始できません");
    endSend(0);
  }
  return true;
}

// The id is made once and then reused. A stored value with any text is kept, while an absent,
// undefined, null or empty one is replaced and flushed.
bool SaveTransfer::ensureUserId() {
  auto it = store_.data.find("zt_user_id");
  if (it != store_.data.end() && !it->second.isNullish() && !it->second.toText().empty()) return true;
  auto* runtime = GameContext::currentRuntime();
  std::optional<std::string> id;
  if (runtime && runtime->services().random) id = makeUserId(*runtime->services().random);
  if (!id) {
    logLine(true, "sendSaveData() @ ユーザーIDを作成できません");
    return false;
  }
  store_.data["zt_user_id"] = *id;
  store_.flush();
  return true;
}

// Draws letters by rejection: bytes 208 to 255 would give the first 48 letters an extra chance.
// Byte 207 gives 207 % 52 = 51, the letter Z; byte 208 is skipped.
std::optional<std::string> SaveTransfer::makeUserId(rt::Random& random) {
  // Bytes of 208 and above are dropped so that every letter is equally likely (208 = 4 * 52).
  constexpr unsigned kLimit = 256 - 256 % kLetters.size();
  std::string id;
  std::array<uint8_t, 32> bytes{};
  // At most 16 rounds of 32 bytes, 512 in all, so a source that keeps giving high bytes ends in
  // nullopt rather than an endless loop.
  for (int rounds = 0; id.size() < kUserIdLength && rounds < 16; ++rounds) {
    if (!random.secureBytes(bytes)) return std::nullopt;
    for (uint8_t b : bytes) {
      if (b >= kLimit) continue;
      id += kLetters[b % kLetters.size()];
      if (id.size() == kUserIdLength) break;
    }
  }
  if (id.size() != kUserIdLength) return std::nullopt;
  return id;
}

// Second step of the upload. The order matters: the issued pair goes into the map, flush comes
// next, then the backup is made, and only after that are its bytes read for sending.
void SaveTransfer::onSavekey(const MyHTTPReply& reply) {
  if (!reply.succeeded()) {
    logLine(true, "sendSaveData() @ 引継ぎキーを取得できません");
    endSend(0);
    return;
  }
  savekey_ = reply.value("savekey");
  rand_id_ = reply.value("rand_id");
  store_.data["savekey"] = savekey_;
  store_.data["rand_id"] = rand_id_;
  // The backup that goes up must hold the issued key and id.
  if (!store_.flush() || !store_.backupEXE()) {
    logLine(true, "sendSaveData() @ バックアップを作成できません");
    endSend(0);
    return;
  }
  auto bytes = store_.oneSQL().files().readBytes(store_.oneSQL().getbackupDB_PATH());
  if (!bytes) {
    logLine(true, "sendSaveData() @ バックアップを読めません");
    endSend(0);
    return;
  }
  // Despite its name, the jsonStr field carries the Base64 text of the database file's bytes.
  const rt::FormFields fields{{"jsonStr", rt::base64Encode(*bytes)},
                              {"savekey", savekey_},
                              {"rand_id", rand_id_},
                              {"app_id", settings_.appID}};
  if (!http()._request(kSaveJson, fields, [this](const MyHTTPReply& r) { onSaveJson(r); })) endSend(0);
}

void SaveTransfer::onSaveJson(const MyHTTPReply& reply) {
  if (!reply.succeeded()) {
    logLine(true, "sendSaveData() @ 送信に失敗しました");
    endSend(0);
    return;
  }
  // The caller gets the pair from this last reply, not the one kept in savekey_ and rand_id_.
  endSend(1, reply.value("savekey"), reply.value("rand_id"));
}

// op_ and res_func1_ are cleared before the callback runs, so the callback may start the next
// operation at once: busy() is already false, and the callback it registers is not wiped
// afterwards. When ok is 0 the key and id go out empty, whatever was passed in.
void SaveTransfer::endSend(int ok, const std::string& savekey, const std::string& rand_id) {
  op_ = Op::None;
  SendFunc f = std::move(res_func1_);
  res_func1_ = nullptr;
  if (f) rt::guarded("SaveTransfer send", [&] { f(ok, ok ? savekey : std::string(), ok ? rand_id : std::string()); });
}

// ---- cancel ----

bool SaveTransfer::sendSaveCan(const std::string& savekey, const std::string& rand_id, ResultFunc res_func) {
  if (busy()) return false;
  op_ = Op::Cancel;
  resultFunc_ = std::move(res_func);
  const rt::FormFields fields{{"savekey", savekey}, {"rand_id", rand_id}, {"app_id", settings_.appID}};
  if (!http()._request(kSaveCan, fields, [this](const MyHTTPReply& r) { endResult(r.succeeded() ? 1 : 0); })) {
    endResult(0);
  }
  return true;
}

// ---- receive ----

bool SaveTransfer::getSaveData(const std::string& savekey, const std::string& rand_id, ResultFunc res_func) {
  if (busy()) return false;
  op_ = Op::Receive;
  resultFunc_ = std::move(res_func);
  const rt::FormFields fields{{"savekey", savekey}, {"rand_id", rand_id}, {"app_id", settings_.appID}};
  if (!http()._request(kSaveGet, fields, [this](const MyHTTPReply& r) { onSaveGet(r); })) endResult(0);
  return true;
}

void SaveTransfer::dropImportFile() { store_.oneSQL().files().remove(store_.importFilePath()); }

// Checks the download in stages: the length of the text, its decoding, then the written file's
// content. From the write up to the read-back, a failure also removes the import file, either
// through dropImportFile or inside checkImportFile.
void SaveTransfer::onSaveGet(const MyHTTPReply& reply) {
  if (!reply.succeeded()) {
    logLine(true, "getSaveData() @ データを受信できません");
    endResult(0);
    return;
  }
  savekey_ = reply.value("savekey");
  rand_id_ = reply.value("rand_id");

  const std::string text = reply.value("jsonStr");
  // Bounds the text before it is decoded. Base64 turns each 3 bytes into 4 characters, rounded up,
  // so 8388608 bytes make 2796203 groups, or 11184812 characters.
  if (text.size() > (kMaxImportBytes + 2) / 3 * 4) {
    logLine(true, "getSaveData() @ 受信データが大きすぎます");
    endResult(0);
    return;
  }
  auto bytes = rt::base64Decode(text);
  if (!bytes || bytes->empty()) {
    logLine(true, "getSaveData() @ 受信データを復号できません");
    endResult(0);
    return;
  }
  if (!store_.writeImportFile(*bytes)) {
    logLine(true, "getSaveData() @ 受信データを書き込めません");
    dropImportFile();
    endResult(0);
    return;
  }
  std::string why;
  if (!isAcceptableSaveDatabase(store_.importFilePath(), store_.tableName(), &why)) {
    logLine(true, "getSaveData() @ 受信データが使えません: " + why);
    dropImportFile();
    endResult(0);
    return;
  }
  if (!store_.checkImportFile()) {  // deletes the file when it fails
    endResult(0);
    return;
  }
  // The bytes sent for checking are read back from the file instead of taken from the decoded
  // buffer, so the server judges what was really stored.
  auto readBack = store_.oneSQL().files().readBytes(store_.importFilePath());
  if (!readBack) {
    logLine(true, "getSaveData() @ 受信データを読み戻せません");
    dropImportFile();
    endResult(0);
    return;
  }
  // Nothing is written from here until the server answers.
  store_._close();
  const rt::FormFields fields{{"jsonStr", rt::base64Encode(*readBack)},
                              {"savekey", savekey_},
                              {"rand_id", rand_id_},
                              {"app_id", settings_.appID}};
  if (!http()._request(kSaveCheck, fields, [this](const MyHTTPReply& r) { onSaveCheck(r); })) {
    store_._open();
    endResult(0);
  }
}

void SaveTransfer::onSaveCheck(const MyHTTPReply& reply) {
  if (!reply.succeeded()) {
    // The import file stays; the next import replaces it.
    logLine(true, "getSaveData() @ 受信データの確認に失敗しました");
    store_._open();
    endResult(0);
    return;
  }
  // Confirmed: from here nothing is saved until the app is started again, whatever follows.
  if (!store_.installImport(savekey_)) {
    logLine(true, "getSaveData() @ 受信データを取り込めません");
    endResult(0);
    return;
  }
  const rt::FormFields fields{{"savekey", savekey_}, {"rand_id", rand_id_}, {"app_id", settings_.appID}};
  // The data is in place by now, so this last notice cannot change the result: its handler is
  // empty and the import reports success either way.
  http()._request(kSaveComp, fields, [](const MyHTTPReply&) {});  // not awaited
  endResult(1);
}

// Counterpart of endSend for the cancel and the import. They can share resultFunc_ because busy()
// keeps them from overlapping.
void SaveTransfer::endResult(int ok) {
  op_ = Op::None;
  ResultFunc f = std::move(resultFunc_);
  resultFunc_ = nullptr;
  if (f) rt::guarded("SaveTransfer result", [&] { f(ok); });
}

// ---- checks ----

bool SaveTransfer::isAcceptableSaveDatabase(const std::filesystem::path& file, std::string_view table,
                                            std::string* why) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return refuse(why, "no file");
  if (size > kMaxImportBytes) return refuse(why, "too large");

  rt::db::Database db;
  rt::db::Error e;
  if (!db.open(file, rt::db::OpenMode::ReadOnly, &e)) return refuse(why, "open: " + e.text());
  if (!db.integrityCheck(&e)) return refuse(why, "integrity: " + e.text());

  // Exactly the save table and the index of its primary key: no view, trigger or other object.
  const std::string tableName(table);
  const std::string autoIndex = "sqlite_autoindex_" + tableName + "_1";
  // SQLite leaves the sql column NULL for indexes it creates itself, so `sql IS NULL` tells the
  // primary key's index from one made with CREATE INDEX.
  rt::db::Statement st = db.prepare("SELECT type, name, tbl_name, sql IS NULL FROM sqlite_master", &e);
  if (!st.valid()) return refuse(why, "schema: " + e.text());
  bool sawTable = false;
  for (;;) {
    rt::db::Step s = st.step(&e);
    if (s == rt::db::Step::Error) return refuse(why, "schema: " + e.text());
    if (s == rt::db::Step::Done) break;
    const std::string type = st.columnText(0).value_or("");
    const std::string name = st.columnText(1).value_or("");
    const std::string owner = st.columnText(2).value_or("");
    const bool noSql = st.columnText(3).value_or("0") == "1";
    // Rows may come in any order, so the table is only noted here and its absence judged after the
    // loop. The index is allowed but not required.
    if (type == "table" && name == tableName && !sawTable) {
      sawTable = true;
    } else if (!(type == "index" && name == autoIndex && owner == tableName && noSql)) {
      return refuse(why, "unexpected object");
    }
  }
  if (!sawTable) return refuse(why, "no save table");

  rt::db::Statement cols = db.prepare("SELECT name, hidden FROM pragma_table_xinfo(?)", &e);
  if (!cols.valid() || !cols.bindAll({tableName}, &e)) return refuse(why, "columns: " + e.text());
  std::vector<std::string> names;
  for (;;) {
    rt::db::Step s = cols.step(&e);
    if (s == rt::db::Step::Error) return refuse(why, "columns: " + e.text());
    if (s == rt::db::Step::Done) break;
    if (cols.columnText(1).value_or("") != "0") return refuse(why, "hidden column");
    names.push_back(cols.columnText(0).value_or(""));
  }
  if (names != std::vector<std::string>{"key", "value", "type"}) return refuse(why, "columns differ");
  return true;
}
