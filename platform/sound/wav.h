#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/sound/sound_data.h"

namespace rt {

// RIFF WAVE: PCM 16-bit or 32-bit float (also in the extensible header), mono or stereo, any
// rate from 8 to 192 kHz, resampled to 44.1 kHz stereo. Other forms are errors, as are files
// longer than 10 minutes.
SoundLoad decodeWav(std::span<const uint8_t> bytes);
SoundLoad loadWav(const std::filesystem::path& path);

// Writes 44.1 kHz stereo PCM 16-bit, samples clamped to [-1, 1]. False with `error` set on failure.
bool writeWav(const std::filesystem::path& path, const SoundData& sound, std::string* error = nullptr);

}  // namespace rt
