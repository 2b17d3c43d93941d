// Sound assets from the command line.
//   tool_sound info FILE.json                 length, peak, loudness and loop seam of each sound
//   tool_sound render FILE.json SYMBOL OUT.wav  renders one sound to a 16-bit WAV
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/sound/sound_asset.h"
#include "platform/sound/wav.h"

namespace {

// Returns 2 so that main can pass it on as the exit status, apart from the 1 given for files or
// sounds that fail.
int usage() {
  std::fprintf(stderr, "usage: tool_sound info FILE.json | tool_sound render FILE.json SYMBOL OUT.wav\n");
  return 2;
}

// On true, out holds an object whose "symbols" member is an object, which main indexes without
// checking again.
bool readSymbols(const std::string& file, nlohmann::json& out) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "[tool_sound] cannot read %s\n", file.c_str());
    return false;
  }
  // With exceptions off, malformed JSON comes back as a discarded value, so bad syntax and a wrong
  // shape share one message.
  out = nlohmann::json::parse(in, nullptr, false);
  if (out.is_discarded() || !out.contains("symbols") || !out["symbols"].is_object()) {
    std::fprintf(stderr, "[tool_sound] %s: expected {\"symbols\": {...}}\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string cmd = argv[1], file = argv[2];
  nlohmann::json doc;
  // The file is read before the command is looked at, so an unknown command with an unreadable
  // file exits with 1, not 2.
  if (!readSymbols(file, doc)) return 1;
  const auto dir = std::filesystem::path(file).parent_path();
  if (cmd == "info" && argc == 3) {
    int failures = 0;
    for (auto it = doc["symbols"].begin(); it != doc["symbols"].end(); ++it) {
      // The object test comes first because value() throws on anything else.
      if (!it->is_object() || it->value("kind", "") != "sound") continue;
      rt::SoundLoad r = rt::loadSoundSymbol(*it, dir);
      // A sound that fails to load is counted and skipped, so one run reports them all and still
      // exits with 1.
      if (!r) {
        std::printf("%-22s ERROR %s\n", it.key().c_str(), r.error.c_str());
        ++failures;
        continue;
      }
      const auto& s = r.sound->samples();
      double sum = 0;
      for (float v : s) sum += static_cast<double>(v) * v;
      // Root mean square: 0.5 and -0.5 sum to 0.5, halve to 0.25 and give 0.5. The floor of 1
      // makes an empty sound 0 instead of 0/0.
      const double rms = std::sqrt(sum / static_cast<double>(std::max<size_t>(1, s.size())));
      // Gap between the first value and the last but one: with 8 values, s[0] against s[6]. Under
      // 4 values it reports 0.
      const double seam = s.size() >= 4 ? std::fabs(s[0] - s[s.size() - 2]) : 0;
      std::printf("%-22s %8.1f ms  peak %.3f  rms %.3f  seam %.4f\n", it.key().c_str(), r.sound->lengthMs(),
                  r.sound->peak(), rms, seam);
    }
    return failures ? 1 : 0;
  }
  if (cmd == "render" && argc == 5) {
    const auto& syms = doc["symbols"];
    // Needed before the lookup below, since [] on a const json object must not be given a missing
    // key.
    if (!syms.contains(argv[3])) {
      std::fprintf(stderr, "[tool_sound] no symbol %s\n", argv[3]);
      return 1;
    }
    rt::SoundLoad r = rt::loadSoundSymbol(syms[argv[3]], dir);
    if (!r) {
      std::fprintf(stderr, "[tool_sound] %s: %s\n", argv[3], r.error.c_str());
      return 1;
    }
    std::string error;
    if (!rt::writeWav(argv[4], *r.sound, &error)) {
      std::fprintf(stderr, "[tool_sound] %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  return usage();
}
