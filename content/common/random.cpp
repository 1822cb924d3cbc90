// PCG32 and the name hash behind the content generators' random streams.
#include "common/random.h"

namespace kvr::content {

uint64_t SeedFromName(std::string_view name) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : name) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

ContentRandom::ContentRandom(uint64_t seed, uint64_t stream) {
  // The reference seeding: the increment must be odd; two steps mix the seed in.
  increment_ = (stream << 1u) | 1u;
  state_ = 0;
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t ContentRandom::NextU32() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

float ContentRandom::Uniform() {
  return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

int ContentRandom::Below(int n) {
  if (n <= 1) return 0;
  const auto bound = static_cast<uint32_t>(n);
  // Reject the low values that would make some results more likely than others.
  const uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    const uint32_t r = NextU32();
    if (r >= threshold) return static_cast<int>(r % bound);
  }
}

float ContentRandom::Gaussian() {
  // The sum of four uniforms has variance 4/12; scale it to 1.
  const float sum = Uniform() + Uniform() + Uniform() + Uniform() - 2.0f;
  return sum * 1.7320508f;
}

}  // namespace kvr::content
