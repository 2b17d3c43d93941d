#include "sound/SoundDG.h"

#include "save/BaseSharedObject.h"
#include "sound/SoundMaster.h"

SoundMaster* SoundDG::front_ = nullptr;

void SoundDG::regist(SoundMaster& front) {
  front_ = &front;
  int soundNg = 0;
  if (const BaseSharedObject* so = front.host().so) {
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

void SoundDG::forget(const SoundMaster* front) {
  if (front_ == front) front_ = nullptr;
}

void SoundDG::setLoopFade(const std::string& id, int fadeMs) {
  if (front_) front_->sm->setLoopFedeBGM(id, fadeMs);
}

void SoundDG::addBGM(const std::string& id, const std::string& soundClass, double startTime, int loops,
                     double volume, bool sugu) {
  if (front_) front_->sm->addBGM(id, soundClass, startTime, loops, volume, sugu);
}

void SoundDG::addSE(const std::string& id, const std::string& soundClass, double startTime, int loops,
                    double volume, bool sugu) {
  if (front_) front_->sm->addSE(id, soundClass, startTime, loops, volume, sugu);
}

void SoundDG::playSE(const std::string& id) {
  if (front_) front_->playSE(id);
}

void SoundDG::playBGM(const std::string& id) {
  if (front_) front_->playBGM(id);
}

void SoundDG::stopBGM() {
  if (front_) front_->stopBGM();
}

void SoundDG::stopSE(const std::string& id) {
  if (front_) front_->stopSE(id);
}

void SoundDG::playFadeBGM(const std::string& id) {
  if (front_) front_->playFadeBGM(id, SoundMaster::FADE_DEFAULT_MS);
}

void SoundDG::stopFadeBGM() {
  if (front_) front_->stopFadeBGM(SoundMaster::FADE_DEFAULT_MS);
}
