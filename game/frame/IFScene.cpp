/*
 * Ties a scene's loop, timeouts and wrapped callbacks to one dropped flag; once it is set, new
 * registrations do nothing.
 */
#include "frame/IFScene.h"

void IFScene::registerLoop(rt::EventDispatcher& self) {
  if (dropped_ || loop_.connected()) return;
  loop_ = self.addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { play_loop(); });
}

void IFScene::sceneTimeout(double ms, std::function<void()> fn) {
  if (dropped_) return;
  std::erase_if(timeouts_, [](const rt::Timeout& t) { return !t.pending(); });
  auto cb = sceneCallback<>(std::move(fn));
  timeouts_.push_back(rt::setTimeout(ms, [cb] { cb(); }));
}

void IFScene::dropSceneCallbacks() {
  dropped_ = true;
  loop_.disconnect();
  for (auto& t : timeouts_) t.cancel();
  timeouts_.clear();
  // The wrappers hold only weak pointers, so releasing these holders is what turns callbacks
  // already handed out into no-ops.
  held_.clear();
}
