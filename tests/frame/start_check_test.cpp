// The start-up check of the install folder: a library or data file that cannot be used holds the
// game on the notice, named there and in the log; what the game can read around starts with a
// warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "frame_fixture.h"
#include "platform/text/text_field.h"
#include "save/Tables.h"

using frametest::MainTest;

namespace {

namespace fs = std::filesystem;

// Reads in binary so that "\r\n" line ends reach the edits and the copy unchanged. A file that
// cannot be opened gives an empty string.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the first `from` by `to`; fails the test when the shipped file lacks it.
void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // An ASSERT leaves only this function, and needs it to return void, which is why the text is
  // changed in place. After a failure the caller still writes the unchanged text and goes on, but
  // the test is already marked as failed.
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// One row of either suite below. `name` also becomes the last part of the test's name, so it may
// hold only letters, digits and underscores.
struct FileCase {
  const char* name;
  const char* file;                         // relative to the asset folder
  std::function<void(std::string&)> edit;  // of the file's text; null: the file is removed
  std::vector<std::string> named;           // on the notice and in the log
};

// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// A copy of the shipped assets with one file changed, a runtime over it and Main started on it.
class StartCheck : public MainTest {
 protected:
  void startWith(const FileCase& c) {
    // The change is made on a copy, so the shipped folder stays as it is for the other tests. The
    // edit has to be finished before the runtime is made, and the runtime and Main's options both
    // get the path of the copy.
    fs::copy(frametest::assetDir(), assets.path(), fs::copy_options::recursive);
    const fs::path file = assets.path() / c.file;
    if (c.edit) {
      std::string text = readText(file);
      c.edit(text);
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before anything reads the file.
      std::ofstream(file, std::ios::binary) << text;
    } else {
      fs::remove(file);
    }
    makeRuntime(assets.path().string());
    MainOptions o;
    o.assetDir = assets.path().string();
    start(std::move(o));
  }
  // Gives "" when the notice or the child is not there, so a check for a text in it fails with a
  // message instead of following a null pointer.
  std::string noticeText(const char* child) {
    auto panel = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(main->getChildByName("dataFault"));
    if (!panel) return "";
    auto text = std::dynamic_pointer_cast<rt::TextField>(panel->getChildByName(child));
    return text ? text->text() : "";
  }

  frametest::TempDir assets;
};

class HoldingFile : public StartCheck, public testing::WithParamInterface<FileCase> {};

TEST_P(HoldingFile, IsNamedOnTheNoticeAndInTheLogAndTheGameHolds) {
  const FileCase& c = GetParam();
  startWith(c);
  EXPECT_FALSE(main->dataReady());
  EXPECT_TRUE(log.contains(std::string("[Main] <ERROR> startUp() @ ファイルを読み込めないため、ゲームを始められません: ")))
      << log.all();
  EXPECT_NE(noticeText("txt_message").find("読み込めませんでした"), std::string::npos);
  const std::string detail = noticeText("txt_detail");
  // Each part must turn up in three places: the detail text of the notice, the log and
  // `startFault()`.
  for (const std::string& part : c.named) {
    EXPECT_NE(detail.find(part), std::string::npos) << part << " not on the notice:\n" << detail;
    EXPECT_TRUE(log.contains(part)) << part << " not in the log:\n" << log.all();
    EXPECT_NE(main->startFault().find(part), std::string::npos) << main->startFault();
  }
  EXPECT_FALSE(sc().changing());
  // An undisturbed start reaches the title on frame 11, so 40 frames are ample to show that the
  // game is held and not just late.
  frames(40);
  EXPECT_EQ(scene(), "");
  EXPECT_TRUE(main->getChildByName("dataFault")) << "the notice stays";
}

INSTANTIATE_TEST_SUITE_P(
    Broken, HoldingFile,
    testing::Values(
        FileCase{"LibrarySyntax", "library/frame.json", [](std::string& text) { text.insert(0, "\n\n   x"); },
                 {"library/frame.json:3:4: not valid JSON"}},
        FileCase{"LibraryField", "library/save_ui.json",
                 [](std::string& text) { replaceFirst(text, R"("IkouNgSend": { "kind": "clip")", R"("IkouNgSend": { "kind": "clop")"); },
                 {R"(library/save_ui.json: symbol "IkouNgSend": field "kind")"}},
        FileCase{"SoundDescription", "sounds/sounds.json",
                 [](std::string& text) { replaceFirst(text, R"("bpm": 84)", R"("bpm": "fast")"); },
                 {R"(sounds/sounds.json: symbol "BGM_MAIN": field "synth.layers[0].bpm")"}},
        FileCase{"ScenarioMissing", "textfile/scenarioData.txt", nullptr, {"scenarioData.txt: 読み込みに失敗しました"}},
        FileCase{"StageEmpty", "textfile/stageData.txt", [](std::string& text) { text = "\r\n"; },
                 {"stageData.txt: 空のファイルです"}},
        FileCase{"ItemNameCut", "textfile/itemData.txt",
                 [](std::string& text) { replaceFirst(text, "TUTORIAL\t1\t小さな鍵", "TUTORIAL\t1"); },
                 {"itemData.txt 2行目: アイテム名のセルがありません"}}),
    [](const testing::TestParamInfo<FileCase>& i) { return i.param.name; });

class WarnedFile : public StartCheck, public testing::WithParamInterface<FileCase> {};

TEST_P(WarnedFile, IsLoggedAndTheGameStarts) {
  const FileCase& c = GetParam();
  startWith(c);
  EXPECT_TRUE(main->dataReady()) << log.all();
  EXPECT_EQ(main->startFault(), "");
  // The part must follow the prefix directly, so the same words logged at another level or by
  // another check do not count.
  for (const std::string& part : c.named)
    EXPECT_TRUE(log.contains("[Tables] <WARNING> checkData() @ " + part)) << part << " not in:\n" << log.all();
  EXPECT_TRUE(settle("TitleScene"));
  EXPECT_FALSE(main->getChildByName("dataFault"));
}

INSTANTIATE_TEST_SUITE_P(
    ReadAround, WarnedFile,
    testing::Values(
        FileCase{"RowsAfterAnEmptyLine", "textfile/itemData.txt",
                 [](std::string& text) { replaceFirst(text, "DREAM\t", "\r\nDREAM\t"); }, {"itemData.txt 3行目: 空行で表が終わり"}},
        FileCase{"StageWithoutItsBlock", "textfile/scenarioData.txt",
                 [](std::string& text) { replaceFirst(text, "\tUMBRELLA\t", "\tUMBRELLX\t"); },
                 {"scenarioData.txt 2行目: ステージ UMBRELLA のブロックがありません"}},
        FileCase{"ItemTagNotAStage", "textfile/itemData.txt", [](std::string& text) { text += "NOPE\t1\t何か\n"; },
                 {"itemData.txt 24行目: ステージタグ NOPE はステージ表にありません"}},
        FileCase{"FewerStagesThanTheLastStage", "textfile/stageData.txt",
                 [](std::string& text) { text = text.substr(0, text.rfind("\n50\t")); },
                 {"stageData.txt: ステージ数 49 が CLEAR_STAGE_MAX (50) 未満です"}}),
    [](const testing::TestParamInfo<FileCase>& i) { return i.param.name; });

}  // namespace
