#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/library/defs.h"
#include "platform/library/expand.h"

namespace rt {

class DisplayObject;
class MovieClip;
class BitmapData;
class Graphics;
class SoundData;

// One fault of a library file: where it is (a line and column of the JSON text, or a symbol and
// field) and what is wrong.
struct LibraryFault {
  std::string file;    // as loaded: relative to the asset folder for loadDirectory
  int line = 0;        // 1-based; 0 when the fault is a symbol's or the whole file's
  int column = 0;
  std::string symbol;  // "" for the whole file
  std::string field;   // "" for the whole symbol
  std::string text;
  // "file:line:column: text" or "file: symbol "S": field "F": text".
  std::string describe() const;
};

// The asset library: symbols by name, loaded from JSON files (every *.json under the asset folder but
// textfile/). Each file is {"frameRate"?: n, "templates"?: {...}, "symbols": {name: definition}}; its
// palette colour names and template uses are expanded first (expand.h). Loading validates every
// field and reports each fault with its file, symbol and field; a faulty symbol is skipped, the rest
// loads. Asking for a missing symbol logs an error once and gives a visible placeholder.
// Everything an instance needs is made at load: shapes' drawings (shared by all instances), typed
// frame scripts, and the slots of clips' children. A definition inline in a placement becomes the
// symbol "clip/layer/instance" (the index in the keyframe for unnamed ones), shared by the keyframes
// that repeat it, so the child keeps its object and tweens as a library symbol does.
class Library {
 public:
  Library();
  ~Library();

  bool loadDirectory(const std::string& dir);
  // Loads one file; its faults name it by label (default: the path).
  bool loadFile(const std::string& path, const std::string& label = {});
  // Loads JSON text as if read from `fileLabel` (relative paths resolve against baseDir).
  bool loadText(const std::string& text, const std::string& fileLabel, const std::string& baseDir = ".");
  // Every fault so far, as log lines and as records, in the order found.
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<LibraryFault>& faults() const { return faults_; }
  double frameRate() const { return frameRate_; }

  bool has(std::string_view name) const;
  bool has(std::string_view name, SymbolKind kind) const;
  std::vector<std::string> names(SymbolKind kind) const;

  std::shared_ptr<const ClipDef> clipDef(std::string_view name) const;
  const ShapeDef* shapeDef(std::string_view name) const;
  const TextDef* textDef(std::string_view name) const;
  const SoundDef* soundDef(std::string_view name) const;

  // An instance of any symbol: clips (or their linked class), shapes, text fields, bitmaps.
  std::shared_ptr<DisplayObject> create(std::string_view name);
  std::shared_ptr<MovieClip> createClip(std::string_view name);
  std::shared_ptr<DisplayObject> instantiate(const Placement& p);
  // The pixels of a bitmap symbol, drawn once and shared.
  std::shared_ptr<BitmapData> bitmapData(std::string_view name);
  // A sound symbol's samples, made at first use (or by preloadSounds) and shared; null when missing
  // or faulty (with a log line).
  std::shared_ptr<const SoundData> sound(std::string_view name);
  void preloadSounds();
  // The checks that loading leaves to first use, run before the game starts: every PNG bitmap
  // decodes and every sound's description (or WAV file) would load. Adds what fails to the faults;
  // true when the library has no fault at all.
  bool preload();

  // For missing clip symbols: a one-frame clip showing a crossed box.
  std::shared_ptr<const ClipDef> placeholderDef(std::string_view name);
  // Names asked for that the library lacks (each reported once), and children that code required
  // of an instance ("Symbol/child"). A walk of the game's screens expects it empty.
  const std::set<std::string, std::less<>>& missing() const { return missing_; }
  // Adds an entry; false when it was listed already.
  bool addMissing(std::string_view what) { return missing_.insert(std::string(what)).second; }

 private:
  struct Symbol;
  void reportMissing(std::string_view name, const char* what);
  // The parsed text of a file, or nothing (the fault reported).
  std::optional<nlohmann::json> parse(const std::string& text, const std::string& fileLabel, const std::string& baseDir);
  // Expands and loads a parsed file.
  bool loadParsed(nlohmann::json& root, const std::string& fileLabel, const std::string& baseDir);
  // The bytes of a file, or nothing (the fault reported).
  std::optional<std::string> read(const std::string& path, const std::string& fileLabel);
  std::map<std::string, std::unique_ptr<Symbol>, std::less<>> symbols_;
  std::map<std::string, std::shared_ptr<BitmapData>, std::less<>> bitmaps_;
  std::map<std::string, std::shared_ptr<const SoundData>, std::less<>> sounds_;
  std::map<std::string, std::shared_ptr<const ClipDef>, std::less<>> placeholders_;
  std::set<std::string, std::less<>> missing_;
  // The clips each file label loaded, for the check of clips placing themselves.
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> clipsByFile_;
  SymbolTemplates templates_;
  std::vector<std::string> errors_;
  std::vector<LibraryFault> faults_;
  double frameRate_ = 0;
  friend class LibraryLoader;
};

}  // namespace rt
