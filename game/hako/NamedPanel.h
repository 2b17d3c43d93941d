#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// A text as a template argument.
template <std::size_t N>
struct PanelText {
  char text[N];
  constexpr PanelText(const char (&s)[N]) { std::copy_n(s, N, text); }
  constexpr operator std::string_view() const { return {text, N - 1}; }
};

// One class of a panel family: a type of its own, made on a library symbol (by default the one of
// its own name), the prefix of its pictures' names and the family's further settings `Args`, which
// follow the symbol into the family's constructor. The family's source registers it as
// "src.stage.hako." + its name, the class link of its art.
template <PanelText Name, class Family, PanelText Prefix, auto... Args>
class NamedPanel : public Family {
 public:
  static constexpr std::string_view NAME = Name;

  explicit NamedPanel(std::string_view symbol = NAME) : Family(symbol, Prefix, Args...) {}
};
