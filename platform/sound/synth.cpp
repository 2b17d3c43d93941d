/*
 * Renders a JSON description of layered tones and note sequences into a stereo sound. Reader
 * validates the description and flattens it into a list of jobs, one per tone or note, stopping at
 * the first fault. synthesizeOrThrow then works out the length, and renderJob adds the jobs into
 * one buffer of doubles, which is scaled by the overall gain and either cut to length or wrapped
 * around for a loop. Checking runs the same path but stops before samples are made. Noise seeds
 * derive from the description, so the same description draws the same noise.
 */
#include "platform/sound/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace rt {
namespace {

using nlohmann::json;

constexpr double kRate = SoundData::kRate;
constexpr double kMaxMs = 180000;  // longest sound or held note
constexpr size_t kMaxLayers = 512;
constexpr size_t kMaxNotes = 8192;
constexpr size_t kMaxPartials = 64;
constexpr double kMaxHz = 20000;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// A value over time: one point is a constant; between points exponential (for Hz).
struct Curve {
  std::vector<std::pair<double, double>> points;  // (ms, value), ascending ms
  // Times outside the points take the nearest end's value. Between points the value moves by equal
  // ratios: from 100 at 0 ms to 400 at 1000 ms it is 100 * 4^0.5 = 200 at 500 ms. This needs
  // values above zero, which the lower limits passed to Reader::curve ensure.
  double at(double ms) const {
    if (points.size() == 1 || ms <= points.front().first) return points.front().second;
    if (ms >= points.back().first) return points.back().second;
    auto it = std::upper_bound(points.begin(), points.end(), ms,
                               [](double t, const auto& p) { return t < p.first; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    const double u = (ms - a.first) / (b.first - a.first);
    return a.second * std::pow(b.second / a.second, u);
  }
  bool constant() const { return points.size() == 1; }
};

// Times are in ms and s is a level from 0 to 1. The level rises linearly to 1 over a, falls
// linearly to s over d, and fades linearly to 0 over r. A tau above 0 replaces d and s with an
// exponential decay.
struct Envelope {
  double a = 2, d = 0, s = 1, r = 10, tau = 0;
};

enum class FilterKind { None, Lowpass, Highpass, Bandpass };

struct Filter {
  FilterKind kind = FilterKind::None;
  Curve hz;
  double q = std::numbers::sqrt2 / 2;
};

// ratio multiplies the note's pitch and may be fractional. decayMs is the time in which this
// partial alone falls to 1/e, about 37 percent; 0 means no decay of its own.
struct Partial {
  double ratio = 1, gain = 1, decayMs = 0;
};

struct Voice {
  Wave wave = Wave::Sine;
  std::vector<Partial> partials{Partial{}};
  double duty = 0.5;
  double gain = 1;
  Envelope env;
  Filter filter;
};

// One tone to render: a voice at a pitch, placed in the sound.
struct Job {
  Voice voice;
  Curve freq;
  double atMs = 0, holdMs = 0, gain = 1, pan = 0;
  uint64_t seed = 0;
};

uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// xorshift64*: small, fast and the same everywhere.
class Noise {
 public:
  explicit Noise(uint64_t seed) {
    uint64_t s = seed;
    // The state must not be 0, where xorshift would stay stuck; setting the low bit rules that
    // out.
    state_ = splitmix(s) | 1;
  }
  double next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t v = state_ * 0x2545F4914F6CDD1DULL;
    // The top 53 bits fit a double exactly; scaled by 2 / 2^53 and shifted by 1 they cover -1 up
    // to, but not including, 1.
    return static_cast<double>(v >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }

 private:
  uint64_t state_;
};

// Band-limited step correction for saw and square edges.
double polyBlep(double t, double dt) {
  // t is the phase in 0 to 1 and dt the phase step of one sample. Just the samples within one step
  // of an edge are changed: at t = 0 the result is -1, half a step later -0.25, half a step before
  // the edge 0.25, and further away 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// p is the phase in 0 to 1. The triangle has no jumps and gets no correction; the noise case falls
// to 0 because renderJob draws noise itself.
double waveAt(Wave w, double p, double dt, double duty) {
  switch (w) {
    case Wave::Sine:
      return std::sin(2 * std::numbers::pi * p);
    case Wave::Triangle:
      return 1.0 - 4.0 * std::fabs(p - 0.5);
    case Wave::Saw:
      return 2.0 * p - 1.0 - polyBlep(p, dt);
    case Wave::Square: {
      double v = p < duty ? 1.0 : -1.0;
      v += polyBlep(p, dt);
      // The falling edge sits at duty, so the phase is shifted to make it 0 there: with duty 0.25
      // and p = 0.25, fmod(1.0, 1) is 0.
      v -= polyBlep(std::fmod(p + 1.0 - duty, 1.0), dt);
      return v;
    }
    case Wave::Noise:
      break;
  }
  return 0.0;
}

// RBJ biquad, transposed direct form II.
class Biquad {
 public:
  void set(FilterKind kind, double hz, double q) {
    // From half the sample rate upwards the formulas no longer give a stable filter; 0.45 * 44100
    // caps the cutoff at 19845 Hz, below the 20000 the reader accepts.
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    const double w = 2 * std::numbers::pi * hz / kRate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
      case FilterKind::Lowpass:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        break;
      case FilterKind::Highpass:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        break;
      case FilterKind::Bandpass:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
      case FilterKind::None:
        b0 = 1;
        break;
    }
    const double a0 = 1 + alpha;
    // Dividing by a0 lets step() leave it out. z1_ and z2_ are kept, so a sweep can change the
    // coefficients without restarting the filter.
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
    a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
  }
  double step(double x) {
    const double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

int64_t frames(double ms) { return SoundData::msToFrames(ms); }

// Adds one tone into the shared buffer, which must reach to start + hold + rel frames. k counts
// frames from the tone's start; the hold runs under the envelope and the release follows it.
void renderJob(const Job& job, std::vector<double>& out) {
  const Voice& v = job.voice;
  const int64_t start = frames(job.atMs);
  const int64_t hold = frames(job.holdMs);
  const int64_t rel = frames(v.env.r);
  const double aF = v.env.a * kRate / 1000, dF = v.env.d * kRate / 1000;
  const double tauF = v.env.tau * kRate / 1000;
  const double gain = job.gain * v.gain;
  // Panning turns down the far side and leaves the near one at full level: pan 0.5 gives left 0.5
  // and right 1, pan 0 gives 1 on both.
  const double left = std::min(1.0, 1.0 - job.pan), right = std::min(1.0, 1.0 + job.pan);

  // Envelope level k frames into the hold: attack, then either the exponential decay or the linear
  // fall to s. An attack, decay or tau of 0 never reaches the division by it.
  auto held = [&](int64_t k) {
    const double t = static_cast<double>(k);
    if (t < aF) return t / aF;
    if (tauF > 0) return std::exp(-(t - aF) / tauF);
    if (t - aF < dF) return 1.0 - (1.0 - v.env.s) * (t - aF) / dF;
    return v.env.s;
  };
  // The release starts from the level reached when the hold ends, so a hold shorter than the
  // attack does not jump: 5 ms into a 10 ms attack it starts at about 0.5.
  const double releaseFrom = held(hold);
  // The exponential decay steps by a constant factor; it is re-anchored every 4096 frames.
  const double expStep = tauF > 0 ? std::exp(-1.0 / tauF) : 1.0;
  double expLevel = 0;
  // Follows held(), but relies on k rising by one from call to call, since the decay carries over
  // in expLevel.
  auto level = [&](int64_t k) {
    const double t = static_cast<double>(k);
    if (tauF <= 0 || t < aF) return held(k);
    // The first test is true on the first frame after the attack, which gives the decay its
    // starting value.
    if (t - 1 < aF || (k & 4095) == 0) expLevel = held(k);
    else expLevel *= expStep;
    return expLevel;
  };

  std::vector<double> phase(v.partials.size(), 0.0);
  std::vector<double> decay(v.partials.size(), 1.0), decayStep(v.partials.size(), 1.0);
  for (size_t i = 0; i < v.partials.size(); ++i) {
    if (v.partials[i].decayMs > 0) decayStep[i] = std::exp(-1000.0 / (v.partials[i].decayMs * kRate));
  }
  Noise noise(job.seed);
  Biquad filter;
  const bool filtered = v.filter.kind != FilterKind::None;
  if (filtered) filter.set(v.filter.kind, v.filter.hz.at(0), v.filter.q);
  double hz = job.freq.points.empty() ? 0 : job.freq.at(0);

  // A sine at a fixed pitch turns a phasor instead of calling sin per sample.
  const bool phasor = v.wave == Wave::Sine && job.freq.constant();
  std::vector<double> re(v.partials.size(), 1.0), im(v.partials.size(), 0.0);
  std::vector<double> rotRe(v.partials.size(), 1.0), rotIm(v.partials.size(), 0.0);
  if (phasor) {
    for (size_t i = 0; i < v.partials.size(); ++i) {
      const double w = 2 * std::numbers::pi * hz * v.partials[i].ratio / kRate;
      // Partials at or above half the sample rate would alias. They keep a rotation of (1, 0), and
      // its zero sine is what the render loop tests to skip them.
      if (hz * v.partials[i].ratio >= kRate / 2) continue;
      rotRe[i] = std::cos(w), rotIm[i] = std::sin(w);
    }
  }

  for (int64_t k = 0; k < hold + rel; ++k) {
    const double ms = static_cast<double>(k) * 1000 / kRate;
    if (!job.freq.points.empty() && !job.freq.constant()) hz = job.freq.at(ms);
    double x = 0;
    if (v.wave == Wave::Noise) {
      x = noise.next();
    } else if (phasor) {
      for (size_t i = 0; i < v.partials.size(); ++i) {
        if (rotIm[i] == 0.0) continue;
        // im is the sine of the current angle; the lines after the sum turn the pair (re, im) by
        // one frame's angle.
        x += v.partials[i].gain * decay[i] * im[i];
        const double r = re[i] * rotRe[i] - im[i] * rotIm[i];
        im[i] = re[i] * rotIm[i] + im[i] * rotRe[i];
        re[i] = r;
        decay[i] *= decayStep[i];
      }
      if ((k & 1023) == 1023) {
        // Rounding lets the pair's length creep away from 1, which would change the loudness of
        // long tones; every 1024 frames it is scaled back.
        for (size_t i = 0; i < v.partials.size(); ++i) {
          const double n = 1.0 / std::sqrt(re[i] * re[i] + im[i] * im[i]);
          re[i] *= n, im[i] *= n;
        }
      }
    } else {
      for (size_t i = 0; i < v.partials.size(); ++i) {
        const Partial& p = v.partials[i];
        const double f = hz * p.ratio;
        const double dt = f / kRate;
        // A partial above the limit is muted while its phase runs on, so a glide that brings it
        // back down picks it up in step.
        if (f < kRate / 2) x += p.gain * decay[i] * waveAt(v.wave, phase[i], dt, v.duty);
        // Adding up steps, instead of multiplying pitch by time, keeps the wave continuous while
        // the pitch moves.
        phase[i] += dt;
        phase[i] -= std::floor(phase[i]);
        decay[i] *= decayStep[i];
      }
    }
    if (filtered) {
      // A moving cutoff is updated every 16 frames, about 0.36 ms, which saves working out the
      // coefficients per sample.
      if (!v.filter.hz.constant() && k % 16 == 0) filter.set(v.filter.kind, v.filter.hz.at(ms), v.filter.q);
      x = filter.step(x);
    }
    // The release falls linearly: with releaseFrom 0.8 and rel 441 it passes 0.4 about halfway.
    // With rel 0 the loop ends at hold, so the division is not reached.
    const double env = k < hold ? level(k) : releaseFrom * (1.0 - static_cast<double>(k - hold) / rel);
    const double s = x * env * gain;
    const size_t at = static_cast<size_t>(start + k) * 2;
    out[at] += s * left;
    out[at + 1] += s * right;
  }
}

// Reads a description into jobs, naming the field of the first fault.
class Reader {
 public:
  std::string error;
  std::vector<Job> jobs;
  // End of the latest sequence by its beats, rests included and releases not; a loop without "ms"
  // takes it as its length.
  double longestSeqEndMs = 0;

  bool fail(const std::string& path, const std::string& what) {
    // The first error stays and later ones are ignored. An empty path means the description
    // itself, reported as "synth".
    if (error.empty()) error = (path.empty() ? std::string("synth") : path) + ": " + what;
    return false;
  }

  static std::string join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

  bool keys(const json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!obj.is_object()) return fail(path, "expected an object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; })) {
        return fail(join(path, it.key()), "unknown field");
      }
    }
    return true;
  }

  // Leaves out alone and succeeds when the key is missing, so the caller's initial value is the
  // default; required keys need a contains() test of their own.
  bool number(const json& obj, const std::string& path, const char* key, double lo, double hi,
              double& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
      return fail(join(path, key), "expected a number");
    }
    const double v = it->get<double>();
    if (v < lo || v > hi) {
      std::ostringstream os;
      os << "must be within " << lo << " .. " << hi;
      return fail(join(path, key), os.str());
    }
    out = v;
    return true;
  }

  // Takes a plain number as one point at 0 ms, or a list of points. lo must be above 0 because
  // Curve::at divides by values. A missing key succeeds and leaves out as it was.
  bool curve(const json& obj, const std::string& path, const char* key, double lo, double hi,
             Curve& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    const std::string p = join(path, key);
    out.points.clear();
    if (it->is_number()) {
      double v = 0;
      if (!number(obj, path, key, lo, hi, v)) return false;
      out.points.push_back({0, v});
      return true;
    }
    if (!it->is_array() || it->empty()) return fail(p, "expected a number or [[ms, value], ...]");
    // Below 0, so that a first point at 0 ms passes the rising test; equal times would make
    // Curve::at divide by zero.
    double last = -1;
    for (size_t i = 0; i < it->size(); ++i) {
      const json& pt = (*it)[i];
      const std::string pp = p + "[" + std::to_string(i) + "]";
      if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number()) {
        return fail(pp, "expected [ms, value]");
      }
      const double t = pt[0].get<double>(), v = pt[1].get<double>();
      if (!std::isfinite(t) || t < 0 || t > kMaxMs || t <= last) return fail(pp, "times must rise from 0");
      if (!std::isfinite(v) || v < lo || v > hi) return fail(pp, "value out of range");
      out.points.push_back({t, v});
      last = t;
    }
    return true;
  }

