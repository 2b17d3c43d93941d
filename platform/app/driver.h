#pragma once

#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/display_object.h"

namespace rt {

class Runtime;

// The automation driver: plays a script against the runtime, one command a line ("#" starts a
// comment). Commands:
//   wait N                 run N turns (frames)
//   tap X Y                press, one turn, release, one turn (stage coordinates)
//   down X Y | move X Y | up X Y      one pointer event, then one turn
//   tap-on PATH            tap the stage-space centre of the object at PATH (child names from the root)
//   key back               the back key, then one turn
//   deactivate | activate  the system's focus events, then one turn
//   clock +MS              jump the virtual clock (also the wall clock)
//   shot FILE.png          screenshot of the design stage
//   state FILE.json        the state dump
//   expect-scene NAME      the started scene is NAME
//   until-scene NAME MAX   run turns until the started scene is NAME, at most MAX
//   expect-exists PATH     an object is at PATH (and visible with "visible" after it)
//   until-exists PATH MAX  run turns until an object is at PATH
//   expect-prop PATH PROP VALUE [TOL]   a property of the object at PATH (x y scaleX scaleY rotation
//                          alpha visible currentFrame text), numbers within TOL
//   expect KEY VALUE       the state value at KEY (a JSON pointer like /progress/stageStats/1) equals VALUE
//   until KEY VALUE MAX    run turns until the state value at KEY equals VALUE, at most MAX
//   log TEXT               print TEXT
// The first failing command ends the run with a message naming the line. A part of the game adds
// its own commands with addCommand, one line each.

// The words of one command line after the command's name, read in order.
class CommandArgs {
 public:
  CommandArgs(std::string name, const std::string& words) : name_(std::move(name)), in_(words) {}
  const std::string& name() const { return name_; }
  bool number(double& v) { return static_cast<bool>(in_ >> v); }
  // A frame count: a number from 0 to the largest int (NaN and larger counts are refused).
  bool count(double& v) { return number(v) && v >= 0 && v <= std::numeric_limits<int>::max(); }
  bool word(std::string& w) { return static_cast<bool>(in_ >> w); }
  // The rest of the line, without its leading blanks.
  std::string rest();

 private:
  std::string name_;
  std::istringstream in_;
};

class Driver {
 public:
  // Runs one command; false with `error` set when it failed.
  using Command = std::function<bool(CommandArgs& args, std::string& error)>;

  explicit Driver(Runtime& rt);

  // Adds a command, or replaces the one of that name.
  void addCommand(const std::string& name, Command command) { commands_[name] = std::move(command); }

  // Named parts of the state dump, provided by the game (the "scene" provider answers the started scene).
  void addState(const std::string& key, std::function<nlohmann::json()> fn) { providers_[key] = std::move(fn); }
  nlohmann::json state() const;
  bool writeState(const std::string& path) const;

  // Runs a whole script; returns false with error() set at the first failure.
  bool runScript(const std::string& text, const std::string& label = "script");
  bool runFile(const std::string& path);
  // Runs one command line.
  bool runLine(const std::string& line);
  const std::string& error() const { return error_; }

  // The object at a path of child names, from the stage or from any of its top-level children.
  DisplayObjectPtr find(const std::string& path) const;

 private:
  bool fail(const std::string& msg);
  void tapAt(double x, double y);
  std::string sceneName() const;

  // The built-in commands.
  bool wait(CommandArgs& a, std::string& error);
  bool tap(CommandArgs& a, std::string& error);
  bool pointer(CommandArgs& a, std::string& error);
  bool tapOn(CommandArgs& a, std::string& error);
  bool key(CommandArgs& a, std::string& error);
  bool focus(CommandArgs& a, std::string& error);
  bool clock(CommandArgs& a, std::string& error);
  bool shot(CommandArgs& a, std::string& error);
  bool stateFile(CommandArgs& a, std::string& error);
  bool expectScene(CommandArgs& a, std::string& error);
  bool untilScene(CommandArgs& a, std::string& error);
  bool expectExists(CommandArgs& a, std::string& error);
  bool untilExists(CommandArgs& a, std::string& error);
  bool expectProp(CommandArgs& a, std::string& error);
  bool untilProp(CommandArgs& a, std::string& error);
  // A property of the object at a path against a wanted value (numbers within a tolerance); why
  // tells what was found when it is not a match.
  struct PropCheck {
    enum Result { Match, Differs, Absent, Invalid } result;
    std::string why;
  };
  PropCheck checkProp(const std::string& path, const std::string& prop, const std::string& want, double tolerance) const;
  bool expect(CommandArgs& a, std::string& error);
  bool until(CommandArgs& a, std::string& error);
  bool stateEquals(const std::string& key, const std::string& text, nlohmann::json& have) const;
  bool log(CommandArgs& a, std::string& error);

  Runtime& rt_;
  std::map<std::string, std::function<nlohmann::json()>> providers_;
  std::map<std::string, Command> commands_;
  std::string error_;
};

}  // namespace rt
