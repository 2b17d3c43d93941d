#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "StandinServer.h"
#include "input/MyClickManager.h"
#include "platform/app/services.h"
#include "platform/net/form.h"
#include "platform/sys/clipboard.h"
#include "platform/text/text_field.h"
#include "save/DataIkouPop.h"
#include "save/SaveTransfer.h"
#include "support/gate.h"
#include "support/http_peer.h"
#include "support/runtime_fixture.h"
#include "support/test_context.h"
#include "transfer/transfer_support.h"

namespace {

using transfertest::Device;
using transfertest::FormPeer;
using transfertest::readTable;

using testsupport::Gate;

// The dialog on a root display, with the click registry, the stand-in server and two devices.
class DataIkouPopTest : public transfertest::TwoDevicesTest {
 protected:
  void SetUp() override {
    TwoDevicesTest::SetUp();
    // An ASSERT that fails in the base returns from the base's SetUp only, so the failure has to
    // be asked for here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(loadArt("save_ui.json"));
    root = std::make_shared<rt::Sprite>();
    root->name = "Main";
    // The dialog hangs under root, and taps are resolved from the stage, so root must be on it.
    stage().addChild(root);
    context->rootDisplay = root;
    clicks() = std::make_unique<MyClickManager>(0);
    // Both stores must be started before useDevice() binds a transfer client to one of them.
    sender.start();
    receiver.start();
  }
  void TearDown() override {
    // The dialog goes first, since it works with the transfer client and the click registry; the
    // client goes before the base takes down the devices whose stores it uses.
    if (auto pop = DataIkouPop::instance()) pop->dispose();
    transfer().reset();
    clicks().reset();
    TwoDevicesTest::TearDown();
  }

  // The dialog of a device's run, its transfer talking to `base` (the stand-in when empty).
  void useDevice(Device& device, const std::string& base = "", std::function<bool(std::string&)> contact = {}) {
    // A dialog left from the other device is disposed of before its client is replaced. No new one
    // is made here: the next show() does that.
    if (auto pop = DataIkouPop::instance()) pop->dispose();
    transfer() = std::make_unique<SaveTransfer>(device.store(), settings(base));
    // The context gets the store without taking ownership of it; the store remains the device's.
    context->so = testsupport::borrowed<BaseSharedObject>(device.store());
    context->openContactHook = std::move(contact);
  }

  // Finds a part of the dialog by child names, as in "jusin_in/ng_mc". The result is null without
  // a dialog, for an unknown name, or when a name in the middle is no container.
  rt::DisplayObjectPtr at(const std::string& path) {
    auto pop = DataIkouPop::instance();
    rt::DisplayObjectPtr cur = pop ? pop->popMc() : nullptr;
    size_t start = 0;
    while (cur && start <= path.size()) {
      const size_t slash = path.find('/', start);
      auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(cur);
      cur = c ? c->getChildByName(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start))
              : nullptr;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return cur;
  }
  // Looks at the object's own flag and not at its parents', so a mark can count as shown inside a
  // hidden panel; tests that rely on a mark check the panel too. A part that does not exist counts
  // as not shown.
  bool shown(const std::string& path) {
    auto obj = at(path);
    return obj && obj->visible;
  }
  std::string text(const std::string& path) {
    auto t = std::dynamic_pointer_cast<rt::TextField>(at(path));
    // The marker differs from an empty string, so a check for an empty field cannot pass on a
    // wrong path.
    return t ? t->text() : "<no field>";
  }
  // Which of the dialog's panels are shown, joined by ",".
  std::string panels() {
    std::string out;
    for (const char* p : {"top_in", "sousin_in", "sousin2_in", "jusin_in", "jusin2_in"})
      if (shown(p)) out += (out.empty() ? "" : ",") + std::string(p);
    return out;
  }
  bool onScreen() {
    auto pop = DataIkouPop::instance();
    return pop && pop->popMc() && pop->popMc()->parent() == root.get();
  }

