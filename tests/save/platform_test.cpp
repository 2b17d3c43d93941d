// The file and SQLite layers under the save store.

#include <stdlib.h>

#include "save_test_util.h"

namespace {

using namespace savetest;

// The storage folder is the root of the temporary folder itself, so tests can write to it at once.
// The install path below it is only named here; the fixture does not create it.
class FilesTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the capture covers the whole life
  // of files, and the folder outlasts the object that points into it.
  LogCapture logs;
  TempDir tmp;
  rt::Files files{tmp.path(), tmp.path() / "install"};
};

TEST_F(FilesTest, WritesAreAtomicAndReadBack) {
  fs::path f = files.storagePath("a.bin");
  // The second content is far longer than the first and has other bytes, so reading back exactly
  // 70000 nines shows that the file was replaced, not appended to or partly overwritten.
  const std::vector<uint8_t> one{1, 2, 3}, two(70000, 9);
  ASSERT_TRUE(files.writeBytes(f, one));
  ASSERT_TRUE(files.writeBytes(f, two));
  EXPECT_EQ(files.readBytes(f), two);
  EXPECT_EQ(files.size(f), two.size());
  // No sibling file may be left behind once a write has returned.
  EXPECT_FALSE(files.exists(rt::Files::siblingOf(f)));

  fs::path g = files.storagePath("b.bin");
  ASSERT_TRUE(files.copy(f, g));
  EXPECT_EQ(files.readBytes(g), two);
  EXPECT_TRUE(files.lastChange(g).has_value());
  EXPECT_TRUE(files.freeSpace(files.storageDir()).value_or(0) > 0);

  EXPECT_TRUE(files.remove(g));
  EXPECT_FALSE(files.exists(g));
  EXPECT_TRUE(files.remove(g)) << "already gone counts as done";
}

TEST_F(FilesTest, FailuresAreResultsAndLogLines) {
  // Nothing creates the folder "none", so the same path fails for reading, writing, copying, size
  // and time alike.
  fs::path missing = files.storagePath("none/x.bin");
  EXPECT_FALSE(files.readBytes(missing));
  EXPECT_FALSE(files.writeBytes(missing, std::vector<uint8_t>{1}));
  EXPECT_FALSE(files.copy(missing, files.storagePath("y.bin")));
  EXPECT_FALSE(files.size(missing));
  EXPECT_FALSE(files.lastChange(missing));
  EXPECT_TRUE(logs.contains("[Files] <ERROR> "));
}

