#pragma once

// A small RAII layer over the SQLite C API. Values only ever reach SQL through bound parameters;
// the SQL texts given to prepare() and exec() are constants of the caller.
//
//   rt::db::Database db;
//   if (!db.open(path, rt::db::OpenMode::ReadWriteCreate, &err)) ...
//   auto st = db.prepare("SELECT value FROM t WHERE key = ?", &err);
//   st.bindAll({std::string("savekey")});
//   while (st.step(&err) == rt::db::Step::Row) use(st.columnText(0));

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rt::db {

// A bound parameter or a column value: NULL, integer, real or text.
using Value = std::variant<std::monostate, int64_t, double, std::string>;

struct Error {
  int code = 0;          // primary result code (SQLITE_OK = 0 when there was no error)
  int extendedCode = 0;  // extended result code
  std::string message;   // the engine's message
  std::string text() const;  // "message (code N)"
};

enum class OpenMode { ReadOnly, ReadWrite, ReadWriteCreate };
enum class Step { Row, Done, Error };

// Shared between a connection and its statements, so that a statement outliving its connection's
// close() is inert rather than dangling.
struct Connection {
  sqlite3* db = nullptr;
};

class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool valid() const;
  // Resets the statement, clears every binding and binds the values by position (1, 2, ...).
  bool bindAll(std::initializer_list<Value> values, Error* err = nullptr);
  bool bindAll(const std::vector<Value>& values, Error* err = nullptr);
  // Binds one named parameter (":key").
  bool bind(const char* name, const Value& value, Error* err = nullptr);
  Step step(Error* err = nullptr);
  void reset();
  void finalize();

  int columnCount() const;
  std::string columnName(int i) const;
  Value column(int i) const;
  std::optional<std::string> columnText(int i) const;  // nullopt for NULL

 private:
  friend class Database;
  Statement(std::shared_ptr<Connection> conn, sqlite3_stmt* stmt) : conn_(std::move(conn)), stmt_(stmt) {}
  bool live() const { return conn_ && conn_->db && stmt_; }
  bool bindAt(int index, const Value& value, Error* err);

  std::shared_ptr<Connection> conn_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  Database() = default;
  ~Database();
  Database(Database&& other) noexcept = default;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens defensively: no extension loading, no untrusted schema functions, no writable schema,
  // extended result codes. A file that is not a database fails here (its header is read).
  bool open(const std::filesystem::path& path, OpenMode mode, Error* err = nullptr);
  bool isOpen() const { return conn_ && conn_->db; }
  // Finalizes every statement of the connection, then closes it.
  void close();

  // Runs constant SQL without values (BEGIN, COMMIT, CREATE TABLE IF NOT EXISTS ...).
  bool exec(const char* sql, Error* err = nullptr);
  Statement prepare(std::string_view sql, Error* err = nullptr);

  // "PRAGMA quick_check" / "PRAGMA integrity_check" report "ok".
  bool quickCheck(Error* err = nullptr);
  bool integrityCheck(Error* err = nullptr);

  int changes() const;
  Error lastError() const;
  sqlite3* handle() const { return conn_ ? conn_->db : nullptr; }

 private:
  bool check(const char* pragma, Error* err);
  std::shared_ptr<Connection> conn_;
};

// Opens the file read-only on a connection of its own and runs the quick check.
bool isSoundDatabase(const std::filesystem::path& path, Error* err = nullptr);

// Copies the whole database of `src` into a new file at `dest` (an existing file there is
// removed first) with the online backup API, then checks the copy. On failure `dest` is removed.
bool backupToFile(Database& src, const std::filesystem::path& dest, Error* err = nullptr);

// The files the engine may keep beside a database: its rollback journal and its WAL pair.
std::vector<std::filesystem::path> sideFiles(const std::filesystem::path& dbPath);

// True for the result codes that mean the storage could not take the write (full, I/O error).
bool isStorageFull(int code);

class Transaction {
 public:
  // Begins an immediate transaction (the write lock is taken at once).
  explicit Transaction(Database& db, Error* err = nullptr);
  ~Transaction();  // rolls back unless committed
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool active() const { return active_; }
  bool commit(Error* err = nullptr);
  void rollback();

 private:
  Database& db_;
  bool active_ = false;
};

}  // namespace rt::db
