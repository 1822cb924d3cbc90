// Water waves: swells and rain rings summed on a grid, with normals from the height field.
#include "render/water_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kvr {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Caps a grid at 513 x 513 = 263169 vertices, since the vertex count grows with the square of the
// resolution.
constexpr int kMaxCells = 512;

// A long wave: height = amplitude * sin(dot(direction, p) * 2pi / wavelength - angularSpeed * t).
struct Swell {
  float amplitude;     // cells
  float wavelength;    // cells
  float directionX;    // unit direction of travel
  float directionZ;
  float angularSpeed;  // radians a second at Elastic 10
};
// Gentle: at the game's lake (16-unit cells) the largest rises less than a unit.
constexpr std::array<Swell, 3> kSwells = {{
    {0.05f, 9.0f, 0.8f, 0.6f, 1.3f},
    {0.035f, 5.3f, -0.447f, 0.894f, 1.9f},
    {0.025f, 3.1f, 0.970f, -0.243f, 2.7f},
}};
// 0.05 + 0.035 + 0.025 = 0.11. HeightBound relies on this sum, so it must follow any change to
// kSwells.
constexpr float kSwellBound = 0.11f;  // cells, the swells' amplitudes together

// Rain rings.
constexpr float kRainAmplitude = 0.35f;      // cells, at RainForce 5000 (scales with its square root)
constexpr float kRainReferenceForce = 5000.0f;
constexpr float kRingSpeedPerElastic = 0.4f;  // cells a second for each unit of Elastic
constexpr float kRingWidth = 1.5f;           // cells, the ring's Gaussian width
// At three widths the Gaussian has fallen to exp(-9), about 0.0001, so cutting the ring off there
// leaves no visible edge.
constexpr float kRingReach = 3.0f * kRingWidth;
constexpr float kRingWavelength = 2.5f;      // cells between crests inside the ring
constexpr float kSmallestRing = 0.003f;      // cells; weaker rings are left out
constexpr int kMaxDrops = 64;                // newest rings considered at most

// A quarter of the reference force gives half the height: 1250 yields 0.175 cells. Negative forces
// count as 0, which keeps the square root defined.
float DropAmplitude(float rainForce) { return kRainAmplitude * std::sqrt(std::max(rainForce, 0.0f) / kRainReferenceForce); }

// A well-mixed 32-bit hash of a drop's number, for its position.
uint32_t Hash(uint64_t n) {
  n ^= n >> 33;
  n *= 0xff51afd7ed558ccdULL;
  n ^= n >> 33;
  n *= 0xc4ceb9fe1a85ec53ULL;
  n ^= n >> 33;
  return static_cast<uint32_t>(n);
}

// Uses the low 24 bits, which a float holds exactly, so the result lies in [0, 1) and cannot round
// up to 1.
float Fraction(uint32_t bits) { return static_cast<float>(bits & 0xFFFFFF) / static_cast<float>(0x1000000); }

}  // namespace

float WaterSurface::HeightBound(const TGLWaterPlane& plane) {
  const int cells = std::clamp(plane.Resolution, 1, kMaxCells);
  const float cell = 0.5f * (std::abs(plane.Width) + std::abs(plane.Height)) / static_cast<float>(cells);
  if (!plane.Animated) return 0.0f;
  // Overlapping rings can add up; allow for a few at full height.
  return (kSwellBound + 3.0f * DropAmplitude(plane.RainForce)) * cell;
}

// Needs an earlier Update, which sets the cell count and fills the heights, and i and j within
// 0..Cells(); neither is checked here.
float WaterSurface::HeightAt(int i, int j) const {
  const float cell = 0.5f * (width_ + depth_) / static_cast<float>(cells_);
  return heights_[static_cast<size_t>(j) * static_cast<size_t>(cells_ + 1) + static_cast<size_t>(i)] * cell;
}

