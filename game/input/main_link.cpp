/*
 * Gives static access to one shared set of hooks, with a default result where a hook is unset.
 */
#include "input/main_link.h"

#include <exception>

#include "platform/core/log.h"

MainLink& MainLink::get() {
  static MainLink link;
  return link;
}

// Assigns over the same object, so references from get() remain valid.
void MainLink::reset() { get() = MainLink{}; }

int MainLink::mainFps() {
  auto& l = get();
  return l.fps ? l.fps() : 24;
}

void MainLink::playSound(const std::string& name) {
  auto& l = get();
  if (!l.playSE) return;
  // A failing sound is logged here and does not interrupt the caller.
  try {
    l.playSE(name);
  } catch (const std::exception& e) {
    rt::logLine(std::string("[MainLink] <ERROR> playSE() @ ") + e.what());
  } catch (...) {
    rt::logLine("[MainLink] <ERROR> playSE() @ unknown exception");
  }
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
