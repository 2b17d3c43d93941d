/*
 * Converts, joins and compares save values by the game runtime's rules. The conversions build on
 * each other: an array or vector becomes a number by first being joined into text, which
 * textToNumber then reads, and toInt wraps the resulting number to 32 bits. Numbers inside text
 * are written by numberToText, which takes the shortest digits and places the decimal point
 * itself. In toNumber and toBool a kind without its own case takes the default branch, which is
 * meant for arrays and vectors.
 */
#include "save/SaveValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Blanks the runtime trims around a number: ASCII white space, no-break space, ideographic space
// and the byte-order mark.
size_t blankLength(std::string_view s, size_t at) {
  // `at` must lie inside s, since this read is unchecked. The compare calls below clamp at the end
  // of s, so a cut-off multi-byte blank just fails to match.
  unsigned char c = static_cast<unsigned char>(s[at]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (s.compare(at, 2, "\xC2\xA0") == 0) return 2;
  if (s.compare(at, 3, "\xE3\x80\x80") == 0 || s.compare(at, 3, "\xEF\xBB\xBF") == 0) return 3;
  return 0;
}

// Finds a blank that ends exactly at `end` by trying each possible length: the blank starting n
// bytes earlier must itself be n bytes long.
size_t blankLengthBefore(std::string_view s, size_t end) {
  for (size_t n : {size_t{1}, size_t{2}, size_t{3}}) {
    if (end >= n && blankLength(s, end - n) == n) return n;
  }
  return 0;
}

std::string_view trimBlanks(std::string_view s) {
  size_t b = 0;
  while (b < s.size()) {
    size_t n = blankLength(s, b);
    if (n == 0) break;
    b += n;
  }
  size_t e = s.size();
  while (e > b) {
    size_t n = blankLengthBefore(s, e);
    if (n == 0) break;
    e -= n;
  }
  return s.substr(b, e - b);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The recursion flattens nested vectors, so {{1, 2}, {3}} gives "1,2,3". A null text is written as
// "null" here, whereas toText leaves a null element of a SaveArray empty.
template <class Vec>
std::string joinVector(const Vec& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ',';
    using E = typename Vec::value_type;
    if constexpr (std::is_same_v<E, bool>) {
      out += v[i] ? "true" : "false";
    } else if constexpr (std::is_same_v<E, std::optional<std::string>>) {
      out += v[i] ? *v[i] : "null";
    } else if constexpr (std::is_arithmetic_v<E>) {
      out += numberToText(static_cast<double>(v[i]));
    } else {
      out += joinVector(v[i]);
    }
  }
  return out;
}

// Numbers compare by value, so a vector holding NaN differs even from its own copy.
template <class Vec>
bool sameVector(const Vec& a, const Vec& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    using E = typename Vec::value_type;
    if constexpr (std::is_arithmetic_v<E> || std::is_same_v<E, std::optional<std::string>>) {
      if (!(a[i] == b[i])) return false;
    } else {
      if (!sameVector(a[i], b[i])) return false;
    }
  }
  return true;
}

}  // namespace

std::string numberToText(double n) {
  if (std::isnan(n)) return "NaN";
  // Covers -0 too, which compares equal to 0 and so loses its sign.
  if (n == 0) return "0";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
  if (n < 0) return "-" + numberToText(-n);
  // Shortest digits that read back as n, then laid out as the runtime lays them out.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exp10 = std::atoi(std::string(sci.substr(e + 1)).c_str());
  int k = static_cast<int>(digits.size());
  // For 1500 the digits are "15" and exp10 is 3, so point is 4 and two zeros are added. For 2.5
  // point is 1 and the digits are split. For 0.00001 point is -4, giving four zeros after "0.".
  // For 1e-7 point is -6, which passes all three plain layouts and ends as "1e-7".
  int point = exp10 + 1;  // the decimal point sits after this many digits
  if (k <= point && point <= 21) return digits + std::string(static_cast<size_t>(point - k), '0');
  if (0 < point && point <= 21) return digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  if (-6 < point && point <= 0) return "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  std::string out = digits.substr(0, 1);
  if (k > 1) out += "." + digits.substr(1);
  out += (point - 1 >= 0) ? "e+" : "e-";
  out += std::to_string(std::abs(point - 1));
  return out;
}