bool WaterSurface::Update(const TGLWaterPlane& plane) {
  const int cells = std::clamp(plane.Resolution, 1, kMaxCells);
  gridChanged_ = false;
  bool changed = false;
  if (cells != cells_ || plane.Width != width_ || plane.Height != depth_) {
    // A plane that is merely resized keeps its vertex count, so this stays false although the
    // vertices move.
    gridChanged_ = cells != cells_;
    BuildGrid(cells, plane.Width, plane.Height);
    // BuildGrid leaves the heights at zero, so the comparison below must fail and have them
    // computed again.
    computed_ = false;
    changed = true;
  }
  const float frequency = plane.SimulationFrequency > 0.0f ? plane.SimulationFrequency : 100.0f;
  // Rounds Time down to a whole step: 1.237 s at 100 steps a second is step 123, and the waves are
  // computed for 1.23 s. A still plane stays at step 0, so passing time alone does not recompute
  // it.
  const int64_t step = plane.Animated ? static_cast<int64_t>(std::floor(plane.Time * frequency)) : 0;
  const bool same = computed_ && animated_ == plane.Animated && step_ == step && rainForce_ == plane.RainForce &&
                    rainInterval_ == plane.RainTimeInterval && frequency_ == frequency &&
                    viscosity_ == plane.Viscosity && elastic_ == plane.Elastic;
  if (same) return changed;
  computed_ = true;
  animated_ = plane.Animated;
  step_ = step;
  rainForce_ = plane.RainForce;
  rainInterval_ = plane.RainTimeInterval;
  frequency_ = frequency;
  viscosity_ = plane.Viscosity;
  elastic_ = plane.Elastic;
  // The swells and rings add to what is already in the heights, so the previous step's sum must be
  // cleared first.
  std::fill(heights_.begin(), heights_.end(), 0.0f);
  if (plane.Animated) ComputeHeights(plane, static_cast<double>(step) / frequency);
  // Runs for a still plane too, because this is where the zeroed heights reach the vertex
  // positions and flatten the mesh.
  ComputeNormals();
  return true;
}

// Centres the grid on the plane's origin: width 10 with 4 cells puts the columns at -5, -2.5, 0,
// 2.5 and 5. Heights and normals start flat and are filled in by ComputeNormals.
void WaterSurface::BuildGrid(int cells, float width, float depth) {
  cells_ = cells;
  width_ = width;
  depth_ = depth;
  const size_t count = static_cast<size_t>(cells + 1) * static_cast<size_t>(cells + 1);
  mesh_.vertices.resize(count);
  heights_.assign(count, 0.0f);
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      Vertex& v = mesh_.vertices[static_cast<size_t>(j) * static_cast<size_t>(cells + 1) + static_cast<size_t>(i)];
      const float u = static_cast<float>(i) / static_cast<float>(cells);
      const float w = static_cast<float>(j) / static_cast<float>(cells);
      v.position = glm::vec3((u - 0.5f) * width, 0.0f, (w - 0.5f) * depth);
      v.normal = glm::vec3(0.0f, 1.0f, 0.0f);
      v.uv = glm::vec2(u, w);
    }
  }
  mesh_.indices = GridIndices(cells);
}

void WaterSurface::ComputeHeights(const TGLWaterPlane& plane, double seconds) {
  const int n = cells_ + 1;
  // Wave speed grows with the square root of Elastic: 10 gives factor 1, 40 gives 2, and 0 freezes
  // the swells in place.
  const float speedFactor = std::sqrt(std::max(plane.Elastic, 0.0f) / 10.0f);
  // Swell phases are taken modulo a turn in double precision, so late times stay smooth.
  for (const Swell& swell : kSwells) {
    const float k = kTwoPi / swell.wavelength;
    // For the first swell at Elastic 10 and 100 s, 130 radians become about 4.34, small enough for
    // a float to keep its precision.
    const auto phase =
        static_cast<float>(std::fmod(swell.angularSpeed * speedFactor * seconds, 2.0 * std::numbers::pi));
    for (int j = 0; j < n; ++j) {
      float* row = heights_.data() + static_cast<size_t>(j) * static_cast<size_t>(n);
      // The Z term and phase are constant along a row, so the inner loop adds just the X term.
      // Subtracting the phase makes the crests move along the swell's direction.
      const float zPart = k * swell.directionZ * static_cast<float>(j) - phase;
      for (int i = 0; i < n; ++i) row[i] += swell.amplitude * std::sin(k * swell.directionX * static_cast<float>(i) + zPart);
    }
  }
  AddRain(plane, seconds, kRingSpeedPerElastic * std::max(plane.Elastic, 0.0f));
}