TEST(FilesDefault, StorageFollowsTheXdgDataHome) {
  // The value is copied into a string before the first setenv, because the pointer from getenv may
  // stop being valid once the environment changes. A null pointer means the variable was unset,
  // which is restored with unsetenv rather than as an empty value.
  const char* old = getenv("XDG_DATA_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(rt::Files::defaultStorageDir("mirte"), fs::path("/tmp/xdg-test/mirte"));
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  EXPECT_NE(rt::Files::defaultStorageDir("mirte"), fs::path("relative/mirte"));
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

class SqliteTest : public ::testing::Test {
 protected:
  fs::path db() const { return tmp.path() / "t.db"; }
  TempDir tmp;
};

TEST_F(SqliteTest, OpensOnlyRealDatabases) {
  rt::db::Database conn;
  rt::db::Error e;
  EXPECT_FALSE(conn.open(db(), rt::db::OpenMode::ReadOnly, &e)) << "read-only never creates";
  // Now the file exists, so the create mode has to refuse its content instead of starting a new
  // database over it.
  writeGarbage(db());
  EXPECT_FALSE(conn.open(db(), rt::db::OpenMode::ReadWriteCreate, &e));
  EXPECT_EQ(e.code, 26) << e.text();  // not a database
  EXPECT_FALSE(rt::db::isSoundDatabase(db()));
}

TEST_F(SqliteTest, BindsValuesAndReadsThemBack) {
  rt::db::Database conn;
  ASSERT_TRUE(conn.open(db(), rt::db::OpenMode::ReadWriteCreate));
  // Column v has no declared type, so SQLite applies no conversion and -7 stays an integer while
  // 2.5 stays a real.
  ASSERT_TRUE(conn.exec("CREATE TABLE t (k TEXT PRIMARY KEY, v)"));
  auto ins = conn.prepare("INSERT INTO t VALUES (:k, :v)");
  // The text row holds a quote and a second statement. It comes back unchanged only if values are
  // bound and not pasted into the SQL.
  const std::vector<std::pair<std::string, rt::db::Value>> rows = {
      {"int", int64_t{-7}}, {"real", 2.5}, {"text", std::string("a'); DROP TABLE t; --")}, {"null", {}}};
  for (const auto& [k, v] : rows) {
    // One prepared statement serves all rows. SQLite refuses binds on a statement that was stepped
    // and not reset, and no other call here readies it again, so bindAll comes before the named
    // binds.
    ASSERT_TRUE(ins.bindAll({}) && ins.bind(":k", k) && ins.bind(":v", v));
    ASSERT_EQ(ins.step(), rt::db::Step::Done);
  }
  auto sel = conn.prepare("SELECT v FROM t WHERE k = ?");
  for (const auto& [k, v] : rows) {
    ASSERT_TRUE(sel.bindAll({k}));
    ASSERT_EQ(sel.step(), rt::db::Step::Row);
    EXPECT_EQ(sel.column(0), v) << k;
  }
}

TEST_F(SqliteTest, TransactionsRollBackUnlessCommittedAndClosedStatementsAreInert) {
  rt::db::Database conn;
  ASSERT_TRUE(conn.open(db(), rt::db::OpenMode::ReadWriteCreate));
  ASSERT_TRUE(conn.exec("CREATE TABLE t (v)"));
  {
    // This transaction leaves its scope without a commit, so its destructor has to undo the
    // insert.
    rt::db::Transaction tx(conn);
    ASSERT_TRUE(conn.exec("INSERT INTO t VALUES (1)"));
  }
  {
    rt::db::Transaction tx(conn);
    ASSERT_TRUE(conn.exec("INSERT INTO t VALUES (2)"));
    ASSERT_TRUE(tx.commit());
  }
  auto count = conn.prepare("SELECT group_concat(v) FROM t");
  ASSERT_EQ(count.step(), rt::db::Step::Row);
  // The query joins all rows into one text: it would read "1,2" if the first insert had survived.
  EXPECT_EQ(count.columnText(0), "2");

  // The connection closes while count still stands on a row. The statement must then report itself
  // invalid and fail cleanly on further use.
  conn.close();
  rt::db::Error e;
  EXPECT_FALSE(count.valid());
  EXPECT_EQ(count.step(&e), rt::db::Step::Error);
  EXPECT_FALSE(count.bindAll({int64_t{1}}));
}

TEST_F(SqliteTest, OnlineBackupCopiesAnOpenDatabase) {
  rt::db::Database conn;
  ASSERT_TRUE(conn.open(db(), rt::db::OpenMode::ReadWriteCreate));
  ASSERT_TRUE(conn.exec("CREATE TABLE t (v); INSERT INTO t VALUES ('kept')"));
  fs::path copy = tmp.path() / "copy.db";
  writeGarbage(copy);  // whatever was there is replaced
  rt::db::Error e;
  ASSERT_TRUE(rt::db::backupToFile(conn, copy, &e)) << e.text();
  EXPECT_TRUE(conn.exec("INSERT INTO t VALUES ('after')")) << "the source stays open and writable";

  rt::db::Database out;
  ASSERT_TRUE(out.open(copy, rt::db::OpenMode::ReadOnly));
  EXPECT_TRUE(out.integrityCheck());
  auto st = out.prepare("SELECT group_concat(v) FROM t");
  ASSERT_EQ(st.step(), rt::db::Step::Row);
  // The row "after" went into the source once the backup was done, so the copy holds "kept" alone
  // and not "kept,after".
  EXPECT_EQ(st.columnText(0), "kept");
}

}  // namespace
