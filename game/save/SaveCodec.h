#pragma once

// The save table's value texts and type codes, and the flush's change test.
//
// Codes: "P" plain value; "A" array of plain values; "AA" array holding arrays or vectors;
// "VI", "VUI", "VN", "VB", "VS" typed vectors (int32, uint32, real, boolean, text);
// "VVI" ... "VVS" vectors of those vectors. Containers are stored as lines ending in LF; the
// cells of a row ("AA", "VV*") each end in a tab. Nothing is escaped.

#include <optional>
#include <string>
#include <string_view>

#include "platform/db/sqlite.h"
#include "save/SaveValue.h"

struct EncodedValue {
  std::string type;     // the type code
  rt::db::Value value;  // the text of a container; a plain value as it is bound
};

// Encodes a non-null value for the `value` and `type` columns. Writing an array also mends the
// live value as stored: never-set slots, NaN and the text "undefined" become the empty text, and
// NaN in a vector of reals becomes 0.
EncodedValue encodeValue(SaveValue& live);

// The type code a value is stored under ("P" for plain values).
std::string typeCodeOf(const SaveValue& value);

// Reads a row back. A NULL plain value is null; a NULL container value is an empty container of
// its kind; a code outside the table is read as a plain value.
SaveValue decodeValue(std::string_view type, const std::optional<std::string>& text);
bool isKnownTypeCode(std::string_view type);

// The flush's change test between the last-written view and the live value. Containers differ
// unless their kind and whole contents are equal; plain values differ unless loosely equal (a text
// and a number compare as numbers, a boolean as 1 or 0, NaN equals nothing).
bool isChanged(const SaveValue& last, const SaveValue& live);
