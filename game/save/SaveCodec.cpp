/*
 * Turns live save values into the text and type code of a table row, and turns rows back into
 * values. encodeValue() picks the code from the value's kind and contents, then runs the matching
 * line or cell writer; decodeValue() uses the code to choose the reader that undoes it. Writers
 * end each element with a separator and readers drop whatever follows the last one, so both sides
 * must change together. isChanged() compares two values in a way that tolerates plain numbers
 * coming back as text.
 */
#include "save/SaveCodec.h"

#include <cmath>
#include <vector>

namespace {

using Kind = SaveValue::Kind;

// ---- writing ----

// An element of "A" or a cell of "AA": the never-set, NaN and "undefined" slots are written, and
// left in the live array, as the empty text.
std::string cellText(SaveValue& cell) {
  // Takes the cell by reference because the replacement goes into the live array as well as into
  // the returned text, so memory then matches what a reload would give.
  switch (cell.kind()) {
    case Kind::Undefined:
      cell = "";
      return "";
    case Kind::Null:
      return "null";
    case Kind::Boolean:
      return *cell.as<bool>() ? "true" : "false";
    case Kind::Number:
      if (std::isnan(*cell.as<double>())) {
        cell = "";
        return "";
      }
      return numberToText(*cell.as<double>());
    case Kind::Text:
      if (*cell.as<std::string>() == "undefined") {
        cell = "";
        return "";
      }
      return *cell.as<std::string>();
    default:  // an array or vector one level deeper than the cells
      return cell.toText();
  }
}

std::string elementText(int32_t& e) { return std::to_string(e); }
std::string elementText(uint32_t& e) { return std::to_string(e); }
std::string elementText(double& e) {
  // The live element is changed too, so the vector in memory equals the stored "0" afterwards.
  if (std::isnan(e)) e = 0;
  return numberToText(e);
}
std::string elementText(std::vector<bool>::reference e) { return e ? "true" : "false"; }
std::string elementText(std::optional<std::string>& e) {
  // An empty optional is stored as the word "null", which readElement() turns back into an empty
  // optional.
  if (!e) return "null";
  if (*e == "undefined") e = std::string();
  return *e;
}

template <class Vec>
std::string vectorLines(Vec& v) {  // "A" form: one element per line
  std::string out;
  // `auto&&` is needed for VecBool: iterating vector<bool> yields temporary proxy objects, which a
  // plain `auto&` cannot bind to. The same holds in vectorCells().
  for (auto&& e : v) {
    out += elementText(e);
    out += '\n';
  }
  return out;
}

template <class Vec>
std::string vectorCells(Vec& v) {  // one row of "AA" form: each cell followed by a tab
  std::string out;
  for (auto&& e : v) {
    out += elementText(e);
    out += '\t';
  }
  return out;
}

template <class VecVec>
std::string vectorRows(VecVec& vv) {
  // Two separators mark the two levels: {{1,2},{3}} becomes "1\t2\t\n3\t\n". An empty inner vector
  // still leaves its line feed, so the row count survives.
  std::string out;
  for (auto& row : vv) {
    out += vectorCells(row);
    out += '\n';
  }
  return out;
}

// A vector of vectors as a row: each inner vector is one cell, its elements joined by commas.
template <class VecVec>
std::string innerVectorCells(const VecVec& vv) {
  std::string out;
  for (const auto& inner : vv) {
    out += SaveValue(inner).toText();
    out += '\t';
  }
  return out;
}

// Cells of a vector found as an element of an "AA" array.
std::string anyVectorCells(SaveValue& v) {
  switch (v.kind()) {
    case Kind::VecInt: return vectorCells(*v.as<VecInt>());
    case Kind::VecUint: return vectorCells(*v.as<VecUint>());
    case Kind::VecNumber: return vectorCells(*v.as<VecNumber>());
    case Kind::VecBool: return vectorCells(*v.as<VecBool>());
    case Kind::VecText: return vectorCells(*v.as<VecText>());
    case Kind::VecVecInt: return innerVectorCells(*v.as<VecVecInt>());
    case Kind::VecVecUint: return innerVectorCells(*v.as<VecVecUint>());
    case Kind::VecVecNumber: return innerVectorCells(*v.as<VecVecNumber>());
    case Kind::VecVecBool: return innerVectorCells(*v.as<VecVecBool>());
    // The caller has already checked isVector(), so the one kind left here is VecVecText.
    default: return innerVectorCells(*v.as<VecVecText>());
  }
}

// One nested container is enough to make the whole array "AA"; an empty array holds none and is
// stored as "A".
bool holdsContainer(const SaveArray& a) {
  for (const auto& e : a) {
    if (e.isArray() || e.isVector()) return true;
  }
  return false;
}

std::string arrayTOcsv(SaveArray& a) {
  std::string out;
  for (auto& e : a) {
    out += cellText(e);
    out += '\n';
  }
  return out;
}

std::string arrayTOcsv2(SaveArray& a) {
  std::string out;
  for (auto& e : a) {
    // Nested arrays and vectors spread over tab-ended cells on one line, so [[1,2],[3]] is written
    // as "1\t2\t\n3\t\n".
    if (e.isArray()) {
      for (auto& cell : *e.as<SaveArray>()) {
        out += cellText(cell);
        out += '\t';
      }
    } else if (e.isVector()) {
      out += anyVectorCells(e);
    } else {
      out += cellText(e);
    }
    out += '\n';
  }
  return out;
}

rt::db::Value plainValue(const SaveValue& v) {
  switch (v.kind()) {
    case Kind::Boolean:
      return std::string(*v.as<bool>() ? "true" : "false");
    // The 9.2e18 limit lies below 2^63 (about 9.22e18), so the cast to int64_t cannot overflow.
    // Fractions, infinities, NaN and larger magnitudes are bound as doubles.
    case Kind::Number: {
      double n = *v.as<double>();
      // A whole number goes in as an integer, so the text column holds "5", not "5.0".
      if (std::isfinite(n) && n == std::trunc(n) && std::fabs(n) < 9.2e18) return static_cast<int64_t>(n);
      return n;
    }
    case Kind::Text:
      return *v.as<std::string>();
    default:
      return {};
  }
}

// ---- reading ----

// Splits at `sep` and drops the piece after the last separator.
std::vector<std::string_view> pieces(std::string_view s, char sep) {
  // "a\nb\n" gives "a" and "b", and "\n" gives one empty piece, so a list holding one empty text
  // differs from an empty list. The pieces are views into `s`, which must outlive them.
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// The returned views point into `text` or, once a CR has been removed, into `scratch`. The caller
// therefore owns `scratch` and must keep it alive until the pieces have been read.
std::vector<std::string_view> lines(std::string_view text, std::string& scratch) {
  size_t crlf = text.find("\r\n");
  if (crlf != std::string_view::npos) {
    scratch.assign(text);
    scratch.erase(crlf, 1);
    text = scratch;
  }
  return pieces(text, '\n');
}

// Numbers are not recognised here: a stored 5 comes back as the text "5", and looseEqual() makes
// up for that in the change test.
SaveValue plainPiece(std::string_view p) {
  if (p == "true") return true;
  if (p == "false") return false;
  return std::string(p);
}

// Text is parsed as a real number first and then converted to the element's integer type.
void readElement(std::string_view p, int32_t& out) { out = toInt32(textToNumber(p)); }
void readElement(std::string_view p, uint32_t& out) { out = toUint32(textToNumber(p)); }
void readElement(std::string_view p, double& out) { out = textToNumber(p); }
bool readBool(std::string_view p) {
  // Everything outside these four texts counts as true, "0" included.
  return !(p == "false" || p == "null" || p == "undefined" || p.empty());
}
void readElement(std::string_view p, std::optional<std::string>& out) {
  if (p == "null" || p == "undefined") out.reset();
  else out = std::string(p);
}

template <class Vec>
Vec readVector(const std::vector<std::string_view>& ps) {
  Vec v;
  v.reserve(ps.size());
  for (auto p : ps) {
    // vector<bool> elements go through readBool(), as readElement() has no overload for bool.
    if constexpr (std::is_same_v<Vec, VecBool>) {
      v.push_back(readBool(p));
    } else {
      typename Vec::value_type e{};
      readElement(p, e);
      v.push_back(std::move(e));
    }
  }
  return v;
}

template <class Vec>
std::vector<Vec> readRows(const std::vector<std::string_view>& ls) {
  std::vector<Vec> rows;
  rows.reserve(ls.size());
  for (auto l : ls) rows.push_back(readVector<Vec>(pieces(l, '\t')));
  return rows;
}

// Expects a known container code; decodeValue() has filtered out "P" and unknown codes, so the
// last return stands for "VVS".
SaveValue emptyOf(std::string_view type) {
  if (type == "A" || type == "AA") return SaveArray{};
  if (type == "VI") return VecInt{};
  if (type == "VUI") return VecUint{};
  if (type == "VN") return VecNumber{};
  if (type == "VB") return VecBool{};
  if (type == "VS") return VecText{};
  if (type == "VVI") return VecVecInt{};
  if (type == "VVUI") return VecVecUint{};
  if (type == "VVN") return VecVecNumber{};
  if (type == "VVB") return VecVecBool{};
  return VecVecText{};
}

SaveValue csvToArray(std::string_view text, bool rows) {
  // Declared before the loop so that the line views stay valid throughout; plainPiece() copies
  // each piece, so the result does not depend on this buffer.
  std::string scratch;
  SaveArray a;
  for (auto l : lines(text, scratch)) {
    if (!rows) {
      a.push_back(plainPiece(l));
      continue;
    }
    SaveArray inner;
    for (auto cell : pieces(l, '\t')) inner.push_back(plainPiece(cell));
    a.push_back(std::move(inner));
  }
  return a;
}

SaveValue csvToVector(std::string_view text, std::string_view type) {
  std::string scratch;
  auto ls = lines(text, scratch);
  // Single vectors read one element per line, while the "VV" codes pass each line on to be split
  // at its tabs.
  if (type == "VI") return readVector<VecInt>(ls);
  if (type == "VUI") return readVector<VecUint>(ls);
  if (type == "VN") return readVector<VecNumber>(ls);
  if (type == "VB") return readVector<VecBool>(ls);
  if (type == "VS") return readVector<VecText>(ls);
  if (type == "VVI") return readRows<VecInt>(ls);
  if (type == "VVUI") return readRows<VecUint>(ls);
  if (type == "VVN") return readRows<VecNumber>(ls);
  if (type == "VVB") return readRows<VecBool>(ls);
  return readRows<VecText>(ls);
}

// Both sides must be plain and not null: whatever is neither boolean nor number is dereferenced as
// text. Two texts are compared letter by letter, so "5" and "5.0" differ, but the text "5" equals
// the number 5 and true equals 1.
bool looseEqual(const SaveValue& a, const SaveValue& b) {
  auto asNumber = [](const SaveValue& v) {
    if (v.isBoolean()) return *v.as<bool>() ? 1.0 : 0.0;
    if (v.isNumber()) return *v.as<double>();
    return textToNumber(*v.as<std::string>());
  };
  if (a.isText() && b.isText()) return *a.as<std::string>() == *b.as<std::string>();
  if (a.isBoolean() && b.isBoolean()) return *a.as<bool>() == *b.as<bool>();
  return asNumber(a) == asNumber(b);  // NaN equals nothing
}

}  // namespace

std::string typeCodeOf(const SaveValue& value) {
  switch (value.kind()) {
    // The code follows the contents and not just the kind: [1,2] is "A" and [1,[2]] is "AA", so
    // one key can change its code between writes.
    case Kind::Array: return holdsContainer(*value.as<SaveArray>()) ? "AA" : "A";
    case Kind::VecInt: return "VI";
    case Kind::VecUint: return "VUI";
    case Kind::VecNumber: return "VN";
    case Kind::VecBool: return "VB";
    case Kind::VecText: return "VS";
    case Kind::VecVecInt: return "VVI";
    case Kind::VecVecUint: return "VVUI";
    case Kind::VecVecNumber: return "VVN";
    case Kind::VecVecBool: return "VVB";
    case Kind::VecVecText: return "VVS";
    default: return "P";
  }
}

EncodedValue encodeValue(SaveValue& live) {
  EncodedValue out;
  // The code is chosen before the writers mend the live value. Mending swaps plain cells for the
  // empty text and adds or removes no container, so the code still fits afterwards.
  out.type = typeCodeOf(live);
  switch (live.kind()) {
    case Kind::Array: {
      auto& a = *live.as<SaveArray>();
      out.value = out.type == "AA" ? arrayTOcsv2(a) : arrayTOcsv(a);
      break;
    }
    case Kind::VecInt: out.value = vectorLines(*live.as<VecInt>()); break;
    case Kind::VecUint: out.value = vectorLines(*live.as<VecUint>()); break;
    case Kind::VecNumber: out.value = vectorLines(*live.as<VecNumber>()); break;
    case Kind::VecBool: out.value = vectorLines(*live.as<VecBool>()); break;
    case Kind::VecText: out.value = vectorLines(*live.as<VecText>()); break;
    case Kind::VecVecInt: out.value = vectorRows(*live.as<VecVecInt>()); break;
    case Kind::VecVecUint: out.value = vectorRows(*live.as<VecVecUint>()); break;
    case Kind::VecVecNumber: out.value = vectorRows(*live.as<VecVecNumber>()); break;
    case Kind::VecVecBool: out.value = vectorRows(*live.as<VecVecBool>()); break;
    case Kind::VecVecText: out.value = vectorRows(*live.as<VecVecText>()); break;
    default: out.value = plainValue(live); break;
  }
  return out;
}

bool isKnownTypeCode(std::string_view type) {
  for (const char* c : {"P", "A", "AA", "VI", "VUI", "VN", "VB", "VS", "VVI", "VVUI", "VVN", "VVB", "VVS"}) {
    if (type == c) return true;
  }
  return false;
}

SaveValue decodeValue(std::string_view type, const std::optional<std::string>& text) {
  // An unknown code takes the plain path, so the row's text is kept as it is rather than split by
  // a guessed layout.
  if (type == "P" || !isKnownTypeCode(type)) {
    if (!text) return nullptr;
    return plainPiece(*text);
  }
  // A NULL text must be caught before the readers below dereference it; the kind of the container
  // is kept even though it has no elements.
  if (!text || text->empty()) return emptyOf(type);
  if (type == "A" || type == "AA") return csvToArray(*text, type == "AA");
  return csvToVector(*text, type);
}

bool isChanged(const SaveValue& last, const SaveValue& live) {
  // Null and undefined count as the same value. This test has to come first, since looseEqual()
  // cannot take either of them.
  if (last.isNullish() || live.isNullish()) return !(last.isNullish() && live.isNullish());
  bool lastPlain = last.isPlain(), livePlain = live.isPlain();
  // A switch between a plain value and a container is a change even when their texts would look
  // alike.
  if (lastPlain != livePlain) return true;
  if (!lastPlain) return !(last == live);
  return !looseEqual(last, live);
}