  bool envelope(const json& obj, const std::string& path, Envelope& env) {
    auto it = obj.find("env");
    if (it == obj.end()) return true;
    const std::string p = join(path, "env");
    if (!keys(*it, p, {"a", "d", "s", "r", "tau"})) return false;
    if (it->contains("tau") && (it->contains("d") || it->contains("s"))) {
      return fail(p, "either tau or d and s, not both");
    }
    return number(*it, p, "a", 0, kMaxMs, env.a) && number(*it, p, "d", 0, kMaxMs, env.d) &&
           number(*it, p, "s", 0, 1, env.s) && number(*it, p, "r", 0, kMaxMs, env.r) &&
           number(*it, p, "tau", 0.01, kMaxMs, env.tau);
  }

  bool filter(const json& obj, const std::string& path, Filter& f) {
    auto it = obj.find("filter");
    if (it == obj.end()) return true;
    const std::string p = join(path, "filter");
    if (!keys(*it, p, {"type", "hz", "q"})) return false;
    auto type = it->find("type");
    if (type == it->end() || !type->is_string()) return fail(join(p, "type"), "expected lowpass, highpass or bandpass");
    const std::string t = type->get<std::string>();
    if (t == "lowpass") f.kind = FilterKind::Lowpass;
    else if (t == "highpass") f.kind = FilterKind::Highpass;
    else if (t == "bandpass") f.kind = FilterKind::Bandpass;
    else return fail(join(p, "type"), "expected lowpass, highpass or bandpass");
    if (!it->contains("hz")) return fail(join(p, "hz"), "required");
    return curve(*it, p, "hz", 10, kMaxHz, f.hz) && number(*it, p, "q", 0.1, 30, f.q);
  }

