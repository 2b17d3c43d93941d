#pragma once

// One value of the save store's `data` map: undefined, null, a boolean, a number, a text, an array
// of values (holes are undefined), or one of ten typed vectors. Values are plain C++ values: a copy
// is independent of its source at every level.
//
// After a restart a number stored as a plain value comes back as its text ("5"); readers convert
// with toNumber(), toInt() or toText(), which follow the game runtime's conversions.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class SaveValue;

using SaveArray = std::vector<SaveValue>;
using VecInt = std::vector<int32_t>;
using VecUint = std::vector<uint32_t>;
using VecNumber = std::vector<double>;
using VecBool = std::vector<bool>;
using VecText = std::vector<std::optional<std::string>>;  // nullopt is null
using VecVecInt = std::vector<VecInt>;
using VecVecUint = std::vector<VecUint>;
using VecVecNumber = std::vector<VecNumber>;
using VecVecBool = std::vector<VecBool>;
using VecVecText = std::vector<VecText>;

class SaveValue {
 public:
  // In the order of the alternatives below.
  enum class Kind : uint8_t {
    Undefined, Null, Boolean, Number, Text, Array,
    VecInt, VecUint, VecNumber, VecBool, VecText,
    VecVecInt, VecVecUint, VecVecNumber, VecVecBool, VecVecText,
  };

  SaveValue() = default;  // undefined
  SaveValue(std::nullptr_t) : v_(std::nullptr_t{}) {}
  SaveValue(bool b) : v_(b) {}
  SaveValue(double n) : v_(n) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  SaveValue(T n) : v_(static_cast<double>(n)) {}
  SaveValue(const char* s) : v_(std::string(s)) {}
  SaveValue(std::string s) : v_(std::move(s)) {}
  SaveValue(std::string_view s) : v_(std::string(s)) {}
  SaveValue(SaveArray a) : v_(std::move(a)) {}
  SaveValue(VecInt v) : v_(std::move(v)) {}
  SaveValue(VecUint v) : v_(std::move(v)) {}
  SaveValue(VecNumber v) : v_(std::move(v)) {}
  SaveValue(VecBool v) : v_(std::move(v)) {}
  SaveValue(VecText v) : v_(std::move(v)) {}
  SaveValue(VecVecInt v) : v_(std::move(v)) {}
  SaveValue(VecVecUint v) : v_(std::move(v)) {}
  SaveValue(VecVecNumber v) : v_(std::move(v)) {}
  SaveValue(VecVecBool v) : v_(std::move(v)) {}
  SaveValue(VecVecText v) : v_(std::move(v)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isUndefined() const { return kind() == Kind::Undefined; }
  bool isNull() const { return kind() == Kind::Null; }
  bool isNullish() const { return isUndefined() || isNull(); }
  bool isBoolean() const { return kind() == Kind::Boolean; }
  bool isNumber() const { return kind() == Kind::Number; }
  bool isText() const { return kind() == Kind::Text; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isVector() const { return kind() >= Kind::VecInt; }
  bool isVectorOfVectors() const { return kind() >= Kind::VecVecInt; }
  bool isPlain() const { return kind() <= Kind::Text; }

  // The alternative of type T (bool, double, std::string, SaveArray, VecInt, ...), or nullptr.
  template <class T>
  T* as() { return std::get_if<T>(&v_); }
  template <class T>
  const T* as() const { return std::get_if<T>(&v_); }

  // The runtime's conversions: Number(x), int(x), String(x), Boolean(x).
  double toNumber() const;
  int32_t toInt() const;
  std::string toText() const;
  bool toBool() const;

  // Same kind and same content at every level; numbers by value (NaN equals nothing).
  friend bool operator==(const SaveValue& a, const SaveValue& b);

 private:
  std::variant<std::monostate, std::nullptr_t, bool, double, std::string, SaveArray,
               VecInt, VecUint, VecNumber, VecBool, VecText,
               VecVecInt, VecVecUint, VecVecNumber, VecVecBool, VecVecText>
      v_;
};

// The runtime's number-to-text form: "5", "2.5", "1e+21", "NaN", "Infinity".
std::string numberToText(double n);
// The runtime's text-to-number reading: blanks around are ignored, the empty text is 0, decimal,
// exponent and "0x" hex forms and "Infinity" are read; anything else is NaN.
double textToNumber(std::string_view text);
// Cuts toward zero and wraps to 32 bits; NaN and infinities give 0.
int32_t toInt32(double n);
uint32_t toUint32(double n);
