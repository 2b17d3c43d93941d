/*
 * Rewrites a parsed library file in place so that template uses, parameters, expressions and
 * palette names become plain JSON values. SymbolTemplates::expand registers the file's templates,
 * tries each with its defaults, then runs each symbol through Expansion::plain, which replaces
 * uses first and colours second. Arithmetic evaluates the "=" texts while a body is being
 * substituted. Faults inside one template or symbol travel as a thrown Failure, caught once in
 * expand, so one bad symbol does not stop the others. The template map outlives a single call,
 * which is how later files reach earlier templates.
 */
#include "platform/library/expand.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/library/field_path.h"

using nlohmann::json;

namespace rt {

namespace {

constexpr std::array<std::pair<std::string_view, uint32_t>, 12> kPalette = {{
    {"paper", 0xf2ebde},
    {"ink", 0x2b2e36},
    {"pen", 0x362e2b},
    {"wood", 0x8b5e3c},
    {"wood-dark", 0x5a3e2b},
    {"teal", 0x005752},
    {"wine", 0x7d0000},
    {"olive", 0x4e5711},
    {"umber", 0x59493f},
    {"navy", 0x2c325a},
    {"amber", 0x834e00},
    {"highlight", 0xeb6100},
}};

// These keys are matched by name at any depth of a symbol, whatever object holds them.
constexpr std::array<std::string_view, 4> kColourFields = {"fill", "stroke", "color", "background"};
// Bounds template uses that produce further uses: eight replacements in a chain pass and the ninth
// fails, so a template that uses itself ends in a fault instead of endless recursion.
constexpr int kMaxNesting = 8;

std::string paletteNames() {
  std::string s;
  for (const auto& [name, value] : kPalette) s += (s.empty() ? "" : ", ") + std::string(name);
  return s;
}

// "#rrggbb", in lower case.
std::string hex(uint32_t rgb) {
  std::string s = "#000000";
  // Fills from the last digit backwards, four bits at a time, so leading zeros survive: 0x005752
  // gives "#005752".
  for (size_t i = 6; i > 0; --i, rgb >>= 4) s[i] = "0123456789abcdef"[rgb & 0xf];
  return s;
}

std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

bool isColourName(const json& v) { return v.is_string() && paletteColour(v.get<std::string>()).has_value(); }

bool truthy(const json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string() || v.is_array() || v.is_object()) return !v.empty();
  return false;
}

const char* typeName(const json& v) {
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a text";
  if (v.is_boolean()) return "true or false";
  if (v.is_array()) return "a list";
  return "an object";
}

// A null default accepts a value of any type. Numbers are compared apart from type() because the
// JSON library gives integers, unsigned integers and floats different types, and 2 must be able to
// replace 1.5.
bool sameType(const json& a, const json& b) {
  return a.is_null() || (a.is_number() && b.is_number()) || a.type() == b.type();
}

// Thrown inside the expansion of one symbol, caught once for it.
struct Failure {
  // The field is relative to whatever was being walked; catchers complete it or put it in a wider
  // message.
  std::string field, what;
};

// "=expression": + - * / and parentheses over numbers and number parameters.
class Arithmetic {
 public:
  // Keeps a view and a reference, so both the text and the arguments must outlive the evaluation.
  Arithmetic(std::string_view text, const json& args) : s_(text), args_(args) {}

  double value() {
    const double v = sum();
    skipSpace();
    // Text left over after a full sum is a fault: "2 3" stops at the 3.
    if (pos_ != s_.size()) fail("unexpected \"" + std::string(s_.substr(pos_)) + "\"");
    return v;
  }

