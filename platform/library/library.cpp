#include "platform/library/library.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "platform/display/paint.h"
#include "platform/library/class_registry.h"
#include "platform/library/field_path.h"
#include "platform/library/json_reader.h"
#include "platform/sound/sound_asset.h"
#include "platform/text/fonts.h"
#include "platform/text/text_field.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace rt {

// One entry of the symbol table. `kind` tells which of the definitions below it holds; the others
// stay at their defaults. `file` is the label of the file that defined it, used in messages such
// as the one for a name defined twice. The clip sits behind a shared pointer because movie clips
// made from it hold the definition too.
struct Library::Symbol {
  SymbolKind kind;
  std::string file;
  std::shared_ptr<ClipDef> clip;
  ShapeDef shape;
  TextDef text;
  BitmapDef bitmap;
  SoundDef sound;
};

namespace {

// Drawing coordinates beyond this lie far off any stage.
constexpr double kMaxDrawingCoordinate = 1e6;

// Draws one item into a Graphics; false when its path does not parse. Text items are drawn apart.
bool drawItem(Graphics& g, const DrawItem& it) {
  // Counts as drawn, so that parseItems goes on and keeps the item; bitmapData lays it out later.
  if (it.kind == DrawItem::Text) return true;
  bool drawn = true;
  if (it.stroke)
    g.lineStyle(it.strokeWidth, *it.stroke, it.strokeAlpha, false, LineScaleMode::Normal,
                it.caps == 1 ? CapsStyle::None : it.caps == 2 ? CapsStyle::Square : CapsStyle::Round,
                it.joints == 1 ? JointStyle::Bevel : it.joints == 2 ? JointStyle::Miter : JointStyle::Round);
  else
    g.lineStyle();
  // An open line is not filled even when the item gives a fill. The same test guards endFill
  // below, and the two must change together.
  if (it.fill && it.kind != DrawItem::Polyline) g.beginFill(*it.fill, it.fillAlpha);
  const auto& v = it.v;
  switch (it.kind) {
    case DrawItem::Rect:
      // The item holds a corner radius while drawRoundRect is given twice that: a radius of 5
      // passes 10.
      if (it.radius > 0)
        g.drawRoundRect(v[0], v[1], v[2], v[3], it.radius * 2);
      else
        g.drawRect(v[0], v[1], v[2], v[3]);
      break;
    case DrawItem::Circle: g.drawCircle(v[0], v[1], v[2]); break;
    case DrawItem::Ellipse: g.drawEllipse(v[0], v[1], v[2], v[3]); break;
    case DrawItem::Polyline:
    case DrawItem::Polygon:
      g.moveTo(v[0], v[1]);
      // The first pair moves, the others draw: [0,0, 10,0, 10,10] moves to (0,0), then draws to
      // (10,0) and (10,10). parseItem has already seen to an even count of at least two points for
      // a line and three for a polygon.
      for (size_t i = 2; i + 1 < v.size(); i += 2) g.lineTo(v[i], v[i + 1]);
      if (it.kind == DrawItem::Polygon) g.closePath();
      break;
    // The one geometry that can fail here: its text is checked by drawing it.
    case DrawItem::Path: drawn = g.drawSvgPath(it.path); break;
    case DrawItem::Text: break;
  }
  if (it.fill && it.kind != DrawItem::Polyline) g.endFill();
  return drawn;
}

// Numbers the children of a timeline and links each tweened placement to its next keyframe.
void compileTimeline(ClipDef& c) {
  // A slot stands for one child through the keyframes of a layer. Its key is layer, instance name
  // and symbol, so "a" showing "ball" in two keyframes has one slot, while "a" showing "box" in a
  // third gets another. A placement without a name is known by its position, such as "#0", and so
  // matches the one at the same position elsewhere in the layer.
  std::map<std::tuple<size_t, std::string, std::string>, int> ids;
  for (size_t li = 0; li < c.layers.size(); ++li) {
    auto& keys = c.layers[li].keys;
    for (Keyframe& key : keys)
      for (size_t si = 0; si < key.placements.size(); ++si) {
        Placement& p = key.placements[si];
        auto id = std::make_tuple(li, p.name.empty() ? "#" + std::to_string(si) : p.name, p.symbol);
        // The size is taken before the insertion, so a new key gets the next free number from 0
        // up, and a known key keeps the number it has.
        p.slot = ids.emplace(std::move(id), int(ids.size())).first->second;
      }
    // Stops one short: the last keyframe has nothing to tween to, so its tween flag has no effect
    // here.
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
      if (!keys[k].tween) continue;
      for (Placement& p : keys[k].placements) {
        const auto& next = keys[k + 1].placements;
        for (size_t nj = 0; nj < next.size(); ++nj)
          if (next[nj].slot == p.slot) {
            // An index into the next keyframe's placements, not a slot. When several placements
            // there share the slot the first one is taken; when none does, `tweenTo` keeps its
            // default.
            p.tweenTo = int(nj);
            break;
          }
      }
    }
  }
  // Slots run from 0 to `slots` - 1. refuseLoops sizes its table by this count.
  c.slots = int(ids.size());
}
}  // namespace

// ---- loading and validation -------------------------------------------------------------------

class LibraryLoader {
 public:
  // Holds the library by reference and writes straight into it. The library also makes short-lived
  // loaders just to call `fail` under a file label.
  LibraryLoader(Library& lib, std::string file, std::string baseDir)
      : lib_(lib), file_(std::move(file)), base_(std::move(baseDir)) {}

  // `root` stays unchanged while the loader lives: the table of inline definitions points into it.
  bool load(const json& root) {
    if (!root.is_object()) return fail("", "", "the file must hold a JSON object");
    // A bad rate is reported and the former one stays, but the symbols are still read, so one load
    // shows the faults of both. When several files give a rate, the last one loaded counts.
    if (const json* rate = member(root, "frameRate")) {
      if (!rate->is_number() || rate->get<double>() <= 0)
        fail("", "frameRate", "must be a positive number");
      else
        lib_.frameRate_ = rate->get<double>();
    }
    const json* syms = member(root, "symbols");
    // May already be false, from the rate above or from template faults that loadParsed reported
    // through this loader before the call.
    if (!syms) return ok_;
    if (!syms->is_object()) return fail("", "symbols", "must be an object of symbols by name");
    const FieldPath top;
    for (auto it = syms->begin(); it != syms->end(); ++it) {
      // Set before the parse, because `err` names this symbol in the faults of everything nested
      // in it.
      symbol_ = it.key();
      auto sym = std::make_unique<Library::Symbol>();
      if (parseSymbol(it.value(), *sym, symbol_, top)) {
        // Looked up after the parse, which itself adds the symbols of inline definitions. The
        // definition loaded first stays and the new one is dropped.
        if (auto known = lib_.symbols_.find(symbol_); known != lib_.symbols_.end()) {
          fail(symbol_, "", "defined twice (also in " + known->second->file + ")");
          continue;
        }
        sym->file = file_;
        // Noted by file, since refuseLoops starts from the clips of the current file and removes
        // only those.
        if (sym->kind == SymbolKind::Clip) lib_.clipsByFile_[file_].insert(symbol_);
        lib_.symbols_[symbol_] = std::move(sym);
      }
    }
    // Has to wait until the whole file is in, as a clip may place one that comes later in it. A
    // loop running through several files shows up when the last of them loads, and refusing that
    // file's clips on it opens the loop.
    refuseLoops();
    return ok_;
  }

