/*
 * Plays text scripts of one-line commands against a Runtime and stops at the first failure.
 * runFile loads a file for runScript, which hands each line to runLine; that looks up the first
 * word in the command table filled by the constructor and passes the other words to the handler.
 * Handlers post input and run turns, or compare the state dump or display tree with a wanted
 * value; the "until" forms repeat such a check with one turn in between. A handler's failure text
 * goes through runLine into error_, where runScript adds the label and line number. State
 * providers must be registered before a script asks for their values.
 */
#include "platform/app/driver.h"

#include <fstream>
#include <sstream>

#include "platform/app/runtime.h"
#include "platform/core/log.h"
#include "platform/library/property.h"

#include <cmath>

namespace rt {

nlohmann::json Driver::state() const {
  nlohmann::json j;
  j["frames"] = rt_.ticks();
  j["turns"] = rt_.turns();
  j["timeMs"] = rt_.clock().nowMs();
  // Providers run after the built-in counters are set, so one registered as "frames", "turns" or
  // "timeMs" replaces that entry.
  for (auto& [k, fn] : providers_) {
    // A throwing provider costs only its own entry, which becomes an "error: ..." text; the rest
    // of the dump is still built.
    try {
      j[k] = fn();
    } catch (const std::exception& e) {
      j[k] = std::string("error: ") + e.what();
    }
  }
  return j;
}

bool Driver::writeState(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out << state().dump(2) << "\n";
  return static_cast<bool>(out);
}

// Gives "" when there is no "scene" provider or its answer is not a string. A script word is never
// empty, so "" matches no wanted scene name.
std::string Driver::sceneName() const {
  auto it = providers_.find("scene");
  if (it == providers_.end()) return "";
  auto v = it->second();
  return v.is_string() ? v.get<std::string>() : "";
}

// Splits the path at slashes and drops empty parts, so "/a//b/" is the same as "a/b" and an empty
// path gives the stage itself. Returns null when nothing matches.
DisplayObjectPtr Driver::find(const std::string& path) const {
  std::vector<std::string> parts;
  std::stringstream ss(path);
  for (std::string p; std::getline(ss, p, '/');)
    if (!p.empty()) parts.push_back(p);
  auto walk = [&](DisplayObjectPtr from) -> DisplayObjectPtr {
    for (auto& name : parts) {
      // A name below an object that is not a container cannot be resolved, so the walk ends there.
      auto* c = dynamic_cast<DisplayObjectContainer*>(from.get());
      if (!c) return nullptr;
      from = c->getChildByName(name);
      if (!from) return nullptr;
    }
    return from;
  };
  DisplayObjectPtr stage = rt_.stagePtr();
  if (parts.empty()) return stage;
  // The walk from the stage wins. Only if it fails is each top-level child tried as the root, in
  // child order: with "play" inside the top-level "root", both "root/play" and "play" reach it.
  if (auto o = walk(stage)) return o;
  for (auto& top : rt_.stage().children())
    if (auto o = walk(top)) return o;
  return nullptr;
}

bool Driver::fail(const std::string& msg) {
  error_ = msg;
  return false;
}

// Each event gets its own turn, so a tap moves the "turns" counter on by two and the press is
// handled before the release is posted.
void Driver::tapAt(double x, double y) {
  rt_.postPointer(InputEvent::PointerDown, x, y);
  rt_.runTurn();
  rt_.postPointer(InputEvent::PointerUp, x, y);
  rt_.runTurn();
}

std::string CommandArgs::rest() {
  std::string r;
  std::getline(in_, r);
  // For an empty or all-blank rest the search gives npos and erase clears the whole string. Only
  // leading spaces go; trailing ones stay in the result.
  r.erase(0, r.find_first_not_of(' '));
  return r;
}

namespace {
// Sets a handler's error and returns false, so that a handler can fail in one return statement.
// Driver::fail does the same for error_.
bool failWith(std::string& error, std::string msg) {
  error = std::move(msg);
  return false;
}
}  // namespace

// Registers the built-ins through addCommand, so a later addCommand with the same name replaces
// one. The stored lambdas hold this object's address: a copied Driver's commands would still act
// on the original.
Driver::Driver(Runtime& rt) : rt_(rt) {
  using Builtin = bool (Driver::*)(CommandArgs&, std::string&);
  static const std::pair<const char*, Builtin> kBuiltins[] = {
      {"wait", &Driver::wait},
      {"tap", &Driver::tap},
      {"down", &Driver::pointer},
      {"move", &Driver::pointer},
      {"up", &Driver::pointer},
      {"tap-on", &Driver::tapOn},
      {"key", &Driver::key},
      {"deactivate", &Driver::focus},
      {"activate", &Driver::focus},
      {"clock", &Driver::clock},
      {"shot", &Driver::shot},
      {"state", &Driver::stateFile},
      {"expect-scene", &Driver::expectScene},
      {"until-scene", &Driver::untilScene},
      {"expect-exists", &Driver::expectExists},
      {"until-exists", &Driver::untilExists},
      {"expect-prop", &Driver::expectProp},
      {"until-prop", &Driver::untilProp},
      {"expect", &Driver::expect},
      {"until", &Driver::until},
      {"log", &Driver::log},
  };
  for (const auto& [name, fn] : kBuiltins)
    addCommand(name, [this, builtin = fn](CommandArgs& a, std::string& error) { return (this->*builtin)(a, error); });
}

namespace {
// Where the line's comment begins: the first "#" outside a double-quoted JSON string.
size_t commentStart(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A backslash skips the next character, so the escaped quote in "a\"#b" does not end the
      // string and the "#" stays part of it.
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '#') {
      return i;
    }
  }
  return std::string::npos;
}
}  // namespace