 private:
  // Three levels give the precedence: a sum is made of products, a product of unary terms. Looping
  // instead of recursing makes equal operators group from the left, so 8-3-2 is 3 and not 7.
  double sum() {
    double v = product();
    for (;;) {
      if (take('+')) v += product();
      else if (take('-')) v -= product();
      else return v;
    }
  }
  double product() {
    double v = unary();
    for (;;) {
      if (take('*')) v *= unary();
      else if (take('/')) v /= unary();
      else return v;
    }
  }
  double unary() {
    // Signs are counted in a loop, so a long run of them uses no stack; "--3" is 3.
    bool negative = false;
    while (take('-')) negative = !negative;
    const double v = primary();
    return negative ? -v : v;
  }
  double primary() {
    skipSpace();
    if (take('(')) {
      // Each parenthesis recurses through sum, so the limit bounds the stack used by a long run of
      // them. The count is restored only on success, since a failure abandons the whole
      // evaluation.
      if (++depth_ > kMaxDepth) fail("parentheses nested too deeply");
      const double v = sum();
      if (!take(')')) fail("a \")\" is missing");
      --depth_;
      return v;
    }
    const size_t start = pos_;
    if (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) {
      while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) ++pos_;
      const std::string digits(s_.substr(start, pos_ - start));
      char* end = nullptr;
      const double v = std::strtod(digits.c_str(), &end);
      // The scan above accepts any mix of digits and dots; strtod then has to consume all of it.
      // "1.2.3" is refused because conversion stops at the second dot, and a lone "." because
      // nothing converts.
      if (end != digits.c_str() + digits.size()) fail("\"" + digits + "\" is not a number");
      return v;
    }
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
    const std::string name(s_.substr(start, pos_ - start));
    // No name was read either because an unexpected character stands here or because the text ran
    // out, as in "2+".
    if (name.empty()) fail(pos_ < s_.size() ? "unexpected \"" + std::string(s_.substr(pos_)) + "\"" : "ends too soon");
    if (!args_.contains(name)) fail("no parameter \"" + name + "\"");
    if (!args_[name].is_number()) fail("the parameter \"" + name + "\" is not a number");
    return args_[name].get<double>();
  }
  bool take(char c) {
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void skipSpace() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  // Puts back the "=" that the caller cut off, so the message shows the text as written. The field
  // stays empty here because only substitute knows the place.
  [[noreturn]] void fail(const std::string& what) { throw Failure{"", "\"=" + std::string(s_) + "\": " + what}; }

  static constexpr int kMaxDepth = 32;
  std::string_view s_;
  const json& args_;
  int depth_ = 0;
  size_t pos_ = 0;
};

// A whole number stays one, so that fields that want one (frames, frame) take it.
json number(double v) {
  // The finite test comes before the cast, which is undefined for infinities and NaN, and below
  // 1e15 a double holds whole numbers exactly. "=10/5" becomes the integer 2, while "=10/4" stays
  // 2.5.
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return static_cast<int64_t>(v);
  return v;
}

}  // namespace

std::optional<uint32_t> paletteColour(std::string_view name) {
  for (const auto& [n, value] : kPalette)
    if (n == name) return value;
  return std::nullopt;
}

// The expansion of one file against the library's templates.
class Expansion {
 public:
  explicit Expansion(SymbolTemplates& t) : t_(t) {}

