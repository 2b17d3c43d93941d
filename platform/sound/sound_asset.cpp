/*
 * Validates a sound symbol's fields and then hands it to the synthesiser or the WAV loader, with
 * one shared routine behind both the loading and the checking entry point so that their errors
 * agree.
 */
#include "platform/sound/sound_asset.h"

#include "platform/sound/synth.h"
#include "platform/sound/wav.h"

namespace rt {

namespace {
SoundLoad loadOrCheck(const nlohmann::json& symbol, const std::filesystem::path& dir, bool render) {
  if (!symbol.is_object()) return {nullptr, "expected an object"};
  for (auto it = symbol.begin(); it != symbol.end(); ++it) {
    if (it.key() != "kind" && it.key() != "synth" && it.key() != "wav") return {nullptr, it.key() + ": unknown field"};
  }
  auto kind = symbol.find("kind");
  if (kind == symbol.end() || *kind != "sound") return {nullptr, "kind: expected \"sound\""};
  // Equal flags mean both or neither was given.
  const bool synth = symbol.contains("synth"), wav = symbol.contains("wav");
  if (synth == wav) return {nullptr, "expected one of synth or wav"};
  if (synth) {
    SoundLoad r = render ? synthesize(symbol["synth"]) : SoundLoad{nullptr, checkSynth(symbol["synth"])};
    // Puts field paths under synth: "layers[0].ms: required" becomes "synth.layers[0].ms:
    // required", while a text that already starts with "synth:" stays.
    if (!r.error.empty() && r.error.rfind("synth:", 0) != 0) r.error = "synth." + r.error;
    return r;
  }
  const auto& w = symbol["wav"];
  if (!w.is_string() || w.get<std::string>().empty()) return {nullptr, "wav: expected a file name"};
  // Normalising first folds inner steps, so "a/../b.wav" passes as "b.wav" while "a/../../b.wav"
  // begins with ".." and is refused.
  const std::filesystem::path rel = std::filesystem::path(w.get<std::string>()).lexically_normal();
  if (rel.is_absolute() || rel.has_root_name() || (!rel.empty() && *rel.begin() == "..")) {
    return {nullptr, "wav: must be a path inside the asset folder"};
  }
  return loadWav(dir / rel);
}
}  // namespace

SoundLoad loadSoundSymbol(const nlohmann::json& symbol, const std::filesystem::path& dir) {
  return loadOrCheck(symbol, dir, true);
}

std::string checkSoundSymbol(const nlohmann::json& symbol, const std::filesystem::path& dir) {
  return loadOrCheck(symbol, dir, false).error;
}

}  // namespace rt
