/*
 * Supplies random fractions and bytes, either from the system or from a script. The kernel's
 * generator feeds secureBytes() directly; for uniform() it seeds an engine once, in the
 * constructor, so later draws make no system call.
 */
#include "platform/sys/random.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/core/log.h"

namespace rt {

bool systemRandomBytes(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      // Wipes the bytes already filled too, so a failure leaves no partial result.
      std::memset(out.data(), 0, out.size());
      logLine(std::string("[Random] <ERROR> secureBytes() @ getrandom failed: ") + std::strerror(err));
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

SystemRandom::SystemRandom() {
  std::uint32_t words[8] = {};
  if (!systemRandomBytes(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(words), sizeof words))) {
    // Still unpredictable enough for gameplay; never used for secrets.
    std::random_device device;
    for (auto& w : words) w = device();
    words[0] ^= static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  // Spreads the 256 bits over the engine's much larger state.
  std::seed_seq seq(std::begin(words), std::end(words));
  engine_.seed(seq);
}

double SystemRandom::uniform() {
  // The top 53 bits: every double of the form k / 2^53.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

bool SystemRandom::secureBytes(std::span<std::uint8_t> out) { return systemRandomBytes(out); }

double ScriptedRandom::uniform() {
  if (values_.empty()) return 0.0;
  const double v = values_[next_];
  next_ = (next_ + 1) % values_.size();
  return v;
}

bool ScriptedRandom::secureBytes(std::span<std::uint8_t> out) {
  // After 255 the counter wraps to 0.
  for (auto& b : out) b = nextByte_++;
  return true;
}

}  // namespace rt
