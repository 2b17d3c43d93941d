#pragma once

// The SQLite runner under the save store: the database files, the three connections (write and
// read on the live file, read-only on the shipped master), statements with bound values only, the
// flush transaction, the backup copy, restores, and the blocking error panel, reached through
// SaveErrorPanel. After any panel the runner is halted for the run: no statement runs, nothing is
// saved, `flush` and `backupEXE` answer false.
//
// Files never change under an open connection: every restore closes all connections and
// statements, removes the journal files beside the live file, and renames a fully written sibling
// into place. The backup is made from the open write connection with the engine's online backup,
// into a sibling that is checked before it replaces the old backup.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/life.h"
#include "platform/db/sqlite.h"
#include "platform/sys/files.h"
#include "save/SaveErrorPanel.h"

struct SaveEnv {
  rt::Files* files = nullptr;       // storage and install folders; required, outlives the store
  SaveErrorPanel* panel = nullptr;  // may come later through setErrorPanel()
  bool desktop = true;              // the desktop build: a missing master database is made, no error
};

class OneSQL {
 public:
  using path = std::filesystem::path;
  using Row = std::map<std::string, rt::db::Value>;

  // One write of a flush: set (key, value, type), or delete the key's row.
  struct FlushOp {
    std::string key;
    bool erase = false;
    std::string type;
    rt::db::Value value;
  };
  // The three statements of a flush, with the named parameters :key, :value and :type.
  struct FlushSql {
    std::string update;
    std::string insert;
    std::string erase;
  };

  static constexpr uint64_t kMinFreeBytes = 50'000'000;
  // Letters, digits and "_": the prefix names the files and the table.
  static bool isValidAppPrefix(std::string_view prefix);

  // Start-up: names the files, checks free space and the master file, opens the connections
  // (restoring the live file from the backup by itself when that loses nothing). May show the
  // panel and halt.
  OneSQL(std::string appPrefix, SaveEnv env);
  ~OneSQL();
  OneSQL(const OneSQL&) = delete;
  OneSQL& operator=(const OneSQL&) = delete;

  // The runner's state; its number is the error code the panel shows.
  enum class State {
    Working = 0,
    LiveReadFailed = 1,   // the read connection to the live file failed to open
    LiveWriteFailed = 2,  // the write connection to the live file failed to open
    MasterFailed = 3,     // the master connection failed to open
    Halted = 4,           // the panel was shown; nothing runs until the app starts again
  };

  // The state as its number: 0 working; 1, 2, 3 a connection failed while opening; 4 halted.
  int openErrFlg() const { return static_cast<int>(openErrFlg_); }
  bool halted() const { return openErrFlg_ != State::Working; }
  bool isWriteOpen() const { return connIns_.isOpen(); }

  void _open();
  void _close();

  // Statements with values bound by position; a failure shows the panel. Rows of the last select
  // are handed out by fetchRow().
  bool execute(std::string_view sql, const std::vector<rt::db::Value>& param = {});
  bool selectAction(std::string_view sql, const std::vector<rt::db::Value>& param = {});
  bool selectActionMaster(std::string_view sql, const std::vector<rt::db::Value>& param = {});
  std::optional<Row> fetchRow();
  int getResultLength() const;

  void setFlushSql(FlushSql sql);
  // The writes of one flush in one transaction. False, with nothing changed, when halted, when
  // the write connection is closed, or when a statement fails (which rolls back and halts).
  bool flush(const std::vector<FlushOp>& ops);
  // Rows changed by flushes in this run.
  uint64_t rowsWritten() const { return rowsWritten_; }

  // Brings the backup up to date when something was written since the last copy. True when the
  // backup holds what the live file holds; false when halted or the copy failed (it stays due).
  bool backupEXE();
  bool backupDue() const { return backUpupdFlg_ != 0; }

  // Replaces the live file with `source` (checked first) with every connection closed; the
  // connections stay closed. False leaves the live file as it was.
  bool replaceLiveFile(const path& source);
  // The same from the backup, then opens the connections again when `reopen`.
  bool restoreLiveFromBackup(bool reopen);
  // The panel's restore button: works once per run, then shows the outcome.
  void _backup();

  void setErrorPanel(SaveErrorPanel* panel);

  uint64_t getDBSize() const;
  std::optional<uint64_t> getSpaceSIze() const;
  const path& getUserDB_PATH() const { return dbFile_; }
  const path& getbackupDB_PATH() const { return dbFileBackup_; }
  const path& getMsterDB_PATH() const { return dbMster_; }
  const path& getTmpDB_PATH() const { return dbFileTmp_; }
  rt::Files& files() const { return *files_; }

  // "2024年3月5日 7時8分9秒" for the file's last change in local time; nullopt without a file.
  std::optional<std::string> fileDateToString(const path& file) const;

 private:
  bool runOn(rt::db::Database& db, std::string_view sql, const std::vector<rt::db::Value>& param);
  void openConnections();
  void onWriteOpened();
  bool makeBackup();
  void closeAll();
  void failStatement(const rt::db::Error& e, std::string_view op);
  void showLiveOpenFailure();
  void disp_err_pop(SaveErrorNotice notice);
  std::string freeSpaceText() const;
  void log(std::string_view text) const;
  void logError(std::string_view text) const;

  std::string appPrefix_;
  rt::Files* files_;
  SaveErrorPanel* panel_;
  bool desktop_;

  rt::db::Database connIns_, conn_, connMaster_;
  FlushSql flushSql_;
  rt::db::Statement flushUpdStmt_, flushInsStmt_, flushDelStmt_;

  path dbFile_, dbFileTmp_, dbFileBackup_, dbMster_;
  std::vector<Row> result_;
  size_t fetchCnt_ = 0;

  // A live connection failed while opening (the automatic restore may help).
  bool liveOpenFailed() const { return openErrFlg_ == State::LiveReadFailed || openErrFlg_ == State::LiveWriteFailed; }

  State openErrFlg_ = State::Working;
  int backUpupdFlg_ = 0;
  int firstFLg_ = 0;
  int autoRekabari_ = 0;
  int backFlg_ = 0;
  int flushFlg_ = 0;
  bool writeOpenedOnce_ = false;
  int lastOpenError_ = 0;
  uint64_t rowsWritten_ = 0;

  std::optional<SaveErrorNotice> lastNotice_;
  rt::LifeToken life_;  // guards the panel's button action
};
