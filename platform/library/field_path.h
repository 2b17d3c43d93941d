#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// A field's place in a symbol, "a.b[2].c", spelled out only when a fault names it. Each step lives
// on the stack of the walk that reaches it (and a key's text in the JSON tree or a literal).
class FieldPath {
 public:
  FieldPath() = default;
  FieldPath(const FieldPath& parent, std::string_view key) : parent_(&parent), key_(key) {}
  FieldPath(const FieldPath& parent, size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

  std::string str() const {
    if (!parent_) return {};
    std::string s = parent_->str();
    if (isIndex_) return s + "[" + std::to_string(index_) + "]";
    return s.empty() ? std::string(key_) : s + "." + std::string(key_);
  }

 private:
  const FieldPath* parent_ = nullptr;
  std::string_view key_;
  size_t index_ = 0;
  bool isIndex_ = false;
};

}  // namespace rt
