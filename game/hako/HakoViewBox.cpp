#include "hako/HakoViewBox.h"

#include "frame/Log.h"
#include "frame/Main.h"
#include "input/MyClickManager.h"

HakoViewBox::HakoViewBox(std::string_view symbol) : HakoOrderBox(symbol) {}

void HakoViewBox::missingPart(const std::string& name) {
  if (!missing_) Log::logError(symbolName(), "no part \"" + name + "\" in zoom view 1: the box takes no input");
  missing_ = true;
}

void HakoViewBox::listenView(int kinds, bool upKeepsPoint) {
  const Part& view = kakudaiMovieClips[KAKUDAI_INPUT];
  if (!view || !main || !main->myClickManager) return;
  MyClickManager& clicks = *main->myClickManager;
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  auto latch = [self](int code, bool point) {
    return [self, code, point](rt::Event& e) {
      auto box = std::static_pointer_cast<HakoViewBox>(self.lock());
      if (!box) return;
      // The move poll fires in the press's own frame when the pointer lies between whole pixels
      // (a scaled window): the press waits for its step, the next frame brings the move again.
      if (code == TOUCH_MOVE && box->touchFlg == TOUCH_DOWN) return;
      box->touchFlg = code;
      if (point) box->touchPoint = {e.stageX, e.stageY};
    };
  };
  const auto up = latch(TOUCH_UP, !upKeepsPoint);
  if (kinds & LISTEN_TAP) keep(view, clicks.addEventListener(view, up));
  if (kinds & LISTEN_DOWN_UP) keep(view, clicks.addEventListenerDownUp(view, latch(TOUCH_DOWN, true), up));
  if (kinds & LISTEN_MOVE) keep(view, clicks.addEventListenerMove(view, latch(TOUCH_MOVE, true)));
  keep(view, clicks.addEventListenerOut(view, up));
}
