#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class TextAlign { Left, Center, Right };

// The look of a run of characters.
struct CharFormat {
  std::string face;  // kept for read-back; every face draws with the bundled Gothic font
  double size = 28;
  uint32_t color = 0x2b2e36;
  bool bold = false;
  bool operator==(const CharFormat&) const = default;
};

// A stretch of text in one format. Line breaks are "\n" inside the text.
struct TextRun {
  std::string text;
  CharFormat format;
};

struct ParsedMarkup {
  std::vector<TextRun> runs;        // adjacent runs of equal format are merged
  std::optional<TextAlign> align;   // from the first <P ALIGN="...">
};

// The markup subset of text fields. Tag and attribute names are case-insensitive, values may be in
// double, single or no quotes:
//   <font color="#rrggbb" size="n|+n|-n" face="name"> ... </font>   (attributes optional, nested)
//   <b> ... </b>, <br> (also <br/>), <p align="left|center|right"> ... </p>
//   &lt; &gt; &amp; &quot; &apos; &nbsp; &#n; &#xh;
// Line ends in the markup ("\r\n", "\r", "\n") are line breaks. Anything else never fails: an
// unknown or broken tag, a closing tag without its opening one and an unknown entity stand as text;
// an attribute with a bad value is ignored; tags left open close at the end.
ParsedMarkup parseMarkup(std::string_view html, const CharFormat& base);

// The read-back form, stable under parseMarkup:
//   <P ALIGN="LEFT"><FONT FACE="f" SIZE="24" COLOR="#2B2E36"><B>text<BR>more</B></FONT>...</P>
// one FONT element per run with all its attributes (FACE left out when empty, SIZE as a plain number,
// COLOR in upper-case hex), B inside FONT for bold runs, <BR> for breaks, & < > escaped. An empty text
// is the P and one empty FONT element in `emptyFormat`.
std::string writeMarkup(const std::vector<TextRun>& runs, TextAlign align, const CharFormat& emptyFormat);

// Escapes text from data for use inside the markup: & < > " ' become entities.
std::string escapeHtml(std::string_view text);

// Replaces invalid UTF-8 with U+FFFD.
std::string validUtf8(std::string_view s);

// Appends text to runs in a format, merging with the last run when the format matches.
void appendRun(std::vector<TextRun>& runs, std::string_view text, const CharFormat& format);

}  // namespace rt
