/*
 * Parses JSON text into an nlohmann tree in a single forward pass, giving up at the first thing it
 * does not accept. Reader moves one cursor through the text: value picks a method from the next
 * character, and object and array share members, which calls back into value for nested content.
 * Results are written straight into their final place in the tree. A false return passes up
 * through every level, and readJson turns it into an empty optional.
 */
#include "platform/library/json_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace rt {

using nlohmann::json;

namespace {

// Bytes a string holds as they stand: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
  // Bytes from 0x80 up stay false, which sends them to the UTF-8 check.
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 0x80; ++c) t[c] = c != '"' && c != '\\';
  return t;
}();

// A recursive reader over the text; every method returns false at the first thing it does not
// take, and the whole read is then given up.
class Reader {
 public:
  // Only pointers are kept, so the text must outlive the reader.
  Reader(std::string_view text, int maxDepth) : p_(text.data()), end_(text.data() + text.size()), depthLeft_(maxDepth) {}

  bool document(json& out) {
    if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) return false;  // a byte order mark
    skipSpace();
    if (!value(out)) return false;
    skipSpace();
    // Anything but whitespace after the value makes the read fail.
    return p_ == end_;
  }

 private:
  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(std::string_view word) {
    if (size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool value(json& out) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object(out);
      case '[': return array(out);
      case '"': {
        // The node becomes a string first, so the text is decoded directly into it.
        out = json::string_t();
        return string(out.get_ref<json::string_t&>());
      }
      case 't': out = true; return literal("true");
      case 'f': out = false; return literal("false");
      case 'n': out = nullptr; return literal("null");
      default: return number(out);
    }
  }

  // The fields of an object or the items of an array, from the opening bracket; `item` reads one.
  template <class Item>
  bool members(char close, Item item) {
    // Counts open brackets: with a limit of 2, [[1]] is read and [[[1]]] is refused. The count is
    // given back only at a closing bracket, as a failure ends the whole read.
    if (--depthLeft_ < 0) return false;
    ++p_;
    skipSpace();
    if (p_ != end_ && *p_ == close) {
      ++p_;
      ++depthLeft_;
      return true;
    }
    for (;;) {
      if (!item()) return false;
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        skipSpace();
        // Another item must follow a comma, so "[1,]" fails when the item reader meets the
        // bracket.
        continue;
      }
      if (*p_ != close) return false;
      ++p_;
      ++depthLeft_;
      return true;
    }
  }

  bool object(json& out) {
    out = json::object();
    json::object_t& fields = out.get_ref<json::object_t&>();
    return members('}', [&] {
      if (p_ == end_ || *p_ != '"') return false;
      // One buffer serves the keys of all objects. Each key is moved into the map before its value
      // is read, so nested objects can reuse the buffer, and clearing it is needed because string
      // appends.
      key_.clear();
      if (!string(key_)) return false;
      skipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skipSpace();
      // Keys mostly come in order: then the place is the end.
      json* slot;
      // Strictly greater than the last key means new and last, so no search is needed. A key equal
      // to the last fails this test and is caught as a duplicate below.
      if (fields.empty() || fields.rbegin()->first < key_) {
        slot = &fields.emplace_hint(fields.end(), std::move(key_), json())->second;
      } else {
        auto [it, fresh] = fields.try_emplace(std::move(key_));
        if (!fresh) return false;  // nlohmann keeps the last of duplicates; left to it
        slot = &it->second;
      }
      return value(*slot);
    });
  }

  bool array(json& out) {
    out = json::array();
    json::array_t& items = out.get_ref<json::array_t&>();
    return members(']', [&] {
      items.emplace_back();
      // The reference stays valid during the call, because nested values grow their own containers
      // and not this one.
      return value(items.back());
    });
  }

  // From the opening quote; appends the decoded text to `s`.
  bool string(std::string& s) {
    ++p_;
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
      // Plain bytes are appended a run at a time; only quotes, escapes, multi-byte sequences and
      // control characters are handled singly.
      s.append(run, p_);
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!escape(s)) return false;
      } else if (c >= 0x80) {
        if (!utf8(s)) return false;
      } else {
        return false;  // a control character
      }
    }
  }

  // One well-formed UTF-8 sequence (no overlong forms, no surrogates, at most U+10FFFF).
  bool utf8(std::string& s) {
    const auto b = [&](ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const auto in = [](unsigned char v, unsigned char lo, unsigned char hi) { return v >= lo && v <= hi; };
    const unsigned char c = b(0);
    const ptrdiff_t left = end_ - p_;
    int n;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (in(c, 0xC2, 0xDF)) n = 2;
    else if (in(c, 0xE0, 0xEF)) {
      n = 3;
      // After 0xE0, a second byte below 0xA0 would encode less than U+0800, an overlong form;
      // after 0xED, one above 0x9F would reach the surrogates.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (in(c, 0xF0, 0xF4)) {
      n = 4;
      // After 0xF0, a second byte below 0x90 would be overlong; after 0xF4, one above 0x8F would
      // pass U+10FFFF.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // The length test must come first, as it keeps the reads of later bytes inside the text.
    if (left < n || !in(b(1), lo, hi)) return false;
    for (int i = 2; i < n; ++i)
      if (!in(b(i), 0x80, 0xBF)) return false;
    s.append(p_, size_t(n));
    p_ += n;
    return true;
  }

  bool hex4(unsigned& v) {
    if (end_ - p_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      unsigned d;
      if (c >= '0' && c <= '9') d = unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
      else return false;
      v = v * 16 + d;
    }
    return true;
  }

  // From the backslash.
  bool escape(std::string& s) {
    if (end_ - p_ < 2) return false;
    const char c = p_[1];
    p_ += 2;
    switch (c) {
      case '"': s += '"'; return true;
      case '\\': s += '\\'; return true;
      case '/': s += '/'; return true;
      case 'b': s += '\b'; return true;
      case 'f': s += '\f'; return true;
      case 'n': s += '\n'; return true;
      case 'r': s += '\r'; return true;
      case 't': s += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned cp;
    if (!hex4(cp)) return false;
    // A low surrogate is valid only as the second half of a pair.
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      unsigned low;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    // Encodes the code point as one to four UTF-8 bytes: U+00E9 becomes C3 A9.
    if (cp < 0x80) {
      s += char(cp);
    } else if (cp < 0x800) {
      s += char(0xC0 | (cp >> 6));
      s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += char(0xE0 | (cp >> 12));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    } else {
      s += char(0xF0 | (cp >> 18));
      s += char(0x80 | ((cp >> 12) & 0x3F));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    }
    return true;
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, typed as nlohmann types it: a whole number is
  // unsigned, or signed when negative, and floating when it does not fit.
  bool number(json& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    // Characters that start no JSON value also arrive here from value, and this test refuses them.
    if (p_ == end_ || !digit(*p_)) return false;
    // A leading zero stands alone: in "012" the 1 is left over, and the caller refuses it.
    if (*p_ == '0') ++p_;
    else
      while (p_ != end_ && digit(*p_)) ++p_;
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (whole) {
      if (negative) {
        int64_t v;
        // A whole number too large for 64 bits fails here and falls through to the floating
        // conversion.
        if (auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
          out = json::number_integer_t(v);
          return true;
        }
      } else {
        uint64_t v;
        if (auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
          out = json::number_unsigned_t(v);
          return true;
        }
      }
    }
    double d;
    const auto r = std::from_chars(start, p_, d);
    // A number outside the range of a double, such as 1e400, fails the read instead of becoming
    // infinity.
    if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(d)) return false;
    out = json::number_float_t(d);
    return true;
  }

  const char* p_;
  const char* end_;
  int depthLeft_;
  std::string key_;
};

}  // namespace

std::optional<json> readJson(std::string_view text, int maxDepth) {
  json root;
  // A failed read may leave the root half filled; it is dropped here and never returned.
  if (!Reader(text, maxDepth).document(root)) return std::nullopt;
  return root;
}

}  // namespace rt