  // A clip placed inside itself, directly or through other clips, would be built without end:
  // each clip of this file on such a loop is refused.
  void refuseLoops() {
    // A clip is on a loop when it shares a strongly connected part of the graph of clips placing
    // clips with another, or places itself. The part of the graph this file's clips reach is walked
    // once (Tarjan's algorithm, without recursion), each placement looked up once.
    struct Node {
      // A view of the key in the symbol table, so no symbol may be erased while the nodes are
      // still used.
      std::string_view name;  // the key of its symbol
      const ClipDef* clip;
      std::vector<int> next;  // the clips it places
      // `index` is the order of the first visit, -1 before it. `low` is the smallest index still
      // on the stack that the node was found to reach; a node whose `low` equals its `index` is
      // the root of a strongly connected part.
      int index = -1, low = 0;
      bool onStack = false, looped = false;
    };
    std::vector<Node> nodes;
    std::unordered_map<const ClipDef*, int> ids;
    // Gives the node of a clip, adding it on first sight, or -1 for a name that is not loaded or
    // is no clip, which can't carry a loop. A call may grow `nodes`, so a reference into it must
    // not be held across one.
    auto nodeOf = [&](std::string_view name) -> int {
      auto it = lib_.symbols_.find(name);
      if (it == lib_.symbols_.end() || it->second->kind != SymbolKind::Clip) return -1;
      const auto [known, fresh] = ids.try_emplace(it->second->clip.get(), int(nodes.size()));
      if (fresh) nodes.push_back({it->first, it->second->clip.get(), {}});
      return known->second;
    };
    // Nodes visited whose strongly connected part is not complete yet, in order of visit. It
    // differs from `calls`, which holds just the path being walked.
    std::vector<int> stack;
    std::vector<std::pair<int, size_t>> calls;  // a node and the next of its edges to follow
    int counter = 0;
    // Scratch space reused from clip to clip.
    std::vector<char> seen;
    auto enter = [&](int v) {
      nodes[v].index = nodes[v].low = counter++;
      nodes[v].onStack = true;
      stack.push_back(v);
      // Gathered aside and stored at the end, because nodeOf may move the nodes while the edges
      // are collected.
      std::vector<int> next;
      bool self = false;
      const ClipDef& clip = *nodes[v].clip;
      seen.assign(size_t(clip.slots), false);  // keyframes repeat a slot's placement
      for (const Layer& layer : clip.layers)
        for (const Keyframe& key : layer.keys)
          for (const Placement& p : key.placements) {
            // The symbol is part of what makes a slot, so skipping a slot already seen loses no
            // edge. A slot outside the range is simply looked up again.
            if (p.slot >= 0 && p.slot < clip.slots) {
              if (seen[size_t(p.slot)]) continue;
              seen[size_t(p.slot)] = true;
            }
            // Kept apart from the edges: a strongly connected part of one node is a loop only if
            // the node places itself, which its size does not tell.
            if (p.symbol == nodes[v].name) self = true;
            if (const int w = nodeOf(p.symbol); w >= 0) next.push_back(w);
          }
      nodes[v].next = std::move(next);
      nodes[v].looped = self;
      calls.emplace_back(v, 0);
    };
    std::set<std::string, std::less<>>& clips = lib_.clipsByFile_[file_];
    for (const std::string& start : clips) {
      const int s = nodeOf(start);
      // A clip reached from an earlier start has its answer already.
      if (s < 0 || nodes[s].index >= 0) continue;
      enter(s);
      while (!calls.empty()) {
        auto& [v, edge] = calls.back();
        // Example: A places B and B places A. A gets index 0 and B index 1; B's edge back to A
        // lowers B to 0; B ends and passes 0 on to A; A ends with `low` equal to `index`, and the
        // stack from A up holds both, so both are on a loop.
        if (edge < nodes[v].next.size()) {
          const int w = nodes[v].next[edge++];
          if (nodes[w].index < 0) {
            enter(w);  // `v` and `edge` refer into `calls`, which may grow: not used after this
          } else if (nodes[w].onStack) {
            // Counts just nodes still on the stack. One that has left it belongs to a finished
            // part, and taking its index would merge two parts that are not connected both ways.
            nodes[v].low = std::min(nodes[v].low, nodes[w].index);
          }
          continue;
        }
        // Copied, since `v` refers into the entry that is popped next.
        const int done = v;
        calls.pop_back();
        // Hands the result to the node that led here, as the return of a recursive call would.
        if (!calls.empty()) nodes[calls.back().first].low = std::min(nodes[calls.back().first].low, nodes[done].low);
        // Not a root: the node stays on the stack until the root of its part ends.
        if (nodes[done].low != nodes[done].index) continue;
        // The search runs from the top, and `base()` points one past the element found, hence the
        // - 1. With the stack [4, 7, 9] and 7 done, `base()` is position 2 and `top` is 1, so the
        // part is 7 and 9.
        const size_t top = std::find(stack.rbegin(), stack.rend(), done).base() - stack.begin() - 1;
        const bool shared = stack.size() - top > 1;
        for (size_t i = top; i < stack.size(); ++i) {
          nodes[stack[i]].onStack = false;
          if (shared) nodes[stack[i]].looped = true;
        }
        stack.resize(top);
      }
    }
    // The names are copied out first: the test needs the symbols still in place, and erasing from
    // `clips` while walking it would end the iterator in use.
    std::vector<std::string> looped;
    for (const std::string& name : clips)
      if (const int v = nodeOf(name); v >= 0 && nodes[v].looped) looped.push_back(name);
    for (const std::string& name : looped) {
      fail(name, "", "places itself, directly or through other clips");
      // Other clips that place the name then find no symbol, and `instantiate` gives them the
      // placeholder.
      lib_.symbols_.erase(name);
      clips.erase(name);
    }
  }

  // Records a fault in both lists and the log, and returns false so that a check can end with
  // `return fail(...)`. It does not stop the load by itself; the caller decides. A line of 0 means
  // the position is unknown, and `describe` leaves it out.
  bool fail(const std::string& symbol, const std::string& field, const std::string& what, int line = 0,
            int column = 0) {
    LibraryFault f{file_, line, column, symbol, field, what};
    const std::string msg = "[Library] <ERROR> " + f.describe();
    lib_.errors_.push_back(msg);
    lib_.faults_.push_back(std::move(f));
    logLine(msg);
    // Nothing sets this back, so one fault makes the whole load report failure even if the
    // remaining symbols are fine.
    ok_ = false;
    return false;
  }

 private:
  // Where a placement sits in its clip, for the name of a definition inline in it.
  struct PlaceSite {
    // References into the caller's clip and layer: a site is made for one parsePlacement call and
    // not kept.
    const std::string& clip;
    const std::string& layer;
    size_t layerIndex, index;
  };

  // A definition inline in a placement, as the table that shares it among keyframes keeps it.
  struct InlineDef {
    SymbolKind kind;
    // Points into the tree being loaded rather than copying, which is why `root` must neither
    // change nor go before the loader.
    const json* def;  // a shape's items, a text field's or clip's object
    std::string symbol;
  };

  // Adds the current symbol to a fault. The field path is spelled out here, so a load without
  // faults does not build these strings.
  bool err(const FieldPath& field, const std::string& what) { return fail(symbol_, field.str(), what); }

  // The value of `key` in `o`, or null (also when `o` is no object). Most objects of the art hold a few
  // fields and most fields asked for are absent: a walk comparing lengths first beats the tree's search.
  static const json* member(const json& o, std::string_view key) {
    if (!o.is_object()) return nullptr;
    const json::object_t& fields = o.get_ref<const json::object_t&>();
    if (fields.size() > 8) {
      const auto it = fields.find(key);
      return it == fields.end() ? nullptr : &it->second;
    }
    for (const auto& [name, value] : fields)
      if (name.size() == key.size() && name == key) return &value;
    return nullptr;
  }

