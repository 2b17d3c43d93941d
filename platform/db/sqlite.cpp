/*
 * Wraps SQLite connections, statements, transactions and file backup so that handles are released
 * by their owners and failures come back through an optional Error. A Database and its Statements
 * share one Connection, whose db pointer turns null on close; the statement methods test it
 * through live() before they touch SQLite. A typical path is open(), prepare(), bindAll(), then
 * step() until it stops returning Row, reading columns after each row. Backup and the soundness
 * check are built from the same Database calls.
 */
#include "platform/db/sqlite.h"

#include <sqlite3.h>

#include <system_error>

namespace rt::db {
namespace {

void setError(Error* err, int code, int extended, std::string message) {
  if (!err) return;
  err->code = code;
  err->extendedCode = extended;
  err->message = std::move(message);
}

// The low byte of a result code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff gives 5
// (SQLITE_BUSY). With a connection, the extended code and message describe its latest call, so
// this must run before anything else uses that connection.
void setError(Error* err, sqlite3* db, int rc) {
  if (!err) return;
  if (db) {
    setError(err, rc & 0xff, sqlite3_extended_errcode(db), sqlite3_errmsg(db));
  } else {
    setError(err, rc & 0xff, rc, sqlite3_errstr(rc));
  }
}

void setClosed(Error* err) { setError(err, SQLITE_MISUSE, SQLITE_MISUSE, "connection is closed"); }

}  // namespace

std::string Error::text() const {
  return message + " (code " + std::to_string(extendedCode ? extendedCode : code) + ")";
}

// ---- Statement ----

Statement::~Statement() { finalize(); }

Statement::Statement(Statement&& other) noexcept
    : conn_(std::move(other.conn_)), stmt_(other.stmt_) {
  // The source gives up the handle; otherwise both destructors would finalize the same statement.
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    finalize();
    conn_ = std::move(other.conn_);
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

bool Statement::valid() const { return live(); }

// Once the connection is closed, close() has already finalized the handle, so a statement that is
// no longer live just forgets its pointers. Calling this twice is harmless.
void Statement::finalize() {
  if (live()) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  conn_.reset();
}

void Statement::reset() {
  if (live()) sqlite3_reset(stmt_);
}

bool Statement::bindAt(int index, const Value& value, Error* err) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::monostate>(value)) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (auto* i = std::get_if<int64_t>(&value)) {
    rc = sqlite3_bind_int64(stmt_, index, *i);
  } else if (auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt_, index, *d);
  } else {
    const auto& s = std::get<std::string>(value);
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may go away before
    // step(). The explicit length keeps text with embedded zero bytes whole.
    rc = sqlite3_bind_text64(stmt_, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  if (rc != SQLITE_OK) {
    setError(err, conn_->db, rc);
    return false;
  }
  return true;
}

bool Statement::bindAll(const std::vector<Value>& values, Error* err) {
  if (!live()) {
    setClosed(err);
    return false;
  }
  // SQLite refuses to bind to a statement that is in the middle of its rows, hence the reset.
  // Clearing leaves parameters without a value as NULL: two values for three placeholders make the
  // third NULL, not its value from the last run.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  for (size_t i = 0; i < values.size(); ++i) {
    // SQLite counts parameters from 1, so values[0] goes to index 1. More values than placeholders
    // fail with a range error.
    if (!bindAt(static_cast<int>(i + 1), values[i], err)) return false;
  }
  return true;
}

bool Statement::bindAll(std::initializer_list<Value> values, Error* err) {
  return bindAll(std::vector<Value>(values), err);
}

bool Statement::bind(const char* name, const Value& value, Error* err) {
  if (!live()) {
    setClosed(err);
    return false;
  }
  int index = sqlite3_bind_parameter_index(stmt_, name);
  if (index == 0) {
    setError(err, SQLITE_RANGE, SQLITE_RANGE, std::string("no parameter ") + name);
    return false;
  }
  return bindAt(index, value, err);
}

