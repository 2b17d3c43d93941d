#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace rt {

// Random numbers for the game. uniform() is the game's everyday random fraction, never seeded by the app.
// secureBytes() is for ids and keys and always comes from the system.
class Random {
 public:
  virtual ~Random() = default;
  // Uniform in [0, 1).
  virtual double uniform() = 0;
  // Fills out with unpredictable bytes; false (and out zeroed) when the system cannot give them.
  virtual bool secureBytes(std::span<std::uint8_t> out) = 0;
};

// uniform() from a generator seeded once from the system; secureBytes() from getrandom(2).
class SystemRandom final : public Random {
 public:
  SystemRandom();
  double uniform() override;
  bool secureBytes(std::span<std::uint8_t> out) override;

 private:
  std::mt19937_64 engine_;
};

// Bytes straight from the kernel's generator (getrandom), retried on interruption.
bool systemRandomBytes(std::span<std::uint8_t> out);

// For tests: uniform() walks the given values (each in [0, 1)) round and round; secureBytes()
// gives 0, 1, 2, ... continuing across calls.
class ScriptedRandom final : public Random {
 public:
  explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
  double uniform() override;
  bool secureBytes(std::span<std::uint8_t> out) override;

 private:
  std::vector<double> values_;
  std::size_t next_ = 0;
  std::uint8_t nextByte_ = 0;
};

}  // namespace rt
