#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TextManager;

// One row of a stage's scenario block: the tag cell ("+" or tags separated by ","), the speaker
// name and the line ("@" or "＠" mark line breaks).
struct ScenarioRow {
  std::string tagCell;
  std::string name;
  std::string text;
  bool operator==(const ScenarioRow&) const = default;
};

// A fault found in a data file. row is the table row (the header is row 0; -1 for the whole
// file), line the 1-based line of the file (0 for the whole file). A holding fault stops the game
// from starting (the file cannot load, is empty, or a lookup would read past its rows or cells);
// the others are warnings, and the lookups answer around them.
struct DataProblem {
  std::string file;
  int row = -1;
  int line = 0;
  std::string text;
  bool holds = false;
  // "stageData.txt 12行目: text", or "stageData.txt: text" for the whole file.
  std::string describe() const;
};

// A parsed data file: rows of cells, each row cut at its first empty cell.
using TextTable = std::vector<std::vector<std::string>>;

// Converts a cell to a whole number: optional sign, decimal digits, an optional fraction that is
// cut off; surrounding spaces allowed. Anything else, or a number out of int range, reads as 0.
int textToInt(std::string_view text);

// Game constants and the lookups over the three data files. Each table is parsed from the text
// manager on the first lookup that needs it and never again. The first parse of the stage table
// calls the progress model's addToPlayData, which may call back into the stage lookups.
// Every lookup is bounds-checked: a row or cell the table lacks reads as "" or 0.
class Tables {
 public:
  // Stage states.
  static constexpr int STEP_MIKAIHO = 0;
  static constexpr int STEP_KAIHO_TAIKI = 1;
  static constexpr int STEP_NEW = 2;
  static constexpr int STEP_TAIKI = 3;
  static constexpr int STEP_CLEAR_TAIKI = 4;
  static constexpr int STEP_CLEAR = 5;

  static constexpr int STAGE_RELEASE_MARGIN = 3;
  static constexpr int TUTORIAL_STAGE_NO = 1;
  static constexpr int CLEAR_STAGE_MAX = 50;
  static constexpr int INTER_AD_TIMING = 3;
  static constexpr int ITEM_TYPE_MAX = 5;
  static constexpr int ONE_PAGE_STAGES_MAX = 4;
  // Highest save number the progress model can hold.
  static constexpr int SAVE_NO_MAX = 100;

  // Note dialog tabs.
  static constexpr int CONTENT_LOG = 1;
  static constexpr int CONTENT_HINT = 2;
  static constexpr int CONTENT_ANSER = 3;
  static constexpr int CONTENT_MEMO = 4;

  static constexpr int RESULT_TIMING_SCENARIO = 1;
  static constexpr int RESULT_TIMING_AFTER = 2;
  static constexpr int NOTE_MOVE_LENGTH = 800;

  static constexpr std::string_view NEWLINE_CHARACTOR_HANKAKU = "@";
  static constexpr std::string_view NEWLINE_CHARACTOR_ZENKAKU = "＠";
  static constexpr std::string_view TAG_FONT_SIZE = "font_size_";
  static constexpr std::string_view TAG_WRITE_SPEED = "write_speed_";
  static constexpr std::string_view TAG_IMP_WORD = "impWord_";
  static constexpr std::string_view TAG_SE = "SE_";
  static constexpr std::string_view TAG_DELAY = "delay_";
  static constexpr std::string_view TAG_ITEM = "item_";
  static constexpr std::string_view TAG_EXIT = "client_exit";
  static constexpr std::string_view TAG_FADE_DISP = "fade_disp_";
  static constexpr std::string_view TAG_FADE_HIDE = "fade_hide_";
  static constexpr std::string_view TAG_FADE_DELAYDISP = "fade_delayDisp_";
  static constexpr std::string_view IMP_COLOR = "#eb6100";
  static constexpr std::string_view IMP_LOG_COLOR = "#bd3703";
  static constexpr std::string_view CAT_NAME = "黒猫";

  static constexpr std::string_view STAGE_FILE = "stageData.txt";
  static constexpr std::string_view SCENARIO_FILE = "scenarioData.txt";
  static constexpr std::string_view ITEM_FILE = "itemData.txt";

  // Name-plate colours by speaker slot 0 to 6.
  static constexpr std::array<std::string_view, 7> CHAR_COLORS = {
      "#f2ebde", "#005752", "#7d0000", "#4e5711", "#59493f", "#2c325a", "#834e00"};
  // Wait between characters in frames, by text speed setting 0 (none) to 3.
  static constexpr std::array<int, 4> WRITE_SPEEDS = {1, 2, 1, 0};

  // What the tables need of the progress model; either may be empty.
  struct ProgressLink {
    std::function<void()> addToPlayData;   // once, at the first parse of the stage table
    std::function<int()> writeSpeedStat;   // the text speed setting 0 to 3
  };