Step Statement::step(Error* err) {
  if (!live()) {
    setClosed(err);
    return Step::Error;
  }
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return Step::Row;
  if (rc == SQLITE_DONE) return Step::Done;
  // The error is read before the reset, which is itself a call on the connection. After the reset
  // the statement can be bound and stepped again.
  setError(err, conn_->db, rc);
  sqlite3_reset(stmt_);
  return Step::Error;
}

int Statement::columnCount() const { return live() ? sqlite3_column_count(stmt_) : 0; }

std::string Statement::columnName(int i) const {
  const char* n = live() ? sqlite3_column_name(stmt_, i) : nullptr;
  return n ? n : "";
}

Value Statement::column(int i) const {
  if (!live()) return {};
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      return static_cast<int64_t>(sqlite3_column_int64(stmt_, i));
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt_, i);
    default:
      // Text and blobs both arrive as a string. The NULL case has returned above, so the optional
      // holds a value here.
      return *columnText(i);
  }
}

std::optional<std::string> Statement::columnText(int i) const {
  if (!live() || sqlite3_column_type(stmt_, i) == SQLITE_NULL) return std::nullopt;
  const unsigned char* t = sqlite3_column_text(stmt_, i);
  // The length is asked for after the text, because sqlite3_column_text may convert the value and
  // change its byte count.
  int n = sqlite3_column_bytes(stmt_, i);
  return std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(n));
}

// ---- Database ----

Database::~Database() { close(); }

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    close();
    conn_ = std::move(other.conn_);
  }
  return *this;
}

bool Database::open(const std::filesystem::path& path, OpenMode mode, Error* err) {
  // An earlier connection is closed first, so it is gone even when the new open fails.
  close();
  int flags = SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case OpenMode::ReadOnly:
      flags |= SQLITE_OPEN_READONLY;
      break;
    case OpenMode::ReadWrite:
      flags |= SQLITE_OPEN_READWRITE;
      break;
    case OpenMode::ReadWriteCreate:
      flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
      break;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    setError(err, db, rc);
    // SQLite usually hands out a handle even when opening fails, and it still has to be closed;
    // closing null does nothing.
    sqlite3_close(db);
    return false;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  conn_ = std::make_shared<Connection>();
  conn_->db = db;
  // Reading the schema reads the header: a file that is not a database fails now, not later.
  Statement probe = prepare("SELECT count(*) FROM sqlite_master", err);
  if (!probe.valid() || probe.step(err) != Step::Row) {
    probe.finalize();
    close();
    return false;
  }
  return true;
}

void Database::close() {
  if (!conn_ || !conn_->db) return;
  sqlite3* db = conn_->db;
  // The shared pointer is cleared first, so statements still held elsewhere stop being live before
  // their handles are finalized. Finalizing must come before sqlite3_close, which refuses to close
  // while statements remain.
  conn_->db = nullptr;
  while (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr)) sqlite3_finalize(s);
  sqlite3_close(db);
  conn_.reset();
}

bool Database::exec(const char* sql, Error* err) {
  if (!isOpen()) {
    setClosed(err);
    return false;
  }
  int rc = sqlite3_exec(conn_->db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    setError(err, conn_->db, rc);
    return false;
  }
  return true;
}

