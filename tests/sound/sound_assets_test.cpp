// The game's sounds in assets/sounds/: every one loads, has a sane length and level, the music
// loops join end to start, and every id the sound front registers has its sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/sound/sound_asset.h"
#include "sound/SoundIds.h"

namespace fs = std::filesystem;

namespace {

// A failed load has a null sound and its reason in error, so check sound before using it.
struct Loaded {
  nlohmann::json symbol;
  std::shared_ptr<const rt::SoundData> sound;
  std::string error;
};

// Parsing without exceptions turns a missing or broken file into a discarded value, which is
// neither an object nor an array. Callers have to test for that.
nlohmann::json readJson(const fs::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in, nullptr, false);
}

// Gathers the sounds of all JSON files in the folder under their symbol ids; an id met again
// replaces the earlier entry. A file without symbols is entered under its file name with no sound,
// so the loading test fails and names it instead of passing over it.
std::map<std::string, Loaded> loadFolder(const fs::path& dir) {
  std::map<std::string, Loaded> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    const nlohmann::json doc = readJson(entry.path());
    if (!doc.is_object() || !doc.contains("symbols")) {
      out[entry.path().filename().string()] = {{}, nullptr, "not a symbols file"};
      continue;
    }
    for (auto it = doc["symbols"].begin(); it != doc["symbols"].end(); ++it) {
      if (!it->is_object() || it->value("kind", "") != "sound") continue;
      rt::SoundLoad r = rt::loadSoundSymbol(*it, dir);
      out[it.key()] = {*it, r.sound, r.error};
    }
  }
  return out;
}

class SoundAssets : public ::testing::Test {
 protected:
  static const fs::path& dir() {
    static const fs::path d = fs::path(MIRTE_SOURCE_DIR) / "assets" / "sounds";
    return d;
  }
  static const std::map<std::string, Loaded>& sounds() {
    // Loaded once per process and shared by the tests, since synthesising and decoding everything
    // for each of them would be slow.
    static const std::map<std::string, Loaded> all = loadFolder(dir());
    return all;
  }
  // Searching backwards from position 0 can match only there, which makes this a prefix test.
  static bool isMusic(const std::string& id) { return id.rfind("BGM_", 0) == 0; }
};

// Takes both channels together and sums in double, as a float total would lose small squares over
// a long piece. Needs at least one sample.
double rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

// The fundamental by autocorrelation over [from, from + n) frames of the left channel.
double pitchHz(const rt::SoundData& s, size_t from, size_t n) {
  const auto& x = s.samples();
  double best = 0;
  int bestLag = 0;
  // Samples are interleaved, so frame i of the left channel is x[i * 2]. The sound must reach at
  // least 399 frames beyond the window, or the shifted index runs past its end.
  for (int lag = 60; lag < 400; ++lag) {  // 110 .. 735 Hz
    double c = 0;
    for (size_t i = from; i < from + n; ++i) c += x[i * 2] * x[(i + static_cast<size_t>(lag)) * 2];
    // A wave also matches itself at twice its period; the strict comparison keeps the shorter lag
    // when two are equal. With no positive match the lag stays 0 and the result is infinite, which
    // fails the caller's check.
    if (c > best) best = c, bestLag = lag;
  }
  return rt::SoundData::kRate / static_cast<double>(bestLag);
}

TEST_F(SoundAssets, EveryRegisteredIdHasASound) {
  for (const auto& list : {SoundIds::effects(), SoundIds::music()})
    for (const auto& e : list) EXPECT_TRUE(sounds().count(std::string(e.id))) << e.id;
}

TEST_F(SoundAssets, EverySoundLoadsWithASaneLengthAndLevel) {
  ASSERT_FALSE(sounds().empty());
  for (const auto& [id, s] : sounds()) {
    // Stops the test here, because the lines below use the pointer.
    ASSERT_TRUE(s.sound) << id << ": " << s.error;
    const double ms = s.sound->lengthMs();
    const float peak = s.sound->peak();
    if (isMusic(id)) {
      EXPECT_GE(ms, 8000) << id;
      EXPECT_LE(ms, 60000) << id;
      // Music sits under the effects.
      EXPECT_LE(peak, 0.4f) << id;
      // The peak catches single loud moments and this catches steady loudness, so music has to
      // pass both.
      EXPECT_LE(rms(s.sound->samples()), 0.08) << id;
    } else {
      EXPECT_GE(ms, 15) << id;
      EXPECT_LE(ms, 3000) << id;
      EXPECT_LE(peak, 0.9f) << id << " leaves no headroom";
    }
    EXPECT_GE(peak, 0.1f) << id << " is barely audible";
  }
}

