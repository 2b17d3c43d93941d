/*
 * Turns a small markup subset into runs of formatted text and writes runs back as markup.
 * Parser::run walks the input once, asking tagAt or entityAt at a '<' or '&'; what they or
 * applyTag refuse is kept as text. Open tags sit on a stack of saved formats, so a closing tag
 * restores the look from before its opening one. Text reaches the runs through appendRun, which
 * merges neighbours of equal format. Writing needs no such state, since a run is written with its
 * full format.
 */
#include "platform/text/markup.h"

#include <glib.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rt {

namespace {

// ASCII only and independent of the locale, so the bytes of multi-byte UTF-8 characters pass
// through unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isAttrChar(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '_' || c == ':'; }

std::string toLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

void appendUtf8(std::string& out, uint32_t cp) {
  char buf[8];
  const int n = g_unichar_to_utf8(static_cast<gunichar>(cp), buf);
  // g_unichar_to_utf8 writes no terminator, so the count it returns sets the length.
  out.append(buf, static_cast<size_t>(n));
}

// An entity at s[i] == '&'. Returns its length and the decoded text, or 0 when it is none.
size_t entityAt(std::string_view s, size_t i, std::string& decoded) {
  const size_t semi = s.find(';', i + 1);
  // Allows one to nine characters between '&' and ';'. The longest code point in hex,
  // "&#x10ffff;", has eight. The limit keeps a lone '&' from pairing with a ';' far away.
  if (semi == std::string_view::npos || semi - i > 10 || semi == i + 1) return 0;
  const std::string_view body = s.substr(i + 1, semi - i - 1);
  if (body[0] == '#') {
    uint32_t cp = 0;
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
    // from_chars stops at the first character that is no digit, so the end is checked too:
    // "&#12a;" is refused, while "&#x12a;" is taken.
    if (ec != std::errc() || p != digits.data() + digits.size()) return 0;
    // Zero, values past the end of Unicode and surrogate halves are no characters for the text;
    // such an entity stands as written.
    if (cp == 0 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    decoded.clear();
    appendUtf8(decoded, cp);
    return semi - i + 1;
  }
  static const struct {
    const char* name;
    const char* text;
  } kNamed[] = {{"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xc2\xa0"}};
  const std::string name = toLower(body);
  for (const auto& e : kNamed) {
    if (name == e.name) {
      decoded = e.text;
      return semi - i + 1;
    }
  }
  return 0;
}

// Decodes in one pass and doesn't look at its own output again: "&amp;lt;" becomes "&lt;", not
// "<".
std::string decodeEntities(std::string_view s) {
  std::string out, ent;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (size_t n = entityAt(s, i, ent)) {
        out += ent;
        i += n - 1;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

struct Attr {
  std::string name;  // lower case
  std::string value;
};

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  std::vector<Attr> attrs;
  // Bytes from '<' through '>', which is how far run() moves on once the tag is applied.
  size_t length = 0;
};

// A tag at s[i] == '<'; false when the text there is not a well-formed tag.
bool tagAt(std::string_view s, size_t i, Tag& tag) {
  size_t j = i + 1;
  if (j < s.size() && s[j] == '/') {
    tag.closing = true;
    ++j;
  }
  const size_t nameStart = j;
  while (j < s.size() && isAlpha(s[j])) ++j;
  // A '<' without a letter after it, as in "a < 3", is no tag.
  if (j == nameStart) return false;
  tag.name = toLower(s.substr(nameStart, j - nameStart));
  for (bool first = true;; first = false) {
    const size_t before = j;
    while (j < s.size() && isSpace(s[j])) ++j;
    if (j >= s.size()) return false;
    if (s[j] == '>') {
      tag.length = j + 1 - i;
      return true;
    }
    // Nothing in Tag records the slash, so applyTag sees <br/> and <br> alike.
    if (s[j] == '/' && j + 1 < s.size() && s[j + 1] == '>') {
      tag.length = j + 2 - i;
      return true;
    }
    if ((first && j == before) || !isAlpha(s[j])) return false;  // a space parts the name from the attributes
    const size_t an = j;
    while (j < s.size() && isAttrChar(s[j])) ++j;
    // An attribute without '=' is kept with an empty value.
    Attr a{toLower(s.substr(an, j - an)), {}};
    // k looks ahead for '=' across spaces, while j stays at the end of the name until a value is
    // read. Without '=', the spaces are thus still there for the next round.
    size_t k = j;
    while (k < s.size() && isSpace(s[k])) ++k;
    if (k < s.size() && s[k] == '=') {
      ++k;
      while (k < s.size() && isSpace(s[k])) ++k;
      if (k >= s.size()) return false;
      if (s[k] == '"' || s[k] == '\'') {
        // The value runs to the same kind of quote that opened it, so it may hold '>' and the
        // other quote.
        const size_t close = s.find(s[k], k + 1);
        if (close == std::string_view::npos) return false;
        a.value = decodeEntities(s.substr(k + 1, close - k - 1));
        j = close + 1;
      } else {
        const size_t vs = k;
        while (k < s.size() && !isSpace(s[k]) && s[k] != '>' && s[k] != '<' && s[k] != '"' && s[k] != '\'') ++k;
        // An empty unquoted value or a '<' inside it breaks the whole tag, which then stands as
        // text.
        if (k == vs || (k < s.size() && s[k] == '<')) return false;
        a.value = decodeEntities(s.substr(vs, k - vs));
        j = k;
      }
    }
    tag.attrs.push_back(std::move(a));
  }
}

std::optional<uint32_t> parseColour(std::string_view v) {
  // Takes '#' and exactly six hex digits: "#2b2e36" gives 0x2b2e36, the short form "#fff" gives
  // nothing.
  if (v.size() != 7 || v[0] != '#') return std::nullopt;
  uint32_t c = 0;
  auto [p, ec] = std::from_chars(v.data() + 1, v.data() + 7, c, 16);
  if (ec != std::errc() || p != v.data() + 7) return std::nullopt;
  return c;
}

constexpr double kMaxSize = 1000;

// A sign makes the value relative to the current size: at 28, "+4" gives 32, "-4" gives 24 and "4"
// gives 4. A result outside 0 < size <= kMaxSize is refused and the caller keeps its size.
std::optional<double> parseSize(std::string_view v, double current) {
  if (v.empty()) return std::nullopt;
  int sign = 0;
  if (v[0] == '+' || v[0] == '-') {
    sign = v[0] == '+' ? 1 : -1;
    v.remove_prefix(1);
  }
  double n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // from_chars also reads "inf" and "nan", hence the finite check.
  if (ec != std::errc() || p != v.data() + v.size() || !std::isfinite(n)) return std::nullopt;
  const double size = sign ? current + sign * n : n;
  if (size <= 0 || size > kMaxSize) return std::nullopt;
  return size;
}

std::optional<TextAlign> parseAlign(std::string_view v) {
  const std::string a = toLower(v);
  if (a == "left") return TextAlign::Left;
  if (a == "center") return TextAlign::Center;
  if (a == "right") return TextAlign::Right;
  return std::nullopt;
}

enum class Kind { Font, Bold, Para };

// An open tag with the format that was in force before it.
struct Frame {
  Kind kind;
  CharFormat saved;
};

class Parser {
 public:
  // s_ is a view, so the markup has to outlive the parser; parseMarkup runs it within one
  // expression.
  Parser(std::string_view html, const CharFormat& base) : s_(html), fmt_(base) {}

  ParsedMarkup run() {
    std::string ent;
    Tag tag;
    for (size_t i = 0; i < s_.size();) {
      const char c = s_[i];
      if (c == '<') {
        // tagAt appends attributes and may give up halfway, so leftovers of the last tag have to
        // be cleared.
        tag = Tag{};
        if (tagAt(s_, i, tag) && applyTag(tag)) {
          i += tag.length;
          continue;
        }
      } else if (c == '&') {
        if (size_t n = entityAt(s_, i, ent)) {
          text(ent);
          i += n;
          continue;
        }
      } else if (c == '\r' || c == '\n') {
        lineBreak();
        i += (c == '\r' && i + 1 < s_.size() && s_[i + 1] == '\n') ? 2 : 1;
        continue;
      }
      // Plain text up to the next character with a meaning.
      size_t j = i + 1;
      while (j < s_.size() && s_[j] != '<' && s_[j] != '&' && s_[j] != '\r' && s_[j] != '\n') ++j;
      // The scan above began at i + 1, so a refused '<' or '&' is taken along as text and the loop
      // moves on.
      text(s_.substr(i, j - i));
      i = j;
    }
    return std::move(out_);
  }

 private:
  // A paragraph break is held back until more text comes. "<p>a</p><p>b</p>" sets the flag at </p>
  // and again at <p>, yet gives one break, "a\nb". A break still pending at the end is dropped.
  void flushParagraph() {
    if (pendingBreak_) {
      pendingBreak_ = false;
      appendRun(out_.runs, "\n", fmt_);
    }
  }
  void text(std::string_view t) {
    flushParagraph();
    appendRun(out_.runs, t, fmt_);
  }
  void lineBreak() { text("\n"); }
  // No text counts as a break, so a leading <p> adds no empty line. Reading the last character
  // relies on appendRun never storing an empty run.
  bool endsWithBreak() const { return out_.runs.empty() || out_.runs.back().text.back() == '\n'; }

  // Ends the nearest open tag of this kind along with those opened inside it: in
  // "<font><b>x</font>y" the y is no longer bold.
  bool close(Kind k) {
    for (size_t n = stack_.size(); n-- > 0;) {
      if (stack_[n].kind == k) {
        fmt_ = stack_[n].saved;
        stack_.resize(n);
        return true;
      }
    }
    return false;
  }

  // Applies a tag of the subset; false leaves it to stand as text.
  bool applyTag(const Tag& t) {
    if (t.name == "br") {
      if (t.closing) return false;
      lineBreak();
      return true;
    }
    if (t.name == "font") {
      if (t.closing) return close(Kind::Font);
      // Saved before the attributes act, and pushed even when none is valid, so that </font> finds
      // its partner.
      stack_.push_back({Kind::Font, fmt_});
      for (const Attr& a : t.attrs) {
        if (a.name == "color") {
          if (auto c = parseColour(a.value)) fmt_.color = *c;
        } else if (a.name == "size") {
          if (auto sz = parseSize(a.value, fmt_.size)) fmt_.size = *sz;
        } else if (a.name == "face") {
          fmt_.face = a.value;
        }
      }
      return true;
    }
    if (t.name == "b") {
      if (t.closing) return close(Kind::Bold);
      stack_.push_back({Kind::Bold, fmt_});
      fmt_.bold = true;
      return true;
    }
    if (t.name == "p") {
      if (t.closing) {
        if (!close(Kind::Para)) return false;
        pendingBreak_ = true;
        return true;
      }
      if (!endsWithBreak()) pendingBreak_ = true;
      stack_.push_back({Kind::Para, fmt_});
      // The whole text has one alignment. A bad value leaves it unset, so a later paragraph can
      // still give it.
      for (const Attr& a : t.attrs)
        if (a.name == "align" && !out_.align) out_.align = parseAlign(a.value);
      return true;
    }
    return false;
  }

  std::string_view s_;
  CharFormat fmt_;
  std::vector<Frame> stack_;
  bool pendingBreak_ = false;
  ParsedMarkup out_;
};

// Whole sizes are written without a fraction, 24 as "24"; others in the shortest form that reads
// back to the same double, 24.5 as "24.5".
std::string formatSize(double size) {
  if (size == std::floor(size) && std::fabs(size) < 1e9) return std::to_string(static_cast<long long>(size));
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, size);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string formatColour(uint32_t c) {
  char buf[8];
  // The mask keeps the number to six digits, so '#', digits and terminator fill the eight bytes
  // exactly.
  std::snprintf(buf, sizeof buf, "#%06X", c & 0xffffffu);
  return buf;
}

std::string escapeAttr(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

void openFont(std::string& out, const CharFormat& f) {
  out += "<FONT";
  if (!f.face.empty()) out += " FACE=\"" + escapeAttr(f.face) + "\"";
  out += " SIZE=\"" + formatSize(f.size) + "\" COLOR=\"" + formatColour(f.color) + "\">";
  if (f.bold) out += "<B>";
}

void closeFont(std::string& out, const CharFormat& f) {
  if (f.bold) out += "</B>";
  out += "</FONT>";
}

}  // namespace

void appendRun(std::vector<TextRun>& runs, std::string_view text, const CharFormat& format) {
  // Keeps empty runs out of the list; Parser::endsWithBreak and the run offsets of TextField build
  // on that.
  if (text.empty()) return;
  if (!runs.empty() && runs.back().format == format)
    runs.back().text.append(text);
  else
    runs.push_back({std::string(text), format});
}

ParsedMarkup parseMarkup(std::string_view html, const CharFormat& base) { return Parser(html, base).run(); }

std::string writeMarkup(const std::vector<TextRun>& runs, TextAlign align, const CharFormat& emptyFormat) {
  std::string out = "<P ALIGN=\"";
  out += align == TextAlign::Center ? "CENTER" : align == TextAlign::Right ? "RIGHT" : "LEFT";
  out += "\">";
  // Quotes need no escape here, as the text stands outside attribute values.
  auto body = [&out](const TextRun& r) {
    for (char c : r.text) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\n': out += "<BR>"; break;
        default: out += c;
      }
    }
  };
  if (runs.empty()) {
    openFont(out, emptyFormat);
    closeFont(out, emptyFormat);
  }
  for (const TextRun& r : runs) {
    openFont(out, r.format);
    body(r);
    closeFont(out, r.format);
  }
  out += "</P>";
  return out;
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string validUtf8(std::string_view s) {
  // With an explicit length a NUL byte counts as invalid too and is replaced, so callers can walk
  // the result as a C string.
  if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return std::string(s);
  gchar* fixed = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}

}  // namespace rt
