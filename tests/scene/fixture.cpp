/*
 * Keeps the one Block shared by tests and FixtureScene, registered by name.
 */
#include "scene/scene_fixture.h"

#include "platform/library/class_registry.h"

namespace scenetest {
Block& fixtureBlock() {
  static Block b;
  return b;
}
}  // namespace scenetest

RT_REGISTER_CLASS("FixtureScene", scenetest::FixtureScene);