  // Shared by tones and sequence voices. Missing keys keep the defaults of Voice, a sine with one
  // partial at the note's pitch. The caller has already checked the key names.
  bool voice(const json& obj, const std::string& path, Voice& v) {
    if (auto it = obj.find("wave"); it != obj.end()) {
      const std::string w = it->is_string() ? it->get<std::string>() : "";
      if (w == "sine") v.wave = Wave::Sine;
      else if (w == "triangle") v.wave = Wave::Triangle;
      else if (w == "square") v.wave = Wave::Square;
      else if (w == "saw") v.wave = Wave::Saw;
      else if (w == "noise") v.wave = Wave::Noise;
      else return fail(join(path, "wave"), "expected sine, triangle, square, saw or noise");
    }
    if (auto it = obj.find("partials"); it != obj.end()) {
      const std::string p = join(path, "partials");
      if (v.wave == Wave::Noise) return fail(p, "noise has no partials");
      if (!it->is_array() || it->empty() || it->size() > kMaxPartials) {
        return fail(p, "expected 1 to 64 of [ratio, gain(, decay)]");
      }
      v.partials.clear();
      for (size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        const std::string pp = p + "[" + std::to_string(i) + "]";
        if (!e.is_array() || e.size() < 2 || e.size() > 3 ||
            std::any_of(e.begin(), e.end(), [](const json& x) { return !x.is_number(); })) {
          return fail(pp, "expected [ratio, gain] or [ratio, gain, decay]");
        }
        Partial part{e[0].get<double>(), e[1].get<double>(), e.size() == 3 ? e[2].get<double>() : 0};
        if (!std::isfinite(part.ratio) || part.ratio <= 0 || part.ratio > 64) return fail(pp, "ratio must be within 0 .. 64");
        if (!std::isfinite(part.gain) || std::fabs(part.gain) > 4) return fail(pp, "gain must be within -4 .. 4");
        if (!std::isfinite(part.decayMs) || part.decayMs < 0 || part.decayMs > kMaxMs) return fail(pp, "decay out of range");
        v.partials.push_back(part);
      }
    }
    return number(obj, path, "duty", 0.05, 0.95, v.duty) && number(obj, path, "gain", 0, 4, v.gain) &&
           envelope(obj, path, v.env) && filter(obj, path, v.filter);
  }