  // An absent optional field leaves `out` as it was, so callers put the default in first;
  // `string`, `integer` and `boolean` work the same way. A field present as null is not absent: it
  // fails the type check.
  bool number(const json& o, const char* key, double& out, const FieldPath& path, bool required = false) {
    const json* v = member(o, key);
    if (!v) return required ? err(FieldPath(path, key), "is required") : true;
    if (!v->is_number()) return err(FieldPath(path, key), "must be a number");
    out = v->get<double>();
    return true;
  }
  // A number written as 3.0 is refused, because the parser keeps it as a floating number. The
  // default `min` excludes no int.
  bool integer(const json& o, const char* key, int& out, const FieldPath& path, bool required = false, int min = INT32_MIN) {
    const json* v = member(o, key);
    if (!v) return required ? err(FieldPath(path, key), "is required") : true;
    if (!v->is_number_integer()) return err(FieldPath(path, key), "must be a whole number");
    out = v->get<int>();
    if (out < min) return err(FieldPath(path, key), "must be at least " + std::to_string(min));
    return true;
  }
  bool boolean(const json& o, const char* key, bool& out, const FieldPath& path) {
    const json* v = member(o, key);
    if (!v) return true;
    if (!v->is_boolean()) return err(FieldPath(path, key), "must be true or false");
    out = v->get<bool>();
    return true;
  }
  // `required` asks for the field to be present; an empty string passes.
  bool string(const json& o, const char* key, std::string& out, const FieldPath& path, bool required = false) {
    const json* v = member(o, key);
    if (!v) return required ? err(FieldPath(path, key), "is required") : true;
    if (!v->is_string()) return err(FieldPath(path, key), "must be a string");
    out = v->get_ref<const std::string&>();
    return true;
  }
  // Takes a number as it stands, keeping its low 32 bits (255 is blue, 0x0000ff), or a string of
  // six hex digits after "#", or eight where `withAlpha` allows them.
  bool colour(const json& v, uint32_t& out, const FieldPath& field, bool withAlpha = false) {
    if (v.is_number_unsigned() || v.is_number_integer()) {
      out = static_cast<uint32_t>(v.get<int64_t>());
      return true;
    }
    if (!v.is_string()) return err(field, "must be a colour \"#rrggbb\"");
    const std::string& s = v.get_ref<const std::string&>();
    const size_t n = s.size();
    // Length, "#" and digits are all checked here, the length first so that `s[0]` exists, and
    // from_chars below can then neither fail nor overflow.
    if (!(n == 7 || (withAlpha && n == 9)) || s[0] != '#' ||
        s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
      return err(field, withAlpha ? "must be a colour \"#rrggbb\" or \"#aarrggbb\"" : "must be a colour \"#rrggbb\"");
    std::from_chars(s.data() + 1, s.data() + n, out, 16);
    // Six digits mean opaque: "#ff8000" becomes 0xffff8000, while "#80ff8000" keeps its alpha of
    // 0x80. Without `withAlpha` the top byte stays 0.
    if (withAlpha && n == 7) out |= 0xff000000u;
    return true;
  }
  // One of a few names, kept as its value.
  template <class E>
  bool choice(const json& o, const char* key, E& out, const FieldPath& path,
              std::initializer_list<std::pair<std::string_view, E>> names, const char* message) {
    // Names must match exactly, case included. `out` keeps its default when the field is absent
    // and is left alone on a fault.
    std::string s;
    if (!member(o, key)) return true;
    if (!string(o, key, s, path)) return false;
    for (auto& [n, v] : names)
      if (n == s) {
        out = v;
        return true;
      }
    return err(FieldPath(path, key), message);
  }
  // Shared by text fields and the text items of bitmaps, so both take the same names.
  bool alignment(const json& o, TextAlign& out, const FieldPath& path) {
    return choice(o, "align", out, path, {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}},
                  "must be left, center or right");
  }
  // Checks a lower bound and, if asked, an even count; callers that need an exact count test the
  // size themselves. For a polygon (`minCount` 6, even) seven numbers pass the first test and fail
  // the second. On failure `out` may hold the numbers read so far.
  bool numbers(const json& v, std::vector<double>& out, const FieldPath& field, size_t minCount, bool even) {
    if (!v.is_array()) return err(field, "must be an array of numbers");
    out.clear();
    out.reserve(v.size());
    for (auto& e : v) {
      if (!e.is_number()) return err(field, "must be an array of numbers");
      // Far beyond any stage: cairo cannot draw such a shape and leaks its state when asked to.
      if (std::fabs(e.get<double>()) > kMaxDrawingCoordinate) return err(field, "holds a number beyond ±1000000");
      out.push_back(e.get<double>());
    }
    if (out.size() < minCount) return err(field, "needs at least " + std::to_string(minCount) + " numbers");
    if (even && out.size() % 2) return err(field, "needs pairs of numbers");
    return true;
  }

  // Finds the one geometry field, reads it into `it.v` or `it.path`, then reads the paint fields
  // common to the kinds and fills in defaults. The path text is not checked here: parseItems does
  // that by drawing the item.
  bool parseItem(const json& o, DrawItem& it, const FieldPath& path, bool allowText) {
    if (!o.is_object()) return err(path, "must be an object");
    int geometries = 0;
    static const char* kinds[] = {"rect", "circle", "ellipse", "line", "poly", "path", "text"};
    std::string_view kind;
    const json* geometry = nullptr;
    // "text" is counted even where it is not allowed, so a text item in a shape gets the message
    // that points to text symbols rather than the general one.
    for (const char* k : kinds)
      if (const json* v = member(o, k)) {
        ++geometries;
        kind = k;
        geometry = v;
      }
    if (geometries != 1) return err(path, "needs exactly one of rect, circle, ellipse, line, poly, path" + std::string(allowText ? ", text" : ""));
    const FieldPath at(path, kind);
    bool good = true;
    if (kind == "rect") {
      it.kind = DrawItem::Rect;
      good = numbers(*geometry, it.v, at, 4, false) && it.v.size() == 4 ? true : (it.v.size() == 4 || err(at, "must be [x, y, width, height]"));
      if (good) good = number(o, "r", it.radius, path);
    } else if (kind == "circle") {
      it.kind = DrawItem::Circle;
      // `numbers` refuses fewer than three and the size test more than three. A short list stops
      // at the first, so it is reported once.
      good = numbers(*geometry, it.v, at, 3, false) && (it.v.size() == 3 || err(at, "must be [cx, cy, r]"));
    } else if (kind == "ellipse") {
      it.kind = DrawItem::Ellipse;
      good = numbers(*geometry, it.v, at, 4, false) && (it.v.size() == 4 || err(at, "must be [x, y, width, height]"));
    } else if (kind == "line") {
      it.kind = DrawItem::Polyline;
      good = numbers(*geometry, it.v, at, 4, true);
    } else if (kind == "poly") {
      it.kind = DrawItem::Polygon;
      good = numbers(*geometry, it.v, at, 6, true);
    } else if (kind == "path") {
      it.kind = DrawItem::Path;
      good = string(o, "path", it.path, path, true);  // parsed as it is drawn (parseItems)
    } else {
      if (!allowText) return err(at, "text items belong to bitmaps; use a text symbol in clips");
      it.kind = DrawItem::Text;
      // The words of a text item travel in `path`, from where bitmapData passes them to Pango.
      good = string(o, "text", it.path, path, true);
      double x = 0, y = 0, w = 0;
      good = good && number(o, "x", x, path) && number(o, "y", y, path) && number(o, "width", w, path) &&
             number(o, "size", it.size, path) && alignment(o, it.align, path) && boolean(o, "bold", it.bold, path);
      // For text the three numbers are x, y and the wrapping width; a width of 0 means no
      // wrapping.
      it.v = {x, y, w};
      // The default ink. "fill" is read further down and still replaces it.
      if (!member(o, "color")) it.fill = 0x2b2e36;
    }
    if (!good) return false;
    // Leaves the optional unset when the field is absent, which drawItem takes as no fill or no
    // stroke.
    auto colourField = [&](const char* key, std::optional<uint32_t>& out) {
      const json* v = member(o, key);
      uint32_t c;
      if (!v) return true;
      if (!colour(*v, c, FieldPath(path, key))) return false;
      out = c;
      return true;
    };
    // "color" is another name for the fill and is read second, so it wins when both are given.
    if (!colourField("fill", it.fill) || !colourField("color", it.fill) || !colourField("stroke", it.stroke)) return false;
    if (!number(o, "fillAlpha", it.fillAlpha, path) || !number(o, "strokeAlpha", it.strokeAlpha, path) ||
        !number(o, "width", it.strokeWidth, path))
      return false;
    // "width" has just been read as the stroke width, but for text it is the wrapping width taken
    // above: {"text": "Hi", "width": 120} would otherwise carry a stroke width of 120.
    if (it.kind == DrawItem::Text) it.strokeWidth = 1;
    std::string caps, joints;
    if (!string(o, "caps", caps, path) || !string(o, "joints", joints, path)) return false;
    // The numbers must agree with the tests in drawItem: 1 is no cap, 2 is square and anything
    // else is round. The joints below follow the same scheme with bevel and miter.
    if (!caps.empty()) {
      if (caps == "round") it.caps = 0;
      else if (caps == "none") it.caps = 1;
      else if (caps == "square") it.caps = 2;
      else return err(FieldPath(path, "caps"), "must be round, none or square");
    }
    if (!joints.empty()) {
      if (joints == "round") it.joints = 0;
      else if (joints == "bevel") it.joints = 1;
      else if (joints == "miter") it.joints = 2;
      else return err(FieldPath(path, "joints"), "must be round, bevel or miter");
    }
    // Must come before the next check: a plain line without a stroke gets the default colour here,
    // and would else be refused as drawing nothing.
    if (it.kind == DrawItem::Polyline && !it.stroke) it.stroke = 0x2b2e36;
    if (it.kind != DrawItem::Text && !it.fill && !it.stroke) return err(path, "draws nothing: give it a fill or a stroke");
    return true;
  }

  // Parses the items and draws them into `g` (text items aside), the drawing every instance shares.
  bool parseItems(const json& o, std::vector<DrawItem>& out, Graphics& g, const FieldPath& field, bool allowText) {
    // Fills the list and the drawing side by side, in painting order. It stops at the first fault
    // and may leave both half filled; the callers then drop the whole symbol.
    if (!o.is_array()) return err(field, "must be an array of drawing items");
    out.reserve(out.size() + o.size());
    for (size_t i = 0; i < o.size(); ++i) {
      DrawItem it;
      const FieldPath path(field, i);
      if (!parseItem(o[i], it, path, allowText)) return false;
      // Only a path can fail to draw, so the message can speak of paths alone. An item must have
      // passed parseItem first, since drawItem indexes its numbers without checking the count.
      if (!drawItem(g, it)) return err(FieldPath(path, "path"), "is not a valid path (M L H V Q C A Z)");
      out.push_back(std::move(it));
    }
    // Ends with no line style set, so that drawing on in a copy does not pick up the stroke of the
    // last item.
    g.lineStyle();
    return true;
  }

