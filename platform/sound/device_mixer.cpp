/*
 * Connects the stream mixer to an SDL audio device: SDL's audio thread calls back for samples and
 * render() fills its buffer. makeDeviceMixer tries to open the device and, when that yields an
 * error text, drops the half-built mixer and hands out the silent one. Teardown closes the device
 * first and then the audio subsystem.
 */
#include <SDL.h>

#include <string>

#include "platform/core/log.h"
#include "platform/sound/stream_mixer.h"

namespace rt {
namespace {

// The stream mixer fed to an SDL audio device from SDL's audio thread.
class DeviceMixer final : public StreamMixer {
 public:
  explicit DeviceMixer(const Clock& clock) : StreamMixer(clock) {}
  ~DeviceMixer() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // no callback runs after this
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Empty on success, else why the device could not be used.
  std::string open(const DeviceOptions& options) {
    if (!options.driver.empty()) {
      // Override priority makes the option win over the SDL_AUDIODRIVER environment variable; the
      // reset after the init keeps it from affecting later ones.
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
    }
    const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!options.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) return SDL_GetError();
    audioInit_ = true;
    SDL_AudioSpec want{};
    want.freq = SoundData::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = SoundData::kChannels;
    want.samples = 1024;
    want.callback = &DeviceMixer::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no format changes, so SDL converts if the hardware differs and the
    // callback keeps getting 44.1 kHz stereo floats.
    device_ = SDL_OpenAudioDevice(options.device.empty() ? nullptr : options.device.c_str(), 0,
                                  &want, &have, 0);
    if (device_ == 0) return SDL_GetError();
    const char* driver = SDL_GetCurrentAudioDriver();
    logLine(std::string("[Mixer] audio device open (") + (driver ? driver : "?") + ", " +
            std::to_string(have.freq) + " Hz)");
    // SDL opens devices paused; callbacks start here, once device_ is set.
    SDL_PauseAudioDevice(device_, 0);
    return {};
  }

 private:
  static void SDLCALL callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<DeviceMixer*>(user);
    // len counts bytes: 1024 stereo float frames are 8192 bytes, 8 per frame.
    const size_t frames = static_cast<size_t>(len) / (sizeof(float) * SoundData::kChannels);
    self->render(reinterpret_cast<float*>(stream), frames);
  }

  SDL_AudioDeviceID device_ = 0;
  bool audioInit_ = false;
};

}  // namespace

std::unique_ptr<Mixer> makeDeviceMixer(const Clock& clock, const DeviceOptions& options) {
  auto mixer = std::make_unique<DeviceMixer>(clock);
  const std::string error = mixer->open(options);
  if (error.empty()) return mixer;
  mixer.reset();
  logLine("[Mixer] no audio device (" + error + "); sound runs silent");
  return makeSilentMixer(clock);
}

}  // namespace rt