  // A player's tap at the centre of the object: press, release.
  void tapOn(const std::string& path) {
    auto obj = at(path);
    ASSERT_TRUE(obj) << path;
    const rt::Rect r = obj->getBounds(nullptr);
    const double x = r.x + r.width / 2, y = r.y + r.height / 2;
    // The tap must land on the very object meant. Anything lying over it, such as another panel,
    // fails here and not in a later check.
    ASSERT_EQ(stage().hitTarget(x, y), obj) << path << " is not what a tap there hits";
    press(x, y);
    release(x, y);
  }
  // The tap gives the field the focus, and the whole text then arrives as one input event, which
  // the turn delivers.
  void typeInto(const std::string& path, const std::string& utf8) {
    tapOn(path);
    rt->post({rt::InputEvent::Text, 0, 0, 0, utf8});
    rt->runTurn();
  }
  rt::Clipboard& clipboard() { return *rt->services().clipboard; }

  bool busy() { return shown("tushinchu"); }

  using IssuedCode = standin::IssuedCode;

  // A save sent from the sender through its own transfer client (no dialog).
  IssuedCode sendDirect() {
    // The client is local and its callback writes to locals, so the function must not return
    // before the answer is in. ok stays -1 until then, which is neither of the results 0 and 1.
    SaveTransfer t(sender.store(), {"mirte-test", server->baseUrl()});
    IssuedCode code;
    int ok = -1;
    EXPECT_TRUE(t.sendSaveData([&](int f, const std::string& k, const std::string& i) {
      ok = f;
      code = {k, i};
    }));
    turnUntil([&] { return ok != -1; });
    EXPECT_EQ(ok, 1);
    return code;
  }

  static int count(const FormPeer& peer, const std::string& path) {
    int n = 0;
    for (const auto& r : peer.requests()) n += r.path == path;
    return n;
  }