  // Serves text symbols and text fields inline in a placement. The chain stops at the first bad
  // field, so one field is reported at a time.
  bool parseText(const json& o, TextDef& t, const FieldPath& path) {
    if (!o.is_object()) return err(path, "must be an object");
    // Start from the defaults of the definition, so an absent width or height keeps them.
    double w = t.box.width, h = t.box.height;
    bool good = string(o, "text", t.text, path) && boolean(o, "html", t.html, path) && number(o, "x", t.box.x, path) &&
                number(o, "y", t.box.y, path) && number(o, "width", w, path) && number(o, "height", h, path) &&
                number(o, "size", t.size, path) && alignment(o, t.align, path) && boolean(o, "bold", t.bold, path) &&
                boolean(o, "multiline", t.multiline, path) && boolean(o, "wordWrap", t.wordWrap, path) &&
                choice(o, "autoSize", t.autoSize, path,
                       {{"none", AutoSize::None}, {"left", AutoSize::Left}, {"center", AutoSize::Center}, {"right", AutoSize::Right}},
                       "must be none, left, center or right") &&
                boolean(o, "input", t.input, path) &&
                number(o, "leading", t.leading, path) && string(o, "font", t.font, path);
    if (!good) return false;
    t.box.width = w;
    t.box.height = h;
    if (const json* c = member(o, "color"); c && !colour(*c, t.colour, FieldPath(path, "color"))) return false;
    if (t.size < 1) return err(FieldPath(path, "size"), "must be at least 1");
    return true;
  }

  // Takes "stop" or ["gotoAndStop", 5] and checks the arguments by command. Arguments beyond those
  // a command uses are ignored, so ["stop", 3] is a plain stop.
  bool parseScript(const json& v, ScriptCmd& c, const FieldPath& field) {
    using Op = ScriptCmd::Op;
    static const std::map<std::string, Op, std::less<>> ops = {
        {"stop", Op::Stop},     {"play", Op::Play},     {"gotoAndStop", Op::GotoAndStop}, {"gotoAndPlay", Op::GotoAndPlay},
        {"show", Op::Show},     {"hide", Op::Hide},     {"marker", Op::Marker},           {"removeSelf", Op::RemoveSelf},
        {"set", Op::Set}};
    std::string name;
    // A view into `v`, empty for a bare name; it copies nothing and must not outlive this call.
    std::span<const json> args;  // the elements after the name
    if (v.is_string()) {
      name = v.get_ref<const std::string&>();
    } else if (v.is_array() && !v.empty() && v[0].is_string()) {
      name = v[0].get_ref<const std::string&>();
      args = std::span<const json>(v.get_ref<const json::array_t&>()).subspan(1);
    } else {
      return err(field, "must be a command name or [command, arguments...]");
    }
    auto op = ops.find(name);
    if (op == ops.end()) return err(field, "unknown command \"" + name + "\"");
    c.op = op->second;
    // Tests for at least `n` arguments and records the fault itself, so a caller just returns
    // false. It must come before an argument is indexed.
    auto need = [&](size_t n) { return args.size() >= n || err(field, name + " needs " + std::to_string(n) + " argument(s)"); };
    switch (c.op) {
      case Op::GotoAndStop:
      case Op::GotoAndPlay:
        if (!need(1)) return false;
        // A string is a label and a whole number a frame. Just the form is checked here, not
        // whether the clip has such a label or frame.
        if (args[0].is_string())
          c.name = args[0].get<std::string>();
        else if (args[0].is_number_integer() && args[0].get<int>() >= 1)
          c.frame = args[0].get<int>();
        else
          return err(field, name + " needs a frame number from 1 or a label");
        break;
      case Op::Show:
      case Op::Hide:
      case Op::Marker:
        // For show and hide the name may be left out, and `c.name` then stays empty; a marker must
        // have one.
        if (!args.empty() && !args[0].is_string()) return err(field, name + " takes a name");
        if (c.op == Op::Marker && !need(1)) return false;
        if (!args.empty()) c.name = args[0].get<std::string>();
        break;
      case Op::Set: {
        if (!need(3)) return false;
        // A property without a setter is refused just as an unknown one is, and the message lists
        // those that can be set.
        const PropertyInfo* prop = args[1].is_string() ? findProperty(args[1].get_ref<const std::string&>()) : nullptr;
        if (!args[0].is_string() || !prop || !prop->set)
          return err(field, "set needs [\"set\", child, property, value] with a property among " + settableProperties());
        c.name = args[0].get<std::string>();
        c.property = prop->id;
        // The property decides the type: a flag takes true or false and nothing else, the other
        // properties take a number. So 1 is refused for a flag.
        if (prop->type == PropertyType::Flag ? !args[2].is_boolean() : !args[2].is_number())
          return err(field, "set: the value has the wrong type");
        if (prop->type == PropertyType::Flag)
          c.value = args[2].get<bool>();
        else
          c.value = args[2].get<double>();
        break;
      }
      case Op::Stop:
      case Op::Play:
      case Op::RemoveSelf: break;
    }
    return true;
  }

  // Two inline definitions of one kind are the same symbol when a shape's items are equal, or a text
  // field's or clip's fields but "kind" (the form sets it) and a text field's x and y (they place it).
  static bool sameInline(SymbolKind kind, const json& a, const json& b) {
    if (kind == SymbolKind::Shape) return a == b;
    auto skipped = [kind](const std::string& key) {
      return key == "kind" || (kind == SymbolKind::Text && (key == "x" || key == "y"));
    };
    // Both must be objects, or get_ref throws; parsePlacement checks this before an inline text or
    // clip gets here.
    const json::object_t& oa = a.get_ref<const json::object_t&>();
    const json::object_t& ob = b.get_ref<const json::object_t&>();
    auto ia = oa.begin(), ib = ob.begin();
    // The walk in step works because the objects keep their fields sorted by name. For text,
    // {"size": 12, "x": 5} and {"size": 12, "x": 9} come out the same, as x is stepped over on
    // both sides.
    for (;; ++ia, ++ib) {
      while (ia != oa.end() && skipped(ia->first)) ++ia;
      while (ib != ob.end() && skipped(ib->first)) ++ib;
      // The same only if both run out together; a field left over on one side makes them differ.
      if (ia == oa.end() || ib == ob.end()) return ia == oa.end() && ib == ob.end();
      if (ia->first != ib->first || ia->second != ib->second) return false;
    }
  }

  // The keyframes of a layer that place the same inline definition under one instance name share one
  // symbol, so the child keeps its object across them; a keyframe that defines it differently gets a
  // name of its own (and a fresh object), as a different library symbol would.
  std::string addInline(const std::string& name, SymbolKind kind, const json& def, std::unique_ptr<Library::Symbol> sym) {
    auto& defs = inlines_[name];
    // On a match the freshly parsed `sym` is dropped and the known name returned. The same name
    // then gives the same slot in compileTimeline, which is what carries the child across
    // keyframes.
    for (const InlineDef& known : defs)
      if (known.kind == kind && sameInline(kind, *known.def, def)) return known.symbol;
    std::string symbol = name;
    // The first definition takes the plain name, the next ones "~2", "~3" and so on. The table is
    // asked each time, since a library symbol may hold the name already.
    for (int n = 2; lib_.symbols_.count(symbol); ++n) symbol = name + "~" + std::to_string(n);
    // Inline clips can close a loop too, so they join the set that refuseLoops walks.
    if (sym->kind == SymbolKind::Clip) lib_.clipsByFile_[file_].insert(symbol);
    lib_.symbols_[symbol] = std::move(sym);
    defs.push_back({kind, &def, symbol});
    return symbol;
  }

  // The name of a definition inline in the placement `o`: by layer and instance name (or slot), as
  // the clip names its children.
  static std::string inlineName(const json& o, const PlaceSite& site) {
    // Gives names such as "hero/main/eye", or "hero/0/#2" for the third placement, unnamed, of an
    // unnamed first layer. The "#" form is the one compileTimeline uses, and the "/" is what
    // `names` goes by to leave inline symbols out.
    const json* name = member(o, "name");
    const bool named = name && name->is_string() && !name->get_ref<const std::string&>().empty();
    return site.clip + "/" + (site.layer.empty() ? std::to_string(site.layerIndex) : site.layer) + "/" +
           (named ? name->get_ref<const std::string&>() : "#" + std::to_string(site.index));
  }

