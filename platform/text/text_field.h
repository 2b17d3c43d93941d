#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/display_object.h"
#include "platform/text/markup.h"

namespace rt {

enum class AutoSize { None, Left, Center, Right };
enum class TextFieldType { Dynamic, Input };

struct TextFormat {
  std::string font;  // any name ("游ゴシック", "游ゴシック体", ...) maps to the bundled Gothic face
  double size = 28;
  uint32_t color = 0x2b2e36;
  bool bold = false;
  TextAlign align = TextAlign::Left;
  double leading = 0;  // extra pixels between lines

  CharFormat charFormat() const { return {font, size, color, bold}; }
};

// A text field: a box at (0, 0) of fieldWidth x fieldHeight with text laid out by Pango in the bundled
// Japanese Gothic font, inset by a 2-pixel gutter and clipped to the box. Setting width and height sizes
// the box (not the scale), as the game expects.
//
// Text is a list of runs, each with its own size, colour and bold. setText, appendText and typed text
// take the character format of defaultTextFormat; setHtmlText takes the markup subset (markup.h) on top
// of it. Alignment and leading belong to the whole field: they are taken from defaultTextFormat when the
// text is set (a <P ALIGN> in the markup overrides the alignment) and changed by setTextFormat. Changing
// defaultTextFormat alone changes nothing already shown.
//
// Plain text uses "\n" for line breaks ("\r\n" and "\r" given to setText become "\n"). htmlText reads back
// in the form of writeMarkup: a field given the one-character text "あ" reads
//   <P ALIGN="LEFT"><FONT FACE="游ゴシック" SIZE="24" COLOR="#2B2E36">あ</FONT></P>
// and setHtmlText(htmlText()) leaves text, formats and htmlText unchanged.
//
// Line breaks in the text or the markup always show; multiline only decides whether the player may
// enter them. Invalid UTF-8 given to any setter shows as U+FFFD.
//
// Input fields (type Input) take the stage's focus on a press (or from Stage::setFocus) and lose it on
// a press anywhere else.
// While focused they take text input events at the caret, backspace (8) deletes before the caret, enter
// (13) breaks the line in multiline fields, and the paste key (0x10000 | 'V') inserts the clipboard's
// text (line breaks stripped in single-line fields). restrict and maxChars apply to what the player
// enters, not to text set by code. Every edit that changes the text dispatches a bubbling "change".
class TextField : public DisplayObject {
 public:
  TextField();
  ~TextField() override;

  std::string text() const;
  void setText(const std::string& plain);
  void appendText(const std::string& plain);
  std::string htmlText() const;
  void setHtmlText(const std::string& html);
  int length() const;  // characters (code points)

  TextFormat defaultTextFormat;
  void setTextFormat(const TextFormat& f);  // applies to the whole text and becomes the default

  bool multiline = false;
  bool wordWrap = false;
  // Set before the text, or through setAutoSize, which applies at once.
  AutoSize autoSize = AutoSize::None;
  void setAutoSize(AutoSize a);
  bool selectable = false;
  TextFieldType type = TextFieldType::Dynamic;
  int maxChars = 0;  // 0: no limit
  bool border = false;
  uint32_t borderColor = 0;
  bool background = false;
  uint32_t backgroundColor = 0xffffff;
  bool embedFonts = true;
  // Characters the player may enter, empty: all. "A-Z0-9" allows ranges, "^" excludes what follows
  // ("^0-9": all but digits; "a-z^q": a to z but q), "\\" makes the next character literal.
  std::string restrict;

  double fieldWidth() const { return boxW_; }
  double fieldHeight() const { return boxH_; }
  void setWidth(double w) override;
  void setHeight(double h) override;

  // The laid-out text: width of the widest line, height of all lines, lines after wrapping.
  double textWidth() const;
  double textHeight() const;
  int numLines() const;
  std::string getLineText(int line) const;

  // Caret position in characters, for input fields.
  int caretIndex() const;
  void setCaretIndex(int index);
  bool hasFocus();

  // Reads the system clipboard's text for paste; without one, paste does nothing. Wired by the app.
  using ClipboardReader = std::function<std::optional<std::string>()>;
  static void setClipboardReader(ClipboardReader reader);

  bool isInteractive() const override { return true; }
  Rect contentBounds() const override;
  bool hitContent(double lx, double ly) const override;
  void drawContent(RenderContext& ctx) override;

  struct Impl;

 private:
  void replaceRuns(std::vector<TextRun> runs, TextAlign align, double leading);
  void textChanged();
  void relayout() const;
  void applyAutoSize();
  void onPress(Event& e);
  void watchFocusLoss();
  void onKey(Event& e);
  void onTextInput(Event& e);
  void insertByPlayer(const std::string& utf8);
  void afterEdit();
  std::unique_ptr<Impl> impl_;
  double boxW_ = 100, boxH_ = 100;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace rt