TEST_F(SoundAssets, MusicLoopsJoinEndToStart) {
  int loops = 0;
  for (const auto& [id, s] : sounds()) {
    // Music that failed to load is skipped here but still shows up as a short count at the end.
    if (!isMusic(id) || !s.sound) continue;
    ++loops;
    ASSERT_TRUE(s.symbol.contains("synth")) << id;
    EXPECT_EQ(s.symbol["synth"].value("loop", false), true) << id << " must fold its tails into its start";
    const auto& x = s.sound->samples();
    const size_t n = s.sound->frames();
    // Compares the jump from the last frame to the first with the jumps inside the piece, per
    // channel. The measure is the 99.9th percentile, so a few sharp attacks do not widen the
    // limit: 8 seconds at 44100 Hz give 352799 steps, of which index 352446 is taken.
    for (size_t c = 0; c < 2; ++c) {
      std::vector<float> steps;
      for (size_t i = 1; i < n; ++i) steps.push_back(std::fabs(x[i * 2 + c] - x[(i - 1) * 2 + c]));
      std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000), steps.end());
      const float typical = steps[steps.size() * 999 / 1000];
      const float seam = std::fabs(x[c] - x[(n - 1) * 2 + c]);
      // The fixed floor keeps very quiet music, whose steps are almost 0, from failing on a tiny
      // seam.
      EXPECT_LE(seam, std::max(2 * typical, 1e-3f)) << id << " channel " << c;
    }
  }
  // Adding or removing a piece of music means changing this number.
  EXPECT_EQ(loops, 4);
}

TEST_F(SoundAssets, PianoNotesAreInTune) {
  const std::pair<const char*, double> notes[] = {
      {"SE_PIANO_FA", 349.23}, {"SE_PIANO_SO", 392.00}, {"SE_PIANO_RA", 440.00}, {"SE_PIANO_SI", 493.88}};
  for (const auto& [id, hz] : notes) {
    const auto it = sounds().find(id);
    ASSERT_NE(it, sounds().end()) << id;
    ASSERT_TRUE(it->second.sound) << id;
    // Skips the first 0.1 s, where the attack blurs the pitch, and measures over 0.2 s. The 1%
    // covers whole-frame lags: for 493.88 Hz the nearest lag, 89, reads as 495.5.
    EXPECT_NEAR(pitchHz(*it->second.sound, 4410, 8820), hz, hz * 0.01) << id;
  }
}

// A sound kept as a WAV was rendered from its description in tools/tool_sound_wav_sources.json.
TEST_F(SoundAssets, WavSoundsMatchTheirSources) {
  const nlohmann::json src = readJson(fs::path(MIRTE_SOURCE_DIR) / "tools" / "tool_sound_wav_sources.json");
  ASSERT_TRUE(src.contains("symbols"));
  int wavs = 0;
  for (const auto& [id, s] : sounds()) {
    if (!s.symbol.contains("wav")) continue;
    ++wavs;
    ASSERT_TRUE(s.sound) << id << ": " << s.error;
    ASSERT_TRUE(src["symbols"].contains(id)) << id << " has no source";
    rt::SoundLoad fresh = rt::loadSoundSymbol(src["symbols"][id], dir());
    ASSERT_TRUE(fresh) << fresh.error;
    // Equal lengths are required first, so that one index fits both sample lists below.
    ASSERT_EQ(fresh.sound->frames(), s.sound->frames()) << id;
    for (size_t i = 0; i < fresh.sound->samples().size(); ++i) {
      // Allows one step of a 16-bit sample, the most that rounding into the WAV should cost, plus
      // a little for float error.
      ASSERT_NEAR(fresh.sound->samples()[i], s.sound->samples()[i], 1.0 / 32767 + 1e-6) << id << " sample " << i;
    }
  }
  // Keeps the test from passing without having compared anything.
  EXPECT_GE(wavs, 1);
}

// Pairs faulty descriptions with the exact message, which names the field by its path, down to the
// index in "synth.layers[0].ms". "a/../../x.wav" begins inside the folder and climbs out later, so
// looking only at the start of a path is not enough.
TEST(SoundSymbol, FaultsNameTheField) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"kind": "bitmap", "synth": {}})", "kind: expected \"sound\""},
      {R"({"kind": "sound"})", "expected one of synth or wav"},
      {R"({"kind": "sound", "synth": {}, "wav": "a.wav"})", "expected one of synth or wav"},
      {R"({"kind": "sound", "synth": {"layers": [{"freq": 1}]}})", "synth.layers[0].ms: required"},
      {R"({"kind": "sound", "synth": 3})", "synth: expected an object"},
      {R"({"kind": "sound", "wav": "/etc/passwd"})", "wav: must be a path inside the asset folder"},
      {R"({"kind": "sound", "wav": "../../x.wav"})", "wav: must be a path inside the asset folder"},
      {R"({"kind": "sound", "wav": "a/../../x.wav"})", "wav: must be a path inside the asset folder"},
      {R"({"kind": "sound", "wav": 7})", "wav: expected a file name"},
      {R"({"kind": "sound", "wav": "a.wav", "loop": true})", "loop: unknown field"},
  };
  for (const Case& c : cases) {
    rt::SoundLoad r = rt::loadSoundSymbol(nlohmann::json::parse(c.json), fs::temp_directory_path());
    EXPECT_FALSE(r) << c.json;
    // Compared whole, so rewording a message in the loader means changing the table too.
    EXPECT_EQ(r.error, c.error) << c.json;
  }
}

}  // namespace
