/*
 * Mirrors a game's key/value data in one SQLite table and swaps in a transferred database. Loading
 * decodes each row into the game's map and into a last-written copy. A flush walks both maps side
 * by side, hands the differences to the SQL runner and updates the copy only after the runner
 * reports success. Installing an import raises a flag that makes later flushes return false, so
 * old values in memory cannot overwrite the installed file.
 */
#include "save/MySqlLite.h"

#include <vector>

#include "frame/Log.h"
#include "save/SaveCodec.h"

namespace {

constexpr const char* kName = "MySqlLite";

// The live stores by prefix.
std::map<std::string, std::weak_ptr<MySqlLite>>& registry() {
  // Weak pointers keep the registry from holding a store alive; an expired entry stays in the map
  // until getLocal fills it again.
  static std::map<std::string, std::weak_ptr<MySqlLite>> r;
  return r;
}

void logLine(bool error, std::string_view text) {
  if (error)
    Log::logError(kName, text);
  else
    Log::logInfo(kName, text);
}

std::optional<std::string> cellText(const rt::db::Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return numberToText(*d);
  return std::nullopt;
}

}  // namespace

std::shared_ptr<MySqlLite> MySqlLite::getLocal(const std::string& appPrefix, const SaveEnv& env) {
  std::weak_ptr<MySqlLite>& slot = registry()[appPrefix];
  if (auto store = slot.lock()) return store;
  auto store = std::make_shared<MySqlLite>(appPrefix, env);
  slot = store;
  return store;
}

// The table name is built from the member, as the parameter has already been moved from; this
// needs appPrefix_ declared before table_.
MySqlLite::MySqlLite(std::string appPrefix, SaveEnv env)
    : appPrefix_(std::move(appPrefix)), table_("etc_data_" + appPrefix_), env_(env) {
  oneSQL_ = std::make_unique<OneSQL>(appPrefix_, env_);
  if (!OneSQL::isValidAppPrefix(appPrefix_)) return;  // the runner has halted on it
  oneSQL_->setFlushSql({
      "UPDATE " + table_ + " SET value = :value, type = :type WHERE key = :key",
      "INSERT INTO " + table_ + " (key, value, type) VALUES (:key, :value, :type)",
      "DELETE FROM " + table_ + " WHERE key = :key",
  });
  load(false);
}

void MySqlLite::load(bool viewOnly) {
  OneSQL& sql = *oneSQL_;
  if (sql.halted()) return;
  sql.execute("CREATE TABLE IF NOT EXISTS " + table_ + " (key TEXT NOT NULL PRIMARY KEY ASC, value TEXT, type TEXT)");
  // The table is created on the write connection first, because this select runs on the read-only
  // one and would fail without it.
  if (!sql.selectAction("SELECT key, value, type FROM " + table_)) return;
  // Cleared only after the select succeeded, so a failed read leaves the old view in place.
  if (viewOnly) dataLast.clear();
  while (auto row = sql.fetchRow()) {
    auto key = cellText((*row)["key"]);
    if (!key) continue;
    std::string type = cellText((*row)["type"]).value_or("P");
    if (!isKnownTypeCode(type)) logLine(false, "load() @ 未知の型コードを文字列として読み込みます");
    SaveValue v = decodeValue(type, cellText((*row)["value"]));
    if (!viewOnly) data[*key] = v;
    dataLast[*key] = std::move(v);
  }
}

