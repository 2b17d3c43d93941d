/*
 * Holds the game's effects and music in two registries by id and turns calls by id into calls on
 * the MySound objects. One music is current at a time, named by currentBGM_, while started effects
 * enter a bounded cache that stops the one played longest ago. A frame listener drives the fades
 * and envelopes and writes changed volumes to the save after a delay. While the context's
 * chudanFlg is 1, play and stop requests are ignored; the chudan methods ignore that flag, but the
 * rePlay methods need it back at 0 first.
 */
#include "sound/MySoundManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "context/GameContext.h"
#include "platform/display/sprite.h"
#include "save/BaseSharedObject.h"

namespace {

// Upper limit for a default volume at registration; changeDefaultBgmVol and changeDefaultSeVol do
// not apply it.
constexpr double kMaxDefaultVolume = MySoundManager::VOLME_250;

// A stored user volume: one that does not read as a number would silence its group, so it counts
// as full volume; anything else is kept within 0 to 1.
double storedVolume(const BaseSharedObject* so, const char* key) {
  if (!so) return 1;
  auto it = so->data.find(key);
  // A missing key takes the same path as an unreadable value and ends as full volume.
  const double v = it == so->data.end() ? std::numeric_limits<double>::quiet_NaN() : it->second.toNumber();
  if (std::isnan(v)) return 1;
  return std::clamp(v, 0.0, 1.0);
}

// Cuts down instead of rounding: 0.567 becomes 0.56, and 1.7 becomes 1.
double cutToHundredths(double v) { return std::clamp(std::trunc(v * 100) / 100, 0.0, 1.0); }

}  // namespace

MySoundManager::MySoundManager(GameContext& context) : context_(context) {
  ticker_ = std::make_shared<rt::Sprite>();
  ticker_->name = "soundManagerTick";
  // The listener captures this, so the destructor has to disconnect it.
  tickConn_ = ticker_->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { tick(); });

  if (BaseSharedObject* so = store()) {
    auto ini = so->data.find("masterVolIni");
    // A save without the marker gets full volume for both groups, written at once. This must come
    // before the two reads below, which then find the new values.
    if (ini == so->data.end() || ini->second.toInt() == 0) {
      so->data["masterVolIni"] = 1;
      so->data["bgmVol"] = 1;
      so->data["seVol"] = 1;
      so->flush();
    }
  }
  _bgmVol = storedVolume(store(), "bgmVol");
  _seVol = storedVolume(store(), "seVol");
  // The save delay is counted in frames: one second's worth at the context's frame rate, or 24
  // when no rate is set.
  soDelayMax = context_.fps > 0 ? context_.fps : 24;
}

// May be null, so callers check it; volumes then live in memory only.
BaseSharedObject* MySoundManager::store() const { return context_.so.get(); }
bool MySoundManager::paused() const { return context_.chudanFlg == 1; }

// Ends the frame callback first, then life_, which guards the completion handed out by
// stopFadeBGM.
MySoundManager::~MySoundManager() {
  tickConn_.disconnect();
  life_.end();
}

// The first registration of an id wins; an empty or repeated id changes nothing. A new sound
// begins with group volume 1, and the group's user volume reaches it when changeBgmVol,
// changeSeVol or changeMasterVol next runs. The order list keeps the registration order, which the
// map, sorted by id, does not.
void MySoundManager::add(Registry& reg, std::vector<std::string>& order, const std::string& id,
                         const std::string& soundClass, double startTime, int loops, double volume) {
  if (id.empty() || reg.count(id)) return;
  const double v = volume > kMaxDefaultVolume ? kMaxDefaultVolume : volume;
  reg.emplace(id, std::make_shared<MySound>(soundClass, startTime, loops, v, id));
  order.push_back(id);
}

void MySoundManager::addSE(const std::string& id, const std::string& soundClass, double startTime, int loops,
                           double volume, bool) {
  add(mySoundSEArr, seOrder_, id, soundClass, startTime, loops, volume);
  if (auto* s = se(id); s && _isTrace) s->traceEnable();
}