bool Driver::runLine(const std::string& raw) {
  std::string line = raw.substr(0, commentStart(raw));
  std::istringstream in(line);
  std::string cmd;
  // A blank or comment-only line counts as success. error_ is not cleared on success, so it tells
  // something only after a false return.
  if (!(in >> cmd)) return true;
  auto it = commands_.find(cmd);
  if (it == commands_.end()) return fail("unknown command \"" + cmd + "\"");
  std::string words;
  std::getline(in, words);
  CommandArgs args(cmd, words);
  std::string error;
  if (!it->second(args, error)) return fail(error);
  return true;
}

bool Driver::wait(CommandArgs& a, std::string& error) {
  double n;
  if (!a.count(n)) return failWith(error, "wait needs a frame count");
  // count() has already limited n to what an int can hold; the cast drops a fraction, so "wait
  // 2.7" asks for 2 frames.
  rt_.runFrames(static_cast<int>(n));
  return true;
}

bool Driver::tap(CommandArgs& a, std::string& error) {
  double x, y;
  if (!a.number(x) || !a.number(y)) return failWith(error, "tap needs X Y");
  tapAt(x, y);
  return true;
}

// Serves "down", "move" and "up", told apart by the command's name. A script can thus build a drag
// by putting moves between the press and the release.
bool Driver::pointer(CommandArgs& a, std::string& error) {
  double x, y;
  if (!a.number(x) || !a.number(y)) return failWith(error, a.name() + " needs X Y");
  const std::string& cmd = a.name();
  rt_.postPointer(cmd == "down" ? InputEvent::PointerDown : cmd == "move" ? InputEvent::PointerMove : InputEvent::PointerUp, x, y);
  rt_.runTurn();
  return true;
}

bool Driver::tapOn(CommandArgs& a, std::string& error) {
  std::string w;
  if (!a.word(w)) return failWith(error, "tap-on needs a path");
  auto obj = find(w);
  if (!obj) return failWith(error, "tap-on: nothing at " + w);
  Rect r = obj->getBounds(nullptr);
  // Taps the middle of the bounds: x 100, y 50, width 40 and height 20 give (120, 60). Only the
  // point is sent, and visibility is not checked here.
  tapAt(r.x + r.width / 2, r.y + r.height / 2);
  return true;
}

