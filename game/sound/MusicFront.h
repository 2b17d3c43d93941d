#pragma once

#include <string>

// The four music calls of the sound front that Pro wraps. SoundMaster implements them with the
// same names; durations are milliseconds, and callers pass the 1000 ms default themselves.
class MusicFront {
 public:
  virtual ~MusicFront() = default;
  // Starts the music at once, stopping the current one.
  virtual void playBGM(const std::string& id) = 0;
  // Starts the music with a fade-in, stopping the current one at once.
  virtual void playFadeBGM(const std::string& id, int fadeMs) = 0;
  // Stops the music at once.
  virtual void stopBGM() = 0;
  // Fades the music out.
  virtual void stopFadeBGM(int fadeMs) = 0;
};