bool MySqlLite::flush() {
  OneSQL& sql = *oneSQL_;
  if (torikomiSaikidou_ || sql.halted() || !sql.isWriteOpen()) return false;
  std::vector<OneSQL::FlushOp> ops;
  // Points at keys inside `data`, so nothing may be added to or removed from that map before the
  // last loop has used them.
  std::vector<const std::string*> noted;
  // Both maps are sorted by key: one walk finds each key's last-written value without a lookup, and
  // only a changed value is encoded. The maps mostly hold the same keys, so equality is tried first.
  auto last = dataLast.begin();
  // With data {a, c} and view {a, b, c}, a matches at once, then b is stepped over and c matches.
  // With data {a, b} and view {a, c}, b sorts before c, so the walk stops and b counts as new. A
  // key found only in the view causes no operation; a row is deleted only when its key holds null
  // in `data`.
  for (auto& [key, value] : data) {
    const SaveValue* written = nullptr;
    for (; last != dataLast.end(); ++last) {
      if (last->first == key) {
        written = &(last++)->second;
        break;
      }
      if (key < last->first) break;
    }
    if (value.isNullish()) {
      // Issued again at every flush while the key stays null.
      ops.push_back({key, true, "", {}});
      noted.push_back(&key);
      continue;
    }
    // A null in the view stands for a deleted row, so a value set after that is written without a
    // comparison.
    if (written && !written->isNullish() && !isChanged(*written, value)) continue;
    EncodedValue enc = encodeValue(value);
    ops.push_back({key, false, std::move(enc.type), std::move(enc.value)});
    noted.push_back(&key);
  }
  if (!sql.flush(ops)) return false;
  for (const std::string* key : noted) {
    const SaveValue& v = data[*key];
    dataLast[*key] = v.isNullish() ? SaveValue(nullptr) : v;
  }
  return true;
}

bool MySqlLite::backupEXE() { return oneSQL_->backupEXE(); }

// ---- save transfer ----

bool MySqlLite::writeImportFile(std::span<const uint8_t> bytes) {
  return oneSQL_->files().writeBytes(importFilePath(), bytes);
}

bool MySqlLite::checkImportFile() {
  rt::db::Error e;
  if (rt::db::isSoundDatabase(importFilePath(), &e)) return true;
  logLine(true, "checkImportFile() @ 受信データを開けません: " + e.text());
  oneSQL_->files().remove(importFilePath());
  return false;
}

// Opens its own read-only connection, so it works on the import file before the swap and on the
// live file afterwards, when the runner's connections are closed.
bool MySqlLite::holdsSavekey(const std::filesystem::path& file, std::string_view savekey) const {
  rt::db::Database db;
  rt::db::Error e;
  if (!db.open(file, rt::db::OpenMode::ReadOnly, &e) || !db.quickCheck(&e)) {
    logLine(true, "installImport() @ データベースを開けません: " + e.text());
    return false;
  }
  rt::db::Statement st = db.prepare("SELECT value FROM " + table_ + " WHERE key = ?", &e);
  if (!st.valid() || !st.bindAll({std::string("savekey")}, &e) || st.step(&e) != rt::db::Step::Row) {
    logLine(true, "installImport() @ 引継ぎキーの行がありません");
    return false;
  }
  auto v = st.columnText(0);
  return v && *v == savekey;
}

bool MySqlLite::installImport(std::string_view savekey) {
  // Raised before the first step and left raised on failure, so flush refuses from here on
  // whatever the outcome.
  torikomiSaikidou_ = true;
  OneSQL& sql = *oneSQL_;
  rt::Files& files = sql.files();
  const auto& tmp = importFilePath();
  const auto& live = sql.getUserDB_PATH();

  bool ok = sql.backupEXE();  // the backup must hold the state before the import
  if (!ok) logLine(true, "installImport() @ バックアップできないため取り込みを中止します");
  // Each step runs only if those before it passed; a wrong key therefore ends the import before
  // the live file is touched.
  ok = ok && holdsSavekey(tmp, savekey);
  auto tmpSize = files.size(tmp);
  ok = ok && tmpSize.has_value();
  bool replaced = ok && sql.replaceLiveFile(tmp);
  ok = replaced && files.exists(live) && files.size(live) == tmpSize && holdsSavekey(live, savekey);
  if (!ok && replaced && !sql.restoreLiveFromBackup(false)) {
    logLine(true, "installImport() @ バックアップから復旧できません");
  }
  files.remove(tmp);
  return ok;
}

bool MySqlLite::restoreLiveFromBackup() {
  // Once an import has begun, the file is still put back, but the connections stay closed and the
  // view is not read again.
  bool reopen = !torikomiSaikidou_;
  bool ok = oneSQL_->restoreLiveFromBackup(reopen);
  // The file now holds the backup: the view follows it, so the next flush writes whatever the
  // game holds beyond it.
  if (reopen) load(true);
  return ok;
}