bool Driver::key(CommandArgs& a, std::string& error) {
  std::string w;
  if (!a.word(w)) return failWith(error, "key needs a key name");
  if (w != "back") return failWith(error, "key: unknown key " + w);
  rt_.postKey(Keyboard::BACK);
  rt_.runTurn();
  return true;
}

bool Driver::focus(CommandArgs& a, std::string&) {
  rt_.post({a.name() == "activate" ? InputEvent::Activate : InputEvent::Deactivate});
  rt_.runTurn();
  return true;
}

bool Driver::clock(CommandArgs& a, std::string& error) {
  std::string w;
  // The plus sign is required and at least one character must follow it; "+500" passes "500" on to
  // be read as a number.
  if (!a.word(w) || w.size() < 2 || w[0] != '+') return failWith(error, "clock needs +MS");
  double ms = 0;
  try {
    ms = std::stod(w.substr(1));
  } catch (...) {
    return failWith(error, "clock needs +MS");
  }
  // The runtime makes a virtual clock only when headless, so in a window this pointer is null.
  if (!rt_.virtualClock()) return failWith(error, "clock: only the headless virtual clock can jump");
  // No turn runs here: timers that the jump makes due wait for the Timers phase of the next turn.
  rt_.virtualClock()->jump(ms);
  return true;
}

bool Driver::shot(CommandArgs& a, std::string& error) {
  std::string w;
  if (!a.word(w)) return failWith(error, "shot needs a file");
  if (!rt_.screenshot(w)) return failWith(error, "shot: cannot write " + w);
  return true;
}

bool Driver::stateFile(CommandArgs& a, std::string& error) {
  std::string w;
  if (!a.word(w)) return failWith(error, "state needs a file");
  if (!writeState(w)) return failWith(error, "state: cannot write " + w);
  return true;
}

bool Driver::expectScene(CommandArgs& a, std::string& error) {
  std::string w;
  if (!a.word(w)) return failWith(error, "expect-scene needs a scene name");
  if (sceneName() != w) return failWith(error, "expect-scene: the scene is \"" + sceneName() + "\", not \"" + w + "\"");
  return true;
}

bool Driver::untilScene(CommandArgs& a, std::string& error) {
  std::string w;
  double max;
  if (!a.word(w) || !a.count(max)) return failWith(error, "until-scene needs NAME MAXFRAMES");
  int n = 0;
  // Checks before each turn, so MAX 3 means up to four checks and three turns, and MAX 0 checks
  // once without running a turn.
  while (sceneName() != w) {
    if (n++ >= static_cast<int>(max))
      return failWith(error, "until-scene: still \"" + sceneName() + "\" after " + std::to_string(int(max)) + " frames");
    rt_.runTurn();
  }
  return true;
}

bool Driver::expectExists(CommandArgs& a, std::string& error) {
  std::string w, w2;
  if (!a.word(w)) return failWith(error, "expect-exists needs a path");
  auto obj = find(w);
  if (!obj) return failWith(error, "expect-exists: nothing at " + w);
  if (a.word(w2) && w2 == "visible") {
    // A hidden ancestor hides the object too, so the whole parent chain must be visible.
    for (DisplayObject* o = obj.get(); o; o = o->parent())
      if (!o->visible) return failWith(error, "expect-exists: " + w + " is hidden");
  }
  return true;
}

bool Driver::untilExists(CommandArgs& a, std::string& error) {
  std::string w;
  double max;
  if (!a.word(w) || !a.count(max)) return failWith(error, "until-exists needs PATH MAXFRAMES");
  int n = 0;
  // Looks the path up afresh each time, since turns may add or replace objects. Visibility plays
  // no part.
  while (!find(w)) {
    if (n++ >= static_cast<int>(max))
      return failWith(error, "until-exists: nothing at " + w + " after " + std::to_string(int(max)) + " frames");
    rt_.runTurn();
  }
  return true;
}

