// Value and fractal noise on an integer lattice hashed with the seed.
#include "common/noise.h"

#include <cmath>

#include "common/shaping.h"

namespace kvr::content {
namespace {

// Turns lattice points into repeatable pseudo-random values and blends them into smooth noise.
// FractalNoise sums several ValueNoise layers; each layer finds the cell around the point, wraps
// its corner indices with Wrap, and asks LatticeValue for the corner values, which come from this
// bit mixer. Nothing is stored between calls, so the result depends on the arguments alone.
uint32_t Mix(uint32_t h) {
  // A 32-bit integer finaliser (from MurmurHash3): every input bit reaches every output bit.
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

int Wrap(int v, int period) {
  if (period <= 0) return v;
  // The remainder keeps the sign of v, so negative indices need the shift below: with period 4, -1
  // gives -1 and then 3.
  const int m = v % period;
  return m < 0 ? m + period : m;
}

}  // namespace

float LatticeValue(int x, int y, uint32_t seed) {
  const uint32_t h = Mix(static_cast<uint32_t>(x) * 0x27d4eb2du ^ Mix(static_cast<uint32_t>(y) + 0x165667b1u) ^
                         (seed * 0x9e3779b9u));
  // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never
  // rounds up to 1.
  return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float ValueNoise(float x, float y, uint32_t seed, int period) {
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const int x0 = static_cast<int>(fx);
  const int y0 = static_cast<int>(fy);
  const float tx = Smooth(x - fx);
  const float ty = Smooth(y - fy);
  // The neighbour is wrapped after adding 1: with period 4, cell 3 blends towards column 0, which
  // closes the seam.
  const int xa = Wrap(x0, period), xb = Wrap(x0 + 1, period);
  const int ya = Wrap(y0, period), yb = Wrap(y0 + 1, period);
  const float a = LatticeValue(xa, ya, seed);
  const float b = LatticeValue(xb, ya, seed);
  const float c = LatticeValue(xa, yb, seed);
  const float d = LatticeValue(xb, yb, seed);
  const float top = a + (b - a) * tx;
  const float bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

float FractalNoise(float x, float y, uint32_t seed, int octaves, float persistence, int period) {
  float sum = 0.0f;
  float amplitude = 1.0f;
  float total = 0.0f;
  float frequency = 1.0f;
  int layerPeriod = period;
  for (int i = 0; i < octaves; ++i) {
    // The seed offset gives each octave different lattice values.
    sum += amplitude * ValueNoise(x * frequency, y * frequency, seed + static_cast<uint32_t>(i) * 101u,
                                  layerPeriod);
    total += amplitude;
    amplitude *= persistence;
    frequency *= 2.0f;
    if (layerPeriod > 0) layerPeriod *= 2;
  }
  // Three octaves at persistence 0.5 divide by 1.75; zero octaves give 0.
  return total > 0.0f ? sum / total : 0.0f;
}

float ValueNoise1D(float x, uint32_t seed) {
  const float fx = std::floor(x);
  const int x0 = static_cast<int>(fx);
  const float t = Smooth(x - fx);
  const float a = LatticeValue(x0, 0x5bd1e995, seed);
  const float b = LatticeValue(x0 + 1, 0x5bd1e995, seed);
  return a + (b - a) * t;
}

}  // namespace kvr::content
