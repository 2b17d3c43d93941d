/*
 * Gives JSON descriptions to rt::synthesize and measures the stereo samples it returns. Pitch is
 * read by counting zero crossings, level by RMS or peak, and length by frames at 44100 per second.
 * Descriptions that cannot be played must give a false result with an exact error text. A final
 * test sums a mixed description to notice small changes that the looser measurements would let
 * through.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sound/synth.h"

using nlohmann::json;

namespace {

// Parses the text first, so malformed JSON throws here and never reaches the synthesiser; the
// fault cases below are all valid JSON with unsuitable contents.
rt::SoundLoad synth(const char* text) { return rt::synthesize(json::parse(text)); }

// Upward zero crossings of the left channel in [from, to) frames.
int crossings(const rt::SoundData& s, size_t from, size_t to) {
  // Each pair of neighbouring samples is compared, so a wave that starts at zero has no crossing
  // counted for its first cycle. The tests allow for this with a tolerance of one or more.
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if (s.samples()[(i - 1) * 2] < 0 && s.samples()[i * 2] >= 0) ++n;
  }
  return n;
}

// Reads only the left channel, and needs `to` to be greater than `from` because it divides by
// their difference.
double rms(const rt::SoundData& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += s.samples()[i * 2] * s.samples()[i * 2];
  return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(Synth, ToneHasItsPitchLengthAndLevel) {
  // With no attack or release the level is flat for the whole second, so the RMS can be compared
  // with a plain sine's: 0.5 / sqrt(2), about 0.354.
  auto r = synth(R"({"layers": [{"freq": 441, "ms": 1000, "gain": 0.5, "env": {"a": 0, "r": 0}}]})");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.sound->frames(), 44100u);
  EXPECT_DOUBLE_EQ(r.sound->lengthMs(), 1000);
  EXPECT_NEAR(crossings(*r.sound, 0, 44100), 441, 1);
  EXPECT_NEAR(r.sound->peak(), 0.5, 1e-3);
  EXPECT_NEAR(rms(*r.sound, 0, 44100), 0.5 / std::sqrt(2.0), 1e-3);
}

TEST(Synth, ReleaseFollowsTheHeldPartAndMsCutsWithAFade) {
  auto r = synth(R"({"layers": [{"freq": 300, "ms": 100, "env": {"r": 50}}]})");
  ASSERT_TRUE(r) << r.error;
  // The release is added after the held 100 ms: 4410 + 2205 = 6615 frames.
  EXPECT_EQ(r.sound->frames(), 4410u + 2205u);
  // The outer ms wins over the layer's 150 ms: 60 ms is 2646 frames. The cut falls within the held
  // part, where the tone is still at full level, so the zero last sample shows that a fade was
  // applied.
  auto cut = synth(R"({"ms": 60, "layers": [{"freq": 300, "ms": 100, "env": {"r": 50}}]})");
  ASSERT_TRUE(cut) << cut.error;
  EXPECT_EQ(cut.sound->frames(), 2646u);
  EXPECT_EQ(cut.sound->samples().back(), 0.0f);
}

TEST(Synth, ExponentialEnvelopeDecays) {
  auto r = synth(R"({"layers": [{"freq": 1000, "ms": 400, "env": {"a": 0, "tau": 50, "r": 0}}]})");
  ASSERT_TRUE(r) << r.error;
  // The windows start 50 ms apart, which is one tau, so the level falls by a factor of exp(-1),
  // about 0.37. Decay inside the windows cancels in the ratio because both are 10 ms long.
  const double early = rms(*r.sound, 0, 441), later = rms(*r.sound, 2205, 2646);  // 0-10 ms, 50-60 ms
  EXPECT_NEAR(later / early, std::exp(-1.0) * std::exp(-0.0), 0.08);
}

TEST(Synth, PitchCurveGlides) {
  auto r = synth(R"({"layers": [{"freq": [[0, 200], [1000, 800]], "ms": 1000, "env": {"r": 0}}]})");
  ASSERT_TRUE(r) << r.error;
  // Each window is 100 ms, so the count is a tenth of the mean pitch: about 214 Hz gives 21 cycles
  // at the start and about 747 Hz gives 75 at the end.
  const int first = crossings(*r.sound, 0, 4410), last = crossings(*r.sound, 39690, 44100);
  // Exponential: 200 to 229 Hz over the first tenth, 696 to 800 Hz over the last.
  EXPECT_NEAR(first, 21, 2);
  EXPECT_NEAR(last, 75, 2);
}

TEST(Synth, SequencePlacesNotesOnTheBeat) {
  // 120 bpm: a beat is 500 ms; the rest leaves the second beat silent.
  auto r = synth(R"({"layers": [{"type": "seq", "bpm": 120, "notes": "A4 r | A5:2:0.5",
                     "voice": {"env": {"a": 1, "r": 5}}}]})");
  ASSERT_TRUE(r) << r.error;
  // The beats add up to four, or 2000 ms, and the last note's 5 ms release comes on top.
  EXPECT_EQ(r.sound->frames(), static_cast<size_t>(rt::SoundData::msToFrames(2005)));
  EXPECT_NEAR(crossings(*r.sound, 0, 22050), 220, 2);
  // A4 ends at frame 22050 and its release takes about 220 more, so starting at 23000 leaves only
  // the rest in the window.
  EXPECT_LT(rms(*r.sound, 23000, 44000), 1e-6);
  // A5 lasts two beats, one full second at 880 Hz. The RMS window below begins later and ends
  // earlier to stay clear of the attack and the end.
  EXPECT_NEAR(crossings(*r.sound, 44100, 88200), 880, 2);
  EXPECT_NEAR(rms(*r.sound, 45000, 88000), 0.5 / std::sqrt(2.0), 0.01);
}

TEST(Synth, ChordsAndPartialsSum) {
  auto one = synth(R"({"layers": [{"freq": 200, "ms": 100, "partials": [[1, 0.3], [2, 0.2, 30]]}]})");
  auto chord = synth(R"({"layers": [{"type": "seq", "bpm": 60, "notes": "C4+E4+G4:0.1"}]})");
  ASSERT_TRUE(one) << one.error;
  ASSERT_TRUE(chord) << chord.error;
  // The first partial alone can only reach 0.3, so a higher peak needs the second one, at twice
  // the pitch with gain 0.2.
  EXPECT_GT(one.sound->peak(), 0.3f);
  // One note peaks near 1, so passing 1.5 takes several notes added together. It also shows that
  // the synthesiser does not clamp the sum to 1.
  EXPECT_GT(chord.sound->peak(), 1.5f);
}

TEST(Synth, NoiseIsSeededAndFiltered) {
  const char* a = R"({"seed": 5, "layers": [{"wave": "noise", "ms": 200}]})";
  auto x = synth(a), y = synth(a);
  auto z = synth(R"({"seed": 6, "layers": [{"wave": "noise", "ms": 200}]})");
  ASSERT_TRUE(x && y && z);
  // Equal seeds must give identical samples, not merely similar noise; another seed must give
  // different ones.
  EXPECT_EQ(x.sound->samples(), y.sound->samples());
  EXPECT_NE(x.sound->samples(), z.sound->samples());
  auto low = synth(R"({"layers": [{"wave": "noise", "ms": 200, "filter": {"type": "lowpass", "hz": 300}}]})");
  ASSERT_TRUE(low) << low.error;
  const size_t n = low.sound->frames();
  // Noise filtered at 300 Hz changes sign far less often, so it must have under a fifth of the
  // crossings of the unfiltered noise.
  EXPECT_LT(crossings(*low.sound, 0, n), crossings(*x.sound, 0, n) / 5);
}

TEST(Synth, EveryWaveRendersWithinRange) {
  for (const char* w : {"sine", "triangle", "square", "saw"}) {
    // The extra pair of braces makes layers an array holding one object, which is the shape the
    // synthesiser expects. Noise is left out of the list because it refuses a freq.
    json d = {{"layers", {{{"wave", w}, {"freq", 440}, {"ms", 100}, {"gain", 0.5}}}}};
    auto r = rt::synthesize(d);
    ASSERT_TRUE(r) << w << ": " << r.error;
    EXPECT_GT(r.sound->peak(), 0.3f) << w;
    EXPECT_LT(r.sound->peak(), 0.7f) << w;
  }
}

TEST(Synth, PanPlacesTheLayer) {
  auto r = synth(R"({"layers": [{"freq": 440, "ms": 50, "pan": -1}]})");
  ASSERT_TRUE(r);
  float right = 0;
  for (size_t i = 0; i < r.sound->frames(); ++i) right = std::max(right, std::fabs(r.sound->samples()[i * 2 + 1]));
  // Hard left must leave the right side exactly silent, while the peak below shows that the left
  // side keeps nearly its full level.
  EXPECT_EQ(right, 0.0f);
  EXPECT_GT(r.sound->peak(), 0.9f);
}

TEST(Synth, LoopFoldsTailsToTheStartSoEndMeetsStart) {
  // The last note's release runs past the loop's end and sounds again at its start.
  auto r = synth(R"({"loop": true, "layers": [{"type": "seq", "bpm": 120, "hold": 1,
                     "notes": "C5 E5 G5 C6", "voice": {"env": {"a": 5, "r": 300}}}]})");
  ASSERT_TRUE(r) << r.error;
  const auto& s = r.sound->samples();
  // Four beats at 120 bpm make 2 s, or 88200 frames. The 300 ms release adds nothing to the
  // length, unlike in a sound that does not loop.
  EXPECT_EQ(r.sound->frames(), 88200u);
  EXPECT_GT(std::fabs(s[2 * 100]), 0.0f) << "the tail sounds at the start";
  // The largest step between neighbouring frames serves as the yardstick: the jump from the last
  // frame back to the first may not be larger, or the join would click.
  float maxStep = 0;
  for (size_t i = 1; i < r.sound->frames(); ++i) maxStep = std::max(maxStep, std::fabs(s[i * 2] - s[(i - 1) * 2]));
  EXPECT_LE(std::fabs(s[0] - s[s.size() - 2]), maxStep);
  // A tone's own ms does not count as the loop's length, so this description is refused although
  // it would play without the loop flag.
  auto noLength = synth(R"({"loop": true, "layers": [{"freq": 100, "ms": 10}]})");
  EXPECT_FALSE(noLength);
  EXPECT_EQ(noLength.error, "ms: a loop needs a length (or a sequence)");
}

TEST(Synth, FaultsNameTheField) {
  // Messages start with the path of the field, with indexes where there are arrays. The row with
  // volume also has no layers, so it fixes the order of checks: unknown fields are reported before
  // the layer count. In the last row each value is allowed on its own, but together they leave no
  // frames.
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"([])", "synth: expected an object"},
      {R"({})", "layers: expected 1 to 512 layers"},
      {R"({"layers": [], "volume": 1})", "volume: unknown field"},
      {R"({"layers": [{"freq": 440}]})", "layers[0].ms: required"},
      {R"({"layers": [{"ms": 10}]})", "layers[0].freq: required"},
      {R"({"layers": [{"freq": 440, "ms": -1}]})", "layers[0].ms: must be within 0 .. 180000"},
      {R"({"layers": [{"freq": "high", "ms": 10}]})", "layers[0].freq: expected a number or [[ms, value], ...]"},
      {R"({"layers": [{"freq": [[10, 400], [5, 300]], "ms": 10}]})", "layers[0].freq[1]: times must rise from 0"},
      {R"({"layers": [{"freq": 440, "ms": 10, "wave": "organ"}]})",
       "layers[0].wave: expected sine, triangle, square, saw or noise"},
      {R"({"layers": [{"wave": "noise", "ms": 10, "freq": 3}]})", "layers[0].freq: noise has no pitch"},
      {R"({"layers": [{"freq": 440, "ms": 10, "env": {"tau": 5, "s": 0.5}}]})",
       "layers[0].env: either tau or d and s, not both"},
      {R"({"layers": [{"freq": 440, "ms": 10, "env": {"x": 1}}]})", "layers[0].env.x: unknown field"},
      {R"({"layers": [{"freq": 440, "ms": 10, "filter": {"type": "notch", "hz": 9}}]})",
       "layers[0].filter.type: expected lowpass, highpass or bandpass"},
      {R"({"layers": [{"freq": 440, "ms": 10, "partials": [[1]]}]})",
       "layers[0].partials[0]: expected [ratio, gain] or [ratio, gain, decay]"},
      {R"({"layers": [{"type": "drum"}]})", "layers[0].type: expected tone or seq"},
      {R"({"layers": [{"type": "seq", "notes": "C4"}]})", "layers[0].bpm: required"},
      {R"({"layers": [{"type": "seq", "bpm": 90, "notes": "C4 H2"}]})", "layers[0].notes: bad note \"H2\" in \"H2\""},
      {R"({"layers": [{"type": "seq", "bpm": 90, "notes": "C4:x"}]})", "layers[0].notes: bad token \"C4:x\""},
      {R"({"layers": [{"type": "seq", "bpm": 90, "notes": "C4:0"}]})",
       "layers[0].notes: bad beats or gain in \"C4:0\""},
      {R"({"layers": [{"type": "seq", "bpm": 90, "notes": " | "}]})", "layers[0].notes: no notes"},
      {R"({"layers": [{"type": "seq", "bpm": 90, "notes": "C4", "voice": {"freq": 3}}]})",
       "layers[0].voice.freq: unknown field"},
      {R"({"layers": [{"freq": 440, "ms": 0, "env": {"r": 0}}]})", "synth: the sound is empty"},
  };
  for (const Case& c : cases) {
    auto r = synth(c.json);
    EXPECT_FALSE(r) << c.json;
    EXPECT_EQ(r.error, c.error) << c.json;
  }
}

}  // namespace

namespace {

// A fixed description's sums, so that a change to the synthesiser that would alter every game
// sound shows here first. Rebase the figures only for an intended change of sound.
TEST(Synth, GoldenSums) {
  auto r = synth(R"({"seed": 3, "layers": [
      {"wave": "saw", "freq": [[0, 220], [200, 330]], "ms": 200, "env": {"a": 5, "d": 50, "s": 0.5, "r": 40},
       "filter": {"type": "lowpass", "hz": [[0, 800], [200, 2400]], "q": 2}, "gain": 0.4, "pan": -0.3},
      {"wave": "noise", "ms": 120, "filter": {"type": "bandpass", "hz": 2000, "q": 1.5}, "env": {"a": 1, "tau": 30},
       "gain": 0.3, "at": 40},
      {"type": "seq", "bpm": 300, "notes": "C5 E5+G5:0.5 r A4:2:0.7", "voice": {"partials": [[1, 1], [3, 0.2, 60]],
       "env": {"a": 2, "tau": 150, "r": 60}}, "gain": 0.3, "pan": 0.4}]})");
  ASSERT_TRUE(r) << r.error;
  // The plain sums notice changes of shape or balance on each side, and the energy notices changes
  // of level that positive and negative samples would cancel out of a sum.
  double sumL = 0, sumR = 0, energy = 0;
  const auto& s = r.sound->samples();
  for (size_t i = 0; i < r.sound->frames(); ++i) {
    sumL += s[i * 2], sumR += s[i * 2 + 1];
    energy += s[i * 2] * s[i * 2] + s[i * 2 + 1] * s[i * 2 + 1];
  }
  // The sequence sets the length: 1 + 0.5 + 1 + 2 beats of 200 ms make 900 ms, and the 60 ms
  // release brings it to 960 ms, or 42336 frames.
  EXPECT_EQ(r.sound->frames(), 42336u);
  EXPECT_NEAR(sumL, -1.23509055, 1e-5);
  EXPECT_NEAR(sumR, -0.865009135, 1e-5);
  EXPECT_NEAR(energy, 989.475288, 1e-4);
}

}  // namespace