Statement Database::prepare(std::string_view sql, Error* err) {
  if (!isOpen()) {
    setClosed(err);
    return {};
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(conn_->db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK || !stmt) {
    // SQL made only of blanks or comments compiles without error but yields no statement; it is
    // reported as misuse so that callers get an explanation.
    if (rc == SQLITE_OK) {
      setError(err, SQLITE_MISUSE, SQLITE_MISUSE, "empty statement");
    } else {
      setError(err, conn_->db, rc);
    }
    sqlite3_finalize(stmt);
    return {};
  }
  return Statement(conn_, stmt);
}

bool Database::check(const char* pragma, Error* err) {
  Statement st = prepare(pragma, err);
  if (!st.valid()) return false;
  Step s = st.step(err);
  if (s != Step::Row) {
    if (s == Step::Done) setError(err, SQLITE_CORRUPT, SQLITE_CORRUPT, "no check result");
    return false;
  }
  auto first = st.columnText(0);
  if (first && *first == "ok") return true;
  setError(err, SQLITE_CORRUPT, SQLITE_CORRUPT, first ? *first : "check failed");
  return false;
}

bool Database::quickCheck(Error* err) { return check("PRAGMA quick_check", err); }
bool Database::integrityCheck(Error* err) { return check("PRAGMA integrity_check", err); }

int Database::changes() const { return isOpen() ? sqlite3_changes(conn_->db) : 0; }

Error Database::lastError() const {
  Error e;
  if (isOpen()) setError(&e, conn_->db, sqlite3_errcode(conn_->db));
  return e;
}

// ---- helpers ----

bool isSoundDatabase(const std::filesystem::path& path, Error* err) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    setError(err, SQLITE_CANTOPEN, SQLITE_CANTOPEN, "no such file");
    return false;
  }
  Database db;
  return db.open(path, OpenMode::ReadOnly, err) && db.quickCheck(err);
}

bool backupToFile(Database& src, const std::filesystem::path& dest, Error* err) {
  if (!src.isOpen()) {
    setClosed(err);
    return false;
  }
  std::error_code ec;
  std::filesystem::remove(dest, ec);
  // A journal or WAL left over from an earlier file at dest could otherwise be applied to the new
  // database.
  for (const auto& side : sideFiles(dest)) std::filesystem::remove(side, ec);
  bool ok = false;
  {
    // The inner scope closes the copy before the cleanup below removes its files.
    Database out;
    if (out.open(dest, OpenMode::ReadWriteCreate, err) && out.exec("PRAGMA synchronous=FULL", err)) {
      sqlite3_backup* b = sqlite3_backup_init(out.handle(), "main", src.handle(), "main");
      if (!b) {
        setError(err, out.handle(), sqlite3_errcode(out.handle()));
      } else {
        // -1 copies all pages in a single step, and success is SQLITE_DONE, not SQLITE_OK. The
        // finish call frees the backup object, so it runs whatever the step returned.
        int rc = sqlite3_backup_step(b, -1);
        int frc = sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) {
          setError(err, out.handle(), rc);
        } else if (frc != SQLITE_OK) {
          setError(err, out.handle(), frc);
        } else {
          ok = out.quickCheck(err);
        }
      }
    }
  }
  if (!ok) {
    std::filesystem::remove(dest, ec);
    for (const auto& side : sideFiles(dest)) std::filesystem::remove(side, ec);
  }
  return ok;
}

std::vector<std::filesystem::path> sideFiles(const std::filesystem::path& dbPath) {
  std::vector<std::filesystem::path> out;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::filesystem::path p = dbPath;
    p += suffix;
    out.push_back(std::move(p));
  }
  return out;
}

bool isStorageFull(int code) {
  // Extended codes work as well: 778 (SQLITE_IOERR_WRITE) & 0xff is 10, SQLITE_IOERR.
  int primary = code & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

// ---- Transaction ----

Transaction::Transaction(Database& db, Error* err) : db_(db) { active_ = db_.exec("BEGIN IMMEDIATE", err); }

Transaction::~Transaction() { rollback(); }

bool Transaction::commit(Error* err) {
  if (!active_) {
    setError(err, SQLITE_MISUSE, SQLITE_MISUSE, "no transaction");
    return false;
  }
  if (!db_.exec("COMMIT", err)) {
    // A COMMIT that fails, for example because the database is busy, can leave the transaction
    // open; rolling back ends it, so a commit cannot be retried on this object.
    rollback();
    return false;
  }
  active_ = false;
  return true;
}

void Transaction::rollback() {
  if (!active_) return;
  active_ = false;
  // SQLite ends a transaction by itself after some errors, such as a full disk. Autocommit is then
  // on again, and a ROLLBACK would only fail.
  if (db_.isOpen() && !sqlite3_get_autocommit(db_.handle())) db_.exec("ROLLBACK");
}

}  // namespace rt::db
