/*
 * Answers the other parts' questions through one shared set of hooks, with a plain default for
 * each hook that is empty.
 */
#include "input/MainLink.h"

#include "frame/Log.h"

MainLink& MainLink::get() {
  static MainLink link;
  return link;
}

// Assigning a fresh object empties all hooks at once; the shared instance itself stays in place.
void MainLink::reset() { get() = MainLink{}; }

int MainLink::mainFps() {
  auto& l = get();
  return l.fps ? l.fps() : 24;
}

void MainLink::playSound(const std::string& name) {
  auto& l = get();
  if (!l.playSE) return;
  Log::guarded("MainLink", "playSE()", [&] { l.playSE(name); });
}

bool MainLink::rootObject(const rt::DisplayObject& obj) {
  auto& l = get();
  return l.isRoot && l.isRoot(obj);
}

bool MainLink::sceneObject(const rt::DisplayObject& obj) {
  auto& l = get();
  return l.isScene && l.isScene(obj);
}

bool MainLink::covered() {
  auto& l = get();
  return l.screenCovered && l.screenCovered();
}