  // Finds what is placed, by name or by parsing an inline definition into a symbol of its own,
  // then reads position, scale and the other settings. By name means just that: whether the symbol
  // exists shows in `instantiate`, so files may refer to symbols loaded later.
  bool parsePlacement(const json& o, Placement& p, const FieldPath& path, const PlaceSite& site) {
    if (!o.is_object()) return err(path, "must be an object");
    double textX = 0, textY = 0;
    int sources = 0;
    for (const char* k : {"symbol", "shape", "text", "clip", "bitmap"}) sources += member(o, k) ? 1 : 0;
    if (sources != 1) return err(path, "needs exactly one of symbol, shape, text, clip, bitmap");
    if (member(o, "symbol")) {
      if (!string(o, "symbol", p.symbol, path, true)) return false;
    } else if (member(o, "bitmap")) {
      // A bitmap is an ordinary symbol reference under another field name.
      if (!string(o, "bitmap", p.symbol, path, true)) return false;
    } else {
      // parseClip relies on this check: `member` gives null for anything but an object, so a clip
      // written as 5 would pass there as an empty clip.
      for (const char* form : {"text", "clip"})
        if (const json* v = member(o, form); v && !v->is_object()) return err(FieldPath(path, form), "must be an object");
      const json* shape = member(o, "shape");
      const json* text = member(o, "text");
      const SymbolKind kind = shape ? SymbolKind::Shape : text ? SymbolKind::Text : SymbolKind::Clip;
      const json& def = shape ? *shape : text ? *text : *member(o, "clip");
      const FieldPath at(path, shape ? "shape" : text ? "text" : "clip");
      const std::string name = inlineName(o, site);
      auto sym = std::make_unique<Library::Symbol>();
      const std::string saved = symbol_;
      // Faults inside the inline definition are reported under the library symbol that contains
      // it, with the field path leading to the spot. The inline name steps in when there is no
      // such symbol name.
      symbol_ = symbol_.empty() ? name : symbol_;
      // An inline shape is its items: its fields are named as those of a shape symbol's "items".
      if (!(shape ? parseForm(kind, def, *sym, name, FieldPath(at, "items")) : parseForm(kind, def, *sym, name, at)))
        return false;
      symbol_ = saved;
      sym->file = file_;
      // An inline text field's x and y place it: they move into the placement.
      if (text) {
        // Moved before addInline stores the symbol, so keyframes that differ only in where the
        // text stands can share it. A text with x 5 in a placement with x 10 ends as a box at 0
        // placed at 15.
        textX = sym->text.box.x;
        textY = sym->text.box.y;
        sym->text.box.x = sym->text.box.y = 0;
      }
      p.symbol = addInline(name, kind, def, std::move(sym));
    }
    double scale = 1;
    bool good = string(o, "name", p.name, path) && string(o, "class", p.className, path) && number(o, "x", p.x, path) &&
                number(o, "y", p.y, path) && number(o, "scale", scale, path);
    if (!good) return false;
    p.x += textX;
    p.y += textY;
    // `scale` sets both axes before scaleX and scaleY are read, which is why the fields are read
    // in two rounds: scale 2 with scaleY 3 gives 2 and 3.
    p.scaleX = p.scaleY = scale;
    good = number(o, "scaleX", p.scaleX, path) && number(o, "scaleY", p.scaleY, path) &&
           number(o, "rotation", p.rotation, path) && number(o, "alpha", p.alpha, path) &&
           boolean(o, "visible", p.visible, path) && integer(o, "frame", p.frame, path, false, 1) &&
           boolean(o, "stopped", p.stopped, path);
    if (!good) return false;
    // Read through a plain bool because the fields of the placement are optional: left unset,
    // `instantiate` does not touch the object's own setting.
    bool b;
    if (member(o, "mouseEnabled")) {
      if (!boolean(o, "mouseEnabled", b, path)) return false;
      p.mouseEnabled = b;
    }
    if (member(o, "mouseChildren")) {
      if (!boolean(o, "mouseChildren", b, path)) return false;
      p.mouseChildren = b;
    }
    if (const json* t = member(o, "tint")) {
      const FieldPath at(path, "tint");
      ColorTransform ct;
      if (!t->is_object()) return err(at, "must be an object of multipliers and offsets");
      // Multipliers and offsets left out keep the defaults of ColorTransform. The result is stored
      // only once all six have passed.
      for (auto& [k, dst] : std::initializer_list<std::pair<const char*, double*>>{{"redMultiplier", &ct.redMultiplier},
                                                                                   {"greenMultiplier", &ct.greenMultiplier},
                                                                                   {"blueMultiplier", &ct.blueMultiplier},
                                                                                   {"redOffset", &ct.redOffset},
                                                                                   {"greenOffset", &ct.greenOffset},
                                                                                   {"blueOffset", &ct.blueOffset}})
        if (!number(*t, k, *dst, at)) return false;
      p.colour = ct;
    }
    return true;
  }

  // The placements of one keyframe.
  bool parsePlaces(const json& places, Keyframe& kf, const FieldPath& kpath, const std::string& clip, const Layer& layer,
                   size_t layerIndex) {
    const FieldPath at(kpath, "place");
    if (!places.is_array()) return err(at, "must be an array of placements");
    kf.placements.reserve(places.size());
    for (size_t pi = 0; pi < places.size(); ++pi) {
      Placement p;
      // The position `pi` goes along because it names an inline definition whose placement has no
      // name.
      if (!parsePlacement(places[pi], p, FieldPath(at, pi), PlaceSite{clip, layer.name, layerIndex, pi})) return false;
      kf.placements.push_back(std::move(p));
    }
    return true;
  }

  // Reads the keyframes of one layer. The clip's frame count must be known already, as keyframes
  // are checked against it.
  bool parseLayer(const json& lo, Layer& layer, const FieldPath& lpath, const ClipDef& c, size_t li) {
    if (!lo.is_object()) return err(lpath, "must be an object");
    // Read before the keyframes, since the layer name becomes part of the names of inline
    // definitions in them.
    if (!string(lo, "name", layer.name, lpath)) return false;
    const json* keys = member(lo, "keys");
    if (!keys || !keys->is_array()) return err(FieldPath(lpath, "keys"), "must be an array of keyframes");
    const FieldPath keysPath(lpath, "keys");
    int lastFrame = 0;
    for (size_t ki = 0; ki < keys->size(); ++ki) {
      const FieldPath kpath(keysPath, ki);
      const json& ko = (*keys)[ki];
      if (!ko.is_object()) return err(kpath, "must be an object");
      Keyframe kf;
      if (!integer(ko, "frame", kf.frame, kpath, true, 1) || !integer(ko, "duration", kf.duration, kpath, false, 0) ||
          !boolean(ko, "tween", kf.tween, kpath))
        return false;
      if (kf.frame > c.totalFrames) return err(FieldPath(kpath, "frame"), "lies beyond the clip's " + std::to_string(c.totalFrames) + " frames");
      // Starting from 0 and comparing with <= makes the frames rise strictly, so no two keyframes
      // of a layer share a frame.
      if (kf.frame <= lastFrame) return err(FieldPath(kpath, "frame"), "keyframes must come in rising frame order");
      lastFrame = kf.frame;
      if (const json* places = member(ko, "place"); places && !parsePlaces(*places, kf, kpath, c.name, layer, li)) return false;
      layer.keys.push_back(std::move(kf));
    }
    return true;
  }

