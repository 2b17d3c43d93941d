#include "platform/app/driver.h"

#include <fstream>
#include <sstream>

#include "platform/app/runtime.h"
#include "platform/core/log.h"
#include "platform/library/property.h"

#include <cmath>
#include <limits>

namespace rt {

nlohmann::json Driver::state() const {
  nlohmann::json j;
  j["frames"] = rt_.ticks();
  j["turns"] = rt_.turns();
  j["timeMs"] = rt_.clock().nowMs();
  for (auto& [k, fn] : providers_) {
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

std::string Driver::sceneName() const {
  auto it = providers_.find("scene");
  if (it == providers_.end()) return "";
  auto v = it->second();
  return v.is_string() ? v.get<std::string>() : "";
}

DisplayObjectPtr Driver::find(const std::string& path) const {
  std::vector<std::string> parts;
  std::stringstream ss(path);
  for (std::string p; std::getline(ss, p, '/');)
    if (!p.empty()) parts.push_back(p);
  auto walk = [&](DisplayObjectPtr from) -> DisplayObjectPtr {
    for (auto& name : parts) {
      auto* c = dynamic_cast<DisplayObjectContainer*>(from.get());
      if (!c) return nullptr;
      from = c->getChildByName(name);
      if (!from) return nullptr;
    }
    return from;
  };
  DisplayObjectPtr stage = rt_.stagePtr();
  if (parts.empty()) return stage;
  if (auto o = walk(stage)) return o;
  for (auto& top : rt_.stage().children())
    if (auto o = walk(top)) return o;
  return nullptr;
}

bool Driver::fail(const std::string& msg) {
  error_ = msg;
  return false;
}

void Driver::tapAt(double x, double y) {
  rt_.postPointer(InputEvent::PointerDown, x, y);
  rt_.runTurn();
  rt_.postPointer(InputEvent::PointerUp, x, y);
  rt_.runTurn();
}

bool Driver::runLine(const std::string& raw) {
  std::string line = raw.substr(0, raw.find('#'));
  std::istringstream in(line);
  std::string cmd;
  if (!(in >> cmd)) return true;
  auto num = [&](double& v) { return static_cast<bool>(in >> v); };
  auto word = [&](std::string& w) { return static_cast<bool>(in >> w); };
  // A frame count: a number from 0 to the largest int (NaN and larger counts are refused).
  auto count = [&](double& v) { return num(v) && v >= 0 && v <= std::numeric_limits<int>::max(); };
  double a, b;
  std::string w, w2;
  if (cmd == "wait") {
    if (!count(a)) return fail("wait needs a frame count");
    rt_.runFrames(static_cast<int>(a));
  } else if (cmd == "tap") {
    if (!num(a) || !num(b)) return fail("tap needs X Y");
    tapAt(a, b);
  } else if (cmd == "down" || cmd == "move" || cmd == "up") {
    if (!num(a) || !num(b)) return fail(cmd + " needs X Y");
    rt_.postPointer(cmd == "down" ? InputEvent::PointerDown : cmd == "move" ? InputEvent::PointerMove : InputEvent::PointerUp, a, b);
    rt_.runTurn();
  } else if (cmd == "tap-on") {
    if (!word(w)) return fail("tap-on needs a path");
    auto obj = find(w);
    if (!obj) return fail("tap-on: nothing at " + w);
    Rect r = obj->getBounds(nullptr);
    tapAt(r.x + r.width / 2, r.y + r.height / 2);
  } else if (cmd == "key") {
    if (!word(w)) return fail("key needs a key name");
    if (w != "back") return fail("key: unknown key " + w);
    rt_.postKey(Keyboard::BACK);
    rt_.runTurn();
  } else if (cmd == "deactivate" || cmd == "activate") {
    rt_.post({cmd == "activate" ? InputEvent::Activate : InputEvent::Deactivate});
    rt_.runTurn();
  } else if (cmd == "clock") {
    if (!word(w) || w.size() < 2 || w[0] != '+') return fail("clock needs +MS");
    double ms = 0;
    try {
      ms = std::stod(w.substr(1));
    } catch (...) {
      return fail("clock needs +MS");
    }
    if (!rt_.virtualClock()) return fail("clock: only the headless virtual clock can jump");
    rt_.virtualClock()->jump(ms);
  } else if (cmd == "shot") {
    if (!word(w)) return fail("shot needs a file");
    if (!rt_.screenshot(w)) return fail("shot: cannot write " + w);
  } else if (cmd == "state") {
    if (!word(w)) return fail("state needs a file");
    if (!writeState(w)) return fail("state: cannot write " + w);
  } else if (cmd == "expect-scene") {
    if (!word(w)) return fail("expect-scene needs a scene name");
    if (sceneName() != w) return fail("expect-scene: the scene is \"" + sceneName() + "\", not \"" + w + "\"");
  } else if (cmd == "until-scene") {
    if (!word(w) || !count(a)) return fail("until-scene needs NAME MAXFRAMES");
    int n = 0;
    while (sceneName() != w) {
      if (n++ >= static_cast<int>(a)) return fail("until-scene: still \"" + sceneName() + "\" after " + std::to_string(int(a)) + " frames");
      rt_.runTurn();
    }
  } else if (cmd == "expect-exists") {
    if (!word(w)) return fail("expect-exists needs a path");
    auto obj = find(w);
    if (!obj) return fail("expect-exists: nothing at " + w);
    if (word(w2) && w2 == "visible") {
      for (DisplayObject* o = obj.get(); o; o = o->parent())
        if (!o->visible) return fail("expect-exists: " + w + " is hidden");
    }
  } else if (cmd == "until-exists") {
    if (!word(w) || !count(a)) return fail("until-exists needs PATH MAXFRAMES");
    int n = 0;
    while (!find(w)) {
      if (n++ >= static_cast<int>(a)) return fail("until-exists: nothing at " + w + " after " + std::to_string(int(a)) + " frames");
      rt_.runTurn();
    }
  } else if (cmd == "expect-prop") {
    // expect-prop PATH PROPERTY VALUE [TOLERANCE]
    std::string prop, want;
    double tolerance = 0;
    if (!word(w) || !word(prop) || !word(want)) return fail("expect-prop needs PATH PROPERTY VALUE [TOLERANCE]");
    if (!num(tolerance)) tolerance = 0;
    auto obj = find(w);
    if (!obj) return fail("expect-prop: nothing at " + w);
    const PropertyInfo* info = findProperty(prop);
    if (!info) return fail("expect-prop: unknown property " + prop);
    const std::optional<PropertyValue> value = info->get(*obj);
    if (!value) return fail("expect-prop: " + w + " is not " + std::string(info->holder));
    const bool numeric = info->type == PropertyType::Number;
    const double haveNum = numeric ? std::get<double>(*value) : 0;
    const std::string have = info->type == PropertyType::Flag ? (std::get<bool>(*value) ? "true" : "false")
                             : info->type == PropertyType::Text ? std::get<std::string>(*value)
                                                                : "";
    if (numeric) {
      double wantNum = 0;
      try {
        wantNum = std::stod(want);
      } catch (...) {
        return fail("expect-prop: " + want + " is not a number");
      }
      if (std::fabs(haveNum - wantNum) > tolerance)
        return fail("expect-prop: " + w + " " + prop + " is " + std::to_string(haveNum) + ", not " + want);
    } else if (have != want) {
      return fail("expect-prop: " + w + " " + prop + " is \"" + have + "\", not \"" + want + "\"");
    }
  } else if (cmd == "expect") {
    if (!word(w)) return fail("expect needs KEY VALUE");
    std::string rest;
    std::getline(in, rest);
    rest.erase(0, rest.find_first_not_of(' '));
    nlohmann::json want;
    try {
      want = nlohmann::json::parse(rest);
    } catch (...) {
      want = rest;
    }
    nlohmann::json have;
    try {
      have = state().at(nlohmann::json::json_pointer(w));
    } catch (...) {
      return fail("expect: no state value at " + w);
    }
    // The message shows invalid UTF-8 of the script or the state as U+FFFD (dump throws on it).
    auto shown = [](const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
    if (have != want && !(have.is_string() && have.get<std::string>() == rest))
      return fail("expect: " + w + " is " + shown(have) + ", not " + shown(want));
  } else if (cmd == "log") {
    std::string rest;
    std::getline(in, rest);
    logLine("[driver]" + rest);
  } else {
    return fail("unknown command \"" + cmd + "\"");
  }
  return true;
}

bool Driver::runScript(const std::string& text, const std::string& label) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!runLine(line)) {
      error_ = label + ":" + std::to_string(n) + ": " + error_ + "  (" + line + ")";
      return false;
    }
    if (rt_.quitRequested()) break;
  }
  return true;
}

bool Driver::runFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot read the script " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return runScript(ss.str(), path);
}

}  // namespace rt