  // A template's body with the values of `args` (every parameter present). `where` names the
  // template's own field in faults.
  json substitute(const json& v, const json& args, const FieldPath& where) const {
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      // A lone "$" is ordinary text, as is a lone "=" below.
      if (s.size() > 1 && s[0] == '$') {
        const auto arg = args.find(std::string_view(s).substr(1));
        if (arg == args.end()) throw Failure{where.str(), "no parameter \"" + s.substr(1) + "\""};
        // The value goes in as it is, without another substitution, so a "$" text inside an
        // argument is not looked up among this template's parameters.
        return *arg;
      }
      if (s.size() > 1 && s[0] == '=') {
        try {
          return number(Arithmetic(std::string_view(s).substr(1), args).value());
        } catch (Failure& f) {
          // Keeps the message but supplies the place, which the arithmetic left empty.
          throw Failure{where.str(), f.what};
        }
      }
      return v;
    }
    if (v.is_array()) {
      json out = json::array();
      out.get_ref<json::array_t&>().reserve(v.size());
      for (size_t i = 0; i < v.size(); ++i) {
        const json& e = v[i];
        const FieldPath at(where, i);
        // The condition is tested before the element is substituted, so a dropped element may hold
        // expressions that would fail. Its value is the bare parameter name, without "$".
        if (e.is_object() && e.contains("$if")) {
          const json& cond = e["$if"];
          if (!cond.is_string() || !args.contains(cond.get<std::string>()))
            throw Failure{FieldPath(at, "$if").str(), "must name a parameter"};
          if (!truthy(args[cond.get<std::string>()])) continue;
          json kept = e;
          // The marker must not reach the parser, so it is removed from a copy; the template's
          // body stays unchanged for the next use.
          kept.erase("$if");
          out.push_back(substitute(kept, args, at));
          continue;
        }
        json r = substitute(e, args, at);
        // Only an element written as "$name" is spliced; a list written out in the body stays
        // nested. With dots as [1, 2], ["$dots", 3] becomes [1, 2, 3] and [["$dots"], 3] becomes
        // [[1, 2], 3].
        if (e.is_string() && e.get_ref<const std::string&>().starts_with("$") && r.is_array()) {
          for (auto& x : r) out.push_back(std::move(x));
        } else {
          out.push_back(std::move(r));
        }
      }
      return out;
    }
    if (v.is_object()) {
      json out = json::object();
      auto& fields = out.get_ref<json::object_t&>();
      // The keys come in order: each goes at the end.
      for (auto it = v.begin(); it != v.end(); ++it)
        fields.emplace_hint(fields.end(), it.key(), substitute(it.value(), args, FieldPath(where, it.key())));
      return out;
    }
    return v;
  }

  // Replaces every template use in `node`, its own included.
  void expandUses(json& node, const FieldPath& path, int depth) const {
    if (node.is_object() && node.contains("template")) {
      if (depth >= kMaxNesting) throw Failure{FieldPath(path, "template").str(), "templates nest too deep"};
      // Arguments go into the body unexpanded, and the second pass then handles uses found in
      // either. Because the outer body is substituted first, a "$name" inside a nested use refers
      // to the outer template's parameters.
      node = instantiate(node, path);
      expandUses(node, path, depth + 1);
      return;
    }
    if (node.is_object()) {
      for (auto it = node.begin(); it != node.end(); ++it) expandUses(it.value(), FieldPath(path, it.key()), depth);
    } else if (node.is_array()) {
      for (size_t i = 0; i < node.size(); ++i) expandUses(node[i], FieldPath(path, i), depth);
    }
  }

  json instantiate(const json& use, const FieldPath& path) const {
    const json& name = use["template"];
    if (!name.is_string()) throw Failure{FieldPath(path, "template").str(), "must be the name of a template"};
    auto found = t_.templates_.find(name.get<std::string>());
    if (found == t_.templates_.end())
      throw Failure{FieldPath(path, "template").str(), "unknown template \"" + name.get<std::string>() + "\""};
    const SymbolTemplates::Template& tpl = found->second;
    // Starting from the defaults is what guarantees substitute a value for every parameter.
    json args = tpl.params;
    for (auto it = use.begin(); it != use.end(); ++it) {
      if (it.key() == "template") continue;
      const FieldPath field(path, it.key());
      if (!tpl.params.contains(it.key())) {
        std::string names;
        for (auto p = tpl.params.begin(); p != tpl.params.end(); ++p) names += (names.empty() ? "" : ", ") + p.key();
        throw Failure{field.str(), "is not a parameter of template \"" + found->first + "\" (it has " + names + ")"};
      }
      const json& def = tpl.params[it.key()];
      if (!sameType(def, it.value())) throw Failure{field.str(), std::string("must be ") + typeName(def)};
      // A default that names a palette colour marks the parameter as a colour, so a misspelt name
      // is reported at the use. The type check above has already ensured that the value is a text.
      if (isColourName(def) && !it.value().get<std::string>().starts_with("#") && !isColourName(it.value()))
        throw Failure{field.str(), unknownColour(it.value().get<std::string>())};
      args[it.key()] = it.value();
    }
    try {
      return substitute(tpl.body, args, FieldPath{});
    } catch (Failure& f) {
      // The inner field belongs to the template's body, so it moves into the message, and the
      // reported field becomes the use itself.
      throw Failure{FieldPath(path, "template").str(), "template \"" + found->first + "\", " + f.field + ": " + f.what};
    }
  }

  static std::string unknownColour(const std::string& name) {
    return "unknown colour name \"" + name + "\": must be a colour \"#rrggbb\" or a name of the palette (" +
           paletteNames() + ")";
  }

  static void resolveColours(json& node, const FieldPath& path) {
    if (node.is_array()) {
      for (size_t i = 0; i < node.size(); ++i) resolveColours(node[i], FieldPath(path, i));
      return;
    }
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
      const FieldPath field(path, it.key());
      json& v = it.value();
      const bool colourField = std::find(kColourFields.begin(), kColourFields.end(), it.key()) != kColourFields.end();
      // Texts starting with "#" pass unchanged, and a colour field holding an object or list is
      // still walked for colours inside it.
      if (colourField && v.is_string() && !v.get_ref<const std::string&>().starts_with("#")) {
        const auto rgb = paletteColour(v.get_ref<const std::string&>());
        if (!rgb) throw Failure{field.str(), unknownColour(v.get_ref<const std::string&>())};
        v = hex(*rgb);
      } else {
        resolveColours(v, field);
      }
    }
  }

  // A symbol (or a template's body) ready for the parser.
  json plain(json symbol) const {
    // Uses must be expanded before the rest: the kind may come from a template's body, and colour
    // names may arrive as arguments.
    expandUses(symbol, FieldPath{}, 0);
    const bool sound = symbol.is_object() && symbol.contains("kind") && symbol["kind"] == "sound";
    // In a sound symbol, fields that share a colour field's name are left as written.
    if (!sound) resolveColours(symbol, FieldPath{});
    return symbol;
  }

  SymbolTemplates& t_;
};