// expect-prop PATH PROPERTY VALUE [TOLERANCE]; a VALUE beginning with a double quote is a JSON
// string to the end of the line (a text with blanks or line breaks).
bool Driver::expectProp(CommandArgs& a, std::string& error) {
  std::string w, prop, want;
  double tolerance = 0;
  if (!a.word(w) || !a.word(prop)) return failWith(error, "expect-prop needs PATH PROPERTY VALUE [TOLERANCE]");
  // Takes the rest of the line whole, because a quoted value may contain blanks that word() would
  // split at.
  const std::string tail = a.rest();
  if (tail.starts_with('"')) {
    // With exceptions off, bad JSON gives a discarded value, which is not a string either, so one
    // test covers both. Anything after the closing quote, such as a tolerance, also makes the
    // parse fail.
    const nlohmann::json quoted = nlohmann::json::parse(tail, nullptr, false);
    if (!quoted.is_string()) return failWith(error, "expect-prop: " + tail + " is not a JSON string");
    want = quoted.get<std::string>();
  } else {
    // An unquoted tail is read again word by word: "10 0.5" gives the value "10" and the tolerance
    // 0.5.
    CommandArgs values(a.name(), tail);
    if (!values.word(want)) return failWith(error, "expect-prop needs PATH PROPERTY VALUE [TOLERANCE]");
    // A failed read can leave a value behind, for instance the largest double after an overflow,
    // so the tolerance is set back to 0.
    if (!values.number(tolerance)) tolerance = 0;
  }
  const PropCheck check = checkProp(w, prop, want, tolerance);
  if (check.result == PropCheck::Match) return true;
  return failWith(error, "expect-prop: " + check.why);
}

// Keeps apart failures that further turns may cure (Absent, Differs) from those they are not
// expected to (Invalid); untilProp relies on this to stop early.
Driver::PropCheck Driver::checkProp(const std::string& path, const std::string& prop, const std::string& want,
                                    double tolerance) const {
  auto obj = find(path);
  if (!obj) return {PropCheck::Absent, "nothing at " + path};
  const PropertyInfo* info = findProperty(prop);
  if (!info) return {PropCheck::Invalid, "unknown property " + prop};
  // An empty value means that the object is not of the kind that has this property.
  const std::optional<PropertyValue> value = info->get(*obj);
  if (!value) return {PropCheck::Invalid, path + " is not " + std::string(info->holder)};
  const bool numeric = info->type == PropertyType::Number;
  const double haveNum = numeric ? std::get<double>(*value) : 0;
  // Flags are compared as the words "true" and "false", so a wanted "1" does not match a set flag.
  const std::string have = info->type == PropertyType::Flag ? (std::get<bool>(*value) ? "true" : "false")
                           : info->type == PropertyType::Text ? std::get<std::string>(*value)
                                                              : "";
  if (numeric) {
    double wantNum = 0;
    try {
      wantNum = std::stod(want);
    } catch (...) {
      return {PropCheck::Invalid, want + " is not a number"};
    }
    // The limit itself still matches: 10.5 against 10 passes with tolerance 0.5. With tolerance 0
    // the numbers must be equal, and the message's six decimals may hide a tiny difference.
    if (std::fabs(haveNum - wantNum) > tolerance)
      return {PropCheck::Differs, path + " " + prop + " is " + std::to_string(haveNum) + ", not " + want};
  } else if (have != want) {
    return {PropCheck::Differs, path + " " + prop + " is \"" + have + "\", not \"" + want + "\""};
  }
  return {PropCheck::Match, ""};
}