  bool parseClip(const json& o, ClipDef& c, const std::string& name, const FieldPath& path) {
    c.name = name;
    // The frame count comes first: labels, keyframes and scripts below are all checked against it.
    if (!integer(o, "frames", c.totalFrames, path, false, 1) || !string(o, "class", c.className, path)) return false;
    if (const json* labels = member(o, "labels")) {
      const FieldPath at(path, "labels");
      if (!labels->is_object()) return err(at, "must be an object of frame numbers by label");
      for (auto it = labels->begin(); it != labels->end(); ++it) {
        if (!it.value().is_number_integer() || it.value().get<int>() < 1 || it.value().get<int>() > c.totalFrames)
          return err(FieldPath(at, it.key()), "must be a frame from 1 to " + std::to_string(c.totalFrames));
        c.labels[it.key()] = it.value().get<int>();
        // The labels are kept twice, by name for jumps and as pairs sorted by frame.
        c.labelsByFrame.emplace_back(it.value().get<int>(), it.key());
      }
      // Stable, so labels on one frame stay in the name order the object gives them: b at 3, a at
      // 3 and c at 1 become c, a, b.
      std::stable_sort(c.labelsByFrame.begin(), c.labelsByFrame.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    const FieldPath layersPath(path, "layers");
    const json* layers = member(o, "layers");
    if (const json* children = member(o, "children")) {
      if (layers) return err(FieldPath(path, "children"), "give either children or layers");
      // The short form: one layer "main" whose keyframe at frame 1 places the children.
      const FieldPath lpath(layersPath, size_t{0}), keysPath(lpath, "keys"), kpath(keysPath, size_t{0});
      Layer layer;
      layer.name = "main";
      Keyframe kf;
      // Faults in the children are reported at the place they would have in the long form, in the
      // first keyframe of the first layer.
      if (!parsePlaces(*children, kf, kpath, c.name, layer, 0)) return false;
      layer.keys.push_back(std::move(kf));
      c.layers.push_back(std::move(layer));
    } else if (layers) {
      if (!layers->is_array()) return err(layersPath, "must be an array of layers");
      c.layers.reserve(layers->size());
      for (size_t li = 0; li < layers->size(); ++li) {
        Layer layer;
        if (!parseLayer((*layers)[li], layer, FieldPath(layersPath, li), c, li)) return false;
        c.layers.push_back(std::move(layer));
      }
    }
    if (const json* scripts = member(o, "scripts")) {
      const FieldPath at(path, "scripts");
      if (!scripts->is_object()) return err(at, "must be an object of command lists by frame");
      for (auto it = scripts->begin(); it != scripts->end(); ++it) {
        const FieldPath spath(at, it.key());
        int frame = 0;
        try {
          size_t used = 0;
          frame = std::stoi(it.key(), &used);
          // stoi stops at the first character it can't use, so "12x" gives 12 with 2 characters
          // used; comparing with the key's length turns that into 0, which is refused below. A key
          // without a number, or one too large for int, throws and ends as 0 too.
          if (used != it.key().size()) frame = 0;
        } catch (...) {
          frame = 0;
        }
        if (frame < 1 || frame > c.totalFrames) return err(spath, "the key must be a frame from 1 to " + std::to_string(c.totalFrames));
        // A command name, or one command with its arguments, stands for a list of that one command.
        const json& v = it.value();
        // [“gotoAndPlay”, 5] is one command, since its second element is neither a string nor an
        // array, while ["stop", "hide"] is a list of two. A single command whose first argument is
        // a string must therefore be wrapped: [["gotoAndPlay", "end"]].
        const bool one = v.is_string() || (v.is_array() && !v.empty() && v[0].is_string() && v.size() > 1 &&
                                           !v[1].is_string() && !v[1].is_array());
        if (!one && !v.is_array()) return err(spath, "must be a list of commands");
        const size_t count = one ? 1 : v.size();
        for (size_t ci = 0; ci < count; ++ci) {
          ScriptCmd cmd;
          if (!parseScript(one ? v : v[ci], cmd, FieldPath(spath, ci))) return false;
          // Appended, because two keys can mean the same frame, such as "05" and "5"; their
          // commands then run on in key order.
          c.scripts[frame].push_back(std::move(cmd));
        }
      }
    }
    // Last, when the layers are complete and no placement moves any more. refuseLoops depends on
    // the slots set here.
    compileTimeline(c);
    return true;
  }

  // A clip, shape or text field, the kinds a placement may also define inline: `o` is its
  // definition (for a shape, its items).
  bool parseForm(SymbolKind kind, const json& o, Library::Symbol& s, const std::string& name, const FieldPath& path) {
    s.kind = kind;
    switch (kind) {
      case SymbolKind::Clip:
        // Shared because clips made by `instantiate` keep the definition they were built from.
        s.clip = std::make_shared<ClipDef>();
        return parseClip(o, *s.clip, name, path);
      // Text items are turned down in shapes, whose drawing leaves them out; bitmaps lay them out
      // on their own.
      case SymbolKind::Shape: return parseItems(o, s.shape.items, s.shape.graphics, path, false);
      case SymbolKind::Text: return parseText(o, s.text, path);
      // These have no inline form. parseSymbol reads them itself and does not call this for them.
      case SymbolKind::Bitmap:
      case SymbolKind::Sound: break;
    }
    return false;
  }

  // Reads one library symbol by its "kind". The kinds that also exist inline go through parseForm,
  // so both ways of writing them follow the same rules.
  bool parseSymbol(const json& o, Library::Symbol& s, const std::string& name, const FieldPath& path) {
    symbol_ = symbol_.empty() ? name : symbol_;
    if (!o.is_object()) return err(path, "must be an object");
    std::string kind;
    if (!string(o, "kind", kind, path, true)) return false;
    if (kind == "clip") return parseForm(SymbolKind::Clip, o, s, name, path);
    if (kind == "shape") {
      const FieldPath at(path, "items");
      const json* items = member(o, "items");
      if (!items) return err(at, "is required");
      return parseForm(SymbolKind::Shape, *items, s, name, at);
    }
    if (kind == "text") return parseForm(SymbolKind::Text, o, s, name, path);
    if (kind == "bitmap") {
      s.kind = SymbolKind::Bitmap;
      // A bitmap from a file takes its size from the image, so width, height and items are not
      // read in this form.
      if (member(o, "png")) {
        std::string png;
        if (!string(o, "png", png, path)) return false;
        // Taken from the folder of the JSON file; an absolute path replaces that folder.
        s.bitmap.png = (fs::path(base_) / png).string();
        // Just the presence of the file is checked here. Whether it can be read as an image shows
        // in `preload` or on first use.
        if (!fs::exists(s.bitmap.png)) return err(FieldPath(path, "png"), "no such file: " + png);
        return true;
      }
      if (!integer(o, "width", s.bitmap.width, path, true, 1) || !integer(o, "height", s.bitmap.height, path, true, 1) ||
          !boolean(o, "transparent", s.bitmap.transparent, path))
        return false;
      if (const json* bg = member(o, "background"); bg && !colour(*bg, s.bitmap.fill, FieldPath(path, "background"), true))
        return false;
      // Text is allowed here and kept in the item list, while the other items are also drawn into
      // the graphics. bitmapData needs both.
      if (const json* items = member(o, "items");
          items && !parseItems(*items, s.bitmap.items, s.bitmap.graphics, FieldPath(path, "items"), true))
        return false;
      return true;
    }
    if (kind == "sound") {
      s.kind = SymbolKind::Sound;
      const json* synth = member(o, "synth");
      const json* wav = member(o, "wav");
      // Equal truth values mean both or neither, and either is refused.
      if (bool(wav) == bool(synth)) return err(path, "a sound needs either a synth description or a wav file");
      if (synth && !synth->is_object()) return err(FieldPath(path, "synth"), "must be an object");
      if (wav && !wav->is_string()) return err(FieldPath(path, "wav"), "must be a file name");
      // Kept whole with its folder for the sound loader, which reads the details later; `preload`
      // can check them without making the sound.
      s.sound.symbol = o;
      s.sound.dir = base_;
      return true;
    }
    return err(FieldPath(path, "kind"), "must be clip, shape, text, bitmap or sound (not \"" + kind + "\")");
  }

  Library& lib_;
  std::string file_, base_;
  // The library symbol being parsed, as `err` reports it.
  std::string symbol_;
  bool ok_ = true;
  std::map<std::string, std::vector<InlineDef>, std::less<>> inlines_;  // inline definitions by name
};

// Defined here and not in the header because the library owns its symbols through unique pointers,
// and deleting a Symbol needs the complete type.
Library::Library() = default;
Library::~Library() = default;

// Builds a line such as: art.json: symbol "hero": field "frames": must be at least 1. Position,
// symbol and field are left out when unknown or empty.
std::string LibraryFault::describe() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line) + ":" + std::to_string(column);
  if (!symbol.empty()) out += ": symbol \"" + symbol + "\"";
  if (!field.empty()) out += ": field \"" + field + "\"";
  return out + ": " + text;
}

