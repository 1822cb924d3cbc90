// The game's random numbers: one generator owned by the engine, seeded by whoever builds it, so a
// test or a headless race can repeat itself.
#pragma once

#include <cstdint>
#include <random>

namespace kvr {

class TRandom {
 public:
  explicit TRandom(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Uniform in [0, 1).
  double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
  // Uniform whole number 0 .. n - 1; 0 when n is 0 or less.
  int Below(int n) {
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace kvr
