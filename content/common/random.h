// Deterministic random numbers for the content generators: one seed gives the same stream on
// every machine and compiler, so a generated file has the same bytes wherever it is built.
#pragma once

#include <cstdint>
#include <string_view>

namespace kvr::content {

// A 64-bit seed made from a name (FNV-1a), so each part of the content draws its own stream:
// "car0/body" and "car1/body" never share numbers, and adding a part leaves the others alone.
uint64_t SeedFromName(std::string_view name);

// PCG32 (O'Neill's permuted congruential generator, XSH RR variant). Never std::random_device,
// never the standard distributions (their results differ between library versions).
class ContentRandom {
 public:
  explicit ContentRandom(uint64_t seed, uint64_t stream = 0x14057b7ef767814fULL);
  explicit ContentRandom(std::string_view name) : ContentRandom(SeedFromName(name)) {}

  uint32_t NextU32();
  // Uniform in [0, 1), 24 bits of resolution.
  float Uniform();
  // Uniform in [low, high).
  float Range(float low, float high) { return low + (high - low) * Uniform(); }
  // Whole number 0 .. n - 1 (0 when n <= 1), without the modulo bias.
  int Below(int n);
  // True with probability p (0..1).
  bool Chance(float p) { return Uniform() < p; }
  // Roughly normal with mean 0 and deviation 1 (the sum of four uniforms, scaled).
  float Gaussian();

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

}  // namespace kvr::content