namespace {
// The deepest nesting of arrays and objects in valid JSON text.
int nestingDepth(std::string_view text) {
  // Counts brackets without checking that they match, so the text must have passed a parse before.
  // {"a": [1]} gives 2.
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Brackets inside strings do not count. A backslash skips the next character, so an escaped
    // quote does not end the string.
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

// Line and column (1-based, the column in bytes) of a byte offset in text.
std::pair<int, int> lineColumnAt(const std::string& text, size_t offset) {
  offset = std::min(offset, text.size());
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return {line, static_cast<int>(offset - lineStart) + 1};
}
}  // namespace

// Gives the tree, or nothing after recording a fault. Nothing is added to the symbol table here,
// so loadDirectory can parse a whole folder first and load it afterwards.
std::optional<json> Library::parse(const std::string& text, const std::string& fileLabel, const std::string& baseDir) {
  // Deeper nesting is refused: the passes after the parse copy and walk the tree recursively.
  constexpr int kMaxDepth = 64;
  // Plain valid text takes the fast reader; anything else goes through nlohmann for its fault.
  if (std::optional<json> read = readJson(text, kMaxDepth)) return read;
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    // e.byte is one past the byte that failed; the message after its position prefix says why.
    const auto [line, column] = lineColumnAt(text, e.byte > 0 ? e.byte - 1 : 0);
    std::string why = e.what();
    // The search starts at the words "parse error" so that it finds the colon after the position
    // and not an earlier one. A message of another form is kept whole.
    if (const size_t at = why.find(": ", why.find("parse error")); at != std::string::npos) why = why.substr(at + 2);
    // Cuts the echo of the text last read, which can be long, along with whatever follows it.
    if (const size_t echo = why.find("; last read"); echo != std::string::npos) why.erase(echo);
    LibraryLoader(*this, fileLabel, baseDir).fail("", "", "not valid JSON: " + why, line, column);
    return std::nullopt;
  } catch (const json::exception& e) {  // a number beyond the range of double (out_of_range)
    LibraryLoader(*this, fileLabel, baseDir).fail("", "", std::string("not valid JSON: ") + e.what());
    return std::nullopt;
  }
  // Comes after the parse because the count needs valid text. A tree from the fast reader is
  // within the limit already; 64 levels pass and 65 do not.
  if (nestingDepth(text) > kMaxDepth) {
    LibraryLoader(*this, fileLabel, baseDir).fail("", "", "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return std::nullopt;
  }
  return root;
}

// The templates must be expanded first, since the tree changes under them and the loader then
// keeps pointers into it. Their faults go through the same loader, so they make the result false
// while the rest still loads.
bool Library::loadParsed(json& root, const std::string& fileLabel, const std::string& baseDir) {
  LibraryLoader loader(*this, fileLabel, baseDir);
  for (const ExpandFault& f : templates_.expand(root, fileLabel)) loader.fail(f.symbol, f.field, f.what);
  return loader.load(root);
}

// When there is no tree the fault has been recorded by `parse`, and false is all that is left to
// return.
bool Library::loadText(const std::string& text, const std::string& fileLabel, const std::string& baseDir) {
  std::optional<json> root = parse(text, fileLabel, baseDir);
  return root && loadParsed(*root, fileLabel, baseDir);
}

// The label serves for messages and the path for opening. Binary mode keeps the bytes as they are,
// so offsets in parse faults fit the file.
std::optional<std::string> Library::read(const std::string& path, const std::string& fileLabel) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LibraryLoader(*this, fileLabel, ".").fail("", "", "cannot read the file");
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

// Without a label the path itself appears in messages. The folder of the file becomes the base for
// the images and sounds it names.
bool Library::loadFile(const std::string& path, const std::string& label) {
  const std::string name = label.empty() ? path : label;
  const std::optional<std::string> text = read(path, name);
  return text && loadText(*text, name, fs::path(path).parent_path().string());
}

// Loads the JSON files of a folder and its subfolders in two rounds, parsing first and loading
// second. One bad file makes the result false but does not keep the others from loading.
bool Library::loadDirectory(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    LibraryLoader(*this, dir, ".").fail("", "", "the asset folder does not exist");
    return false;
  }
  std::vector<fs::path> paths;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    // Folders of this name are not entered, at whatever depth they lie.
    if (it->is_directory() && p.filename() == "textfile") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && p.extension() == ".json") paths.push_back(p);
  }
  // The order of a directory walk is not fixed, and here it matters: of two symbols with one name
  // the first loaded stays, and of several frame rates the last one.
  std::sort(paths.begin(), paths.end());
  // Each file is parsed once; a file may use the templates of a file that sorts after it, so all
  // templates are collected before the first file loads.
  struct File {
    std::string label, baseDir;
    std::optional<json> root;
  };
  std::vector<File> files;
  bool ok = true;
  for (const fs::path& p : paths) {
    File f{p.lexically_relative(dir).string(), p.parent_path().string(), std::nullopt};
    // An unreadable or invalid file leaves `root` empty; its fault is recorded by then and the
    // second round passes over it.
    if (const std::optional<std::string> text = read(p.string(), f.label)) f.root = parse(*text, f.label, f.baseDir);
    if (!f.root) ok = false;
    else templates_.collect(*f.root, f.label);
    files.push_back(std::move(f));
  }
  // A file's tree goes as soon as it is loaded (the templates hold copies): its blocks serve the
  // next file's symbols while the allocator still has them at hand.
  for (File& f : files) {
    // The call stands left of `&&` so that it runs even when an earlier file has failed.
    if (f.root) ok = loadParsed(*f.root, f.label, f.baseDir) && ok;
    f.root.reset();
  }
  return ok;
}

// Inline definitions count too, under their long names.
bool Library::has(std::string_view n) const { return symbols_.find(n) != symbols_.end(); }

bool Library::has(std::string_view n, SymbolKind kind) const {
  auto it = symbols_.find(n);
  return it != symbols_.end() && it->second->kind == kind;
}

// Leaves out names with a "/", the mark of inline definitions, and with them any library symbol
// that has one in its name.
std::vector<std::string> Library::names(SymbolKind kind) const {
  std::vector<std::string> v;
  for (auto& [n, s] : symbols_)
    if (s->kind == kind && n.find('/') == std::string::npos) v.push_back(n);
  return v;
}

// Null both for an unknown name and for a symbol of another kind. The shared pointer keeps the
// definition alive for its holder even if the symbol goes.
std::shared_ptr<const ClipDef> Library::clipDef(std::string_view n) const {
  auto it = symbols_.find(n);
  return it != symbols_.end() && it->second->kind == SymbolKind::Clip ? it->second->clip : nullptr;
}

// Points into the symbol itself, unlike clipDef, so it is good just as long as the symbol stays in
// the library.
const ShapeDef* Library::shapeDef(std::string_view n) const {
  auto it = symbols_.find(n);
  return it != symbols_.end() && it->second->kind == SymbolKind::Shape ? &it->second->shape : nullptr;
}

const TextDef* Library::textDef(std::string_view n) const {
  auto it = symbols_.find(n);
  return it != symbols_.end() && it->second->kind == SymbolKind::Text ? &it->second->text : nullptr;
}

const SoundDef* Library::soundDef(std::string_view n) const {
  auto it = symbols_.find(n);
  return it != symbols_.end() && it->second->kind == SymbolKind::Sound ? &it->second->sound : nullptr;
}

// Logs a name once, however often it is asked for, and whatever kind was wanted the second time.
// This goes to the log alone and not to `faults_`, so it does not change the result of `preload`.
void Library::reportMissing(std::string_view n, const char* what) {
  if (missing_.insert(std::string(n)).second)
    logLine("[Library] <ERROR> no " + std::string(what) + " named \"" + std::string(n) + "\" in the asset library");
}

// Gives a one-frame clip for a missing name, so callers still get something they can play and
// place. Its single child has the reserved symbol name that `instantiate` draws itself without a
// lookup, which ends the chain there. The definition is kept by name and reused.
std::shared_ptr<const ClipDef> Library::placeholderDef(std::string_view n) {
  reportMissing(n, "clip");
  auto it = placeholders_.find(n);
  if (it != placeholders_.end()) return it->second;
  auto def = std::make_shared<ClipDef>();
  def->name = std::string(n);
  Layer layer;
  Keyframe key;
  Placement p;
  p.symbol = "<placeholder>";
  key.placements.push_back(p);
  layer.keys.push_back(key);
  def->layers.push_back(layer);
  // Built by hand, so it has to be numbered here as parseClip does for loaded clips.
  compileTimeline(*def);
  placeholders_[std::string(n)] = def;
  return def;
}

namespace {
std::shared_ptr<TextField> makeText(const TextDef& t) {
  auto tf = std::make_shared<TextField>();
  tf->x = t.box.x;
  tf->y = t.box.y;
  tf->setWidth(t.box.width);
  tf->setHeight(t.box.height);
  TextFormat f;
  f.font = t.font;
  f.size = t.size;
  f.color = t.colour;
  f.bold = t.bold;
  f.leading = t.leading;
  f.align = t.align;
  tf->defaultTextFormat = f;
  tf->multiline = t.multiline;
  tf->wordWrap = t.wordWrap;
  tf->type = t.input ? TextFieldType::Input : TextFieldType::Dynamic;
  tf->selectable = t.input;
  tf->autoSize = t.autoSize;
  // The text goes in last, when the format, wrapping and size it is to be shown with are already
  // set.
  if (t.html)
    tf->setHtmlText(t.text);
  else
    tf->setText(t.text);
  return tf;
}

// A crossed magenta square of 40 by 40 around the origin, easy to see on stage.
std::shared_ptr<DisplayObject> placeholderShape() {
  auto s = std::make_shared<Shape>();
  s->graphics.lineStyle(3, 0xff00ff);
  s->graphics.beginFill(0xff00ff, 0.25);
  s->graphics.drawRect(-20, -20, 40, 40);
  s->graphics.endFill();
  s->graphics.moveTo(-20, -20);
  s->graphics.lineTo(20, 20);
  s->graphics.moveTo(20, -20);
  s->graphics.lineTo(-20, 20);
  return s;
}
}  // namespace

// A default placement stands for no changes, so this takes the same way as a child on a timeline.
std::shared_ptr<DisplayObject> Library::create(std::string_view n) {
  Placement p;
  p.symbol = std::string(n);
  return instantiate(p);
}

std::shared_ptr<MovieClip> Library::createClip(std::string_view n) {
  auto obj = create(n);
  if (auto mc = std::dynamic_pointer_cast<MovieClip>(obj)) return mc;
  // Not a clip: wrap what it is, so callers always get a clip.
  auto mc = std::make_shared<MovieClip>();
  if (obj) mc->addChild(obj);
  return mc;
}