void MySoundManager::addBGM(const std::string& id, const std::string& soundClass, double startTime, int loops,
                            double volume, bool) {
  add(mySoundBGMArr, bgmOrder_, id, soundClass, startTime, loops, volume);
  if (auto* s = bgm(id); s && _isTrace) s->traceEnable();
}

// Null for an unknown id. The registry keeps ownership, so the pointer is for use within a call.
MySound* MySoundManager::se(std::string_view id) const {
  auto it = mySoundSEArr.find(id);
  return it == mySoundSEArr.end() ? nullptr : it->second.get();
}

MySound* MySoundManager::bgm(std::string_view id) const {
  auto it = mySoundBGMArr.find(id);
  return it == mySoundBGMArr.end() ? nullptr : it->second.get();
}

std::vector<std::string> MySoundManager::cachedSE() const {
  std::vector<std::string> ids;
  for (const auto& [id, s] : cacheSEArray) ids.push_back(id);
  return ids;
}

// --- the tick ------------------------------------------------------------------------------------

void MySoundManager::tick() {
  // Each volume write restarts this count, so dragging a slider ends in one flush after the last
  // change. It stands before the pause check so that a volume changed during a pause is saved too.
  if (soDelayFlg == 1) {
    ++soDelayCnt;
    if (soDelayCnt >= soDelayMax) {
      soDelayFlg = 0;
      soDelayCnt = 0;
      if (BaseSharedObject* so = store()) so->flush();
    }
  }
  if (paused()) return;
  // A fade-out that ends here runs its completion inside the loop. That is fine for the iteration
  // because the completion clears currentBGM_ and leaves the registry alone.
  for (auto& [id, s] : mySoundBGMArr) {
    if (s->isPlay() && (s->isLoop() || s->isFade())) s->sound_loop();
  }
  // Effects are started without a fade, so only an envelope needs steps.
  for (auto& [id, s] : mySoundSEArr) {
    if (s->isPlay() && s->isLoop()) s->sound_loop();
  }
}

// --- effects -------------------------------------------------------------------------------------

void MySoundManager::playSE(const std::string& id) {
  if (paused()) return;
  auto it = mySoundSEArr.find(id);
  if (it == mySoundSEArr.end()) return;
  std::shared_ptr<MySound> s = it->second;
  s->_play();
  if (cacheSEArray.count(id)) return;
  // With room for 2, effects started at 10 and 20 and a new one at 30, the one from 10 is stopped.
  // Starts in the same millisecond are told apart by their sequence number. The new effect is not
  // in the cache yet, so it cannot be chosen itself; the empty check protects the dereference of
  // begin() when the limit is 0.
  if (static_cast<int>(cacheSEArray.size()) >= _cacheSEMax && !cacheSEArray.empty()) {
    auto oldest = cacheSEArray.begin();
    for (auto c = cacheSEArray.begin(); c != cacheSEArray.end(); ++c) {
      const MySound& a = *c->second;
      const MySound& b = *oldest->second;
      if (a.lastPlayTime() < b.lastPlayTime() ||
          (a.lastPlayTime() == b.lastPlayTime() && a.lastPlaySeq() < b.lastPlaySeq())) {
        oldest = c;
      }
    }
    std::shared_ptr<MySound> evicted = oldest->second;
    cacheSEArray.erase(oldest);
    // _stop also drops the loaded sound, so the cache limits how many effects stay loaded through
    // it.
    evicted->_stop();
  }
  cacheSEArray.emplace(id, s);
}

void MySoundManager::stopAndUncache(const std::string& id, MySound& s) {
  s._stop();
  cacheSEArray.erase(id);
}

void MySoundManager::stopSE(const std::string& id) {
  if (paused()) return;
  auto it = mySoundSEArr.find(id);
  if (it == mySoundSEArr.end()) return;
  stopAndUncache(id, *it->second);
}