  bool common(const json& obj, const std::string& path, Job& job) {
    return number(obj, path, "at", 0, kMaxMs, job.atMs) && number(obj, path, "gain", 0, 4, job.gain) &&
           number(obj, path, "pan", -1, 1, job.pan);
  }

  bool tone(const json& obj, const std::string& path, uint64_t seed) {
    if (!keys(obj, path, {"type", "at", "gain", "pan", "ms", "wave", "freq", "partials", "duty", "env", "filter"})) {
      return false;
    }
    Job job;
    job.seed = seed;
    if (!common(obj, path, job) || !voice(obj, path, job.voice)) return false;
    // The voice's own gain is the layer's: a tone has one "gain".
    job.voice.gain = 1;
    if (!obj.contains("ms")) return fail(join(path, "ms"), "required");
    if (!number(obj, path, "ms", 0, kMaxMs, job.holdMs)) return false;
    if (job.voice.wave != Wave::Noise) {
      if (!obj.contains("freq")) return fail(join(path, "freq"), "required");
      if (!curve(obj, path, "freq", 1, kMaxHz, job.freq)) return false;
    } else if (obj.contains("freq")) {
      return fail(join(path, "freq"), "noise has no pitch");
    }
    jobs.push_back(std::move(job));
    return true;
  }