// Makes the object first and then applies the placement to it. Whatever goes wrong in the first
// part, an object comes out: a placeholder or a plain clip, with the reason in the log.
std::shared_ptr<DisplayObject> Library::instantiate(const Placement& p) {
  std::shared_ptr<DisplayObject> obj;
  if (p.symbol == "<placeholder>") {
    obj = placeholderShape();
  } else {
    auto it = symbols_.find(p.symbol);
    if (it == symbols_.end()) {
      // A class can stand without a symbol: if the placement names a registered one, it makes the
      // object and nothing is reported missing.
      if (!p.className.empty()) obj = ClassRegistry::instance().create(p.className, p.symbol);
      if (!obj) obj = std::make_shared<MovieClip>(placeholderDef(p.symbol));
    } else {
      Symbol& s = *it->second;
      switch (s.kind) {
        case SymbolKind::Clip: {
          // The class of the placement goes before that of the clip, so one placement can behave
          // differently from the others.
          const std::string& cls = !p.className.empty() ? p.className : s.clip->className;
          if (!cls.empty()) {
            obj = ClassRegistry::instance().create(cls, p.symbol);
            if (!obj) logLine("[Library] <ERROR> class \"" + cls + "\" of symbol \"" + p.symbol + "\" is not registered");
          }
          // An unknown class costs the behaviour but not the picture: the clip is still shown as a
          // plain one.
          if (!obj) obj = std::make_shared<MovieClip>(s.clip);
          break;
        }
        case SymbolKind::Shape: {
          auto sh = std::make_shared<Shape>();
          // The items were parsed and drawn at load, so this just takes over the finished drawing.
          sh->graphics = s.shape.graphics;
          obj = sh;
          break;
        }
        case SymbolKind::Text: obj = makeText(s.text); break;
        // Bitmaps of one symbol are handed the same cached pixels, so drawing into them through
        // one is seen in the others.
        case SymbolKind::Bitmap: obj = std::make_shared<Bitmap>(bitmapData(p.symbol)); break;
        case SymbolKind::Sound:
          logLine("[Library] <ERROR> \"" + p.symbol + "\" is a sound, not a display symbol");
          obj = placeholderShape();
          break;
      }
    }
  }
  // Each branch above has set `obj`, so it needs no test here; a new symbol kind must keep to
  // that.
  obj->name = p.name;
  obj->x = p.x;
  obj->y = p.y;
  obj->scaleX = p.scaleX;
  obj->scaleY = p.scaleY;
  obj->rotation = p.rotation;
  obj->alpha = p.alpha;
  obj->visible = p.visible;
  // The optional settings are applied only where the placement gave them, so a class keeps what
  // its constructor chose.
  if (p.colour) obj->colorTransform = *p.colour;
  if (p.mouseEnabled) obj->mouseEnabled = *p.mouseEnabled;
  // Applies to containers; for a shape or text field the setting has no meaning and is passed
  // over.
  if (p.mouseChildren)
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(obj.get())) c->mouseChildren = *p.mouseChildren;
  if (auto* mc = dynamic_cast<MovieClip*>(obj.get())) {
    // A clip starting at frame 1 and playing is left as it was made. With `stopped` alone it is
    // sent to frame 1 and held there; with frame 5 it goes to 5 and plays or stops.
    if (p.frame > 1 || p.stopped) {
      if (p.stopped)
        mc->gotoAndStop(std::max(1, p.frame));
      else
        mc->gotoAndPlay(p.frame);
    }
  }
  return obj;
}

std::shared_ptr<const SoundData> Library::sound(std::string_view n) {
  auto cached = sounds_.find(n);
  if (cached != sounds_.end()) return cached->second;
  const SoundDef* def = soundDef(n);
  if (!def) {
    reportMissing(n, "sound");
    return nullptr;
  }
  SoundLoad load = loadSoundSymbol(def->symbol, def->dir);
  if (!load) logLine("[Library] <ERROR> sound \"" + std::string(n) + "\": " + load.error);
  // Kept even when the load failed, so a broken sound is tried and logged once and later calls
  // return the same result.
  sounds_[std::string(n)] = load.sound;
  return load.sound;
}

void Library::preloadSounds() {
  for (auto& name : names(SymbolKind::Sound)) sound(name);
}

// Checks sounds without making them and reads PNG files into the bitmap cache, so their faults
// show before first use. Drawn bitmaps are left for bitmapData. Names already in a cache are
// skipped.
bool Library::preload() {
  for (auto& [name, sym] : symbols_) {
    if (sym->kind == SymbolKind::Sound && !sounds_.count(name)) {
      const std::string why = checkSoundSymbol(sym->sound.symbol, sym->sound.dir);
      if (why.empty()) continue;
      // The check's errors start with the field ("synth.layers[0].ms: ...").
      const size_t colon = why.find(": ");
      // The part before the colon is a field only if it has no space in it. In
      // "synth.layers[0].ms: too short" the first space follows the colon, so it splits; in
      // "cannot open: x.wav" a space comes earlier, and the whole text stays the message.
      const bool named = colon != std::string::npos && why.find(' ') > colon;
      LibraryLoader(*this, sym->file, sym->sound.dir)
          .fail(name, named ? why.substr(0, colon) : "", named ? why.substr(colon + 2) : why);
    } else if (sym->kind == SymbolKind::Bitmap && !sym->bitmap.png.empty() && !bitmaps_.count(name)) {
      if (auto bd = BitmapData::fromPng(sym->bitmap.png)) {
        bitmaps_[name] = std::move(bd);
      } else {
        LibraryLoader(*this, sym->file, ".").fail(name, "png", "cannot be read as a PNG image");
      }
    }
  }
  // Covers faults since the library was made, those of loading included, not just the ones found
  // here.
  return faults_.empty();
}

std::shared_ptr<BitmapData> Library::bitmapData(std::string_view n) {
  auto cached = bitmaps_.find(n);
  if (cached != bitmaps_.end()) return cached->second;
  auto it = symbols_.find(n);
  std::shared_ptr<BitmapData> bd;
  if (it == symbols_.end() || it->second->kind != SymbolKind::Bitmap) {
    reportMissing(n, "bitmap");
    bd = BitmapData::create(40, 40, true, 0x40ff00ff);
    // Two diagonals: row 0 sets columns 0 and 39, row 39 sets columns 39 and 0.
    for (int i = 0; i < 40; ++i) {
      bd->setPixel32(i, i, 0xffff00ff);
      bd->setPixel32(39 - i, i, 0xffff00ff);
    }
  } else {
    const BitmapDef& def = it->second->bitmap;
    if (!def.png.empty()) {
      bd = BitmapData::fromPng(def.png);
      if (!bd) {
        logLine("[Library] <ERROR> bitmap \"" + std::string(n) + "\": cannot read " + def.png);
        // Cached below like a good image, so the file is not tried and logged again at each use.
        bd = BitmapData::create(40, 40, true, 0x40ff00ff);
      }
    } else {
      bd = BitmapData::create(def.width, def.height, def.transparent, def.fill);
      // The drawn items go in first and the text after them, so text lies on top wherever it
      // stands in the list.
      Shape shape;
      shape.graphics = def.graphics;
      bd->draw(shape);
      // Text items, laid out with the bundled face.
      cairo_t* cr = cairo_create(bd->surface());
      for (const DrawItem& t : def.items) {
        if (t.kind != DrawItem::Text) continue;
        PangoLayout* layout = pango_layout_new(fonts::context());
        PangoFontDescription* fd = fonts::description(t.size, t.bold);
        pango_layout_set_font_description(layout, fd);
        // The layout has taken its own copy, so this one is ours to free.
        pango_font_description_free(fd);
        pango_layout_set_text(layout, t.path.c_str(), -1);
        // Without a width the text runs on in one line per paragraph, and alignment has nothing to
        // align to, so all three settings belong together. Pango counts in units of 1/1024: a
        // width of 120 is passed as 122880.
        if (t.v[2] > 0) {
          pango_layout_set_width(layout, int(t.v[2] * PANGO_SCALE));
          pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
          pango_layout_set_alignment(layout, t.align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                             : t.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                           : PANGO_ALIGN_LEFT);
        }
        const uint32_t c = t.fill.value_or(0x2b2e36);
        // Splits 0xrrggbb into the range 0 to 1 that cairo takes: 0x2b2e36 gives 43/255, 46/255
        // and 54/255. The alpha comes from the item and not from the colour.
        cairo_set_source_rgba(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0, t.fillAlpha);
        cairo_move_to(cr, t.v[0], t.v[1]);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
      }
      cairo_destroy(cr);
      // cairo has written straight to the surface, so the bitmap must be told that its pixels
      // changed.
      bd->markDirty();
    }
  }
  bitmaps_[std::string(n)] = bd;
  return bd;
}

}  // namespace rt
