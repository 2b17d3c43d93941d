#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class TextField;
}

// What the typewriter lays its candidate lines out with: markup in, the width of the widest line and
// the height of all lines out. In the game it is a hidden twin of the written field; tests use a fake.
class TextMeasure {
 public:
  struct Extent {
    double width = 0;
    double height = 0;
  };
  virtual ~TextMeasure() = default;
  virtual Extent measure(const std::string& markup) = 0;
};

// A hidden text field with the settings of the written one, never shown.
class TwinFieldMeasure : public TextMeasure {
 public:
  explicit TwinFieldMeasure(const rt::TextField& target);
  ~TwinFieldMeasure() override;
  Extent measure(const std::string& markup) override;
  rt::TextField& field() { return *twin_; }

 private:
  std::shared_ptr<rt::TextField> twin_;
};

// A typewriter on one fixed-size text field: writes the queued texts a character at a time, stepped
// by its owner once a frame, wrapping and scrolling by whole lines itself and colouring registered
// words character by character. Every visible change is a rewrite of the field's markup: the markup
// the field puts around a one-character text (tagStart, tagEnd), the lines joined by "<br>" between
// them, each character escaped, a coloured one in its own <FONT COLOR> element.
//
// Per text: clearText, optionally setFontSize, setWriteSpeed, clearColor and setColor, then addText,
// writeStart, and writeLoop every frame until isStart turns false; textAllWrite completes the text.
//
// The queue holds code points; "Θ" is the line break. A character wider than the field stands alone
// on its line.
class TextWrite {
 public:
  static constexpr int PROCESS_NOT_STARTED = 0;        // not started, or paused
  static constexpr int PROCESS_OUTPUTTING = 1;         // a character written, or a wait counted
  static constexpr int PROCESS_WAIT_AFTER_OUTPUT = 2;  // the end wait runs
  static constexpr int PROCESS_OUTPUT_END = 3;         // the end wait has just finished (once)
  static constexpr std::string_view BREAK = "Θ";

  // Measures the field, without a measure through a twin of it.
  explicit TextWrite(std::shared_ptr<rt::TextField> field, std::unique_ptr<TextMeasure> measure = nullptr);
  ~TextWrite();
  TextWrite(const TextWrite&) = delete;
  TextWrite& operator=(const TextWrite&) = delete;

  void addText(const std::string& addStr, bool isKaigyo = true);
  void setFontSize(int fontSize);
  void setColor(const std::string& targetWord, const std::string& rgb, int fontSize = 0);
  void clearColor();
  void setWriteSpeed(int frames);
  void writeStart();
  int writeLoop();
  void textAllWrite();
  void clearText();
  bool isStart() const { return startFlg == 1; }
  static std::string trimBR(std::string_view s);

  void writePause();
  void writeResume();
  bool isPause() const { return pauseFlg == 1; }
  void setMachiKai(int frames);
  void setMachi(const std::string& character, int frames);
  void setMachiNoDisp(const std::string& character, int frames);
  void setOwariMachi(double seconds);
  void turnOffWaitingTime();
  int getEndDelay() const { return delayFlg; }
  std::string getLastChar() const;
  void setDefaultFontSize() { setFontSize(defFontSize); }
  void remove();

  // Inspection.
  int lineCount() const { return lineMax; }
  int defaultFontSize() const { return defFontSize; }
  int speed() const { return defMachi; }
  const std::string& openingMarkup() const { return tagStart; }
  const std::string& closingMarkup() const { return tagEnd; }

 private:
  static constexpr int NO_WAIT = 999999;  // marker of a wait of 0 or less
  int waitAfter(int extra) const { return extra == NO_WAIT ? defMachi : defMachi + extra; }
  void openLine();
  void render();
  std::string unitMarkup(size_t index) const;
  bool isHiddenWait(const std::string& c) const { return machiDummys.count(c) > 0; }

  std::shared_ptr<rt::TextField> targetTextField;
  int mojiCnt = 0;
  int machiCnt = 0;
  int machiMax = 10;
  int kaiMachiFrame = 0;
  int kaiCnt = 0;
  int startFlg = 0;
  int defMachi = 1;
  std::string tagStart;
  std::string tagEnd;
  int lineNum = 0;
  int lineMax = 0;
  int defFontSize = 24;
  std::unique_ptr<TextMeasure> duumyTextField;
  int delayFrameMax = 0;
  int delayFlg = 0;
  int delayFrameCnt = 0;
  int pauseFlg = 0;
  int allWriteFlg = 0;
  std::string allWriteStr;
  std::string displayStr;
  int dispFontSize = 0;
  std::vector<std::string> outputCharacters;
  std::map<std::string, int> machis;
  std::map<std::string, int> machiDummys;
  std::map<std::string, int> fontSizes;
  std::map<std::string, std::string> fontColors;
  std::map<std::string, std::vector<std::string>> fontColorSplts;
  std::map<std::string, std::string> fontColorFirsts;
  std::vector<std::string> colorMojis;
  std::vector<int> sizeMojis;
  std::vector<std::string> lines;  // lines[0] is line 1
};
