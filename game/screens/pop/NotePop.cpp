#include "screens/pop/NotePop.h"

#include "frame/Utilities.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("NotePop", NotePop);

NotePop::NotePop(std::string_view symbol) : BasePop(symbol, 2, 2) {}

void NotePop::popOpen() {
  if (_stat > POP_CLOSE) return;
  _stat = POP_OPEN;
  visible = true;
  x = 0;
}

void NotePop::popClose() {
  if (_stat == POP_CLOSE) return;
  _stat = POP_CLOSE;
}

void NotePop::closeEnd() {
  visible = false;
  x = PARKED_X;
}

void NotePop::pushLogTxt(const std::string& name, const std::string& text, const std::string& tagCell) {
  rows.push_back({name, text, tagCell});
  _logStr += "【" + name + "】<br>" + text + "<br><br>";
}

void NotePop::startAfter() {
  rows.push_back({"", std::string(46, '-'), ""});
  _logStr += std::string(46, '-') + "<br><br>";
}

void NotePop::changeEnabled(bool enabled) { Tutility::toEnabled(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()), enabled); }
