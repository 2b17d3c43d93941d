#include "screens/pop/Footer.h"

#include "context/GameContext.h"
#include "frame/McInBmpDisposer.h"
#include "platform/library/class_registry.h"

RT_REGISTER_CLASS("Footer", Footer);

Footer::Footer(std::string_view symbol) : rt::MovieClip(symbol) {}

bool Footer::openCommon(int contentNo) {
  if (contentNo == _openContentNo) return false;
  _openContentNo = contentNo;
  _stat = POP_OPNE;
  return true;
}

bool Footer::closeCommon() {
  if (_stat == POP_CLOSE) return false;
  _stat = POP_CLOSE;
  _openContentNo = 0;
  notifyParentCloseEnd = 1;
  return true;
}

void Footer::remove() {
  GameContext* main = GameContext::current();
  if (main && main->mcInBmpDisposer) main->mcInBmpDisposer->deleteDisplayObject(shared_from_this());
}