void WaterSurface::AddRain(const TGLWaterPlane& plane, double seconds, float cellsPerSecond) {
  const double interval = plane.RainTimeInterval / 1000.0;
  const float amplitude = DropAmplitude(plane.RainForce);
  // Without a positive interval there is no drop number to compute, and the division below would
  // fail; zero force makes no rings.
  if (!(interval > 0.0) || amplitude <= 0.0f) return;
  // Kept below 1 so that a ring fades with every step, whatever the plane asks for.
  const float viscosity = std::clamp(plane.Viscosity, 0.0f, 0.99999f);
  const int n = cells_ + 1;
  const auto newest = static_cast<int64_t>(std::floor(seconds / interval));
  // Drop k falls at k * interval, starting at time 0. With a 0.5 s interval at 2.35 s, the newest
  // is drop 4, aged 0.35 s, then drop 3, aged 0.85 s. Going from new to old is what lets the
  // height test end the loop.
  for (int64_t drop = newest; drop >= 0 && drop > newest - kMaxDrops; --drop) {
    const double age = seconds - static_cast<double>(drop) * interval;
    const float steps = static_cast<float>(age) * frequency_;
    const float radius = cellsPerSecond * static_cast<float>(age);
    // Spreading alone halves the height at radius 3, since sqrt(1 + 3) = 2; the viscosity factor
    // multiplies on top of that.
    const float height = amplitude * std::pow(viscosity, steps) / std::sqrt(1.0f + radius);
    // Older rings are weaker still.
    if (height < kSmallestRing) break;
    // The drop's number fixes its centre, so a ring stays in place from step to step without any
    // stored state.
    const uint32_t bits = Hash(static_cast<uint64_t>(drop));
    // Keeps centres between 5% and 95% of the grid: cells 5 to 95 on a 100-cell side.
    const float cx = (0.05f + 0.9f * Fraction(bits)) * static_cast<float>(cells_);
    const float cz = (0.05f + 0.9f * Fraction(bits >> 8 ^ bits << 13)) * static_cast<float>(cells_);
    const float outer = radius + kRingReach;
    const float inner = std::max(radius - kRingReach, 0.0f);
    const int j0 = std::max(0, static_cast<int>(std::ceil(cz - outer)));
    const int j1 = std::min(n - 1, static_cast<int>(std::floor(cz + outer)));
    for (int j = j0; j <= j1; ++j) {
      const float dz = static_cast<float>(j) - cz;
      // Half the width of the outer circle on this row; the max absorbs rounding that would put a
      // negative number under the root.
      const float outerX = std::sqrt(std::max(outer * outer - dz * dz, 0.0f));
      // Only the annulus: skip the calm middle of a wide ring.
      const float innerX = inner > std::abs(dz) ? std::sqrt(inner * inner - dz * dz) : 0.0f;
      const int i0 = std::max(0, static_cast<int>(std::ceil(cx - outerX)));
      const int i1 = std::min(n - 1, static_cast<int>(std::floor(cx + outerX)));
      float* row = heights_.data() + static_cast<size_t>(j) * static_cast<size_t>(n);
      for (int i = i0; i <= i1; ++i) {
        const float dx = static_cast<float>(i) - cx;
        if (std::abs(dx) < innerX) {
          // Jumps to the last vertex inside the hole, and the loop's own increment then steps past
          // it. With cx 20 and innerX 6.5, i goes from 14 to 26 and continues at 27. The max keeps
          // i from moving backwards.
          i = std::max(i, static_cast<int>(std::floor(cx + innerX)));
          continue;
        }
        const float d = std::sqrt(dx * dx + dz * dz) - radius;
        if (std::abs(d) > kRingReach) continue;
        // The crest lies on the ring itself (d = 0). The troughs 1.25 cells either side reach
        // about half its height, as the Gaussian there is 0.5.
        row[i] += height * std::exp(-(d * d) / (kRingWidth * kRingWidth)) * std::cos(kTwoPi * d / kRingWavelength);
      }
    }
  }
}

void WaterSurface::ComputeNormals() {
  const int n = cells_ + 1;
  const float cell = 0.5f * (width_ + depth_) / static_cast<float>(cells_);
  const float dx = width_ / static_cast<float>(cells_);
  const float dz = depth_ / static_cast<float>(cells_);
  // Clamping the indices lets border vertices ask for a neighbour outside the grid and get their
  // own height instead.
  const auto h = [&](int i, int j) {
    return heights_[static_cast<size_t>(std::clamp(j, 0, cells_)) * static_cast<size_t>(n) +
                    static_cast<size_t>(std::clamp(i, 0, cells_))] * cell;
  };
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      Vertex& v = mesh_.vertices[static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i)];
      v.position.y = h(i, j);
      // Two cells wide inside the grid but one at a border, matching the clamped neighbours, so
      // border slopes are not halved. A plane of zero width gives span 0 and is treated as level.
      const float spanX = static_cast<float>(std::min(i + 1, cells_) - std::max(i - 1, 0)) * dx;
      const float spanZ = static_cast<float>(std::min(j + 1, cells_) - std::max(j - 1, 0)) * dz;
      const float slopeX = spanX != 0.0f ? (h(i + 1, j) - h(i - 1, j)) / spanX : 0.0f;
      const float slopeZ = spanZ != 0.0f ? (h(i, j + 1) - h(i, j - 1)) / spanZ : 0.0f;
      // The normal of a height field is (-dh/dx, 1, -dh/dz): a slope of 0.5 along X tilts it to
      // about (-0.447, 0.894, 0).
      v.normal = glm::normalize(glm::vec3(-slopeX, 1.0f, -slopeZ));
    }
  }
}

}  // namespace kvr
