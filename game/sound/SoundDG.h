#pragma once

#include <string>

class SoundMaster;

// Static sound facade. The game uses only regist, which applies the stored all-sound-off key
// "soundNg" once at start-up; the other calls reach the sound front of the current context and do
// nothing while there is none.
class SoundDG {
 public:
  SoundDG() = delete;

  // "soundNg" of 1 in the front's save store switches all music and effects off, anything else on.
  static void regist(SoundMaster& front);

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
  static SoundMaster* front();
};
