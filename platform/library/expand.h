#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rt {

// The art's palette by name, as 0xrrggbb: paper, ink, pen, wood, wood-dark, teal, wine, olive,
// umber, navy, amber, highlight.
std::optional<uint32_t> paletteColour(std::string_view name);

// One fault of the expansion, reported by the loader with the file's name.
struct ExpandFault {
  std::string symbol, field, what;
};

// The reuse forms of a library file, turned into the plain forms before its symbols are parsed.
//
// Colour fields ("fill", "stroke", "color", "background") may name a palette colour.
//
// The file's "templates" object holds parameterised symbols, {"params": {name: default, ...},
// "symbol": body}. In the body, "$name" stands for a parameter's value (an array parameter written
// as an element of an array is spliced into it), "=expression" for arithmetic on number parameters
// (+ - * / and parentheses), and an array element carrying "$if": name is kept only when that
// parameter is true (a true, a non-zero number, a non-empty text or list).
// {"template": name, parameter: value, ...} anywhere in a symbol, or as the symbol itself, becomes
// the template's body with those values; a value has the type of the parameter's default.
//
// Templates are library-wide: a file may use those of any file loaded before it, and those
// collected ahead from the files of a folder.
class SymbolTemplates {
 public:
  // Registers the templates of a parsed file without checking them (first definition wins); `label`
  // is the name the file is loaded under.
  void collect(const nlohmann::json& root, const std::string& label);
  // Checks and registers the file's templates, then expands its symbols in place. A symbol that
  // cannot be expanded is removed; each fault is returned once.
  std::vector<ExpandFault> expand(nlohmann::json& root, const std::string& file);

 private:
  struct Template {
    nlohmann::json params, body;
    std::string file;
  };
  std::map<std::string, Template, std::less<>> templates_;
  friend class Expansion;
};

}  // namespace rt
