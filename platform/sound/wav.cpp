/*
 * Turns RIFF WAVE bytes into 44.1 kHz interleaved stereo floats, and writes such samples back out
 * as 16-bit PCM. Decoding walks the chunks, checks the format, widens the samples to stereo float
 * and resamples them last. Reading from disk adds size and I/O checks in front of the same decoder
 * and puts the path into its errors. Failures come back as a message in the result or through the
 * error pointer.
 */
#include "platform/sound/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace rt {
namespace {

constexpr double kMaxSeconds = 600;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The 5-character "wav: " prefix is a contract with loadWav, which strips it by length to insert
// the path.
SoundLoad failure(std::string what) { return SoundLoad{nullptr, "wav: " + std::move(what)}; }

// Catmull-Rom resampling of one interleaved stereo stream.
std::vector<float> resample(const std::vector<float>& in, uint32_t rate) {
  const size_t n = in.size() / 2;
  // The empty case must leave here, since the clamp in `at` needs an upper bound of at least 0.
  if (rate == static_cast<uint32_t>(SoundData::kRate) || n == 0) return in;
  // Input frames advanced per output frame: 22050 Hz gives 0.5, so 100 frames become 200.
  const double step = static_cast<double>(rate) / SoundData::kRate;
  const size_t outFrames = static_cast<size_t>(std::llround(static_cast<double>(n) / step));
  std::vector<float> out(outFrames * 2);
  auto at = [&](int64_t i, int c) {
    // Neighbours outside the stream repeat the first or last frame, so the four-point kernel needs
    // no special case at the ends.
    i = std::clamp<int64_t>(i, 0, static_cast<int64_t>(n) - 1);
    return static_cast<double>(in[static_cast<size_t>(i) * 2 + static_cast<size_t>(c)]);
  };
  for (size_t j = 0; j < outFrames; ++j) {
    const double pos = static_cast<double>(j) * step;
    const int64_t i = static_cast<int64_t>(pos);
    const double t = pos - static_cast<double>(i);
    for (int c = 0; c < 2; ++c) {
      const double p0 = at(i - 1, c), p1 = at(i, c), p2 = at(i + 1, c), p3 = at(i + 2, c);
      // At t = 0 this is exactly p1, and as t nears 1 it approaches p2, so the curve passes
      // through the input samples.
      const double v = p1 + 0.5 * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
      out[j * 2 + static_cast<size_t>(c)] = static_cast<float>(v);
    }
  }
  return out;
}

}  // namespace

SoundLoad decodeWav(std::span<const uint8_t> b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return failure("not a RIFF WAVE file");
  }
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFmt = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint8_t* chunk = b.data() + pos;
    const size_t size = u32(chunk + 4);
    const size_t body = pos + 8;
    // Cannot underflow, because the loop condition guarantees a full 8-byte chunk header.
    const size_t avail = b.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > avail) return failure("bad fmt chunk");
      const uint8_t* f = chunk + 8;
      format = u16(f);
      channels = u16(f + 2);
      rate = u32(f + 4);
      bits = u16(f + 14);
      if (format == 0xFFFE) {
        if (size < 40) return failure("bad extensible fmt chunk");
        format = u16(f + 24);  // the sub-format GUID begins with the format code
      }
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = std::min(size, avail);  // a truncated last chunk keeps what is there
      // The walk stops at the first data chunk, so fmt must come before it; otherwise the result
      // is "no fmt chunk".
      break;
    }
    if (size > avail) break;
    // Chunks are padded to even length and the size field omits the pad byte: a body of 5 bytes
    // advances 8 + 5 + 1 = 14.
    pos = body + size + (size & 1);
  }
  if (!haveFmt) return failure("no fmt chunk");
  if (!data) return failure("no data chunk");
  const bool pcm16 = format == 1 && bits == 16;
  const bool float32 = format == 3 && bits == 32;
  if (!pcm16 && !float32) {
    return failure("unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) +
                   " bits (PCM 16-bit or float 32-bit)");
  }
  if (channels != 1 && channels != 2) return failure("unsupported channel count " + std::to_string(channels));
  if (rate < 8000 || rate > 192000) return failure("unsupported rate " + std::to_string(rate));
  const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
  // Division drops a partial last frame: 10 bytes of 16-bit stereo give 2 frames. The checks above
  // keep frameBytes nonzero.
  const size_t frames = dataSize / frameBytes;
  if (static_cast<double>(frames) > kMaxSeconds * rate) return failure("longer than 10 minutes");

  std::vector<float> samples(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    for (size_t c = 0; c < 2; ++c) {
      // Mono reads channel 0 twice, filling both sides equally.
      const size_t ch = channels == 1 ? 0 : c;
      const uint8_t* p = data + i * frameBytes + ch * (bits / 8);
      float v = 0;
      if (pcm16) {
        // Maps -32768 to -1 and 32767 to just under 1.
        v = static_cast<float>(static_cast<int16_t>(u16(p))) / 32768.0f;
      } else {
        const uint32_t raw = u32(p);
        std::memcpy(&v, &raw, sizeof v);
        // A NaN or infinity would spread to neighbouring output frames in the resampler, so it
        // becomes silence. Finite values beyond 1 are kept.
        if (!std::isfinite(v)) v = 0;
      }
      samples[i * 2 + c] = v;
    }
  }
  return SoundLoad{std::make_shared<SoundData>(resample(samples, rate)), {}};
}

SoundLoad loadWav(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return failure(path.string() + ": " + ec.message());
  // Checked before the buffer is allocated, as the whole file is read into memory.
  if (size > 512u * 1024 * 1024) return failure(path.string() + ": too large");
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return failure(path.string() + ": cannot read");
  }
  SoundLoad r = decodeWav(bytes);
  if (!r) r.error = "wav: " + path.string() + ": " + r.error.substr(5);
  return r;
}

bool writeWav(const std::filesystem::path& path, const SoundData& sound, std::string* error) {
  const auto& s = sound.samples();
  const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  // Emits the low byte first, as RIFF requires, whatever the host's byte order.
  auto put16 = [&](uint32_t v) { out.push_back(v & 0xFF), out.push_back((v >> 8) & 0xFF); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size excludes its own 8-byte tag and size field: 44 header bytes less 8 is 36.
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(2);
  put32(SoundData::kRate);
  put32(SoundData::kRate * 4);
  put16(4);
  put16(16);
  tag("data");
  put32(dataBytes);
  for (float v : s) {
    const float c = std::clamp(std::isfinite(v) ? v : 0.0f, -1.0f, 1.0f);
    // Scaling by 32767 keeps 1.0 within int16 range; -1.0 becomes -32767.
    put16(static_cast<uint16_t>(static_cast<int16_t>(std::lrint(c * 32767.0f))));
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!f) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace rt
