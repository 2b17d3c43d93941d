/*
 * Checks the save error panel both through a real store whose live file has been ruined and
 * through notices handed to it directly. In the first kind of test, Device starts a store with the
 * panel attached, the store reports its failure there, and a simulated tap on the button runs the
 * restore. A scene box lies under the panel and counts the clicks that get through to it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "save/SaveErrorPanelMC.h"
#include "support/runtime_fixture.h"
#include "transfer/transfer_support.h"

namespace {

using transfertest::Device;
namespace fs = std::filesystem;

class ErrorPanel : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    root = std::make_shared<rt::Sprite>();
    root->name = "Main";
    stage().addChild(root);
    below = testing_support::box("scene", 0, 0, 640, 1120);
    // The connection is kept in a member so that the listener lasts as long as the fixture.
    belowTaps = below->addEventListener(rt::EventType::CLICK, [this](rt::Event&) { ++taps; });
    root->addChild(below);
    // The panel asks for the pause state through this function, so a test can change paused after
    // the panel is built.
    panel = std::make_unique<SaveErrorPanelMC>(root, [this] { return paused; });
  }
  void TearDown() override {
    // The panel goes first, while the runtime it was shown in still exists.
    panel.reset();
    RuntimeTest::TearDown();
  }

  void tap(double x, double y) {
    press(x, y);
    release(x, y);
  }
  void tapButton() {
    // Bounds against null are in stage coordinates, which is what press and release take. The
    // child must still exist after its button is hidden, because a test taps the old place again.
    auto b = panel->mc()->child<rt::Sprite>("errBtn")->getBounds(nullptr);
    tap(b.x + b.width / 2, b.y + b.height / 2);
  }
  // A live file that cannot be opened, newer than the backup when there is one.
  void breakLiveFile(Device& device, bool withBackup) {
    MySqlLite& store = device.start();
    store.data["progress"] = "kept";
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(store.backupEXE());
    // The store is closed before its file is overwritten, which also ends the life of the
    // reference above.
    device.stop();
    if (!withBackup) fs::remove(device.backup());
    std::vector<uint8_t> junk(4096, 0x5a);
    ASSERT_TRUE(device.files().writeBytes(device.live(), junk));
    // Both files were written moments apart and could carry the same time stamp; an hour's gap
    // makes their order certain.
    if (withBackup) fs::last_write_time(device.backup(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  }

  testing_support::CapturedLog log;
  std::shared_ptr<rt::Sprite> root;
  std::shared_ptr<rt::Sprite> below;
  rt::ScopedConnection belowTaps;
  std::unique_ptr<SaveErrorPanelMC> panel;
  bool paused = false;
  int taps = 0;
};

TEST_F(ErrorPanel, WithoutABackupItShowsTheMessageAndNoRestoreButton) {
  Device device;
  breakLiveFile(device, false);
  device.start(panel.get());

  ASSERT_TRUE(panel->isShown());
  EXPECT_FALSE(panel->buttonShown());
  EXPECT_NE(panel->message().find("セーブデータの読み込みに失敗しました"), std::string::npos);
  EXPECT_EQ(panel->mc()->parent(), root.get());
  tap(200, 900);
  tap(320, 560);
  // Both points lie inside the 640 by 1120 scene, so without the panel they would have counted.
  EXPECT_EQ(taps, 0) << "the panel takes every touch within it";
}

TEST_F(ErrorPanel, TheRestoreButtonWorksOnceAndTheOutcomeReplacesIt) {
  Device device;
  breakLiveFile(device, true);
  device.start(panel.get());
  ASSERT_TRUE(panel->buttonShown());
  EXPECT_EQ(panel->mc()->child<rt::Sprite>("errBtn")->child<rt::TextField>("errBtnText")->text(),
            "バックアップデータを使う");

  tapButton();
  EXPECT_NE(panel->message().find("復旧に成功しました"), std::string::npos);
  EXPECT_FALSE(panel->buttonShown());
  tapButton();  // where the button was: nothing more happens
  EXPECT_EQ(taps, 0);
  // Read from the file on disk, so this proves that the backup's content was written back, not
  // merely loaded into memory.
  EXPECT_EQ(transfertest::readTable(device.live())["progress"].value, "kept");
}

TEST_F(ErrorPanel, ANewNoticeReplacesTheButtonAction) {
  int first = 0, second = 0;
  panel->disp_err_pop({SaveErrorKind::LiveOpenFailed, "一", "使う", [&] { ++first; }, true});
  panel->disp_err_pop({SaveErrorKind::LiveOpenFailed, "二", "使う", [&] { ++second; }, true});
  tapButton();
  // The first action must be dropped, not chained: one tap runs only the latest one.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // A label without an action shows no button.
  panel->disp_err_pop({SaveErrorKind::SqlError, "三", "使う", {}, false});
  EXPECT_FALSE(panel->buttonShown());
  EXPECT_EQ(panel->message(), "三");
}

TEST_F(ErrorPanel, RaisesItselfToTheTopOnEveryTickExceptWhilePaused) {
  panel->disp_err_pop({SaveErrorKind::SqlError, "SQLエラー", "", {}, false});
  auto later = testing_support::box("later", 0, 0, 10, 10);
  // Added after the panel was shown, so it starts out above it.
  root->addChild(later);
  paused = true;
  frames(3);
  EXPECT_EQ(root->getChildAt(root->numChildren() - 1), later) << "nothing moves while paused";
  paused = false;
  frames(1);
  EXPECT_EQ(root->getChildAt(root->numChildren() - 1), panel->mc());
}

TEST_F(ErrorPanel, CoversTheVisibleArea) {
  panel->setDisplaySize(720, 1270);
  panel->disp_err_pop({SaveErrorKind::StorageFull, "データの書き込みに失敗しました。", "", {}, false});
  // The display is larger than the 640 by 1120 stage and is centred on it: (640 - 720) / 2 = -40
  // and (1120 - 1270) / 2 = -75.
  EXPECT_DOUBLE_EQ(panel->mc()->x, -40);
  EXPECT_DOUBLE_EQ(panel->mc()->y, -75);
  // These bounds are in stage coordinates and include the panel's offset, while the text position
  // below is relative to the panel.
  auto cover = panel->mc()->getChildByName("bitmap")->getBounds(nullptr);
  EXPECT_DOUBLE_EQ(cover.x, -40);
  EXPECT_DOUBLE_EQ(cover.y, -75);
  EXPECT_DOUBLE_EQ(cover.width, 720);
  EXPECT_DOUBLE_EQ(cover.height, 1270);
  auto text = panel->mc()->child<rt::TextField>("textF");
  EXPECT_DOUBLE_EQ(text->x, 50);
  EXPECT_DOUBLE_EQ(text->y, 50);
  EXPECT_DOUBLE_EQ(text->fieldWidth(), 540);
}

}  // namespace
