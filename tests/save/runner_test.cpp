// The SQLite runner: failing statements, start-up checks, backup, automatic and manual restore,
// the error panel, and the save transfer's hooks.

#include "save_test_util.h"

namespace {

using namespace savetest;

using Runner = StoreFixture;

// Adds a trigger through a second connection, while a store may have the same file open. The mode
// does not create files, so the database and the table named in the SQL must already exist. A
// failed ASSERT leaves only this helper; the calling test goes on.
void addTrigger(const fs::path& db, const char* sql) {
  rt::db::Database conn;
  rt::db::Error e;
  ASSERT_TRUE(conn.open(db, rt::db::OpenMode::ReadWrite, &e)) << e.text();
  ASSERT_TRUE(conn.exec(sql, &e)) << e.text();
}

TEST_F(Runner, AFailingStatementRollsTheWholeFlushBackAndHalts) {
  auto store = start();
  store->data["a"] = 1;
  store->data["b"] = 1;
  ASSERT_TRUE(store->flush());
  // The trigger fires for the key "boom" alone, so the writes of "a" and "b" succeed within the
  // same flush and there is something to roll back.
  addTrigger(live(), "CREATE TRIGGER boom BEFORE INSERT ON etc_data_mirte WHEN NEW.key = 'boom' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");

  store->data["a"] = 2;  // "a" and "b" are written before "boom" fails
  store->data["b"] = 2;
  store->data["boom"] = 1;
  EXPECT_FALSE(store->flush());

  // The table is read from the file and not from store->data, which still holds the new values.
  // Finding 1 for both keys shows that the two writes made before the failure were undone with it.
  auto table = readTable(live());
  EXPECT_EQ(table["a"].value, "1");
  EXPECT_EQ(table["b"].value, "1");
  EXPECT_EQ(table.count("boom"), 0u);
  ASSERT_EQ(panel.notices.size(), 1u);
  EXPECT_EQ(panel.notices[0].kind, SaveErrorKind::SqlError);
  EXPECT_NE(panel.notices[0].message.find("SQLエラー<br>-------------------<br>"), std::string::npos);
  EXPECT_NE(panel.notices[0].message.find("refused"), std::string::npos);
  EXPECT_TRUE(panel.notices[0].buttonLabel.empty());

  // After the failure the runner refuses its other work too: a backup and a select both answer
  // false, and no result row is left to fetch.
  OneSQL& sql = store->oneSQL();
  EXPECT_EQ(sql.openErrFlg(), 4);
  EXPECT_FALSE(sql.backupEXE());
  EXPECT_FALSE(sql.selectAction("SELECT key FROM etc_data_mirte"));
  EXPECT_FALSE(sql.fetchRow());
  EXPECT_EQ(sql.getResultLength(), 0);
  {
    // No transaction was left open: another connection can write.
    rt::db::Database other;
    ASSERT_TRUE(other.open(live(), rt::db::OpenMode::ReadWrite));
    rt::db::Transaction tx(other);
    EXPECT_TRUE(tx.active());
  }
  EXPECT_EQ(store->data["a"], SaveValue(2)) << "memory keeps its values for the run";
}

// One start with a given amount of free space, and whether that start must end in the error panel.
struct SpaceCase {
  uint64_t freeBytes;
  bool panelShown;
};

TEST_F(Runner, LowFreeSpaceAtStartUpStopsBeforeAnyConnection) {
  // The two figures stand on either side of the limit: one byte below 50,000,000 stops the start,
  // and exactly 50,000,000 lets it pass. The low case must come first, because the passing start
  // creates the live file and the check that it does not exist would then fail.
  for (const SpaceCase& c : {SpaceCase{49'999'999, true}, SpaceCase{50'000'000, false}}) {
    // The fixture is shared by both cases, so the notice of the first would otherwise be counted
    // in the second.
    panel.notices.clear();
    files.fakeFree = c.freeBytes;
    auto store = start();
    EXPECT_EQ(!panel.notices.empty(), c.panelShown) << c.freeBytes;
    if (c.panelShown) {
      EXPECT_EQ(panel.notices[0].kind, SaveErrorKind::LowSpace);
      EXPECT_NE(panel.notices[0].message.find("残容量：49,999,999 byte"), std::string::npos);
      EXPECT_FALSE(files.exists(live()));
      EXPECT_FALSE(store->oneSQL().isWriteOpen());
    } else {
      EXPECT_TRUE(store->oneSQL().isWriteOpen());
    }
  }
}

// The three starts share one storage folder and build on each other: the first finds no master,
// the second, as a desktop, makes one, and the third, off the desktop again, passes because that
// file is now there.
TEST_F(Runner, MissingMasterIsAnErrorOnlyOffTheDesktop) {
  fs::path master = files.installPath("mirteDB_Master.db");
  {
    desktop = false;
    auto store = start();
    ASSERT_EQ(panel.notices.size(), 1u);
    EXPECT_EQ(panel.notices[0].kind, SaveErrorKind::MasterMissing);
    EXPECT_EQ(panel.notices[0].message, "マスターデータが存在しません");
  }
  panel.notices.clear();
  {
    desktop = true;
    auto store = start();
    EXPECT_TRUE(panel.notices.empty());
    EXPECT_TRUE(files.exists(master)) << "the desktop makes an empty master";
  }
  {
    desktop = false;
    auto store = start();
    EXPECT_TRUE(panel.notices.empty());
  }
}

TEST_F(Runner, BackupIsMadeAtFirstStartAndFromTheOpenConnectionWhenDue) {
  auto store = start();
  OneSQL& sql = store->oneSQL();
  EXPECT_TRUE(files.exists(backup())) << "first start copies at once";
  EXPECT_FALSE(sql.backupDue());

  store->data["k"] = "v1";
  ASSERT_TRUE(store->flush());
  // A flush that wrote something makes the backup due; a successful backupEXE clears that again.
  EXPECT_TRUE(sql.backupDue());
  ASSERT_TRUE(store->backupEXE());
  EXPECT_FALSE(sql.backupDue());
  EXPECT_EQ(readTable(backup())["k"].value, "v1");
  EXPECT_FALSE(files.exists(rt::Files::siblingOf(backup())));

  // Saving goes on after a backup, on the same connection.
  store->data["k"] = "v2";
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(readTable(live())["k"].value, "v2");
  // The backup keeps "v1" although the live file already holds "v2", since a flush does not touch
  // the backup. Only the next backupEXE brings it forward.
  EXPECT_EQ(readTable(backup())["k"].value, "v1");

  auto before = files.lastChange(backup());
  ASSERT_TRUE(store->backupEXE());
  ASSERT_TRUE(store->backupEXE()) << "not due: nothing to do, still true";
  EXPECT_EQ(readTable(backup())["k"].value, "v2");
  EXPECT_TRUE(panel.notices.empty());
  // The comparison allows equal times, because both backups can fall within one tick of the file
  // system's clock.
  EXPECT_GE(files.lastChange(backup()), before);
}

TEST_F(Runner, AFailedBackupStaysDueAndKeepsTheOldBackup) {
  auto store = start();
  store->data["k"] = "v1";
  ASSERT_TRUE(store->flush());
  ASSERT_TRUE(store->backupEXE());
  store->data["k"] = "v2";
  ASSERT_TRUE(store->flush());

  // A directory takes the place of the sibling file, so it cannot be opened for writing. The entry
  // "x" keeps the directory from being empty, so a plain remove cannot clear it away either.
  fs::create_directory(rt::Files::siblingOf(backup()));  // the sibling cannot be written
  fs::create_directory(rt::Files::siblingOf(backup()) / "x");
  EXPECT_FALSE(store->backupEXE());
  EXPECT_TRUE(store->oneSQL().backupDue());
  EXPECT_EQ(readTable(backup())["k"].value, "v1");
  EXPECT_TRUE(store->flush()) << "saving goes on";
  EXPECT_TRUE(panel.notices.empty()) << "a failed backup is silent";

  // With the obstacle gone the next call succeeds without any new change to the data, because the
  // failed attempt left the backup marked as due.
  fs::remove_all(rt::Files::siblingOf(backup()));
  EXPECT_TRUE(store->backupEXE());
  EXPECT_EQ(readTable(backup())["k"].value, "v2");
}

TEST_F(Runner, AnUnreadableLiveFileIsRestoredFromABackupThatLosesNothing) {
  {
    auto store = start();
    store->data["k"] = "saved";
    ASSERT_TRUE(store->flush());
    ASSERT_TRUE(store->backupEXE());
  }
  writeGarbage(live());
  fs::path journal = live();
  // The += operator appends to the file name and gives "mirteDB.db-journal", the name SQLite looks
  // for beside the database. The / operator would name an entry below it instead.
  journal += "-journal";
  writeGarbage(journal);  // a stale journal beside it must not be played into the restored file
  // The live file is made older than the backup. Nothing newer can then be lost, so the start
  // restores by itself and shows no panel.
  setAge(live(), std::chrono::hours(1));

  auto store = start();
  EXPECT_TRUE(panel.notices.empty());
  EXPECT_EQ(store->data["k"], SaveValue("saved"));
  EXPECT_FALSE(files.exists(journal));
  store->data["k"] = "later";
  EXPECT_TRUE(store->flush());
  EXPECT_TRUE(rt::db::isSoundDatabase(live()));
}

TEST_F(Runner, ANewerUnreadableLiveFileShowsThePanelWithTheRestoreButton) {
  {
    auto store = start();
    store->data["k"] = "in backup";
    ASSERT_TRUE(store->flush());
    ASSERT_TRUE(store->backupEXE());
  }
  // This is the reverse of the automatic restore: the backup is an hour old and the unreadable
  // live file is new, so going back could lose saved data. The start therefore leaves the choice
  // to the player through the button.
  setAge(backup(), std::chrono::hours(1));
  writeGarbage(live());

  auto store = start();
  ASSERT_EQ(panel.notices.size(), 1u);
  const SaveErrorNotice& n = panel.notices[0];
  EXPECT_EQ(n.kind, SaveErrorKind::LiveOpenFailed);
  EXPECT_TRUE(n.backupExists);
  EXPECT_EQ(n.buttonLabel, "バックアップデータを使う");
  auto date = store->oneSQL().fileDateToString(backup());
  ASSERT_TRUE(date);
  EXPECT_NE(n.message.find("バックアップは  【" + *date + "】 までのデータになります。"), std::string::npos);
  EXPECT_NE(n.message.find("エラーコード："), std::string::npos);
  EXPECT_TRUE(store->data.empty());
  // Nothing was loaded, so saving has to stay off; otherwise this run would go on writing to a
  // file it could not read.
  EXPECT_FALSE(store->flush());

  ASSERT_TRUE(n.buttonAction);
  // The action is copied because n refers to an element of panel.notices, and a press appends a
  // notice to that vector. The append can move the elements, so n must not be used after the first
  // press.
  auto press = n.buttonAction;
  press();
  press();
  ASSERT_EQ(panel.notices.size(), 2u) << "the second press does nothing";
  EXPECT_EQ(panel.notices[1].kind, SaveErrorKind::RestoreSucceeded);
  EXPECT_EQ(panel.notices[1].message, "バックアップデータからの復旧に成功しました。<br>アプリを再起動してください。");
  EXPECT_TRUE(panel.notices[1].buttonLabel.empty());
  // The first store is destroyed before the next start, as in the restart that the notice asks
  // for.
  store.reset();

  panel.notices.clear();
  auto again = start();
  EXPECT_TRUE(panel.notices.empty());
  EXPECT_EQ(again->data["k"], SaveValue("in backup"));
}

TEST_F(Runner, WithoutABackupThePanelIsToldThereIsNone) {
  {
    auto store = start();
    store->data["k"] = 1;
    ASSERT_TRUE(store->flush());
  }
  // The first start has already made a backup, so it must be removed to reach the case without
  // one.
  ASSERT_TRUE(files.remove(backup()));
  writeGarbage(live());

  auto store = start();
  ASSERT_EQ(panel.notices.size(), 1u);
  const SaveErrorNotice& n = panel.notices[0];
  EXPECT_EQ(n.kind, SaveErrorKind::LiveOpenFailed);
  EXPECT_FALSE(n.backupExists);
  EXPECT_TRUE(n.buttonLabel.empty());
  EXPECT_FALSE(n.buttonAction);
  EXPECT_NE(n.message.find("バックアップデータが存在しません。"), std::string::npos);
  EXPECT_EQ(n.message.find("バックアップは"), std::string::npos) << "no date of a file that does not exist";
}

TEST_F(Runner, AFailedRestoreSaysSoAndLeavesTheFilesAlone) {
  {
    auto store = start();
    store->data["k"] = 1;
    ASSERT_TRUE(store->flush());
    ASSERT_TRUE(store->backupEXE());
  }
  setAge(backup(), std::chrono::hours(1));
  writeGarbage(live());
  auto garbage = files.readBytes(live());

  auto store = start();
  ASSERT_EQ(panel.notices.size(), 1u);
  // Copies fail only from here on, after the start has shown its notice, so the failure hits the
  // restore that the button runs.
  files.failCopies = true;
  panel.notices[0].buttonAction();
  ASSERT_EQ(panel.notices.size(), 2u);
  EXPECT_EQ(panel.notices[1].kind, SaveErrorKind::RestoreFailed);
  EXPECT_EQ(panel.notices[1].message, "バックアップデータから復旧できませんでした。");
  // The unreadable file must still hold the same bytes: a failed restore may not delete or shorten
  // it.
  EXPECT_EQ(files.readBytes(live()), garbage);
}

TEST_F(Runner, APanelThatComesLaterIsShownTheNoticeAndAStaleButtonIsInert) {
  files.fakeFree = 1000;
  std::function<void()> staleAction;
  {
    // The store starts with no panel, so the low-space notice has nowhere to go at first. The
    // runner keeps it and hands it over when a panel is set.
    MySqlLite store("mirte", SaveEnv{&files, nullptr, true});
    RecordingPanel later;
    store.oneSQL().setErrorPanel(&later);
    ASSERT_EQ(later.notices.size(), 1u);
    EXPECT_EQ(later.notices[0].kind, SaveErrorKind::LowSpace);
    // later is declared after store and so is destroyed first. Taking the panel away here keeps
    // the runner from holding a pointer to a destroyed object.
    store.oneSQL().setErrorPanel(nullptr);
  }
  // With the small figure still in place, the following starts would stop at the space check and
  // never reach the unreadable file.
  files.fakeFree.reset();
  {
    auto store = start();
    store->data["k"] = 1;
    ASSERT_TRUE(store->flush());
    ASSERT_TRUE(store->backupEXE());
  }
  setAge(backup(), std::chrono::hours(1));
  writeGarbage(live());
  {
    auto store = start();
    ASSERT_FALSE(panel.notices.empty());
    // The copied action outlives the store, which is destroyed at the end of this block. Pressing
    // it later must not reach into the destroyed runner.
    staleAction = panel.notices.back().buttonAction;
  }
  auto before = files.readBytes(live());
  staleAction();  // the runner is gone: nothing happens
  EXPECT_EQ(files.readBytes(live()), before);
}

// ---- the save transfer's hooks ----

class Transfer : public StoreFixture {
 protected:
  // A database as another device would send it, holding the transfer key.
  std::vector<uint8_t> sentDatabase(const std::string& savekey, const std::string& value) {
    // The sending device gets folders of its own, so its database cannot mix with the fixture's.
    // The bytes are returned by value because the folder goes away with this function.
    TempDir other;
    TestFiles otherFiles(other.path(), other.path());
    {
      MySqlLite sender("mirte", SaveEnv{&otherFiles, nullptr, true});
      sender.data["savekey"] = savekey;
      sender.data["k"] = value;
      EXPECT_TRUE(sender.flush());
    }
    // The sender's scope has ended by now, so its connection is closed and the file is complete
    // when it is read.
    return *otherFiles.readBytes(other.path() / "mirteDB.db");
  }
};

TEST_F(Transfer, AConfirmedImportReplacesTheLiveFileAndStopsSaving) {
  auto store = start();
  store->data["k"] = "mine";
  ASSERT_TRUE(store->flush());
  auto bytes = sentDatabase("ABCD1234", "theirs");

  // The import runs in a fixed order: write the received bytes, check them as a database, close
  // the write connection, then install under the expected key. The live file is replaced only in
  // the last step.
  ASSERT_TRUE(store->writeImportFile(bytes));
  ASSERT_TRUE(store->checkImportFile());
  store->_close();
  EXPECT_FALSE(store->flush());
  ASSERT_TRUE(store->installImport("ABCD1234"));
  EXPECT_TRUE(store->torikomiSaikidou());
  EXPECT_FALSE(files.exists(store->importFilePath()));
  // The value "mine" was flushed but not yet backed up, so installImport has to refresh the backup
  // before it replaces the live file.
  EXPECT_EQ(readTable(backup())["k"].value, "mine") << "the backup holds the state before the import";
  store->data["k"] = "written after";
  EXPECT_FALSE(store->flush());
  EXPECT_FALSE(logs.contains("ABCD1234"));
  store.reset();

  auto next = start();
  EXPECT_EQ(next->data["k"], SaveValue("theirs"));
  // The flag belongs to the run that confirmed the import; the next start begins with it off.
  EXPECT_FALSE(next->torikomiSaikidou());
}

TEST_F(Transfer, AnImportThatFailsItsChecksLeavesTheLiveFileAsItWas) {
  auto store = start();
  store->data["k"] = "mine";
  ASSERT_TRUE(store->flush());

  // Not a database: refused at the first check and deleted.
  ASSERT_TRUE(store->writeImportFile(std::vector<uint8_t>(2048, 7)));
  EXPECT_FALSE(store->checkImportFile());
  EXPECT_FALSE(files.exists(store->importFilePath()));

  // The right key, but the backup cannot be brought up to date: nothing is replaced.
  ASSERT_TRUE(store->writeImportFile(sentDatabase("ABCD1234", "theirs")));
  ASSERT_TRUE(store->checkImportFile());
  store->_close();
  // The blocked sibling makes the backup fail. A backup is due here because "mine" was flushed and
  // not backed up since, and without it the import must not go on.
  fs::create_directories(rt::Files::siblingOf(backup()) / "x");
  EXPECT_FALSE(store->installImport("ABCD1234"));
  EXPECT_EQ(readTable(live())["k"].value, "mine");
  // The obstacle is cleared so that the next refusal can come only from the wrong key.
  fs::remove_all(rt::Files::siblingOf(backup()));

  // A database holding another key: refused after the confirmation; saving stays off.
  ASSERT_TRUE(store->writeImportFile(sentDatabase("OTHERKEY", "theirs")));
  ASSERT_TRUE(store->checkImportFile());
  EXPECT_FALSE(store->installImport("ABCD1234"));
  EXPECT_FALSE(files.exists(store->importFilePath()));
  EXPECT_FALSE(store->flush());
  store.reset();

  // After three refused imports a new start loads the old value without an error, so the
  // switched-off saving lasted only for that run.
  auto next = start();
  EXPECT_EQ(next->data["k"], SaveValue("mine"));
  EXPECT_TRUE(panel.notices.empty());
}

TEST_F(Transfer, RestoreFromBackupReopensUnlessAnImportWasConfirmed) {
  auto store = start();
  store->data["k"] = "backed up";
  ASSERT_TRUE(store->flush());
  ASSERT_TRUE(store->backupEXE());
  store->data["k"] = "newer";
  ASSERT_TRUE(store->flush());

  ASSERT_TRUE(store->restoreLiveFromBackup());
  EXPECT_TRUE(store->oneSQL().isWriteOpen());
  EXPECT_EQ(readTable(live())["k"].value, "backed up");
  // Memory still holds "newer" while the file is back at "backed up". A flush writes only what
  // differs from the last-written view, so the restore has to renew that view; with the old one
  // the flush would find nothing to write.
  EXPECT_TRUE(store->flush()) << "writes what the restore took back";
  EXPECT_EQ(readTable(live())["k"].value, "newer");
}

}  // namespace
