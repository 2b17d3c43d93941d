/*
 * Fills a new manager from the SoundIds tables, so the ids are registered before the constructor
 * returns.
 */
#include "sound/SoundMaster.h"

#include "sound/SoundDG.h"
#include "sound/SoundIds.h"

SoundMaster::SoundMaster(GameContext& context) : sm(std::make_unique<MySoundManager>(context)), context_(context) {
  // Replaces the manager's initial limit of 5.
  sm->setCacheSEMax(10);
  for (const SoundIds::Entry& e : SoundIds::effects()) {
    const std::string id(e.id);
    sm->addSE(id, id, 0, SE_LOOPS, e.volume);
  }
  for (const SoundIds::Entry& e : SoundIds::music()) {
    const std::string id(e.id);
    sm->addBGM(id, id, 0, BGM_LOOPS, e.volume);
  }
  sm->traceEnable();
}

SoundMaster::~SoundMaster() = default;

void SoundMaster::nextTestBGM() {
  ++testBGMNo;
  // The counter starts at 1, so the first call asks for 2; after 10 it returns to 1.
  if (testBGMNo > TEST_MAX) testBGMNo = 1;
  sm->playBGM("BGM_MAIN_" + std::to_string(testBGMNo));
}