void MySoundManager::stopSEAll() {
  if (paused()) return;
  for (auto& [id, s] : mySoundSEArr) s->_stop();
  cacheSEArray.clear();
}

// --- music ---------------------------------------------------------------------------------------

void MySoundManager::startBGM(const std::string& id, int fadeMs) {
  if (paused()) return;
  auto it = mySoundBGMArr.find(id);
  // The current music plays on; one that is fading out (or was paused in its fade-out) starts
  // afresh instead of fading to silence.
  if (it != mySoundBGMArr.end() && it->second->fadeState() == MySound::FADE_OUT) {
    it->second->_stop();
  } else if (id == currentBGM_) {
    // Already current and not fading out: leave it running, without a restart.
    return;
  }
  // An unknown id returns before the current music is touched, so that music plays on.
  if (it == mySoundBGMArr.end()) return;
  std::shared_ptr<MySound> next = it->second;
  if (auto* cur = bgm(currentBGM_)) cur->_stop();
  next->_play(fadeMs);
  // Set last: stopping a music in its fade-out runs the completion that clears currentBGM_, which
  // would wipe the new id if it were stored earlier.
  currentBGM_ = id;
}

void MySoundManager::playBGM(const std::string& id) { startBGM(id, 0); }

// A negative duration counts as 0, which starts without a fade.
void MySoundManager::playFadeBGM(const std::string& id, int fadeMs) { startBGM(id, std::max(0, fadeMs)); }

void MySoundManager::stopBGM() {
  if (paused()) return;
  if (currentBGM_.empty()) return;
  if (auto* cur = bgm(currentBGM_)) cur->_stop();
  currentBGM_.clear();
}

// The id stays current while the music fades and is cleared by the completion. If the music has no
// channel, _stop_fade runs that completion at once.
void MySoundManager::stopFadeBGM(int fadeMs) {
  if (paused()) return;
  if (currentBGM_.empty()) return;
  MySound* cur = bgm(currentBGM_);
  if (!cur) {
    currentBGM_.clear();
    return;
  }
  cur->_stop_fade(fadeMs, life_.guard([this] { currentBGM_.clear(); }));
}

// --- pause and resume ----------------------------------------------------------------------------

void MySoundManager::chudanBGM() {
  for (auto& [id, s] : mySoundBGMArr) {
    if (s->isChudan()) continue;
    if (s->isPlay()) {
      s->_chudan();
    } else {
      s->_stop();
    }
  }
}

// Works like chudanBGM, and also takes each effect it handles out of the cache, since its loaded
// sound is gone.
void MySoundManager::chudanSEAll() {
  for (auto& [id, s] : mySoundSEArr) {
    if (s->isChudan()) continue;
    if (s->isPlay()) {
      s->_chudan();
    } else {
      s->_stop();
    }
    cacheSEArray.erase(id);
  }
}

// Resumes the current music only; it needs the context's pause flag cleared beforehand.
void MySoundManager::rePlayBGM() {
  if (paused()) return;
  if (auto* cur = bgm(currentBGM_)) cur->_rePlay();
}

void MySoundManager::rePlaySEAll() {
  if (paused()) return;
  // _rePlay does nothing for an effect that was not paused, so the whole registry can be walked.
  for (auto& [id, s] : mySoundSEArr) s->_rePlay();
}

// --- volume switches -----------------------------------------------------------------------------

namespace {

// The switch is set on idle sounds too, so that a later start is silent. Sounds already playing go
// to 0 but keep running, and so stay at the right position for switchOn.
void switchOff(std::map<std::string, std::shared_ptr<MySound>, std::less<>>& reg) {
  for (auto& [id, s] : reg) {
    s->volumeDisable();
    if (s->isPlay() && s->soundChannel()) {
      s->changeSoundTranVol(0);
      s->applyVolume();
    }
  }
}

void switchOn(std::map<std::string, std::shared_ptr<MySound>, std::less<>>& reg) {
  for (auto& [id, s] : reg) {
    s->volumeEnable();
    if (s->isPlay() && s->soundChannel()) {
      // An envelope value must be scaled by the group volume: 0.5 at a group volume of 0.4 gives
      // 0.2. Without a value for the slot the plain current volume is used.
      double v = s->currentVol();
      if (s->isName()) {
        const double e = s->getCurrentVolumeArr();
        if (e >= 0) v = e * s->masterVolume();
      }
      s->changeSoundTranVol(v);
      s->applyVolume();
    }
  }
}

}  // namespace