// Malformed entries are skipped silently here, since expand reports them when the file itself is
// loaded.
void SymbolTemplates::collect(const json& root, const std::string& label) {
  if (!root.is_object() || !root.contains("templates") || !root["templates"].is_object()) return;
  for (auto it = root["templates"].begin(); it != root["templates"].end(); ++it) {
    const json& t = it.value();
    if (t.is_object() && t.contains("params") && t["params"].is_object() && t.contains("symbol"))
      templates_.try_emplace(it.key(), Template{t["params"], t["symbol"], label});
  }
}

std::vector<ExpandFault> SymbolTemplates::expand(json& root, const std::string& file) {
  std::vector<ExpandFault> faults;
  if (!root.is_object()) return faults;
  Expansion expansion(*this);
  if (root.contains("templates")) {
    const json& defs = root["templates"];
    if (!defs.is_object()) {
      faults.push_back({"", "templates", "must be an object of templates by name"});
    } else {
      // All of the file's templates first: one may use another.
      std::vector<std::string> added;
      for (auto it = defs.begin(); it != defs.end(); ++it) {
        const std::string& name = it.key();
        const json& t = it.value();
        auto known = templates_.find(name);
        // An entry under the same file name is this file's own, collected ahead, and is replaced
        // below. That holds only if collect and expand are given the same name for a file.
        if (known != templates_.end() && known->second.file != file) {
          faults.push_back({name, "", "template defined twice (also in " + known->second.file + ")"});
          continue;
        }
        if (!t.is_object() || !t.contains("params") || !t["params"].is_object() || !t.contains("symbol") ||
            !t["symbol"].is_object()) {
          faults.push_back({name, "", "a template needs \"params\" (an object of defaults) and \"symbol\" (its body)"});
          // Drops the copy collected ahead, so uses report an unknown template instead of
          // expanding a malformed one.
          if (known != templates_.end()) templates_.erase(known);
          continue;
        }
        templates_[name] = Template{t["params"], t["symbol"], file};
        added.push_back(name);
      }
      // Its defaults must make a symbol; the parser checks that symbol with the uses.
      for (const std::string& name : added) {
        const Template& t = templates_.at(name);
        try {
          // The result is discarded; the call is made for the Failure it may throw.
          expansion.plain(expansion.substitute(t.body, t.params, FieldPath{}));
        } catch (Failure& f) {
          faults.push_back({name, join("symbol", f.field), f.what});
          // The reference t dies with this entry, and nothing reads it afterwards.
          templates_.erase(name);
        }
      }
    }
  }
  if (!root.contains("symbols") || !root["symbols"].is_object()) return faults;
  json& symbols = root["symbols"];
  std::vector<std::string> failed;
  for (auto it = symbols.begin(); it != symbols.end(); ++it) {
    try {
      // The value is moved out, so a symbol that fails has lost its content and must not stay in
      // the file.
      it.value() = expansion.plain(std::move(it.value()));
    } catch (Failure& f) {
      faults.push_back({it.key(), f.field, f.what});
      failed.push_back(it.key());
    }
  }
  // Erased after the loop, because removing an entry during it would invalidate the iterator.
  for (const auto& name : failed) symbols.erase(name);
  return faults;
}

}  // namespace rt
