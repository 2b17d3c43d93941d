#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/sound/sound_data.h"

namespace rt {

// A sound symbol of the asset library:
//   {"kind": "sound", "synth": {...}}     synthesised (platform/sound/synth.h)
//   {"kind": "sound", "wav": "a.wav"}     a WAV file, relative to `dir` (the JSON file's folder)
// A WAV path must stay inside `dir`: absolute paths and ".." are refused. Errors name the field.
SoundLoad loadSoundSymbol(const nlohmann::json& symbol, const std::filesystem::path& dir);

}  // namespace rt