double textToNumber(std::string_view text) {
  std::string_view s = trimBlanks(text);
  if (s.empty()) return 0;
  // Hex is read only without a sign and with something after the prefix: "0x1F" gives 31, while
  // "0x" and "-0x10" go on to the decimal scan and end as NaN.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    double v = 0;
    for (char c : s.substr(2)) {
      int d;
      if (isDigit(c)) d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return kNaN;
      v = v * 16 + d;
    }
    return v;
  }
  bool neg = false;
  std::string_view body = s;
  if (body[0] == '+' || body[0] == '-') {
    // from_chars accepts a minus but no plus, so the sign is cut off here and applied to the
    // result at the end.
    neg = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body == "Infinity") return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  // [digits][.digits][(e|E)[+-]digits], with at least one digit in the mantissa.
  size_t i = 0, mant = 0;
  while (i < body.size() && isDigit(body[i])) ++i, ++mant;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && isDigit(body[i])) ++i, ++mant;
  }
  // The form is checked by hand because from_chars alone would also take "inf" and "nan", and
  // would stop without an error at trailing characters.
  if (mant == 0) return kNaN;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < body.size() && isDigit(body[i])) ++i, ++expDigits;
    if (expDigits == 0) return kNaN;
  }
  if (i != body.size()) return kNaN;
  double v = 0;
  auto res = std::from_chars(body.data(), body.data() + body.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large reads as infinity, too small as zero, as the runtime reads them.
    bool tiny = body.find_first_of("eE") != std::string_view::npos &&
                body[body.find_first_of("eE") + 1] == '-';
    v = tiny ? 0 : std::numeric_limits<double>::infinity();
  } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
    return kNaN;
  }
  return neg ? -v : v;
}

int32_t toInt32(double n) { return static_cast<int32_t>(toUint32(n)); }

uint32_t toUint32(double n) {
  if (!std::isfinite(n)) return 0;
  double t = std::trunc(n);
  // Reducing first keeps the cast in range; casting a double outside the target type is undefined.
  // fmod keeps the sign of t, so a negative remainder is moved up by 2^32: -1 becomes 4294967295,
  // which toInt32 turns back into -1.
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<uint32_t>(m);
}

double SaveValue::toNumber() const {
  switch (kind()) {
    case Kind::Undefined:
      return kNaN;
    case Kind::Null:
      return 0;
    case Kind::Boolean:
      return *as<bool>() ? 1 : 0;
    case Kind::Number:
      return *as<double>();
    case Kind::Text:
      return textToNumber(*as<std::string>());
    // Arrays and vectors are read through their text: an array holding 5 gives 5, an empty one
    // gives 0, and {1, 2} becomes "1,2" and so NaN.
    default:
      return textToNumber(toText());
  }
}

int32_t SaveValue::toInt() const { return toInt32(toNumber()); }

std::string SaveValue::toText() const {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) return "undefined";
        else if constexpr (std::is_same_v<T, std::nullptr_t>) return "null";
        else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
        else if constexpr (std::is_same_v<T, double>) return numberToText(v);
        else if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, SaveArray>) {
          std::string out;
          for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            // An undefined or null element keeps its place but adds no text: {1, null, 3} gives
            // "1,,3".
            if (!v[i].isNullish()) out += v[i].toText();
          }
          return out;
        } else {
          return joinVector(v);
        }
      },
      v_);
}

bool SaveValue::toBool() const {
  switch (kind()) {
    case Kind::Undefined:
    case Kind::Null:
      return false;
    case Kind::Boolean:
      return *as<bool>();
    case Kind::Number: {
      double n = *as<double>();
      return n != 0 && !std::isnan(n);
    }
    case Kind::Text:
      // Only the length counts, so the texts "0" and "false" are true.
      return !as<std::string>()->empty();
    default:
      // Arrays and vectors are true even when empty.
      return true;
  }
}

bool operator==(const SaveValue& a, const SaveValue& b) {
  if (a.kind() != b.kind()) return false;
  return std::visit(
      [&b](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        // The pointer is not null: the kinds matched above, and a kind is the variant's index, so
        // b holds the same alternative as a.
        const T& y = *b.as<T>();
        if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, std::nullptr_t>) return true;
        else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, std::string>) return x == y;
        else if constexpr (std::is_same_v<T, SaveArray>) {
          if (x.size() != y.size()) return false;
          // Numbers, the common element, are compared here; the rest through the full comparison.
          const SaveValue* q = y.data();
          for (const SaveValue& p : x) {
            const SaveValue::Kind k = p.kind();
            if (k != q->kind()) return false;
            if (k == SaveValue::Kind::Number) {
              if (!(*p.as<double>() == *q->as<double>())) return false;
            } else if (!(p == *q)) {
              return false;
            }
            ++q;
          }
          return true;
        } else {
          return sameVector(x, y);
        }
      },
      a.v_);
}
