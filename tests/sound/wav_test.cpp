/*
 * Builds WAV files byte by byte in memory and checks what rt::decodeWav makes of them: stereo
 * float samples at 44100 frames per second, or an error text. One test damages a good file at
 * random many times, and the last one goes through real files with writeWav and loadWav. The
 * builder only writes what it is told, so a test sets the header fields and adds matching sample
 * bytes before calling bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/sound/wav.h"

namespace fs = std::filesystem;

namespace {

// Builds a WAV file's bytes.
struct WavBuilder {
  // Format 1 is PCM and 3 is float. The header is written from these fields without a check
  // against data, which is how the tests make files that must be refused.
  uint16_t format = 1, channels = 1, bits = 16;
  uint32_t rate = 44100;
  bool extensible = false;
  std::vector<uint8_t> data;

  // WAV numbers are stored low byte first, so 0x1234 becomes 34 12.
  void put16(std::vector<uint8_t>& v, uint32_t x) const { v.push_back(x & 0xFF), v.push_back((x >> 8) & 0xFF); }
  void put32(std::vector<uint8_t>& v, uint32_t x) const { put16(v, x & 0xFFFF), put16(v, x >> 16); }

  void sample16(int16_t s) { put16(data, static_cast<uint16_t>(s)); }
  void sampleF(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    put32(data, u);
  }

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> fmt;
    put16(fmt, extensible ? 0xFFFE : format);
    put16(fmt, channels);
    put32(fmt, rate);
    put32(fmt, rate * channels * bits / 8);
    put16(fmt, channels * bits / 8);
    put16(fmt, bits);
    // The extension is 22 bytes: valid bits (2), speaker mask (4) and a 16-byte subformat. The
    // real format sits in the first two bytes of the subformat, since the usual field holds
    // 0xFFFE.
    if (extensible) {
      put16(fmt, 22);
      put16(fmt, bits);
      put32(fmt, 3);
      put16(fmt, format);
      for (int i = 0; i < 14; ++i) fmt.push_back(0);
    }
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // Counts everything after this field: the WAVE tag, then an 8-byte header for each of the
    // three chunks plus their bodies, with the padded LIST body as 6.
    put32(out, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + 6 + 8 + data.size()));
    for (char c : std::string("WAVE")) out.push_back(static_cast<uint8_t>(c));
    // An odd-sized chunk before fmt, padded, as some editors write.
    for (char c : std::string("LIST")) out.push_back(static_cast<uint8_t>(c));
    // The declared size is 5 but six bytes follow, because chunks are padded to an even length. A
    // reader that skips only 5 would miss the fmt chunk by one byte.
    put32(out, 5);
    for (int i = 0; i < 6; ++i) out.push_back('x');
    for (char c : std::string("fmt ")) out.push_back(static_cast<uint8_t>(c));
    put32(out, static_cast<uint32_t>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }
};

TEST(Wav, DecodesPcm16MonoToStereo) {
  WavBuilder w;
  for (int16_t s : {0, 16384, -32768, 32767}) w.sample16(s);
  auto r = rt::decodeWav(w.bytes());
  ASSERT_TRUE(r) << r.error;
  ASSERT_EQ(r.sound->frames(), 4u);
  const auto& s = r.sound->samples();
  // Samples are divided by 32768, so 16384 gives 0.5. Indexes 2 and 3 are both sides of the second
  // frame, which shows the mono sample copied to each.
  EXPECT_FLOAT_EQ(s[2], 0.5f);
  EXPECT_FLOAT_EQ(s[3], 0.5f);
  EXPECT_FLOAT_EQ(s[4], -1.0f);
  EXPECT_NEAR(s[6], 1.0f, 1e-4);
}

TEST(Wav, DecodesFloatStereoAndTheExtensibleHeader) {
  for (bool ext : {false, true}) {
    WavBuilder w;
    w.format = 3, w.bits = 32, w.channels = 2, w.extensible = ext;
    w.sampleF(0.25f), w.sampleF(-0.75f);
    // A NaN in the file must come out as 0; left as it was, it would compare unequal even to
    // itself.
    w.sampleF(std::nanf("")), w.sampleF(0.5f);
    auto r = rt::decodeWav(w.bytes());
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.sound->frames(), 2u);
    EXPECT_EQ(r.sound->samples(), (std::vector<float>{0.25f, -0.75f, 0.0f, 0.5f}));
  }
}

TEST(Wav, ResamplesToTheMixRate) {
  // One second of a 100 Hz sine at 22.05 kHz becomes 44100 frames of the same pitch.
  WavBuilder w;
  w.rate = 22050;
  for (int i = 0; i < 22050; ++i) w.sample16(static_cast<int16_t>(16000 * std::sin(2 * M_PI * 100 * i / 22050.0)));
  auto r = rt::decodeWav(w.bytes());
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.sound->frames(), 44100u);
  EXPECT_NEAR(r.sound->lengthMs(), 1000, 0.1);
  const auto& s = r.sound->samples();
  // A cycle is 441 frames long, and steps of 97 land on a different phase each time.
  for (size_t i = 0; i < 44000; i += 97) {
    ASSERT_NEAR(s[i * 2], 16000 / 32768.0 * std::sin(2 * M_PI * 100 * static_cast<double>(i) / 44100), 2e-3) << i;
  }
}

TEST(Wav, RejectsWhatItCannotPlay) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  WavBuilder pcm8;
  pcm8.bits = 8;
  pcm8.data = {1, 2};
  WavBuilder three;
  three.channels = 3;
  three.data = {0, 0, 0, 0, 0, 0};
  WavBuilder slow;
  slow.rate = 100;
  // With no samples, the data chunk is just its 8-byte header at the very end.
  std::vector<uint8_t> noData = WavBuilder{}.bytes();
  noData.resize(noData.size() - 8);  // drop the data chunk header
  // Written by hand because the builder always adds a fmt chunk.
  std::vector<uint8_t> noFmt{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0};
  Case cases[] = {
      {"empty", {}, "wav: not a RIFF WAVE file"},
      {"8-bit", pcm8.bytes(), "wav: unsupported sample format 1/8 bits (PCM 16-bit or float 32-bit)"},
      {"3 channels", three.bytes(), "wav: unsupported channel count 3"},
      {"rate", slow.bytes(), "wav: unsupported rate 100"},
      {"no data", noData, "wav: no data chunk"},
      {"no fmt", noFmt, "wav: no fmt chunk"},
  };
  for (const Case& c : cases) {
    auto r = rt::decodeWav(c.bytes);
    EXPECT_FALSE(r) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
  }
}

TEST(Wav, CorruptSizesNeverReadPastTheBytes) {
  WavBuilder w;
  for (int i = 0; i < 100; ++i) w.sample16(static_cast<int16_t>(i * 100));
  const std::vector<uint8_t> good = w.bytes();
  // The fixed seed makes every run damage the same bytes, so a failure can be repeated.
  std::mt19937 rng(42);
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> b = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    // The headers take 58 bytes, so nearly all edits hit sizes and format fields rather than
    // samples.
    for (int e = 0; e < edits; ++e) b[rng() % 60] = static_cast<uint8_t>(rng());
    b.resize(rng() % (b.size() + 1));
    auto r = rt::decodeWav(b);
    if (r) {
      // The bound is what 100 frames at 8000 Hz grow to at the mix rate, 551, plus one for
      // rounding.
      EXPECT_LE(r.sound->frames(), 100u * 44100 / 8000 + 1);
    }
  }
}

TEST(Wav, WriteThenLoadRoundTrips) {
  const fs::path dir = fs::temp_directory_path() / ("mirte_wav_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<float> s;
  // The right side alternates between -0.5 and 1.5, so half of its samples are out of range and
  // must come back clamped to 1.
  for (int i = 0; i < 1000; ++i) s.push_back(std::sin(i * 0.05f) * 0.8f), s.push_back(i % 2 ? 1.5f : -0.5f);
  rt::SoundData sound(s);
  ASSERT_TRUE(rt::writeWav(dir / "a.wav", sound));
  auto r = rt::loadWav(dir / "a.wav");
  ASSERT_TRUE(r) << r.error;
  ASSERT_EQ(r.sound->frames(), 1000u);
  for (size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(r.sound->samples()[i], std::clamp(s[i], -1.0f, 1.0f), 1e-4) << i;
  auto missing = rt::loadWav(dir / "missing.wav");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("missing.wav"), std::string::npos);
  std::string err;
  // The parent folders do not exist, so writing must fail and name the file in the error.
  EXPECT_FALSE(rt::writeWav(dir / "no" / "such" / "b.wav", sound, &err));
  EXPECT_NE(err.find("b.wav"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
