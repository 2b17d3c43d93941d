/*
 * Runs the SQL of one save database over three connections: a writer and a read-only reader on the
 * live file, and one for the master file. The constructor checks prefix, free space and master
 * before it opens them. A failed check, open or statement ends in an error notice that sets the
 * state to Halted, after which statements, flushes and backup requests return false. A committed
 * flush marks the backup stale, and the next backup request rebuilds it. A restore closes the
 * connections before copying over the live file; it happens by itself at most once per object,
 * otherwise on the player's button or a caller's request.
 */
#include "save/OneSQL.h"

#include <ctime>

#include "frame/Log.h"

namespace {

constexpr const char* kName = "OneSQL";

const char* const kStep1 = "<br> 【手順その１】<br>アプリを再起動してください。<br>";
const char* const kStep2 =
    "<br> 【手順その２】<br>アプリを再起動してもこのエラーが発生する場合は、<br>"
    "端末の電源を再起動し、アプリを起動してください。<br>";
const char* const kStep3 =
    "<br> 【手順その3】<br>端末を再起動してもこのエラーが発生する場合は、<br>"
    "バックアップデータを使用します。<br>";
const char* const kIdeographicSpace = "\u3000";

// Puts a comma wherever the digits still to come are a multiple of three: 1234567 gets one before
// the 2 (six left) and before the 5 (three left), giving 1,234,567. The i > 0 test keeps 123456
// from starting with a comma.
std::string numberFormat(uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

bool isLockContention(int code) {
  // SQLite extended codes carry the primary code in the low byte, so 261 (a busy variant) gives 5.
  // A lock says nothing about damage, which is why _open does not restore the backup over a merely
  // locked file.
  int primary = code & 0xff;
  return primary == 5 /* SQLITE_BUSY */ || primary == 6 /* SQLITE_LOCKED */;
}

}  // namespace

bool OneSQL::isValidAppPrefix(std::string_view prefix) {
  // The loop alone would accept an empty prefix, since it has no character to reject.
  if (prefix.empty()) return false;
  for (char c : prefix) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

OneSQL::OneSQL(std::string appPrefix, SaveEnv env)
    : appPrefix_(std::move(appPrefix)), files_(env.files), panel_(env.panel), desktop_(env.desktop) {
  if (!isValidAppPrefix(appPrefix_)) {
    // The prefix names files and the table; anything but letters, digits and "_" is refused.
    disp_err_pop({SaveErrorKind::SqlError, "SQLエラー<br>-------------------<br><br>invalid app prefix", "", {}, false});
    return;
  }
  dbFile_ = files_->storagePath(appPrefix_ + "DB.db");
  dbFileTmp_ = dbFile_;
  // Plain concatenation, without a path separator: prefix "abc" gives "abcDB.dbtmp" in the same
  // folder as the live file.
  dbFileTmp_ += "tmp";
  dbFileBackup_ = files_->storagePath(appPrefix_ + "DB_BACKUP.db");
  dbMster_ = files_->installPath(appPrefix_ + "DB_Master.db");
  files_->ensureDir(files_->storageDir());

  // Read before anything is opened: 1 means no backup exists yet, and onWriteOpened then makes the
  // first one.
  firstFLg_ = files_->exists(dbFileBackup_) ? 0 : 1;

  auto free = getSpaceSIze();
  if (!free) {
    log("getInstance() @ 空き容量を取得できません。確認を省略します");
  } else if (*free < kMinFreeBytes) {
    disp_err_pop({SaveErrorKind::LowSpace,
                  "空き容量が不足しています。<br>50MB 以上の空き容量が必要です<br>残容量：" + freeSpaceText(),
                  "", {}, false});
    return;
  }
  // The desktop may start without a master because openConnections can create one there.
  if (!desktop_ && !files_->exists(dbMster_)) {
    disp_err_pop({SaveErrorKind::MasterMissing, "マスターデータが存在しません", "", {}, false});
    return;
  }
  _open();
}

OneSQL::~OneSQL() { closeAll(); }

void OneSQL::log(std::string_view text) const { Log::logInfo(kName, text); }

void OneSQL::logError(std::string_view text) const { Log::logError(kName, text); }

// ---- connections ----

void OneSQL::_open() {
  // A halted runner never reconnects through here; only the Working state gets past this line.
  if (openErrFlg_ != State::Working) return;
  openConnections();
  // The flag is set before the attempt, so a restore that does not help cannot lead to another
  // one.
  if (liveOpenFailed() && autoRekabari_ == 0 && !isLockContention(lastOpenError_)) {
    autoRekabari_ = 1;
    auto live = files_->lastChange(dbFile_);
    auto backup = files_->lastChange(dbFileBackup_);
    // Restores unasked only when the live file is no newer than the backup. Live 10:00 and backup
    // 10:05 restores; live 10:10 goes to the panel instead, because later saves would be lost.
    // Both times must be known.
    if (live && backup && *live <= *backup) {
      log("_open() @ セーブデータを開けません。バックアップから自動復旧します");
      if (replaceLiveFile(dbFileBackup_)) {
        backUpupdFlg_ = 0;
        // openConnections only ever records failures, so the state has to be reset by hand before
        // the second try.
        openErrFlg_ = State::Working;
        openConnections();
      } else {
        logError("_open() @ 自動復旧に失敗しました");
      }
    }
  }
  if (openErrFlg_ == State::MasterFailed) {
    disp_err_pop({SaveErrorKind::MasterOpenFailed,
                  std::string("<br> エラーコード：3") + kIdeographicSpace +
                      "マスターデータの読み込みに失敗しました。<br>下記の手順を実施して下さい。<br>" + kStep1 + kStep2,
                  "", {}, false});
  } else if (liveOpenFailed()) {
    showLiveOpenFailure();
  }
}

// Tries each connection that is not open, even after another has failed. The state holds one
// value, so a later failure replaces an earlier one.
void OneSQL::openConnections() {
  rt::db::Error e;
  if (!connIns_.isOpen()) {
    // SQLite reads little of a file on opening, so quickCheck is what brings damage to light here.
    // FULL makes a commit wait until the data is synced to disk.
    if (connIns_.open(dbFile_, rt::db::OpenMode::ReadWriteCreate, &e) &&
        connIns_.exec("PRAGMA synchronous=FULL", &e) && connIns_.quickCheck(&e)) {
      onWriteOpened();
    } else {
      connIns_.close();
      openErrFlg_ = State::LiveWriteFailed;
      lastOpenError_ = e.extendedCode;
      logError("_open() @ 書き込み接続を開けません: " + e.text());
    }
  }
  // Must follow the write connection: a read-only open cannot create the file, while the writer
  // creates it on a first start.
  if (!conn_.isOpen()) {
    e = {};
    if (!conn_.open(dbFile_, rt::db::OpenMode::ReadOnly, &e)) {
      openErrFlg_ = State::LiveReadFailed;
      lastOpenError_ = e.extendedCode;
      logError("_open() @ 読み込み接続を開けません: " + e.text());
    }
  }
  if (!connMaster_.isOpen()) {
    e = {};
    auto mode = desktop_ ? rt::db::OpenMode::ReadWriteCreate : rt::db::OpenMode::ReadOnly;
    bool ok = connMaster_.open(dbMster_, mode, &e);
    if (!ok && desktop_ && !files_->exists(dbMster_)) {
      // Nothing reads the master; where the install folder cannot take a new file, an empty
      // database in memory stands in for it.
      log("_open() @ マスターデータを作成できません。空のデータベースで代用します");
      ok = connMaster_.open(":memory:", rt::db::OpenMode::ReadWriteCreate, &e);
    }
    if (!ok) {
      openErrFlg_ = State::MasterFailed;
      logError("_open() @ マスター接続を開けません: " + e.text());
    }
  }
}

void OneSQL::onWriteOpened() {
  // A restore opens the write connection again; this keeps the first-backup step to one run per
  // object.
  if (writeOpenedOnce_) return;
  writeOpenedOnce_ = true;
  if (firstFLg_ == 1 && !makeBackup()) backUpupdFlg_ = 1;  // tried again at the next request
}

// The state stays Working, so _open can connect again; until then statements and flushes fail on
// the closed connection without raising the panel.
void OneSQL::_close() {
  if (openErrFlg_ != State::Working) return;
  closeAll();
}

void OneSQL::closeAll() {
  // Statements go first, since SQLite does not fully close a connection that still has prepared
  // statements.
  flushUpdStmt_.finalize();
  flushInsStmt_.finalize();
  flushDelStmt_.finalize();
  result_.clear();
  fetchCnt_ = 0;
  connIns_.close();
  conn_.close();
  connMaster_.close();
}

// ---- statements ----

bool OneSQL::runOn(rt::db::Database& db, std::string_view sql, const std::vector<rt::db::Value>& param) {
  // Reads the whole result into memory before returning, so no statement stays open between
  // fetches. The three connections share this one result: any later call, even an execute,
  // discards rows not yet fetched.
  if (openErrFlg_ != State::Working) return false;
  result_.clear();
  fetchCnt_ = 0;
  if (!db.isOpen()) {
    logError("execute_in() @ 接続が閉じています");
    return false;
  }
  rt::db::Error e;
  rt::db::Statement st = db.prepare(sql, &e);
  if (!st.valid() || !st.bindAll(param, &e)) {
    failStatement(e, "execute_in()");
    return false;
  }
  for (;;) {
    rt::db::Step s = st.step(&e);
    if (s == rt::db::Step::Done) break;
    if (s == rt::db::Step::Error) {
      result_.clear();
      failStatement(e, "execute_in()");
      return false;
    }
    Row row;
    for (int i = 0; i < st.columnCount(); ++i) row[st.columnName(i)] = st.column(i);
    result_.push_back(std::move(row));
  }
  return true;
}

bool OneSQL::execute(std::string_view sql, const std::vector<rt::db::Value>& param) {
  return runOn(connIns_, sql, param);
}

bool OneSQL::selectAction(std::string_view sql, const std::vector<rt::db::Value>& param) {
  return runOn(conn_, sql, param);
}

bool OneSQL::selectActionMaster(std::string_view sql, const std::vector<rt::db::Value>& param) {
  return runOn(connMaster_, sql, param);
}

std::optional<OneSQL::Row> OneSQL::fetchRow() {
  if (openErrFlg_ != State::Working || fetchCnt_ >= result_.size()) return std::nullopt;
  return result_[fetchCnt_++];
}

int OneSQL::getResultLength() const { return openErrFlg_ != State::Working ? 0 : static_cast<int>(result_.size()); }

// Every failed statement halts the runner through the panel. A full disk gets its own text with
// the space left; other errors show the extended code, or the primary one when that is 0.
void OneSQL::failStatement(const rt::db::Error& e, std::string_view op) {
  logError(std::string(op) + " @ SQL実行失敗: " + e.text());
  if (rt::db::isStorageFull(e.code)) {
    disp_err_pop({SaveErrorKind::StorageFull,
                  "データの書き込みに失敗しました。<br>ストレージの空き容量が不足している可能性があります。<br>残容量：" +
                      freeSpaceText(),
                  "", {}, false});
  } else {
    disp_err_pop({SaveErrorKind::SqlError,
                  "SQLエラー<br>-------------------<br><br>" + std::to_string(e.extendedCode ? e.extendedCode : e.code) +
                      "<br>" + e.message + "<br>" + e.text(),
                  "", {}, false});
  }
}

// ---- flush ----

void OneSQL::setFlushSql(FlushSql sql) {
  flushSql_ = std::move(sql);
  // Dropping the old statements makes the next flush prepare from the new text.
  flushUpdStmt_.finalize();
  flushInsStmt_.finalize();
  flushDelStmt_.finalize();
}

bool OneSQL::flush(const std::vector<FlushOp>& ops) {
  if (openErrFlg_ != State::Working || !connIns_.isOpen()) return false;
  // No changes counts as success and leaves the backup flag alone, so an idle save does not cause
  // a new backup.
  if (ops.empty()) return true;
  rt::db::Error e;
  // Prepares on first use and keeps the statement for later flushes, until closeAll or setFlushSql
  // finalizes it.
  auto prepared = [&](rt::db::Statement& st, const std::string& sql) {
    if (!st.valid()) st = connIns_.prepare(sql, &e);
    return st.valid();
  };
  if (!prepared(flushUpdStmt_, flushSql_.update) || !prepared(flushInsStmt_, flushSql_.insert) ||
      !prepared(flushDelStmt_, flushSql_.erase)) {
    failStatement(e, "flush()");
    return false;
  }
  auto run = [&](rt::db::Statement& st, const FlushOp& op, bool withValue) {
    if (!st.bindAll({}, &e) || !st.bind(":key", op.key, &e)) return false;
    // The delete statement has no :value or :type parameter, so these are bound for update and
    // insert only.
    if (withValue && (!st.bind(":value", op.value, &e) || !st.bind(":type", op.type, &e))) return false;
    return st.step(&e) == rt::db::Step::Done;
  };

  flushFlg_ = 1;
  bool ok = false;
  uint64_t written = 0;
  {
    // The first failing operation stops the loop and the commit is skipped. The block ends the
    // transaction before the error panel is raised.
    rt::db::Transaction tx(connIns_, &e);
    ok = tx.active();
    for (const FlushOp& op : ops) {
      if (!ok) break;
      if (op.erase) {
        ok = run(flushDelStmt_, op, false);
        written += static_cast<uint64_t>(connIns_.changes());
        continue;
      }
      // Set the row, or add it when there is none: a row the view did not know of is replaced.
      ok = run(flushUpdStmt_, op, true);
      // SQLite counts a matched row as changed even when the new values are equal, so 0 here means
      // that the key has no row.
      if (ok && connIns_.changes() == 0) ok = run(flushInsStmt_, op, true);
      written += ok ? 1 : 0;
    }
    if (ok) ok = tx.commit(&e);
  }
  flushFlg_ = 0;
  if (!ok) {
    failStatement(e, "flush()");
    return false;
  }
  rowsWritten_ += written;
  backUpupdFlg_ = 1;
  return true;
}

// ---- backup and restore ----

bool OneSQL::backupEXE() {
  if (openErrFlg_ != State::Working) return false;
  if (backUpupdFlg_ == 0) return true;
  return makeBackup();
}

bool OneSQL::makeBackup() {
  rt::db::Error e;
  rt::db::Database readOnly;
  rt::db::Database* src = &connIns_;
  // After _close there is no write connection, so a temporary read-only one serves as the source
  // for this call.
  if (!connIns_.isOpen()) {
    if (!readOnly.open(dbFile_, rt::db::OpenMode::ReadOnly, &e)) {
      logError("backupEXE() @ バックアップ元を開けません: " + e.text());
      return false;
    }
    src = &readOnly;
  }
  // The copy is built under a neighbouring name and swapped in at the end, so a failed copy leaves
  // the previous backup usable.
  path part = rt::Files::siblingOf(dbFileBackup_);
  if (!rt::db::backupToFile(*src, part, &e)) {
    logError("backupEXE() @ バックアップ作成失敗: " + e.text());
    return false;
  }
  bool ok = true;
  // Side files of the old backup must go before the swap, or SQLite could apply them to the new
  // one.
  for (const auto& side : rt::db::sideFiles(dbFileBackup_)) ok = ok && files_->remove(side);
  if (!ok || !files_->replace(part, dbFileBackup_)) {
    files_->remove(part);
    logError("backupEXE() @ バックアップを置き換えられません");
    return false;
  }
  backUpupdFlg_ = 0;
  return true;
}

// Leaves all connections closed, on failure too; the caller has to reopen them. The source is
// checked before the live file is touched, and it is copied, so the backup itself remains.
bool OneSQL::replaceLiveFile(const path& source) {
  closeAll();
  rt::db::Error e;
  if (!rt::db::isSoundDatabase(source, &e)) {
    logError("replaceLiveFile() @ 復旧元が使えません: " + e.text());
    return false;
  }
  // A journal left beside the live file would be played back into the new one.
  for (const auto& side : rt::db::sideFiles(dbFile_)) {
    if (!files_->remove(side)) return false;
  }
  if (!files_->copy(source, dbFile_)) {
    logError("replaceLiveFile() @ コピー失敗");
    return false;
  }
  return true;
}

bool OneSQL::restoreLiveFromBackup(bool reopen) {
  if (openErrFlg_ != State::Working) return false;
  bool ok = replaceLiveFile(dbFileBackup_);
  if (ok) backUpupdFlg_ = 0;
  // Runs after a failed replacement as well, so that the store can go on with the live file.
  if (reopen) _open();
  return ok && openErrFlg_ == State::Working;
}

// Runs from the panel's button, when the state is already Halted; restoreLiveFromBackup would
// refuse then, so the file is replaced directly. The flag makes a second press do nothing, and
// both outcomes leave the runner halted until a restart.
void OneSQL::_backup() {
  if (backFlg_ != 0) return;
  backFlg_ = 1;
  if (replaceLiveFile(dbFileBackup_)) {
    backUpupdFlg_ = 0;
    log("_backup() @ バックアップから復旧しました");
    disp_err_pop({SaveErrorKind::RestoreSucceeded,
                  "バックアップデータからの復旧に成功しました。<br>アプリを再起動してください。", "", {}, false});
  } else {
    disp_err_pop({SaveErrorKind::RestoreFailed, "バックアップデータから復旧できませんでした。", "", {}, false});
  }
}

// ---- the panel ----

void OneSQL::showLiveOpenFailure() {
  // Built before the notice is raised, because disp_err_pop overwrites the state whose number is
  // shown here.
  std::string head = "<br> エラーコード：" + std::to_string(openErrFlg()) + kIdeographicSpace +
                     "\tセーブデータの読み込みに失敗しました。<br>下記の手順を実施して下さい。<br>" + kStep1 + kStep2;
  auto date = files_->exists(dbFileBackup_) ? fileDateToString(dbFileBackup_) : std::nullopt;
  // Without a backup, or without a readable date for it, the notice carries no restore button.
  if (!date) {
    disp_err_pop({SaveErrorKind::LiveOpenFailed, head + "<br>バックアップデータが存在しません。", "", {}, false});
    return;
  }
  disp_err_pop({SaveErrorKind::LiveOpenFailed,
                head + kStep3 + "バックアップデータを使用するボタンを押してください。<br>バックアップは  【" + *date +
                    "】 までのデータになります。以降のデータは消失します。<br>" +
                    "<br>※ボタンを押した後は、<br>画面が切り替わるまでしばらくお待ちください。",
                "バックアップデータを使う",
                life_.guard([this] { _backup(); }),
                true});
}

void OneSQL::disp_err_pop(SaveErrorNotice notice) {
  // Halts for every kind of notice, including a successful restore, and does so before the panel
  // is called.
  openErrFlg_ = State::Halted;
  logError("disp_err_pop() @ エラーパネル表示 (" + std::to_string(static_cast<int>(notice.kind)) + ")");
  lastNotice_ = std::move(notice);
  if (panel_) panel_->disp_err_pop(*lastNotice_);
}

void OneSQL::setErrorPanel(SaveErrorPanel* panel) {
  panel_ = panel;
  // Shows a notice raised before the panel existed, as the constructor's checks can do; a null
  // panel just detaches the old one.
  if (panel_ && lastNotice_) panel_->disp_err_pop(*lastNotice_);
}

// ---- files ----

uint64_t OneSQL::getDBSize() const { return files_->size(dbFile_).value_or(0); }

std::optional<uint64_t> OneSQL::getSpaceSIze() const { return files_->freeSpace(files_->storageDir()); }

std::string OneSQL::freeSpaceText() const {
  auto free = getSpaceSIze();
  return (free ? numberFormat(*free) : std::string("-")) + " byte";
}

std::optional<std::string> OneSQL::fileDateToString(const path& file) const {
  auto t = files_->lastChange(file);
  if (!t) return std::nullopt;
  std::time_t tt = std::chrono::system_clock::to_time_t(*t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  // tm_year counts from 1900 and tm_mon from 0, so month 0 prints as 1月. Numbers are not padded:
  // five past nine reads 9時5分, in local time.
  return std::to_string(tm.tm_year + 1900) + "年" + std::to_string(tm.tm_mon + 1) + "月" +
         std::to_string(tm.tm_mday) + "日 " + std::to_string(tm.tm_hour) + "時" + std::to_string(tm.tm_min) +
         "分" + std::to_string(tm.tm_sec) + "秒";
}
