/*
 * Keeps save transfers in an SQLite table, one row per issued code. issue() creates a row without
 * data, upload() fills it, fetch() and check() read it, and drop() deletes it. Access needs the
 * savekey, rand_id and app_id to match together. Operations delete expired rows before doing their
 * work, under one mutex that guards the database.
 */
#include "TransferStore.h"

#include <array>

#include "platform/sys/random.h"

namespace standin {

namespace {

// Byte 35 gives 35 % 32 = 3, the letter D.
constexpr std::string_view kKeyLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";  // 32: no bias from a byte

}  // namespace

TransferStore::TransferStore(std::filesystem::path file, Limits limits, NowMs now)
    : file_(std::move(file)), limits_(limits), now_(std::move(now)) {}

bool TransferStore::open(std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  rt::db::Error e;
  if (!db_.open(file_, rt::db::OpenMode::ReadWriteCreate, &e) ||
      !db_.exec("CREATE TABLE IF NOT EXISTS transfers (savekey TEXT NOT NULL PRIMARY KEY, rand_id TEXT NOT NULL, "
                "app_id TEXT NOT NULL, user_id TEXT NOT NULL, expires_ms INTEGER NOT NULL, data TEXT)",
                &e)) {
    if (error) *error = e.text();
    db_.close();
    return false;
  }
  return true;
}

// The first 8 bytes make the key and the other 8 supply 4 digits, so up to four may be dropped.
// With more dropped it returns false and the caller draws again.
bool TransferStore::randomCode(IssuedCode& out) const {
  std::array<uint8_t, 16> bytes{};
  if (!rt::systemRandomBytes(bytes)) return false;
  out.savekey.clear();
  for (int i = 0; i < 8; ++i) out.savekey += kKeyLetters[bytes[i] % kKeyLetters.size()];
  // Two bytes per digit pair would bias; one byte per digit, dropping 250 and above, does not.
  out.rand_id.clear();
  for (int i = 8; i < 16 && out.rand_id.size() < 4; ++i) {
    // The values 0 to 249 hold each last digit 25 times: 137 gives 7, while 252 is skipped.
    if (bytes[i] < 250) out.rand_id += static_cast<char>('0' + bytes[i] % 10);
  }
  return out.rand_id.size() == 4;
}

// The caller must hold mutex_. The end time itself counts as expired: a row issued at 1000 with a
// lifetime of 500 is gone at 1500.
void TransferStore::purgeExpired() {
  auto st = db_.prepare("DELETE FROM transfers WHERE expires_ms <= ?");
  st.bindAll({static_cast<int64_t>(now_())});
  st.step();
}

std::optional<IssuedCode> TransferStore::issue(const std::string& app_id, const std::string& user_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!db_.isOpen()) return std::nullopt;
  purgeExpired();
  auto count = db_.prepare("SELECT COUNT(*) FROM transfers");
  if (count.step() != rt::db::Step::Row) return std::nullopt;
  const auto total = count.column(0);
  const auto* n = std::get_if<int64_t>(&total);
  // Codes still waiting for their upload count towards the limit too.
  if (!n || static_cast<size_t>(*n) >= limits_.maxTransfers) return std::nullopt;
  // Ends the open SELECT before the insert runs on the same connection.
  count.finalize();

  // A failed draw and a taken key each use up one of the eight tries; a database error gives up at
  // once.
  for (int attempt = 0; attempt < 8; ++attempt) {
    IssuedCode code;
    if (!randomCode(code)) continue;
    auto st = db_.prepare(
        "INSERT OR IGNORE INTO transfers (savekey, rand_id, app_id, user_id, expires_ms) VALUES (?, ?, ?, ?, ?)");
    if (!st.bindAll({code.savekey, code.rand_id, app_id, user_id, now_() + limits_.lifetimeMs}) ||
        st.step() != rt::db::Step::Done) {
      return std::nullopt;
    }
    if (db_.changes() == 1) return code;  // else the key was taken: draw again
  }
  return std::nullopt;
}

// Replaces any earlier data and restarts the lifetime from now.
bool TransferStore::upload(const IssuedCode& code, const std::string& app_id, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!db_.isOpen()) return false;
  purgeExpired();
  auto st = db_.prepare(
      "UPDATE transfers SET data = ?, expires_ms = ? WHERE savekey = ? AND rand_id = ? AND app_id = ?");
  // An UPDATE that matches no row still steps to Done, so the change count is what shows whether
  // the code was valid.
  return st.bindAll({text, now_() + limits_.lifetimeMs, code.savekey, code.rand_id, app_id}) &&
         st.step() == rt::db::Step::Done && db_.changes() == 1;
}

// A code without an upload gives nullopt, the same as an unknown one. Reading does not extend the
// lifetime.
std::optional<std::string> TransferStore::fetch(const IssuedCode& code, const std::string& app_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!db_.isOpen()) return std::nullopt;
  purgeExpired();
  auto st = db_.prepare("SELECT data FROM transfers WHERE savekey = ? AND rand_id = ? AND app_id = ? AND data IS NOT NULL");
  if (!st.bindAll({code.savekey, code.rand_id, app_id}) || st.step() != rt::db::Step::Row) return std::nullopt;
  return st.columnText(0);
}

// Takes no lock itself because fetch() does, and std::mutex is not recursive. The texts must match
// exactly.
bool TransferStore::check(const IssuedCode& code, const std::string& app_id, const std::string& text) {
  auto stored = fetch(code, app_id);
  return stored && *stored == text;
}

// Also works before anything was uploaded, and frees the slot for a new code.
bool TransferStore::drop(const IssuedCode& code, const std::string& app_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!db_.isOpen()) return false;
  purgeExpired();
  auto st = db_.prepare("DELETE FROM transfers WHERE savekey = ? AND rand_id = ? AND app_id = ?");
  return st.bindAll({code.savekey, code.rand_id, app_id}) && st.step() == rt::db::Step::Done && db_.changes() == 1;
}

// Counts codes with and without data; a closed database or failed query reads as 0.
size_t TransferStore::openTransfers() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!db_.isOpen()) return 0;
  purgeExpired();
  auto st = db_.prepare("SELECT COUNT(*) FROM transfers");
  if (st.step() != rt::db::Step::Row) return 0;
  const auto v = st.column(0);
  const auto* n = std::get_if<int64_t>(&v);
  return n ? static_cast<size_t>(*n) : 0;
}

}  // namespace standin