void MySoundManager::volOffBGM() {
  if (!paused()) switchOff(mySoundBGMArr);
}
void MySoundManager::volOffSE() {
  if (!paused()) switchOff(mySoundSEArr);
}
void MySoundManager::volOnBGM() {
  if (!paused()) switchOn(mySoundBGMArr);
}
void MySoundManager::volOnSE() {
  if (!paused()) switchOn(mySoundSEArr);
}

// --- volumes -------------------------------------------------------------------------------------

void MySoundManager::changeBgmVol() {
  for (auto& [id, s] : mySoundBGMArr) s->changeMasterVol(_bgmVol);
}

void MySoundManager::changeSeVol() {
  for (auto& [id, s] : mySoundSEArr) s->changeMasterVol(_seVol);
}

void MySoundManager::changeMasterVol() {
  changeBgmVol();
  changeSeVol();
}

// Changes the save in memory and restarts the delay; tick does the flush.
void MySoundManager::writeVolumeKey(const char* key, double v) {
  if (BaseSharedObject* so = store()) so->data[key] = v;
  soDelayFlg = 1;
  soDelayCnt = 0;
}

// The cut value is the one stored and applied, so the save and the sounds agree.
void MySoundManager::setBgmVol(double v) {
  _bgmVol = cutToHundredths(v);
  writeVolumeKey("bgmVol", _bgmVol);
  changeBgmVol();
}

void MySoundManager::setSeVol(double v) {
  _seVol = cutToHundredths(v);
  writeVolumeKey("seVol", _seVol);
  changeSeVol();
}

// This read can write: when the groups differ, both are set to their mean, so 1 and 0.5 both
// become 0.75, are queued for saving and reach the sounds.
double MySoundManager::masterVol() {
  if (_bgmVol != _seVol) {
    const double mean = (_bgmVol + _seVol) / 2;
    setBgmVol(mean);
    setSeVol(mean);
  }
  return _bgmVol;
}

void MySoundManager::setMasterVol(double v) {
  setBgmVol(v);
  setSeVol(v);
}

// --- mute ----------------------------------------------------------------------------------------

void MySoundManager::mute(bool fromSystem) {
  (fromSystem ? _isMutedFromSystem : _isMuted) = true;
  // The sounds keep their wanted volume while muted, so playback goes on and lifting the mute
  // needs no recalculation.
  for (auto& [id, s] : mySoundBGMArr) s->mute(true);
  for (auto& [id, s] : mySoundSEArr) s->mute(true);
}

void MySoundManager::unMute(bool fromSystem) {
  (fromSystem ? _isMutedFromSystem : _isMuted) = false;
  for (auto& [id, s] : mySoundBGMArr) s->mute(false);
  for (auto& [id, s] : mySoundSEArr) s->mute(false);
}

// --- freeing -------------------------------------------------------------------------------------

void MySoundManager::no_play_del_all() {
  if (paused()) return;
  for (auto& [id, s] : mySoundBGMArr) {
    if (!s->isPlay()) s->_stop();
  }
  for (auto& [id, s] : mySoundSEArr) {
    if (!s->isPlay()) stopAndUncache(id, *s);
  }
}

void MySoundManager::clearBGM(const std::string& id) {
  if (paused()) return;
  MySound* s = bgm(id);
  if (!s) return;
  // stopBGM clears currentBGM_, so a later playBGM of the same id is not taken for music already
  // running.
  if (id == currentBGM_) stopBGM();
  s->soundDelete();
}

