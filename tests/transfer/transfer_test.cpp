/*
 * Drives SaveTransfer through whole transfers: one device uploads its save, another fetches it by
 * the key and id the upload returned, and the tests then read both stores and the database files
 * on disk. Results come back through callbacks, mostly while turnUntil runs, so each lands in a
 * local that starts at -1 and is waited on. A FormPeer can stand in for the server or in front of
 * it, to alter, delay or fail a single step. A second fixture hands altered database files
 * straight to the acceptance check, and a last test feeds the user id generator from scripted
 * random sources.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <list>
#include <span>
#include <mutex>
#include <regex>

#include "StandinServer.h"
#include "platform/app/services.h"
#include "platform/net/form.h"
#include "platform/sys/base64.h"
#include "save/SaveTransfer.h"
#include "support/gate.h"
#include "support/http_peer.h"
#include "support/runtime_fixture.h"
#include "transfer/transfer_support.h"

namespace {

using transfertest::Device;
using transfertest::FormPeer;
using transfertest::readTable;
namespace fs = std::filesystem;

using testsupport::Gate;

class SaveTransferTest : public transfertest::TwoDevicesTest {
 protected:
  void SetUp() override {
    TwoDevicesTest::SetUp();
    // An ASSERT in the base SetUp only returns from that function, so without this test the
    // devices would be started on a half-made fixture.
    if (HasFatalFailure()) return;
    startSender();
    startReceiver();
  }
  void TearDown() override {
    // The clients go first, while the devices whose stores they were built on still stand.
    senderTransfer.reset();
    receiverTransfer.reset();
    TwoDevicesTest::TearDown();
  }

  // Starts (or starts again) a device's store and its transfer client, talking to `base`.
  void startSender(const std::string& base = "") {
    // On a second start the old client has to be gone before start() renews the store it was built
    // on.
    senderTransfer.reset();
    sender.start();
    senderTransfer = std::make_unique<SaveTransfer>(sender.store(), settings(base));
  }
  void startReceiver(const std::string& base = "") {
    receiverTransfer.reset();
    receiver.start();
    receiverTransfer = std::make_unique<SaveTransfer>(receiver.store(), settings(base));
  }

  struct Sent {
    // -1 means no answer yet; the callbacks deliver 1 for success and 0 for failure.
    int ok = -1;
    std::string savekey, rand_id;
  };
  Sent send() {
    Sent s;
    // The callback writes to the local `s` by reference, so this frame must still be there when it
    // runs; the wait below sees to that.
    EXPECT_TRUE(senderTransfer->sendSaveData([&](int ok, const std::string& k, const std::string& i) {
      s = {ok, k, i};
    }));
    turnUntil([&] { return s.ok != -1; });
    return s;
  }
  // Runs an import to its end and returns 1 or 0. The EXPECT covers only whether the request was
  // taken on; a refused one would leave the result at -1.
  int receive(const std::string& savekey, const std::string& rand_id) {
    int result = -1;
    EXPECT_TRUE(receiverTransfer->getSaveData(savekey, rand_id, [&](int ok) { result = ok; }));
    turnUntil([&] { return result != -1; });
    return result;
  }
  // The sender's progress, uploaded; the receiver holds progress of its own.
  Sent sendProgress() {
    // Four values here against the single one the receiver gets below, so any later look at
    // stageStats tells whose save is in place.
    sender.store().data["stageStats"] = SaveArray{5, 5, 3, 2};
    sender.store().data["bgmVol"] = 0.4;
    EXPECT_TRUE(sender.store().flush());
    Sent s = send();
    EXPECT_EQ(s.ok, 1);
    receiver.store().data["stageStats"] = SaveArray{2};
    EXPECT_TRUE(receiver.store().flush());
    return s;
  }
  // What the server answers to a step, as a peer in front of it sees it, as pairs.
  std::map<std::string, std::string> forwardPairs(const std::string& path, const FormPeer::Form& form) {
    std::map<std::string, std::string> out;
    // A reply that does not parse gives an empty map. Of fields with the same name the first one
    // stays, as insert never overwrites.
    if (auto pairs = rt::parseForm(forward(path, form))) out.insert(pairs->begin(), pairs->end());
    return out;
  }
  static rt::FormFields asFields(const std::map<std::string, std::string>& m) { return {m.begin(), m.end()}; }

  std::unique_ptr<SaveTransfer> senderTransfer, receiverTransfer;
};

TEST_F(SaveTransferTest, ASaveTravelsBetweenTwoDevicesThroughTheServer) {
  Sent s = sendProgress();
  EXPECT_TRUE(std::regex_match(s.savekey, std::regex("[A-Z0-9]{8}"))) << s.savekey;
  EXPECT_TRUE(std::regex_match(s.rand_id, std::regex("[0-9]{4}"))) << s.rand_id;
  EXPECT_EQ(sender.store().data["savekey"], SaveValue(s.savekey));
  EXPECT_EQ(sender.store().data["rand_id"], SaveValue(s.rand_id));
  const std::string userId = sender.store().data["zt_user_id"].toText();
  EXPECT_TRUE(std::regex_match(userId, std::regex("[a-zA-Z]{16}"))) << userId;
  EXPECT_EQ(readTable(sender.backup())["savekey"].value, s.savekey) << "the uploaded backup holds the key";

  // Flushed to the live file but not yet backed up, so finding it in the backup afterwards shows
  // that the import itself made a new one.
  receiver.store().data["late"] = "after the last backup";
  ASSERT_TRUE(receiver.store().flush());
  ASSERT_EQ(receive(s.savekey, s.rand_id), 1);
  EXPECT_TRUE(receiver.store().torikomiSaikidou());
  EXPECT_EQ(readTable(receiver.backup())["late"].value, "after the last backup")
      << "the backup is taken right before the live file is replaced";
  receiver.store().data["stageStats"] = SaveArray{1};
  EXPECT_FALSE(receiver.store().flush()) << "nothing is saved until the app starts again";
  EXPECT_FALSE(fs::exists(receiver.importFile()));
  // The import reports success before the server has closed the transfer, so the count is waited
  // for rather than checked once.
  turnUntil([&] { return server->store().openTransfers() == 0; });  // save_comp, not awaited

  // The store that took the import refuses to save, so only a new start shows what the replaced
  // file holds.
  startReceiver();
  MySqlLite& restarted = receiver.store();
  EXPECT_FALSE(restarted.torikomiSaikidou());
  // Values read back from the file are text: the number 5 returns as "5" and 0.4 as "0.4".
  EXPECT_EQ(restarted.data["stageStats"], SaveValue(SaveArray{"5", "5", "3", "2"}));
  EXPECT_EQ(restarted.data["bgmVol"], SaveValue("0.4"));
  EXPECT_EQ(restarted.data["savekey"], SaveValue(s.savekey));
  EXPECT_TRUE(restarted.flush());

  // Neither the transfer's key and id nor the install's user id may show up in the log.
  for (const std::string& secret : {s.savekey, s.rand_id, userId}) EXPECT_FALSE(log.contains(secret)) << secret;
}

TEST_F(SaveTransferTest, FailedImportsLeaveTheReceiversSaveAsItWas) {
  Sent s = sendProgress();
  Gate gate;
  // The fault of the case under way; the peer's threads read it.
  std::mutex modeMutex;
  std::string currentMode;
  // Hands out a copy made under the lock, since the test thread sets the next case while handlers
  // may be reading.
  auto mode = [&] {
    std::lock_guard<std::mutex> lock(modeMutex);
    return currentMode;
  };
  FormPeer peer;
  // Declared after the peer and so destroyed before it; a handler may still be waiting on the gate
  // when an ASSERT leaves the test early.
  Gate::Opener opener{gate};
  peer.post("/ikou_ver2/save_get.php", [&](const FormPeer::Form& form, httplib::Response& res) {
    // Answered without forwarding, so the server never hears of this attempt.
    if (mode() == "500 on get") {
      res.status = 500;
      return;
    }
    auto reply = forwardPairs("/ikou_ver2/save_get.php", form);
    if (mode() == "tampered") {
      // The damage is done to the decoded bytes, which are then encoded again: the reply stays
      // well formed and only the database inside is broken. Offset 100 is the first byte after
      // SQLite's 100-byte file header, where the first page's own header begins.
      auto bytes = rt::base64Decode(reply["jsonStr"]);
      (*bytes)[bytes->size() / 2] ^= 0xff;
      (*bytes)[100] ^= 0xff;
      reply["jsonStr"] = rt::base64Encode(*bytes);
    }
    res.set_content(rt::buildQuery(asFields(reply)), "text/plain");
  });
  peer.post("/ikou_ver2/save_check.php", [&](const FormPeer::Form& form, httplib::Response& res) {
    // The body claims success, so the client passes this case only if it goes by the status code.
    if (mode() == "500 on check") {
      res.status = 500;
      res.set_content("res_stat=ok", "text/plain");
    } else if (mode() == "time-out on check") {
      // No answer is sent until the gate opens after the loop, so the client has to give up by
      // itself.
      gate.wait();
    } else {
      res.set_content(rt::buildQuery(asFields(forwardPairs("/ikou_ver2/save_check.php", form))), "text/plain");
    }
  });
  peer.start();
  startReceiver(peer.url());

  struct Case {
    std::string mode;
    std::string savekey, rand_id;
  };
  // Certain to differ from the real id: "0000", or "0001" in the one case where the real id is
  // "0000".
  const std::string wrongId = s.rand_id == "0000" ? "0001" : "0000";
  const std::vector<Case> cases = {
      {"wrong code", s.savekey, wrongId},
      {"500 on get", s.savekey, s.rand_id},
      {"500 on check", s.savekey, s.rand_id},
      {"time-out on check", s.savekey, s.rand_id},
      {"tampered", s.savekey, s.rand_id},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    {
      std::lock_guard<std::mutex> lock(modeMutex);
      currentMode = c.mode;
    }
    // Written after the last backup: a restore from the backup would lose it.
    receiver.store().data["late"] = "flush " + std::to_string(++n);
    ASSERT_TRUE(receiver.store().flush());
    ASSERT_TRUE(receiver.store().backupEXE());
    // This value is in the live file but not in the backup just made. The counter tells the cases
    // apart: the third expects "flush 3", so a value left over from the second cannot pass.
    receiver.store().data["later"] = "flush " + std::to_string(n);
    ASSERT_TRUE(receiver.store().flush());

    EXPECT_EQ(receive(c.savekey, c.rand_id), 0);
    EXPECT_FALSE(receiver.store().torikomiSaikidou());
    // A failed import has to leave the store's own connection open for writing, or the flush below
    // could not work.
    EXPECT_TRUE(receiver.store().oneSQL().isWriteOpen());
    auto table = readTable(receiver.live());
    // The table keeps an array as text with a line break after the element, so SaveArray{2} reads
    // "2\n".
    EXPECT_EQ(table["stageStats"].value, "2\n");
    EXPECT_EQ(table["later"].value, "flush " + std::to_string(n));
    receiver.store().data["after"] = c.mode;
    EXPECT_TRUE(receiver.store().flush()) << "saving goes on";
    EXPECT_EQ(readTable(receiver.live())["after"].value, c.mode);
  }
  gate.open();
  EXPECT_TRUE(log.contains("タイムアウト"));
  int checks = 0;
  // Each comparison adds 0 or 1. The two expected are "500 on check" and "time-out on check"; "500
  // on get" also ends before this step.
  for (const auto& r : peer.requests()) checks += r.path == "/ikou_ver2/save_check.php";
  EXPECT_EQ(checks, 2) << "a wrong code and a tampered database never reach the check";

  // Reads the save from disk again; "after" was last written by the final case in the list,
  // "tampered".
  startReceiver();
  EXPECT_EQ(receiver.store().data["stageStats"], SaveValue(SaveArray{"2"}));
  EXPECT_EQ(receiver.store().data["after"], SaveValue("tampered"));
  // The server still holds the sent save: the right code works afterwards.
  startReceiver();
  EXPECT_EQ(receive(s.savekey, s.rand_id), 1);
}

TEST_F(SaveTransferTest, AConfirmedImportOfAnotherKeyIsUndoneAndSavingStaysOff) {
  Sent s = sendProgress();
  FormPeer peer;
  // A database holding another key, with a server that confirms anything.
  std::string otherDb;
  {
    // A real device writes this database, so its form is right and only its key is foreign. It is
    // stopped before the file is read, so that the bytes are those of a closed store.
    Device other;
    other.start().data["savekey"] = "ZZZZZZZZ";
    other.store().data["stageStats"] = SaveArray{9};
    ASSERT_TRUE(other.store().flush());
    other.stop();
    otherDb = rt::base64Encode(*other.files().readBytes(other.live()));
  }
  peer.post("/ikou_ver2/save_get.php", [&](const FormPeer::Form&, httplib::Response& res) {
    // The reply names the requested key while the database inside carries "ZZZZZZZZ"; the mismatch
    // shows only in the file's contents.
    res.set_content(rt::buildQuery({{"res_stat", "ok"}, {"savekey", s.savekey}, {"rand_id", s.rand_id},
                                    {"jsonStr", otherDb}}),
                    "text/plain");
  });
  peer.post("/ikou_ver2/save_check.php",
            [](const FormPeer::Form&, httplib::Response& res) { res.set_content("res_stat=ok", "text/plain"); });
  peer.start();
  startReceiver(peer.url());

  EXPECT_EQ(receive(s.savekey, s.rand_id), 0);
  // Unlike the failures before the confirmation, which leave this false, the import went far
  // enough here to switch saving off, and undoing it does not switch saving back on.
  EXPECT_TRUE(receiver.store().torikomiSaikidou());
  EXPECT_FALSE(receiver.store().flush());
  EXPECT_EQ(readTable(receiver.live())["stageStats"].value, "2\n");
  startReceiver();
  EXPECT_EQ(receiver.store().data["stageStats"], SaveValue(SaveArray{"2"}));
}

TEST_F(SaveTransferTest, OneOperationAtATimeAndARefusedRequestFailsAtOnce) {
  Sent first;
  ASSERT_TRUE(senderTransfer->sendSaveData([&](int ok, const std::string& k, const std::string& i) {
    first = {ok, k, i};
  }));
  // Shared by the three refused calls below, so a callback from any of them would move it off -1.
  int second = -1;
  EXPECT_FALSE(senderTransfer->sendSaveData([&](int ok, const std::string&, const std::string&) { second = ok; }));
  EXPECT_FALSE(senderTransfer->getSaveData("AAAAAAAA", "0000", [&](int ok) { second = ok; }));
  EXPECT_FALSE(senderTransfer->sendSaveCan("AAAAAAAA", "0000", [&](int ok) { second = ok; }));
  EXPECT_TRUE(senderTransfer->busy());
  turnUntil([&] { return first.ok != -1; });
  EXPECT_EQ(first.ok, 1);
  EXPECT_EQ(second, -1) << "refused calls never call back";
  EXPECT_EQ(sender.store().data["savekey"], SaveValue(first.savekey)) << "the keys of the upload are kept";

  // Right after an import the completion is still in flight: a request then is refused by the
  // transport and reported as a failure at once.
  int imported = -1, cancelled = -1;
  ASSERT_TRUE(receiverTransfer->getSaveData(first.savekey, first.rand_id, [&](int ok) {
    imported = ok;
    // Accepted yet failed: the call returns true, but its callback has already run with 0 by then,
    // as the next line checks. A refused call returns false and never calls back.
    EXPECT_TRUE(receiverTransfer->sendSaveCan(first.savekey, first.rand_id, [&](int c) { cancelled = c; }));
    EXPECT_EQ(cancelled, 0);
  }));
  turnUntil([&] { return imported != -1; });
  EXPECT_EQ(imported, 1);
  // Checked again after the wait: the completion still in flight has not changed the result of the
  // cancel.
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(receiverTransfer->busy());
}

TEST_F(SaveTransferTest, SendingNeedsTheServerAndAnUpToDateBackup) {
  FormPeer peer;
  peer.post("/ikou_ver2/get_savekey.php", [](const FormPeer::Form&, httplib::Response& res) {
    res.set_content("res_stat=ok&savekey=ABCDEFGH&rand_id=1234", "text/plain");
  });
  peer.post("/ikou_ver2/save_json.php", [](const FormPeer::Form&, httplib::Response& res) {
    res.set_content("res_stat=ok&savekey=ABCDEFGH&rand_id=1234", "text/plain");
  });
  peer.start();
  startSender(peer.url());
  // The backup cannot be replaced: nothing is uploaded.
  fs::create_directories(rt::Files::siblingOf(sender.backup()) / "x");
  // The key request succeeds and the failed backup then stops the send, which reports 0 with an
  // empty key.
  Sent s = send();
  EXPECT_EQ(s.ok, 0);
  EXPECT_EQ(s.savekey, "");
  auto seen = peer.requests();
  // An ASSERT, because the lines below index into the list.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/ikou_ver2/get_savekey.php");
  const std::string userId = sender.store().data["zt_user_id"].toText();
  EXPECT_EQ(seen[0].fields["zt_user_id"], userId);
  EXPECT_EQ(seen[0].fields["app_id"], "mirte-test");
  // The non-empty directory at this path was what kept the backup from being written; with it gone
  // the same client can send.
  fs::remove_all(rt::Files::siblingOf(sender.backup()));

  // Made once per install and sent with every key request.
  s = send();
  EXPECT_EQ(s.ok, 1);
  EXPECT_EQ(sender.store().data["zt_user_id"].toText(), userId);
  seen = peer.requests();
  // The peer's list keeps growing: one request from the failed send, two from this one.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].fields["zt_user_id"], userId);
  EXPECT_EQ(seen[2].path, "/ikou_ver2/save_json.php");
  EXPECT_EQ(seen[2].fields["savekey"], "ABCDEFGH");
  EXPECT_EQ(seen[2].fields["rand_id"], "1234");
  // What is uploaded is the backup file, byte for byte.
  EXPECT_EQ(rt::base64Decode(seen[2].fields["jsonStr"]), sender.files().readBytes(sender.backup()));
  EXPECT_EQ(readTable(sender.backup())["savekey"].value, "ABCDEFGH");

  // No server: a failure, and the store keeps no key.
  startSender("http://127.0.0.1:" + std::to_string(testsupport::unusedLoopbackPort()));
  // Nothing listens on the chosen port, so the send fails at the key request.
  s = send();
  EXPECT_EQ(s.ok, 0);
  EXPECT_EQ(sender.store().data["savekey"], SaveValue(""));
  EXPECT_EQ(sender.store().data["rand_id"], SaveValue(""));
}

TEST_F(SaveTransferTest, ACancelEndsTheTransferOnTheServer) {
  Sent s = sendProgress();
  int ok = -1;
  ASSERT_TRUE(senderTransfer->sendSaveCan(s.savekey, s.rand_id, [&](int r) { ok = r; }));
  turnUntil([&] { return ok != -1; });
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(receive(s.savekey, s.rand_id), 0);
  // Back to -1, or the wait below would end at once on the first cancel's 1.
  ok = -1;
  ASSERT_TRUE(senderTransfer->sendSaveCan(s.savekey, s.rand_id, [&](int r) { ok = r; }));
  turnUntil([&] { return ok != -1; });
  // The first cancel left no transfer to end, so repeating it is a failure.
  EXPECT_EQ(ok, 0);
}

// ---- the checks of a received database ----

class ReceivedDatabase : public ::testing::Test {
 protected:
  // A database as the sending store writes it, then changed by `sql`.
  fs::path make(const std::vector<const char*>& sql) {
    Device& d = devices.emplace_back();
    d.start().data["savekey"] = "ABCDEFGH";
    EXPECT_TRUE(d.store().flush());
    // Stopped before the file is opened a second time below, so the store no longer holds it while
    // the statements run.
    d.stop();
    rt::db::Database db;
    rt::db::Error e;
    EXPECT_TRUE(db.open(d.live(), rt::db::OpenMode::ReadWrite, &e)) << e.text();
    for (const char* s : sql) EXPECT_TRUE(db.exec(s, &e)) << s << ": " << e.text();
    return d.live();
  }
  testing_support::CapturedLog log;
  // A list never moves its elements, and it keeps each device, whose file make() returned the path
  // of, until the test ends.
  std::list<Device> devices;
};

TEST_F(ReceivedDatabase, OnlyTheSaveTableWithItsThreeColumnsIsAccepted) {
  struct Case {
    const char* name;
    std::vector<const char*> sql;
    bool accepted;
  };
  // Each refused case makes one change to the schema of an otherwise good save. The trigger shows
  // why extras matter: it would empty the table on the first update.
  const std::vector<Case> cases = {
      {"as sent", {}, true},
      {"trigger", {"CREATE TRIGGER t AFTER UPDATE ON etc_data_mirte BEGIN DELETE FROM etc_data_mirte; END"}, false},
      {"view", {"CREATE VIEW v AS SELECT * FROM etc_data_mirte"}, false},
      {"other table", {"CREATE TABLE other (x)"}, false},
      {"index", {"CREATE INDEX i ON etc_data_mirte(value)"}, false},
      {"extra column", {"ALTER TABLE etc_data_mirte ADD COLUMN extra TEXT"}, false},
      {"generated column", {"ALTER TABLE etc_data_mirte ADD COLUMN g TEXT GENERATED ALWAYS AS (value) VIRTUAL"}, false},
      {"renamed table",
       {"ALTER TABLE etc_data_mirte RENAME TO etc_data_other"}, false},
      {"renamed column", {"ALTER TABLE etc_data_mirte RENAME COLUMN value TO v"}, false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(SaveTransfer::isAcceptableSaveDatabase(make(c.sql), "etc_data_mirte", &why), c.accepted)
        << c.name << ": " << why;
  }
}

TEST_F(ReceivedDatabase, ADamagedOrOversizedFileIsRefused) {
  fs::path file = make({});
  auto bytes = *rt::Files(file.parent_path(), file.parent_path()).readBytes(file);
  // With fewer than two pages the loop below would change nothing. In a file of 12288 bytes it
  // sets bytes 4096 and 8192, the first of the second and third pages.
  ASSERT_GE(bytes.size(), 2 * 4096u);
  // Every page after the first made of no known kind: the header still opens, the check fails.
  for (size_t page = 4096; page < bytes.size(); page += 4096) bytes[page] = 0x01;
  ASSERT_TRUE(rt::Files(file.parent_path(), file.parent_path()).writeBytes(file, bytes));
  EXPECT_FALSE(SaveTransfer::isAcceptableSaveDatabase(file, "etc_data_mirte"));

  fs::path big = make({});
  fs::resize_file(big, SaveTransfer::kMaxImportBytes + 4096);
  std::string why;
  EXPECT_FALSE(SaveTransfer::isAcceptableSaveDatabase(big, "etc_data_mirte", &why));
  // The reason is checked too, as a file padded out like this might otherwise be refused on other
  // grounds.
  EXPECT_EQ(why, "too large");
  EXPECT_FALSE(SaveTransfer::isAcceptableSaveDatabase(file.parent_path() / "none", "etc_data_mirte"));
}

TEST(UserId, SixteenLettersEachEquallyLikelyFromTheSecureRandom) {
  // 0, 1, 2, ...: the first 16 letters in order.
  rt::ScriptedRandom counting({0.5});
  EXPECT_EQ(SaveTransfer::makeUserId(counting), "abcdefghijklmnop");

  // Bytes of 208 and above are skipped rather than folded onto the first letters.
  struct HighFirst : rt::Random {
    double uniform() override { return 0; }
    bool secureBytes(std::span<std::uint8_t> out) override {
      // Bytes alternate 255, 51, 255, 51. 208 is 4 * 52, so 255 is dropped and 51 picks the last
      // letter, Z; folding 255 by 52 would give 47, a V. The counter is a member, so a second
      // request goes on where the first stopped.
      for (auto& b : out) b = next++ % 2 == 0 ? 255 : 51;
      return true;
    }
    int next = 0;
  } high;
  EXPECT_EQ(SaveTransfer::makeUserId(high), std::string(16, 'Z'));

  struct Broken : rt::Random {
    double uniform() override { return 0; }
    bool secureBytes(std::span<std::uint8_t> out) override {
      // Zeros would spell sixteen times "a", so a generator that ignored the false below would
      // return a plausible id instead of nothing.
      std::fill(out.begin(), out.end(), 0);
      return false;
    }
  } broken;
  EXPECT_EQ(SaveTransfer::makeUserId(broken), std::nullopt);
}

}  // namespace
