// The save store: loading, change-only flushes, deletes, and the states in which nothing is written.

#include "save/SaveCodec.h"
#include "save_test_util.h"

namespace {

using namespace savetest;

using SaveStore = StoreFixture;

TEST_F(SaveStore, FlushWritesOnlyChangedKeys) {
  auto store = start();
  EXPECT_TRUE(store->data.empty());
  OneSQL& sql = store->oneSQL();

  store->data["a"] = 1;
  store->data["b"] = SaveArray{1, 2, 3};
  store->data["c"] = "x";
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(sql.rowsWritten(), 3u);

  ASSERT_TRUE(store->flush());
  EXPECT_EQ(sql.rowsWritten(), 3u) << "nothing changed, nothing written";

  store->data["a"] = "1";  // loosely equal to the stored 1
  store->data.at("b").as<SaveArray>()->at(1) = 20;
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(sql.rowsWritten(), 4u);
  EXPECT_EQ(readTable(live())["b"].value, "1\n20\n3\n");
  EXPECT_EQ(readTable(live())["a"].value, "1");
}

// Each key is compared with its own last-written value, wherever it falls among keys the view
// alone holds (erased from the map) and keys it does not hold yet (new before, between, after).
TEST_F(SaveStore, FlushComparesEachKeyWithItsOwnWrittenValue) {
  auto store = start();
  OneSQL& sql = store->oneSQL();
  store->data = {{"b", 1}, {"d", 2}, {"f", 3}, {"h", 4}};
  ASSERT_TRUE(store->flush());
  ASSERT_EQ(sql.rowsWritten(), 4u);

  store->data.erase("d");
  store->data["a"] = 4;  // each new key holds another key's written value
  store->data["c"] = 2;
  store->data["e"] = 3;
  store->data["i"] = 4;
  store->data["b"] = 2;  // the erased neighbour's value
  store->data["f"] = 30;
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(sql.rowsWritten(), 4u + 6u) << "a, c, e, i new; b and f changed; h the same";
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(sql.rowsWritten(), 10u);

  auto table = readTable(live());
  const std::map<std::string, std::string> expected = {{"a", "4"}, {"b", "2"}, {"c", "2"}, {"d", "2"},
                                                       {"e", "3"}, {"f", "30"}, {"h", "4"}, {"i", "4"}};
  ASSERT_EQ(table.size(), expected.size());
  for (const auto& [key, value] : expected) EXPECT_EQ(table[key].value, value) << key;
}

TEST_F(SaveStore, NumbersComeBackAsTextAndRewriteOnlyWhenTheirKindMatters) {
  {
    auto store = start();
    store->data["n"] = 5;
    store->data["arr"] = SaveArray{5, 6};
    ASSERT_TRUE(store->flush());
  }
  auto store = start();
  OneSQL& sql = store->oneSQL();
  EXPECT_EQ(store->data["n"], SaveValue("5"));
  EXPECT_EQ(store->data["n"].toInt(), 5);

  store->data["n"] = 5;  // the same number as the stored text: no write
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(sql.rowsWritten(), 0u);

  store->data.at("arr").as<SaveArray>()->at(0) = 5;  // a number where the text "5" was
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(sql.rowsWritten(), 1u) << "the whole array is written again";
}

TEST_F(SaveStore, NullDeletesTheRowAndAnErasedKeyKeepsIt) {
  {
    auto store = start();
    store->data["gone"] = 1;
    store->data["kept"] = 2;
    store->data["back"] = "same";
    ASSERT_TRUE(store->flush());
    store->data["gone"] = nullptr;
    store->data["back"] = nullptr;
    store->data.erase("kept");
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(readTable(live()).count("back"), 0u);
    // Set again to the value its deleted row held: the row is written again.
    store->data["back"] = "same";
    ASSERT_TRUE(store->flush());
  }
  auto table = readTable(live());
  EXPECT_EQ(table.count("gone"), 0u);
  EXPECT_EQ(table.count("kept"), 1u);
  EXPECT_EQ(table["back"].value, "same");
  auto store = start();
  EXPECT_EQ(store->data.count("gone"), 0u);
  EXPECT_EQ(store->data["kept"], SaveValue("2"));
  EXPECT_EQ(store->data["back"], SaveValue("same"));
}

// A row the last-written view holds as null (a NULL value column, or any drift between view and
// file) used to be inserted again, which failed on the key and stopped saving at every start.
TEST_F(SaveStore, SettingAKeyWhoseRowTheViewDoesNotKnowReplacesTheRow) {
  {
    auto store = start();
    store->data["nullrow"] = "x";
    store->data["drift"] = "old";
    ASSERT_TRUE(store->flush());
  }
  {
    rt::db::Database db;
    ASSERT_TRUE(db.open(live(), rt::db::OpenMode::ReadWrite));
    ASSERT_TRUE(db.exec("UPDATE etc_data_mirte SET value = NULL WHERE key = 'nullrow'"));
  }
  auto store = start();
  EXPECT_TRUE(store->data["nullrow"].isNull()) << "a NULL plain value loads as null";
  store->data["nullrow"] = "back";
  store->data["drift"] = nullptr;
  ASSERT_TRUE(store->flush());  // deletes "drift"
  {
    // Someone else puts the row back while the view holds null for it.
    rt::db::Database db;
    ASSERT_TRUE(db.open(live(), rt::db::OpenMode::ReadWrite));
    ASSERT_TRUE(db.exec("INSERT INTO etc_data_mirte (key, value, type) VALUES ('drift', 'stale', 'P')"));
  }
  store->data["drift"] = "new";
  ASSERT_TRUE(store->flush());
  EXPECT_TRUE(panel.notices.empty());
  EXPECT_FALSE(store->oneSQL().halted());
  auto table = readTable(live());
  EXPECT_EQ(table["nullrow"].value, "back");
  EXPECT_EQ(table["drift"].value, "new");
}

TEST_F(SaveStore, NoWritesAfterAConfirmedImportOrWhileHaltedOrClosed) {
  auto store = start();
  store->data["k"] = 1;
  ASSERT_TRUE(store->flush());

  store->_close();
  store->data["k"] = 2;
  EXPECT_FALSE(store->flush()) << "write connection closed";
  store->_open();
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(readTable(live())["k"].value, "2");

  auto before = files.readBytes(live());
  ASSERT_TRUE(files.copy(live(), store->importFilePath()));
  EXPECT_FALSE(store->installImport("no such key"));
  EXPECT_TRUE(store->torikomiSaikidou());
  store->data["k"] = 3;
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(files.readBytes(live()), before);
}

TEST_F(SaveStore, FlushAnswersFalseOnceTheRunnerHasHalted) {
  auto store = start();
  store->data["k"] = 1;
  ASSERT_TRUE(store->flush());
  // A trigger in the file makes the next write fail.
  {
    rt::db::Database db;
    ASSERT_TRUE(db.open(live(), rt::db::OpenMode::ReadWrite));
    ASSERT_TRUE(db.exec("CREATE TRIGGER boom BEFORE UPDATE ON etc_data_mirte BEGIN SELECT RAISE(ABORT, 'boom'); END"));
  }
  store->data["k"] = 2;
  EXPECT_FALSE(store->flush());
  EXPECT_TRUE(store->oneSQL().halted());
  store->data["other"] = 1;
  EXPECT_FALSE(store->flush()) << "halted: nothing is written and the answer says so";
}

TEST_F(SaveStore, GetLocalKeepsOneStorePerPrefix) {
  SaveEnv env{&files, &panel, true};
  std::shared_ptr<MySqlLite> a = MySqlLite::getLocal("mirte", env);
  EXPECT_EQ(MySqlLite::getLocal("mirte", env), a);
  a->data["unflushed"] = 1;
  a.reset();
  auto b = MySqlLite::getLocal("mirte", env);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->data.count("unflushed"), 0u) << "once let go, the next call opens the files again";
}

TEST_F(SaveStore, AnUnknownTypeCodeIsKeptUntilTheGameChangesTheKey) {
  {
    auto store = start();
    store->data["x"] = 1;
    ASSERT_TRUE(store->flush());
  }
  {
    rt::db::Database db;
    ASSERT_TRUE(db.open(live(), rt::db::OpenMode::ReadWrite));
    ASSERT_TRUE(db.exec("INSERT INTO etc_data_mirte (key, value, type) VALUES ('odd', 'v', 'QQ')"));
  }
  auto store = start();
  EXPECT_EQ(store->data["odd"], SaveValue("v"));
  store->data["x"] = 2;
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(readTable(live())["odd"].type, "QQ");
}

}  // namespace