// until-prop PATH PROPERTY VALUE MAXFRAMES: the object may appear meanwhile; a property it cannot
// have, or a value that cannot be one, fails at once.
bool Driver::untilProp(CommandArgs& a, std::string& error) {
  std::string w, prop, want;
  double max = 0;
  if (!a.word(w) || !a.word(prop) || !a.word(want) || !a.count(max))
    return failWith(error, "until-prop needs PATH PROPERTY VALUE MAXFRAMES");
  for (int n = 0;; ++n) {
    // No tolerance here, so a number must be hit exactly on one of the checked turns.
    const PropCheck check = checkProp(w, prop, want, 0);
    if (check.result == PropCheck::Match) return true;
    if (check.result == PropCheck::Invalid) return failWith(error, "until-prop: " + check.why);
    if (n >= static_cast<int>(max))
      return failWith(error, "until-prop: " + check.why + " after " + std::to_string(int(max)) + " frames");
    rt_.runTurn();
  }
}

// Whether the state value at `key` equals `text` (read as JSON, else as a plain text); `have` gets
// the value found. False with `have` null when the state holds nothing at the key.
bool Driver::stateEquals(const std::string& key, const std::string& text, nlohmann::json& have) const {
  nlohmann::json want;
  // A wanted 5 becomes a number and "5" in quotes a string; a bare word such as home is not JSON
  // and is kept as plain text.
  try {
    want = nlohmann::json::parse(text);
  } catch (...) {
    want = text;
  }
  try {
    // Builds the whole state anew, calling every provider on each check. A missing key and a
    // malformed pointer both throw and end in the same null result.
    have = state().at(nlohmann::json::json_pointer(key));
  } catch (...) {
    have = nullptr;
    return false;
  }
  // The second test lets an unquoted 5 match a state string "5", although it was parsed as a
  // number.
  return have == want || (have.is_string() && have.get<std::string>() == text);
}

bool Driver::expect(CommandArgs& a, std::string& error) {
  std::string w;
  if (!a.word(w)) return failWith(error, "expect needs KEY VALUE");
  // The value is the whole rest of the line, so JSON with blanks such as [1, 2] works here. In
  // until a count follows the value, which must therefore be a single word, as in [1,2].
  const std::string rest = a.rest();
  nlohmann::json have;
  if (stateEquals(w, rest, have)) return true;
  if (have.is_null()) return failWith(error, "expect: no state value at " + w);
  return failWith(error, "expect: " + w + " is " + have.dump() + ", not " + rest);
}

bool Driver::until(CommandArgs& a, std::string& error) {
  std::string w, want;
  double max = 0;
  if (!a.word(w) || !a.word(want) || !a.count(max)) return failWith(error, "until needs KEY VALUE MAXFRAMES");
  nlohmann::json have;
  // The check comes before the turn, so a value that already matches costs no frame; `have` keeps
  // the last value found for the message.
  for (int n = 0; !stateEquals(w, want, have); ++n) {
    if (n >= static_cast<int>(max))
      return failWith(error, "until: " + w + " is " + have.dump() + " after " + std::to_string(int(max)) + " frames, not " + want);
    rt_.runTurn();
  }
  return true;
}

bool Driver::log(CommandArgs& a, std::string&) {
  const std::string text = a.rest();
  logLine("[driver]" + (text.empty() ? text : " " + text));
  return true;
}

bool Driver::runScript(const std::string& text, const std::string& label) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number matches the script as an editor shows it.
    ++n;
    // Drops the carriage return of a CRLF line end, which would otherwise stay in values read with
    // rest() and break text comparisons.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!runLine(line)) {
      // For a third line "tap 5" under the default label this gives "script:3: tap needs X Y  (tap
      // 5)".
      error_ = label + ":" + std::to_string(n) + ": " + error_ + "  (" + line + ")";
      return false;
    }
    // A requested quit ends the script as a success, leaving the remaining lines unplayed; a
    // command that fails in the same step is still reported first.
    if (rt_.quitRequested()) break;
  }
  return true;
}

bool Driver::runFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot read the script " + path);
  std::stringstream ss;
  // An empty file inserts nothing and yields an empty script, which succeeds. The path serves as
  // the label in error messages.
  ss << in.rdbuf();
  return runScript(ss.str(), path);
}

}  // namespace rt
