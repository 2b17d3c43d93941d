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

// The same checks without making the samples (a WAV file is still read): "" when the symbol
// would load, else the error loadSoundSymbol would give.
std::string checkSoundSymbol(const nlohmann::json& symbol, const std::filesystem::path& dir);

}  // namespace rt