  // The dialog's context (the base's) holds the device's store, its transfer client and the click
  // registry.
  std::unique_ptr<MyClickManager>& clicks() { return context->myClickManager; }
  std::unique_ptr<SaveTransfer>& transfer() { return context->saveTransfer; }
  std::shared_ptr<rt::Sprite> root;
};

TEST_F(DataIkouPopTest, ASaveTravelsThroughTheDialogsOfTwoDevices) {
  // The two stores hold different progress, so the end of the test can tell a real import from a
  // save left as it was.
  sender.store().data["stageStats"] = SaveArray{5, 5, 3, 2};
  sender.store().data["bgmVol"] = 0.4;
  ASSERT_TRUE(sender.store().flush());
  receiver.store().data["stageStats"] = SaveArray{2};
  ASSERT_TRUE(receiver.store().flush());

  // The sending device.
  useDevice(sender);
  DataIkouPop::show();
  EXPECT_TRUE(DataIkouPop::isShown());
  EXPECT_TRUE(onScreen());
  EXPECT_EQ(panels(), "top_in");
  EXPECT_FALSE(busy());
  tapOn("top_in/okuruBtn");
  EXPECT_EQ(panels(), "sousin_in");
  tapOn("sousin_in/sendBtn");
  EXPECT_TRUE(busy());
  turnUntil([&] { return shown("sousin2_in"); });
  EXPECT_EQ(panels(), "sousin2_in");
  EXPECT_FALSE(busy());
  EXPECT_FALSE(shown("sousin2_in/ng_mc"));
  // The codes are read off the screen, which is the only way a player gets them.
  const std::string savekey = text("sousin2_in/send_ok_mc/savekey_txt");
  const std::string rand_id = text("sousin2_in/send_ok_mc/rand_id_txt");
  EXPECT_TRUE(std::regex_match(savekey, std::regex("[A-Z0-9]{8}"))) << savekey;
  EXPECT_TRUE(std::regex_match(rand_id, std::regex("[0-9]{4}"))) << rand_id;
  // Read from the device's file and not from memory: the pending state has to outlast the run.
  EXPECT_EQ(readTable(sender.live())["dataikou"].value, "1");
  EXPECT_EQ(readTable(sender.live())["savekey"].value, savekey);

  // The id goes over by the clipboard; the copied notice plays, and plays again from its start.
  tapOn("sousin2_in/send_ok_mc/copyBtn");
  EXPECT_EQ(clipboard().text(), savekey);
  EXPECT_TRUE(shown("sousin2_in/send_ok_mc/copyMC"));
  tapOn("sousin2_in/send_ok_mc/copyBtn2");
  EXPECT_EQ(clipboard().text(), rand_id);
  auto notice = std::dynamic_pointer_cast<rt::MovieClip>(at("sousin2_in/send_ok_mc/copyMC2"));
  ASSERT_TRUE(notice);
  // Six frames move the notice on, so that a restart by the next tap shows as a lower frame
  // number.
  frames(6);
  const int later = notice->currentFrame();
  tapOn("sousin2_in/send_ok_mc/copyBtn2");
  EXPECT_LT(notice->currentFrame(), later);
  EXPECT_TRUE(notice->visible);

  // A scene change with the sent save pending shows the sent panel again.
  DataIkouPop::show();
  EXPECT_EQ(panels(), "sousin2_in");
  EXPECT_EQ(text("sousin2_in/send_ok_mc/savekey_txt"), savekey);

  // The receiving device: the key typed with blanks around it, the id pasted.
  useDevice(receiver);
  DataIkouPop::show();
  EXPECT_EQ(panels(), "top_in");
  tapOn("top_in/torikomuBtn");
  EXPECT_EQ(panels(), "jusin_in");
  EXPECT_EQ(text("jusin_in/input_mc/savekey_txt"), "");
  // U+3000 is the wide blank of Japanese keyboards. It and the plain blank must be dropped for the
  // key to be accepted.
  typeInto("jusin_in/input_mc/savekey_txt", "\u3000" + savekey + " ");
  tapOn("jusin_in/input_mc/haritukeBtn2");
  EXPECT_EQ(text("jusin_in/input_mc/rand_id_txt"), rand_id);
  tapOn("jusin_in/jusinBtn");
  EXPECT_TRUE(busy());
  turnUntil([&] { return shown("jusin2_in"); });
  EXPECT_EQ(panels(), "jusin2_in");
  EXPECT_FALSE(busy());
  // The import is complete but takes effect only at the next start, which this flag records.
  EXPECT_TRUE(receiver.store().torikomiSaikidou());

  // Until the app starts again every scene change shows the received panel.
  DataIkouPop::show();
  EXPECT_EQ(panels(), "jusin2_in");
  EXPECT_TRUE(onScreen());

  // Started again, the receiver holds the sender's progress.
  DataIkouPop::instance()->dispose();
  // The client works on the old run's store, so it goes before the device starts anew.
  transfer().reset();
  receiver.start();
  // Values come back from the file as text, so the number 5 is compared as "5" and 0.4 as "0.4".
  EXPECT_EQ(receiver.store().data["stageStats"], SaveValue(SaveArray{"5", "5", "3", "2"}));
  EXPECT_EQ(receiver.store().data["bgmVol"], SaveValue("0.4"));

  EXPECT_TRUE(log.contains("[DataIkouPop] データ送信します"));
  EXPECT_TRUE(log.contains("[DataIkouPop] send_res() @ ok_flg: 1"));
  // The two codes together are enough to fetch the save, so no log line may contain either.
  for (const std::string& secret : {savekey, rand_id}) {
    for (const auto& line : log.lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST_F(DataIkouPopTest, AFailedImportLeavesTheReceiversSaveAsItWasAndShowsTheFailureMark) {
  // A real save waits on the server, so the first case fails because of its wrong id and not for
  // want of a save.
  const IssuedCode code = sendDirect();
  receiver.store().data["stageStats"] = SaveArray{2};
  ASSERT_TRUE(receiver.store().flush());
  testsupport::SilentPeer silent;
  // The stand-in's answer, held until the request has been seen under way.
  Gate answer;
  FormPeer relay;
  // Declared after the relay and so destroyed before it: a handler still waiting at the gate is
  // let go before the relay shuts down, even when an assertion leaves the test early.
  Gate::Opener opener{answer};
  relay.post("/ikou_ver2/save_get.php", [&](const FormPeer::Form& form, httplib::Response& res) {
    answer.wait();
    res.set_content(forward("/ikou_ver2/save_get.php", form), "text/plain");
  });
  relay.start();

  struct Case {
    std::string name;
    std::string base;
    std::string savekey, rand_id;
    Gate* held;  // lets the server answer; null: it never does
  };
  // The wrong id is "0000" unless that happens to be the right one, and then "0001". The second
  // case has the right codes but a peer that never answers, so the client has to give up by
  // itself.
  const std::vector<Case> cases = {
      {"wrong code", relay.url(), code.savekey, code.rand_id == "0000" ? "0001" : "0000", &answer},
      {"no answer", silent.url("/"), code.savekey, code.rand_id, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useDevice(receiver, c.base);
    DataIkouPop::show();
    tapOn("top_in/torikomuBtn");
    typeInto("jusin_in/input_mc/savekey_txt", c.savekey);
    typeInto("jusin_in/input_mc/rand_id_txt", c.rand_id);
    tapOn("jusin_in/jusinBtn");
    EXPECT_TRUE(busy());
    // Opened only after the busy indicator was seen. An answer sent at once could end the request
    // before that check.
    if (c.held) c.held->open();
    turnUntil([&] { return !busy(); });
    EXPECT_EQ(panels(), "jusin_in");
    EXPECT_TRUE(shown("jusin_in/ng_mc"));
    // ng_mc stands for a failed request and ng_mc2 for a malformed key; both keys here are well
    // formed.
    EXPECT_FALSE(shown("jusin_in/ng_mc2"));
    EXPECT_FALSE(receiver.store().torikomiSaikidou());
    // The file holds a list with a line end after each element, so the single 2 reads as "2\n".
    EXPECT_EQ(readTable(receiver.live())["stageStats"].value, "2\n");
    receiver.store().data["after"] = c.name;
    // A completed import waits for a restart; after a failed one the old save must still accept
    // changes.
    EXPECT_TRUE(receiver.store().flush()) << "saving goes on";
  }
  DataIkouPop::instance()->dispose();
  transfer().reset();
  receiver.start();
  EXPECT_EQ(receiver.store().data["stageStats"], SaveValue(SaveArray{"2"}));
  // The last case's name is the value left, which shows that writes after both failures reached
  // the file.
  EXPECT_EQ(receiver.store().data["after"], SaveValue("no answer"));
}

TEST_F(DataIkouPopTest, WrongEntriesShowTheirMarksAndSendNothing) {
  FormPeer peer;
  // The peer refuses whatever it gets, so an entry that passes the checks shows ng_mc, while a
  // malformed one shows ng_mc2 for the key or ng_mc3 for the id.
  peer.post("/ikou_ver2/save_get.php",
            [](const FormPeer::Form&, httplib::Response& res) { res.set_content("res_stat=ng", "text/plain"); });
  peer.start();
  useDevice(receiver, peer.url());

  struct Case {
    std::string savekey, rand_id;
    bool keyMark, idMark, sent;
  };
  // A key needs eight characters and an id four, counted after trimming. Blanks and "|" at the
  // ends go, so the seventh entry is sent; the blank inside the last key stays and makes it nine
  // characters long.
  const std::vector<Case> cases = {
      {"", "", true, true, false},
      {"   ", "1234", true, false, false},  // blanks pass the emptiness test, then fail the length
      {"ABCD234", "1234", true, false, false},
      {"ABCDE2345", "1234", true, false, false},
      {"ABCD2345", "123", false, true, false},
      {"ABCD2345", "12345", false, true, false},
      {"\u3000ABCD2345\u3000 ", " 1234|", false, false, true},
      {"\tAB CD2345", "1234", true, false, false},  // a blank inside stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.savekey + "] [" + c.rand_id + "]");
    const size_t before = peer.requests().size();
    DataIkouPop::show();
    tapOn("top_in/torikomuBtn");
    // An empty entry is left untyped, so the field keeps the empty text it has when the panel
    // opens.
    if (!c.savekey.empty()) typeInto("jusin_in/input_mc/savekey_txt", c.savekey);
    if (!c.rand_id.empty()) typeInto("jusin_in/input_mc/rand_id_txt", c.rand_id);
    tapOn("jusin_in/jusinBtn");
    EXPECT_EQ(shown("jusin_in/ng_mc2"), c.keyMark);
    EXPECT_EQ(shown("jusin_in/ng_mc3"), c.idMark);
    if (c.sent) {
      turnUntil([&] { return !busy(); });
      EXPECT_TRUE(shown("jusin_in/ng_mc")) << "a refused code";
      ASSERT_EQ(peer.requests().size(), before + 1);
      // The server gets the trimmed codes and not the text as typed.
      EXPECT_EQ(peer.requests().back().fields.at("savekey"), "ABCD2345");
      EXPECT_EQ(peer.requests().back().fields.at("rand_id"), "1234");
    } else {
      EXPECT_FALSE(busy());
      // A request just started might not have reached the peer yet, so the pending count is
      // checked as well as the peer's list.
      EXPECT_EQ(rt->services().http->pending(), 0u) << "no request started";
      EXPECT_EQ(peer.requests().size(), before);
    }
    // Closing makes the next show() begin at the first panel again, which the next case relies on.
    tapOn("jusin_in/closeBtn");
    EXPECT_FALSE(DataIkouPop::isShown());
    EXPECT_FALSE(onScreen());
  }
}

TEST_F(DataIkouPopTest, ASecondTapWhileARequestRunsDoesNothing) {
  Gate jsonGate, canGate, getGate, compGate;
  FormPeer peer;
  // Declared after the peer and so destroyed first. That matters most for compGate, which the test
  // never opens: its handler would otherwise still be waiting when the peer shuts down.
  Gate::Opener o1{jsonGate}, o2{canGate}, o3{getGate}, o4{compGate};
  auto relay = [&](const std::string& path, Gate* gate) {
    // path and gate are captured by value because the handler runs long after relay() has
    // returned. A null gate lets the request through at once.
    peer.post(path, [this, path, gate](const FormPeer::Form& form, httplib::Response& res) {
      if (gate) gate->wait();
      res.set_content(forward(path, form), "text/plain");
    });
  };
  relay("/ikou_ver2/get_savekey.php", nullptr);
  relay("/ikou_ver2/save_json.php", &jsonGate);
  relay("/ikou_ver2/save_can.php", &canGate);
  relay("/ikou_ver2/save_get.php", &getGate);
  relay("/ikou_ver2/save_check.php", nullptr);
  relay("/ikou_ver2/save_comp.php", &compGate);  // held to the end: the sent save stays on the server
  peer.start();

  // Send: the key is issued, the upload is held; a second tap would clear the issued key.
  useDevice(sender, peer.url());
  DataIkouPop::show();
  tapOn("top_in/okuruBtn");
  tapOn("sousin_in/sendBtn");
  // The key reaches the store before the upload ends, so a key in the store with the upload held
  // is the moment for the second tap.
  turnUntil([&] { return !sender.store().data["savekey"].toText().empty(); });
  const std::string issued = sender.store().data["savekey"].toText();
  // tapOn() asserts that the button itself is hit, so the busy indicator does not catch this tap;
  // the dialog has to ignore it.
  tapOn("sousin_in/sendBtn");
  EXPECT_TRUE(busy());
  EXPECT_FALSE(shown("sousin_in/ng_mc"));
  EXPECT_EQ(sender.store().data["savekey"].toText(), issued);
  jsonGate.open();
  turnUntil([&] { return shown("sousin2_in"); });
  EXPECT_EQ(text("sousin2_in/send_ok_mc/savekey_txt"), issued);
  EXPECT_EQ(readTable(sender.live())["savekey"].value, issued);
  EXPECT_EQ(readTable(sender.live())["dataikou"].value, "1");
  // The counts are the real proof: a second send would ask for another key even if the screen
  // looked the same.
  EXPECT_EQ(count(peer, "/ikou_ver2/get_savekey.php"), 1);
  EXPECT_EQ(count(peer, "/ikou_ver2/save_json.php"), 1);
  const std::string rand_id = text("sousin2_in/send_ok_mc/rand_id_txt");

  // Receive on the other device, twice tapped while the download is held.
  useDevice(receiver, peer.url());
  DataIkouPop::show();
  tapOn("top_in/torikomuBtn");
  typeInto("jusin_in/input_mc/savekey_txt", issued);
  typeInto("jusin_in/input_mc/rand_id_txt", rand_id);
  tapOn("jusin_in/jusinBtn");
  // The first download is still held at its gate, so this tap falls within the running request.
  tapOn("jusin_in/jusinBtn");
  EXPECT_TRUE(busy());
  EXPECT_FALSE(shown("jusin_in/ng_mc"));
  getGate.open();
  turnUntil([&] { return shown("jusin2_in"); });
  EXPECT_EQ(count(peer, "/ikou_ver2/save_get.php"), 1);
  EXPECT_EQ(count(peer, "/ikou_ver2/save_check.php"), 1);

  // Cancel on the sender.
  useDevice(sender, peer.url());
  DataIkouPop::show();
  EXPECT_EQ(panels(), "sousin2_in");
  tapOn("sousin2_in/canBtn");
  tapOn("sousin2_in/canBtn");
  EXPECT_TRUE(busy());
  EXPECT_FALSE(shown("sousin2_in/ng_mc"));
  canGate.open();
  turnUntil([&] { return !busy(); });
  EXPECT_EQ(panels(), "sousin_in");
  EXPECT_EQ(count(peer, "/ikou_ver2/save_can.php"), 1);
}

TEST_F(DataIkouPopTest, ARequestTheTransferRefusesFailsAtOnceAndTouchesNothing) {
  Gate gate;
  FormPeer peer;
  Gate::Opener opener{gate};
  peer.post("/ikou_ver2/save_get.php", [&](const FormPeer::Form&, httplib::Response& res) {
    gate.wait();
    res.set_content("res_stat=ng", "text/plain");
  });
  peer.start();
  // A send that starts clears the stored key, so a key that survives shows the refused one never
  // got that far.
  sender.store().data["savekey"] = "KEEPKEY1";
  sender.store().data["dataikou"] = 0;
  ASSERT_TRUE(sender.store().flush());
  useDevice(sender, peer.url());
  // Another operation of the same transfer client is under way.
  int other = -1;
  // The client takes one operation at a time. This download stays unanswered at the gate and keeps
  // it occupied.
  ASSERT_TRUE(transfer()->getSaveData("ABCD2345", "1234", [&](int ok) { other = ok; }));

  DataIkouPop::show();
  tapOn("top_in/okuruBtn");
  tapOn("sousin_in/sendBtn");
  // No turnUntil() comes before this check: the refusal is known within the tap and needs no
  // answer from a server.
  EXPECT_FALSE(busy());
  EXPECT_TRUE(shown("sousin_in/ng_mc"));
  EXPECT_FALSE(DataIkouPop::instance()->requestRunning());
  EXPECT_EQ(sender.store().data["savekey"], SaveValue("KEEPKEY1"));
  EXPECT_EQ(rt->services().http->pending(), 1u) << "only the other operation's request";
  EXPECT_EQ(count(peer, "/ikou_ver2/get_savekey.php"), 0);

  gate.open();
  turnUntil([&] { return other != -1; });
  // The refused send has not disturbed the download, which gets its own answer; "ng" comes back as
  // 0.
  EXPECT_EQ(other, 0);
}

TEST_F(DataIkouPopTest, TheSentPanelStaysUntilACancelIsConfirmed) {
  // The peer answers on a thread of its own while the test changes the answer, so both take the
  // lock.
  std::mutex m;
  std::string answer = "res_stat=ng";
  FormPeer peer;
  peer.post("/ikou_ver2/save_can.php", [&](const FormPeer::Form&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(m);
    res.set_content(answer, "text/plain");
  });
  peer.start();
  // As stored by an earlier run: plain values read back as text.
  sender.store().data["dataikou"] = 1;
  sender.store().data["savekey"] = "ABCD2345";
  sender.store().data["rand_id"] = "0042";
  ASSERT_TRUE(sender.store().flush());
  // A new start reads the values from the file, so the dialog has only stored state to go by.
  sender.start();
  useDevice(sender, peer.url());

  DataIkouPop::show();
  EXPECT_EQ(panels(), "sousin2_in");
  EXPECT_EQ(text("sousin2_in/send_ok_mc/savekey_txt"), "ABCD2345");
  EXPECT_EQ(text("sousin2_in/send_ok_mc/rand_id_txt"), "0042");
  EXPECT_FALSE(at("sousin2_in/closeBtn")) << "no way out but a cancel";

  tapOn("sousin2_in/canBtn");
  turnUntil([&] { return !busy(); });
  EXPECT_TRUE(shown("sousin2_in/ng_mc"));
  EXPECT_EQ(panels(), "sousin2_in");
  // A cancel that failed keeps the pending mark in the file, so the sent panel would return after
  // a restart too.
  EXPECT_EQ(readTable(sender.live())["dataikou"].value, "1");

  {
    std::lock_guard<std::mutex> lock(m);
    answer = "res_stat=ok";
  }
  tapOn("sousin2_in/canBtn");
  turnUntil([&] { return !busy(); });
  // A confirmed cancel leads back to the send panel and not to the first one, so the player can
  // send again.
  EXPECT_EQ(panels(), "sousin_in");
  EXPECT_FALSE(shown("sousin_in/ng_mc"));
  EXPECT_TRUE(log.contains("[DataIkouPop] データ送信キャンセル"));
  EXPECT_EQ(readTable(sender.live())["dataikou"].value, "0");
  EXPECT_EQ(readTable(sender.live())["savekey"].value, "");
  ASSERT_EQ(count(peer, "/ikou_ver2/save_can.php"), 2);
  EXPECT_EQ(peer.requests().back().fields.at("savekey"), "ABCD2345");
  // The id is kept as text throughout; as a number it would lose its leading zeros and arrive as
  // 42.
  EXPECT_EQ(peer.requests().back().fields.at("rand_id"), "0042");

  tapOn("sousin_in/closeBtn");
  EXPECT_FALSE(DataIkouPop::isShown());
  EXPECT_FALSE(onScreen());
  // Closed, its taps are gone; shown again, it starts from the first panel.
  EXPECT_FALSE(clicks()->hitCheck(at("sousin_in/closeBtn")));
  DataIkouPop::show();
  EXPECT_EQ(panels(), "top_in");
  EXPECT_TRUE(clicks()->hitCheck(at("top_in/okuruBtn")));
}

TEST_F(DataIkouPopTest, TheContactButtonLogsItsFailureAndTheDialogStays) {
  // The pending mark makes show() open the sent panel, where the contact button is. The values
  // need no flush, since the dialog reads this same store in memory.
  sender.store().data["dataikou"] = 1;
  sender.store().data["savekey"] = "ABCD2345";
  sender.store().data["rand_id"] = "0042";
  struct Case {
    std::string name;
    // An empty function stands for an app without a contact page. The other case throws, and the
    // dialog has to catch that and log its message.
    std::function<bool(std::string&)> contact;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"no contact page", {}, std::string("[DataIkouPop] <ERROR> contactButton @ ") + DataIkouPop::kNoContact},
      {"a failing opener",
       [](std::string&) -> bool { throw std::runtime_error("opener failed"); },
       "[DataIkouPop] <ERROR> contactButton @ opener failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines of the case before are dropped, so each expected line has to come from its own tap.
    log.lines.clear();
    useDevice(sender, "", c.contact);
    DataIkouPop::show();
    tapOn("sousin2_in/contactButton");
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_TRUE(DataIkouPop::isShown());
    EXPECT_EQ(panels(), "sousin2_in");
    tapOn("sousin2_in/send_ok_mc/copyBtn");
    EXPECT_EQ(clipboard().text(), "ABCD2345") << "the dialog still answers";
  }
}

TEST_F(DataIkouPopTest, PanelsAndTheBusyIndicatorAreCentredInTheVisibleArea) {
  useDevice(sender);
  // Set before show(), so the size is in force when the panels are placed. The centre is 320
  // across and 635 down.
  context->displayWidth = 640;
  context->displayHeight = 1270;
  DataIkouPop::show();
  auto top = at("top_in");
  // Half a panel's size may end in a fraction, which is cut off so that the panel sits on whole
  // pixels.
  EXPECT_EQ(top->x, std::trunc(320 - top->width() / 2));
  EXPECT_EQ(top->y, std::trunc(635 - top->height() / 2));
  // The indicator is placed by its origin, with nothing taken off for its height.
  EXPECT_EQ(at("tushinchu")->y, 635);
  EXPECT_FALSE(shown("embeddedFonts"));
  tapOn("top_in/okuruBtn");
  auto send = at("sousin_in");
  // Each panel is centred by its own height, not by that of the panel before.
  EXPECT_EQ(send->y, std::trunc(635 - send->height() / 2));
}

// trimCode() and codeLength() are static and need no dialog, so this test runs without the
// fixture.
TEST(DataIkouPopCode, TrimDropsBlanksAroundTheCodeOnly) {
  struct Case {
    std::string in, out;
  };
  // Blanks, tabs, line ends, U+3000 and "|" are dropped at both ends in any mixture. The same
  // characters between others stay, and a text of blanks alone becomes empty.
  const std::vector<Case> cases = {
      {"ABCD2345", "ABCD2345"},
      {"  ABCD2345\t", "ABCD2345"},
      {"\u3000\u3000ABCD2345\u3000", "ABCD2345"},
      {"|ABCD2345|\r\n", "ABCD2345"},
      {"AB CD\u30002345", "AB CD\u30002345"},
      {" \u3000 ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DataIkouPop::trimCode(c.in), c.out) << c.in;
  EXPECT_EQ(DataIkouPop::codeLength("ABCD2345"), 8);
  // Each wide character takes three bytes in UTF-8, so a byte count would give 24.
  EXPECT_EQ(DataIkouPop::codeLength("ＡＢＣＤ２３４５"), 8) << "characters, not bytes";
}

}  // namespace