  // "C#4" -> Hz.
  static bool noteHz(const std::string& name, double& hz) {
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semi = kSemis[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') ++semi, ++i;
    else if (name[i] == 'b') --semi, ++i;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
    // C4 gives 12 * 5 + 0 = 60 and A4 gives 69, the 440 Hz reference. C#4 is 61, about 277 Hz.
    const int midi = 12 * (name[i] - '0' + 1) + semi;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
  }

  // Turns the notes text into jobs, one per sounding pitch. Tokens are pitch[:beats[:gain]], with
  // + joining a chord, r for a rest and | as a bar mark that is skipped. At 120 bpm, "C4+E4:2:0.5"
  // yields two jobs at gain 0.5 and moves the time on by 1000 ms; with hold 0.9 they are held for
  // 900 ms.
  bool seq(const json& obj, const std::string& path, uint64_t seed) {
    if (!keys(obj, path, {"type", "at", "gain", "pan", "bpm", "notes", "hold", "voice"})) return false;
    Job base;
    double bpm = 0, hold = 1;
    if (!common(obj, path, base)) return false;
    if (!obj.contains("bpm")) return fail(join(path, "bpm"), "required");
    if (!number(obj, path, "bpm", 10, 600, bpm) || !number(obj, path, "hold", 0.01, 8, hold)) return false;
    if (auto it = obj.find("voice"); it != obj.end()) {
      const std::string vp = join(path, "voice");
      if (!keys(*it, vp, {"wave", "partials", "duty", "gain", "env", "filter"})) return false;
      if (!voice(*it, vp, base.voice)) return false;
    }
    auto notes = obj.find("notes");
    if (notes == obj.end() || !notes->is_string()) return fail(join(path, "notes"), "expected a text of notes");
    const std::string np = join(path, "notes");
    const double beatMs = 60000.0 / bpm;
    std::istringstream in(notes->get<std::string>());
    std::string token;
    double t = base.atMs;
    size_t count = 0;
    while (in >> token) {
      if (token == "|") continue;
      if (++count > kMaxNotes) return fail(np, "too many notes");
      std::vector<std::string> parts;
      std::string part;
      std::istringstream ts(token);
      while (std::getline(ts, part, ':')) parts.push_back(part);
      double beats = 1, gain = 1;
      if (parts.empty() || parts.size() > 3) return fail(np, "bad token \"" + token + "\"");
      try {
        size_t used = 0;
        if (parts.size() >= 2) {
          beats = std::stod(parts[1], &used);
          // stod stops at the first character it cannot use, so a leftover such as the x in "2x"
          // is caught by comparing lengths.
          if (used != parts[1].size()) throw std::invalid_argument(parts[1]);
        }
        if (parts.size() == 3) {
          gain = std::stod(parts[2], &used);
          if (used != parts[2].size()) throw std::invalid_argument(parts[2]);
        }
      } catch (const std::exception&) {
        return fail(np, "bad token \"" + token + "\"");
      }
      // Written as negated ranges so that a NaN, which stod can return, fails too.
      if (!(beats > 0 && beats <= 64) || !(gain >= 0 && gain <= 4)) {
        return fail(np, "bad beats or gain in \"" + token + "\"");
      }
      if (parts[0] != "r") {
        std::istringstream cs(parts[0]);
        std::string name;
        size_t voiceNo = 0;
        while (std::getline(cs, name, '+')) {
          double hz = 0;
          if (!noteHz(name, hz)) return fail(np, "bad note \"" + name + "\" in \"" + token + "\"");
          Job job = base;
          job.atMs = t;
          job.holdMs = beats * beatMs * hold;
          job.gain = base.gain * gain;
          job.freq.points = {{0, hz}};
          // count and voiceNo enter the seed, so noise notes and chord members do not share one
          // random stream.
          uint64_t s = seed ^ (count * 0x100000001B3ULL + voiceNo++);
          job.seed = splitmix(s);
          jobs.push_back(std::move(job));
        }
      }
      t += beats * beatMs;
      if (t > kMaxMs) return fail(np, "longer than 180 s");
    }
    if (count == 0) return fail(np, "no notes");
    longestSeqEndMs = std::max(longestSeqEndMs, t);
    return true;
  }
};

// With render false, a valid description comes back with neither sound nor error, which checkSynth
// turns into an empty string.
SoundLoad synthesizeOrThrow(const json& desc, bool render) {
  Reader r;
  SoundLoad result;
  if (!r.keys(desc, "", {"layers", "gain", "seed", "ms", "loop"})) {
    result.error = r.error;
    return result;
  }
  double gain = 1, lengthMs = -1, seedNum = 1;
  bool loop = false;
  auto layers = desc.find("layers");
  bool ok = r.number(desc, "", "gain", 0, 4, gain) && r.number(desc, "", "ms", 1, kMaxMs, lengthMs) &&
            r.number(desc, "", "seed", 0, 4294967295.0, seedNum);
  if (ok) {
    if (auto it = desc.find("loop"); it != desc.end()) {
      if (!it->is_boolean()) ok = r.fail("loop", "expected true or false");
      else loop = it->get<bool>();
    }
  }
  if (ok && (layers == desc.end() || !layers->is_array() || layers->empty() || layers->size() > kMaxLayers)) {
    ok = r.fail("layers", "expected 1 to 512 layers");
  }
  const uint64_t seed = static_cast<uint64_t>(seedNum);
  for (size_t i = 0; ok && i < layers->size(); ++i) {
    const json& layer = (*layers)[i];
    const std::string path = "layers[" + std::to_string(i) + "]";
    if (!layer.is_object()) {
      ok = r.fail(path, "expected an object");
      break;
    }
    std::string type = "tone";
    if (auto t = layer.find("type"); t != layer.end()) type = t->is_string() ? t->get<std::string>() : "";
    // The layer's place in the list enters its seed, so equal noise layers differ, and moving a
    // layer changes its noise.
    uint64_t s = seed * 0x9E3779B97F4A7C15ULL + i;
    const uint64_t layerSeed = splitmix(s);
    if (type == "tone") ok = r.tone(layer, path, layerSeed);
    else if (type == "seq") ok = r.seq(layer, path, layerSeed);
    else ok = r.fail(path + ".type", "expected tone or seq");
  }
  if (!ok) {
    result.error = r.error;
    return result;
  }

  int64_t end = 0;
  // The three parts are rounded one by one, just as renderJob rounds them, so end covers the last
  // frame it writes. Rounding their sum could come out a frame short.
  for (const Job& j : r.jobs) end = std::max(end, frames(j.atMs) + frames(j.holdMs) + frames(j.voice.env.r));
  int64_t total = end;
  if (loop) {
    const double ms = lengthMs > 0 ? lengthMs : r.longestSeqEndMs;
    if (ms <= 0) {
      result.error = "ms: a loop needs a length (or a sequence)";
      return result;
    }
    total = frames(ms);
  } else if (lengthMs > 0) {
    total = frames(lengthMs);
  }
  if (total <= 0) {
    result.error = "synth: the sound is empty";
    return result;
  }
  if (end > frames(kMaxMs) * 2) {
    result.error = "synth: longer than 360 s with its tails";
    return result;
  }

  if (!render) return result;

  std::vector<double> mix(static_cast<size_t>(std::max(end, total)) * 2, 0.0);
  for (const Job& j : r.jobs) renderJob(j, mix);

  std::vector<float> out(static_cast<size_t>(total) * 2, 0.0f);
  for (size_t i = 0; i < mix.size(); ++i) {
    const size_t frame = i / 2;
    if (frame < static_cast<size_t>(total)) {
      out[i] += static_cast<float>(mix[i] * gain);
    } else if (loop) {
      // The tail past the loop's length is added back at the start, so the repeat carries it
      // across the seam: with 44100 frames in the loop, frame 44200 lands on frame 100.
      out[(frame % static_cast<size_t>(total)) * 2 + i % 2] += static_cast<float>(mix[i] * gain);
    }
  }
  if (!loop && total < end) {
    // Cut short: fade the last 5 ms.
    const int64_t fade = std::min<int64_t>(total, frames(5));
    for (int64_t k = 0; k < fade; ++k) {
      // k counts back from the last frame, which gets gain 0; with 221 fade frames the earliest
      // gets 220/221.
      const float g = static_cast<float>(k) / static_cast<float>(fade);
      const size_t at = static_cast<size_t>(total - 1 - k) * 2;
      out[at] *= g;
      out[at + 1] *= g;
    }
  }
  result.sound = std::make_shared<SoundData>(std::move(out));
  return result;
}

}  // namespace

// Turns standard exceptions, such as a failed allocation, into an error text in the result.
SoundLoad synthesize(const json& desc) {
  try {
    return synthesizeOrThrow(desc, true);
  } catch (const std::exception& e) {
    return SoundLoad{nullptr, std::string("synth: ") + e.what()};
  }
}

std::string checkSynth(const json& desc) {
  try {
    return synthesizeOrThrow(desc, false).error;
  } catch (const std::exception& e) {
    return std::string("synth: ") + e.what();
  }
}

}  // namespace rt
