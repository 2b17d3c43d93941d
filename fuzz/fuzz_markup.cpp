// The text markup parser and the layout of a text field. The first byte picks the field's
// settings (multiline, word wrap, auto size, width); the rest is the markup, set on a field, laid
// out, read back and set again (the read-back form is the second FONT form the parser meets).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/text/markup.h"
#include "platform/text/text_field.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::quietLog();
  fuzzsupport::warmFonts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const uint8_t flags = data[0];
  const std::string html(fuzzsupport::asText(data + 1, size - 1));

  rt::CharFormat base;
  rt::ParsedMarkup parsed = rt::parseMarkup(html, base);
  (void)rt::writeMarkup(parsed.runs, parsed.align.value_or(rt::TextAlign::Left), base);
  (void)rt::escapeHtml(html);

  rt::TextField field;
  field.multiline = flags & 1;
  field.wordWrap = flags & 2;
  field.setAutoSize(static_cast<rt::AutoSize>((flags >> 2) & 3));
  field.setWidth(40 + (flags >> 4) * 40);
  field.setHtmlText(html);
  (void)field.textWidth();
  (void)field.textHeight();
  const int lines = field.numLines();
  for (int i = 0; i < lines && i < 64; ++i) (void)field.getLineText(i);
  (void)field.text();
  (void)field.length();
  const std::string back = field.htmlText();
  field.setHtmlText(back);
  (void)field.numLines();
  return 0;
}
