/*
 * Appends calls to an SQLite table and reads them back by path. Fields are stored as one query
 * string and parsed again on reading. Each method locks mutex_ around db_, and until open() has
 * succeeded record() returns false and calls() returns an empty list.
 */
#include "CallLog.h"

namespace standin {

// A failed step closes the database again, so later calls see it as not open.
bool CallLog::open(std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  rt::db::Error e;
  if (!db_.open(file_, rt::db::OpenMode::ReadWriteCreate, &e) ||
      !db_.exec("CREATE TABLE IF NOT EXISTS calls (id INTEGER PRIMARY KEY, path TEXT NOT NULL, "
                "fields TEXT NOT NULL, at_ms INTEGER NOT NULL)",
                &e)) {
    if (error) *error = e.text();
    db_.close();
    return false;
  }
  return true;
}

bool CallLog::record(const std::string& path, const rt::FormFields& fields, int64_t atMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!db_.isOpen()) return false;
  auto st = db_.prepare("INSERT INTO calls (path, fields, at_ms) VALUES (?, ?, ?)");
  st.bindAll({path, rt::buildQuery(fields), atMs});
  return st.step() == rt::db::Step::Done;
}

std::vector<RecordedCall> CallLog::calls(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<RecordedCall> out;
  if (!db_.isOpen()) return out;
  auto st = db_.prepare("SELECT fields, at_ms FROM calls WHERE path = ? ORDER BY id");
  st.bindAll({path});
  while (st.step() == rt::db::Step::Row) {
    RecordedCall call{path, {}, 0};
    // Text that doesn't parse leaves the fields empty, but the row still counts as a call. A
    // repeated name keeps one value.
    if (auto pairs = rt::parseForm(st.columnText(0).value_or(""))) call.fields.insert(pairs->begin(), pairs->end());
    const rt::db::Value at = st.column(1);
    if (auto* ms = std::get_if<int64_t>(&at)) call.atMs = *ms;
    out.push_back(std::move(call));
  }
  return out;
}

}  // namespace standin
