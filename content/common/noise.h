// Value noise and fractal noise for procedural pictures and terrain: smooth, seeded, optionally
// tileable, the same numbers on every machine.
#pragma once

#include <cstdint>

namespace kvr::content {

// A hash of a lattice point and a seed to [0, 1).
float LatticeValue(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1): random values on the integer lattice, blended with a smoothstep.
// With period > 0 the lattice repeats every `period` cells in x and y, so a picture that covers
// exactly whole periods tiles without a seam.
float ValueNoise(float x, float y, uint32_t seed, int period = 0);

// Sum of `octaves` layers of value noise, each at twice the frequency and `persistence` times the
// amplitude of the one before, normalised back to [0, 1). With period > 0 every layer tiles (the
// period doubles with the frequency), so the sum tiles too.
float FractalNoise(float x, float y, uint32_t seed, int octaves, float persistence = 0.5f,
                   int period = 0);

// 1D value noise in [0, 1) for wobbling lines and height profiles.
float ValueNoise1D(float x, uint32_t seed);

}  // namespace kvr::content