  Tables() = default;
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;

  // The loaded data files. Must be set before the first lookup; not owned.
  void setTextManager(const TextManager* textManager) { textManager_ = textManager; }
  void setProgressLink(ProgressLink link) { progress_ = std::move(link); }

  // Stage table.
  int stageNum();
  int getSaveKanriNo(int stageNo);
  std::string getStageTag(int stageNo);
  std::string getStageTitle(int stageNo);
  int getStageWeather(int stageNo);
  // The first stage number whose tag equals tag, else 0.
  int getStageTagToNo(std::string_view tag);

  // Scenario table, by the stage's block.
  std::vector<ScenarioRow> getStageScenario(int stageNo);
  bool isCmCheck(int stageNo);
  bool isScenario3Check(int stageNo);
  // Highest talk number 1 to 5 of the client (1 or 2) in the stage's block; 0 when none.
  int isTalkNumCheck(int stageNo, int clientNo);

  // Item table: the name, or "" when absent or the number is outside 1 to ITEM_TYPE_MAX.
  std::string getItemName(std::string_view tag, int itemNo);

  // Colour of a speaker slot; a slot outside 0 to 6 gets slot 0's colour.
  std::string getCharColor(int slot) const;
  // Wait between characters for the current text speed; a setting outside 0 to 3 reads as 0.
  int getWriteSpeed() const;

  // Whether each table has been parsed (a table is parsed at most once per run).
  bool stageParsed() const { return stageParsed_; }
  bool scenarioParsed() const { return scenarioParsed_; }
  bool itemParsed() const { return itemParsed_; }

  // Runs every check of checkDataSet on the text manager's files, logs each holding problem as an
  // error line and each other one as a warning line, and keeps the result. Parses nothing into the
  // tables and calls nothing of the progress model. Start-up runs it once the three files have
  // loaded and holds the game when it fails. True when no problem holds.
  bool checkData();
  bool dataOk() const { return dataOk_; }
  const std::vector<DataProblem>& dataProblems() const { return problems_; }

  // Every check on a loaded set of the three files, in file order. Holding: a file not loaded or
  // empty (no row after the header); a stage row without its save number, tag and title, or a save
  // number outside 1 to SAVE_NO_MAX; a scenario file without a tag row, or a row too short for a
  // block that some stage's lookups read; an item row whose name a lookup could ask for but which
  // lacks it. Warnings: fewer stages than CLEAR_STAGE_MAX; save numbers not a permutation of 1 to
  // the stage count; stage tags not upper-case words or twice; a stage without a block (its
  // lookups use the first block), a block off its three-column grid or without its end row; rows
  // of unequal length; item numbers outside 1 to ITEM_TYPE_MAX, item tags not in the stage table;
  // rows dropped after an empty line; a stage row without its weather.
  static std::vector<DataProblem> checkDataSet(const TextManager& textManager);

  // Splits text into rows at CR and cells at separator; stops at the first empty line, cuts each
  // row at its first empty cell; spaces, CR and LF are stripped from both ends of the text and of
  // each line. When droppedLines is given, it receives the count of non-empty lines after the
  // empty line that ended the table.
  static TextTable textToTwoDimensionalArray(std::string_view text, char separator = '\t',
                                             int* droppedLines = nullptr);
  // Replaces every occurrence of from in text by to.
  static std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

 private:
  void loadStageData();
  void loadScenarioData();
  void loadItemData();
  TextTable parseFile(std::string_view fileName, const char* operation) const;
  // First column of the stage's scenario block: the rightmost tag-row cell equal to its tag.
  int findBlock(int stageNo);
  bool blockTagContains(int stageNo, std::string_view needle);
  const std::string* stageCell(int stageNo, int column);

  static constexpr int STAGE_SAVE_NO = 0;
  static constexpr int STAGE_TAG = 1;
  static constexpr int STAGE_TITLE = 2;
  static constexpr int STAGE_WEATHER = 3;
  static constexpr int ITEM_TAG = 0;
  static constexpr int ITEM_NO = 1;
  static constexpr int ITEM_NAME = 2;
  static constexpr int SCENARIO_WIDTH_LENGTH = 3;
  static constexpr int SCENARIO_TALK_MAX = 5;
  static constexpr std::string_view SCENARIO_TAG_CM = "cm_start";
  static constexpr std::string_view SCENARIO_TAG_AFTER = "scenario_3";

  const TextManager* textManager_ = nullptr;
  ProgressLink progress_;
  TextTable stageData_;
  TextTable scenarioData_;
  TextTable itemData_;
  bool stageParsed_ = false;
  bool scenarioParsed_ = false;
  bool itemParsed_ = false;
  bool dataOk_ = false;
  std::vector<DataProblem> problems_;
};
