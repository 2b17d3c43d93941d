#pragma once

#include <string>

class SoundMaster;

// Static sound facade. The game uses only regist, which applies the stored all-sound-off key
// "soundNg" once at start-up; the other calls reach the front that regist was given and do
// nothing before it ran or after that front is gone.
class SoundDG {
 public:
  SoundDG() = delete;

  // Keeps the front; "soundNg" of 1 switches all music and effects off, anything else on.
  static void regist(SoundMaster& front);
  // The front forgets itself here when it goes.
  static void forget(const SoundMaster* front);

  static void setLoopFade(const std::string& id, int fadeMs = 1000);
  static void addBGM(const std::string& id, const std::string& soundClass, double startTime, int loops,
                     double volume = 0.3, bool sugu = false);
  static void addSE(const std::string& id, const std::string& soundClass, double startTime, int loops,
                    double volume = 0.8, bool sugu = false);
  static void playSE(const std::string& id);
  static void playBGM(const std::string& id);
  static void stopBGM();
  static void stopSE(const std::string& id);
  static void playFadeBGM(const std::string& id);
  static void stopFadeBGM();

 private:
  static SoundMaster* front_;
};
