/*
 * Passes static sound calls on to the front of whichever context is current at the time of the
 * call; front() looks it up afresh each time, so no pointer is kept here. Registration and the
 * loop envelope go straight to the front's manager, while play and stop calls use the front's own
 * methods. regist differs in taking its front as a parameter, so it does not depend on a current
 * context.
 */
#include "sound/SoundDG.h"

#include "context/GameContext.h"
#include "save/BaseSharedObject.h"
#include "sound/SoundMaster.h"

SoundMaster* SoundDG::front() {
  GameContext* context = GameContext::current();
  return context ? context->soundMaster.get() : nullptr;
}

void SoundDG::regist(SoundMaster& front) {
  int soundNg = 0;
  // With no store or no such key the value stays 0, which leads to the branch that turns both
  // switches on.
  if (const BaseSharedObject* so = front.context().so.get()) {
    auto it = so->data.find("soundNg");
    if (it != so->data.end()) soundNg = it->second.toInt();
  }
  if (soundNg == 1) {
    front.volOffBGM();
    front.volOffSE();
  } else {
    front.volOnBGM();
    front.volOnSE();
  }
}

void SoundDG::setLoopFade(const std::string& id, int fadeMs) {
  if (SoundMaster* f = front()) f->sm->setLoopFedeBGM(id, fadeMs);
}

void SoundDG::addBGM(const std::string& id, const std::string& soundClass, double startTime, int loops,
                     double volume, bool sugu) {
  if (SoundMaster* f = front()) f->sm->addBGM(id, soundClass, startTime, loops, volume, sugu);
}

void SoundDG::addSE(const std::string& id, const std::string& soundClass, double startTime, int loops,
                    double volume, bool sugu) {
  if (SoundMaster* f = front()) f->sm->addSE(id, soundClass, startTime, loops, volume, sugu);
}

void SoundDG::playSE(const std::string& id) {
  if (SoundMaster* f = front()) f->playSE(id);
}

void SoundDG::playBGM(const std::string& id) {
  if (SoundMaster* f = front()) f->playBGM(id);
}

void SoundDG::stopBGM() {
  if (SoundMaster* f = front()) f->stopBGM();
}

void SoundDG::stopSE(const std::string& id) {
  if (SoundMaster* f = front()) f->stopSE(id);
}

void SoundDG::playFadeBGM(const std::string& id) {
  if (SoundMaster* f = front()) f->playFadeBGM(id, SoundMaster::FADE_DEFAULT_MS);
}

void SoundDG::stopFadeBGM() {
  if (SoundMaster* f = front()) f->stopFadeBGM(SoundMaster::FADE_DEFAULT_MS);
}
