#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/display_object.h"

namespace rt {

enum class TextAlign { Left, Center, Right };
enum class AutoSize { None, Left, Center, Right };
enum class TextFieldType { Dynamic, Input };

struct TextFormat {
  std::string font;  // any name maps to the bundled Gothic face
  double size = 28;
  uint32_t color = 0x2b2e36;
  bool bold = false;
  TextAlign align = TextAlign::Left;
  double leading = 0;
};

// A text field: a box at (0, 0) of fieldWidth x fieldHeight with text laid out by Pango in the bundled
// Japanese Gothic font. Setting width and height sizes the box (not the scale), as the game expects.
class TextField : public DisplayObject {
 public:
  TextField();
  ~TextField() override;

  std::string text() const;
  void setText(const std::string& plain);
  void appendText(const std::string& plain);
  // The markup subset: <font color size face>, <br>, <b>; reads back in a stable form.
  std::string htmlText() const;
  void setHtmlText(const std::string& html);

  TextFormat defaultTextFormat;
  void setTextFormat(const TextFormat& f);  // applies to the whole text and becomes the default

  bool multiline = false;
  bool wordWrap = false;
  AutoSize autoSize = AutoSize::None;
  bool selectable = false;
  TextFieldType type = TextFieldType::Dynamic;
  int maxChars = 0;
  bool border = false;
  uint32_t borderColor = 0;
  bool background = false;
  uint32_t backgroundColor = 0xffffff;
  bool embedFonts = true;
  std::string restrict;  // allowed input characters, empty: all

  double fieldWidth() const { return boxW_; }
  double fieldHeight() const { return boxH_; }
  void setWidth(double w) override;
  void setHeight(double h) override;

  double textWidth() const;
  double textHeight() const;
  int numLines() const;

  bool isInteractive() const override { return true; }
  Rect contentBounds() const override;
  bool hitContent(double lx, double ly) const override;
  void drawContent(RenderContext& ctx) override;

  struct Impl;

 private:
  void relayout() const;
  void applyAutoSize();
  std::unique_ptr<Impl> impl_;
  double boxW_ = 100, boxH_ = 100;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace rt