void MySoundManager::clearSE(const std::string& id) {
  if (paused()) return;
  MySound* s = se(id);
  if (!s) return;
  s->soundDelete();
  cacheSEArray.erase(id);
}

// The entries stay registered after clearing, and a cleared sound is loaded again at its next
// start.
void MySoundManager::clearBGMAll() {
  for (const auto& id : bgmOrder_) clearBGM(id);
}

void MySoundManager::clearSEAll() {
  for (const auto& id : seOrder_) clearSE(id);
}

// --- envelopes and default volumes ---------------------------------------------------------------

void MySoundManager::setLoopFedeBGM(const std::string& id, int fadeMs) {
  if (paused()) return;
  MySound* s = bgm(id);
  if (!s) return;
  s->_start_vol(0);
  const double v = s->currentVol();
  s->_insert_vol(fadeMs, v);
  s->_insert_vol(static_cast<double>(s->soundLen()) * MySound::SLOT_MS - fadeMs, v);
  s->_end_vol(0);
}

// The envelope calls from here on have no pause check, and setting a point loads the sound if
// necessary. An unknown id is ignored.
void MySoundManager::startVolBGM(const std::string& id, double v) {
  if (auto* s = bgm(id)) s->_start_vol(v);
}
void MySoundManager::endVolBGM(const std::string& id, double v) {
  if (auto* s = bgm(id)) s->_end_vol(v);
}
void MySoundManager::insertVolBGM(const std::string& id, double ms, double v) {
  if (auto* s = bgm(id)) s->_insert_vol(ms, v);
}
void MySoundManager::startVolSE(const std::string& id, double v) {
  if (auto* s = se(id)) s->_start_vol(v);
}
void MySoundManager::endVolSE(const std::string& id, double v) {
  if (auto* s = se(id)) s->_end_vol(v);
}
void MySoundManager::insertVolSE(const std::string& id, double ms, double v) {
  if (auto* s = se(id)) s->_insert_vol(ms, v);
}
// The new default is multiplied by the group volume again at once, so music that is playing
// changes without a restart.
void MySoundManager::changeDefaultBgmVol(const std::string& id, double v) {
  if (auto* s = bgm(id)) s->changeDefaultVol(v);
}
void MySoundManager::changeDefaultSeVol(const std::string& id, double v) {
  if (auto* s = se(id)) s->changeDefaultVol(v);
}
void MySoundManager::resetBGM(const std::string& id) {
  if (auto* s = bgm(id)) s->_reset_vol();
}
void MySoundManager::resetSE(const std::string& id) {
  if (auto* s = se(id)) s->_reset_vol();
}

// The default and current volume getters give 0 for an unknown id, which looks the same as a
// silent sound.
double MySoundManager::getBgmDefaultVolPer(const std::string& id) const {
  auto* s = bgm(id);
  return s ? s->defVol() : 0;
}
double MySoundManager::getSeDefaultVolPer(const std::string& id) const {
  auto* s = se(id);
  return s ? s->defVol() : 0;
}
// Includes the group's user volume, unlike the default volume getter.
double MySoundManager::getBgmCurrentVolPer(const std::string& id) const {
  auto* s = bgm(id);
  return s ? s->currentVol() : 0;
}
double MySoundManager::getSeCurrentVolPer(const std::string& id) const {
  auto* s = se(id);
  return s ? s->currentVol() : 0;
}

void MySoundManager::traceEnable() {
  // Remembered so that sounds registered later get the same setting in addSE and addBGM.
  _isTrace = true;
  for (auto& [id, s] : mySoundBGMArr) s->traceEnable();
  for (auto& [id, s] : mySoundSEArr) s->traceEnable();
}

void MySoundManager::traceDisable() {
  _isTrace = false;
  for (auto& [id, s] : mySoundBGMArr) s->traceDisable();
  for (auto& [id, s] : mySoundSEArr) s->traceDisable();
}
