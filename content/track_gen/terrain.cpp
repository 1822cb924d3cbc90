// Terrain heights. The road's profile is the land along it, smoothed and held to a greatest
// grade; the ground then follows it: flat under the road and a little beyond, and easing back to
// the hills over banks that a harmonic relaxation keeps free of steps, also between two close
// parts of the road.
#include "track_gen/terrain.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "common/noise.h"
#include "common/shaping.h"
#include "track_gen/props.h"
#include "track_gen/road_field.h"

namespace kvr::content {
namespace {

// Units of flat ground beyond each road edge: the verge, and wide enough that every ground
// triangle under the road (cells of 4.6 units, on a terrain grid of 2) lies wholly on the road's
// own heights, so the road's surface laid over them never has the ground poke through.
constexpr float kFlatMargin = 8.0f;
constexpr float kBankPerHeight = 2.4f; // bank width per unit of height to make up (slope < 0.5)
constexpr float kMinBank = 10.0f;      // units
constexpr float kMaxBank = 56.0f;      // units
constexpr float kRoadAboveWater = 1.5f;
constexpr float kQuayBank = 3.0f;      // units from a quay's edge to the ground round it
constexpr float kProfileSigma = 28.0f;  // units of the smoothing along the road
constexpr int kRelaxPasses = 160;

// max(a, b) with the corner rounded over k units.
float SmoothMax(float a, float b, float k) {
  const float h = std::clamp(0.5f + 0.5f * (a - b) / k, 0.0f, 1.0f);
  return b + (a - b) * h + k * h * (1.0f - h);
}

// Circular Gaussian smoothing of values taken every `spacing` units around a loop.
std::vector<float> SmoothLoop(const std::vector<float>& v, float spacing, float sigma) {
  const int n = static_cast<int>(v.size());
  const int reach = std::min(n / 2, static_cast<int>(std::ceil(3.0f * sigma / spacing)));
  std::vector<float> kernel(static_cast<size_t>(reach) + 1);
  float total = 0.0f;
  for (int k = 0; k <= reach; ++k) {
    const float x = static_cast<float>(k) * spacing / sigma;
    kernel[static_cast<size_t>(k)] = std::exp(-0.5f * x * x);
    total += kernel[static_cast<size_t>(k)] * (k == 0 ? 1.0f : 2.0f);
  }
  std::vector<float> out(v.size());
  for (int i = 0; i < n; ++i) {
    float sum = kernel[0] * v[static_cast<size_t>(i)];
    for (int k = 1; k <= reach; ++k) {
      sum += kernel[static_cast<size_t>(k)] *
             (v[static_cast<size_t>((i + k) % n)] + v[static_cast<size_t>((i - k + n) % n)]);
    }
    out[static_cast<size_t>(i)] = sum / total;
  }
  return out;
}

}  // namespace

Terrain::Terrain(const TrackDescription& d, const TrackTheme& theme, CentreLine& line)
    : seed_(d.seed * 7919u + 17u),
      hills_(d.hills.value_or(theme.hills)),
      hillScale_(d.hillScale.value_or(theme.hillScale)),
      ridged_(theme.ridged),
      baseHeight_(theme.baseHeight),
      lakes_(d.lakes),
      seas_(d.seas),
      pads_(PropPads(d)) {
  if (d.waterLevel) {
    waterLevel_ = *d.waterLevel;
  } else if (!d.seas.empty() || !d.lakes.empty()) {
    waterLevel_ = theme.waterLevel;
  }
  line.SetHeights(RoadProfile(d, line));
  CutRoad(line);
}

float Terrain::Natural(glm::vec2 p) const {
  const float n = FractalNoise(p.x / hillScale_, p.y / hillScale_, seed_, 5, 0.5f);
  const float rounded = (n - 0.5f) * 3.2f;
  const float ridge = 1.0f - std::abs(2.0f * n - 1.0f);
  float h = baseHeight_ + hills_ * 0.5f * ((1.0f - ridged_) * rounded + ridged_ * (ridge * ridge - 0.45f) * 4.0f);

  // The seas: the land eases down to a beach and then under the water beyond each shore.
  float seaShare = 0.0f;
  for (size_t k = 0; k < seas_.size() && waterLevel_ > 0; ++k) {
    const DescribedSea& sea = seas_[k];
    const float coordinate = sea.axis == 'x' ? p.x : p.y;
    const float alongShore = sea.axis == 'x' ? p.y : p.x;
    // The shore winds a little either side of its line: bays and headlands.
    const float shore = sea.shore + (FractalNoise(alongShore / 70.0f, 3.5f + static_cast<float>(k), seed_ + 5u, 3) - 0.5f) * 44.0f;
    const float t = (coordinate - shore) * static_cast<float>(sea.direction);
    // Lower, gentler land near the shore, so the coast is a beach and not a cliff.
    h += (waterLevel_ + 2.0f - h) * 0.7f * SmoothStep(-90.0f, -15.0f, t);
    const float share = SmoothStep(-25.0f, 15.0f, t);
    const float seabed = waterLevel_ - 3.0f - std::min(t, 300.0f) * 0.04f;
    h = h + (std::min(seabed, h) - h) * share;
    seaShare = std::max(seaShare, share);
  }
  // Far hills ring the square, except over the sea.
  const float outside = std::max({-p.x, p.x - kWorldSize, -p.y, p.y - kWorldSize, 0.0f});
  if (outside > 0) {
    const float rise = SmoothStep(40.0f, 700.0f, outside) * (hills_ * 1.5f + 30.0f) *
                       (0.4f + FractalNoise(p.x / 260.0f, p.y / 260.0f, seed_ + 7u, 3));
    h += rise * (1.0f - seaShare);
  }
  if (waterLevel_ > 0) {
    // Dry land stays above the water; only the sea and the lakes go under.
    if (seaShare < 0.5f) h = SmoothMax(h, waterLevel_ + 1.2f, 2.0f);
    for (const DescribedLake& lake : lakes_) {
      // A wobbling shore, low meadows round it, then the basin.
      const glm::vec2 offset = p - lake.centre;
      const float angle = std::atan2(offset.y, offset.x);
      const float wobble = 1.0f + 0.45f * (FractalNoise(std::cos(angle) * 1.5f + 7.0f, std::sin(angle) * 1.5f + 7.0f,
                                                        seed_ + 9u, 3) - 0.5f);
      const float r = glm::length(offset) / (lake.radius * wobble);
      h += (waterLevel_ + 2.0f - h) * 0.75f * (1.0f - SmoothStep(1.0f, 2.6f, r));
      const float bed = waterLevel_ - 3.5f * (1.0f - std::min(r, 1.0f) * std::min(r, 1.0f)) - 0.6f;
      h = h + (std::min(bed, h) - h) * (1.0f - SmoothStep(0.8f, 1.4f, r));
    }
  }
  return h;
}

std::vector<float> Terrain::RoadProfile(const TrackDescription& d, const CentreLine& line) const {
  const int n = line.Count();
  std::vector<float> h(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const RoadSample& r = line.Sample(i);
    const float half = r.width * 0.5f;
    h[static_cast<size_t>(i)] = (Natural(r.position) + Natural(r.position + r.right * half) +
                                 Natural(r.position - r.right * half)) / 3.0f;
  }
  h = SmoothLoop(h, line.Spacing(), kProfileSigma);
  for (int i = 0; i < n; ++i) {
    float& v = h[static_cast<size_t>(i)];
    v += line.Sample(i).lift;
    if (waterLevel_ > 0) v = std::max(v, waterLevel_ + kRoadAboveWater);
  }
  // Hold the grade: relax forwards and backwards round the loop until nothing changes.
  const float step = d.maxGrade * line.Spacing();
  for (int pass = 0; pass < 200; ++pass) {
    bool changed = false;
    for (int dir : {1, -1}) {
      for (int k = 0; k < n; ++k) {
        const int i = dir > 0 ? k : n - 1 - k;
        const float prev = h[static_cast<size_t>((i - dir + n) % n)];
        float& v = h[static_cast<size_t>(i)];
        const float clamped = std::clamp(v, prev - step, prev + step);
        if (std::abs(clamped - v) > 1e-4f) {
          // Meet halfway, so a climb is spread before and after a crest.
          v = 0.5f * (v + clamped);
          changed = true;
        }
      }
    }
    if (!changed) break;
  }
  return SmoothLoop(h, line.Spacing(), 3.0f);
}

void Terrain::CutRoad(const CentreLine& line) {
  const float reach = line.MaxWidth() * 0.5f + kFlatMargin + kMaxBank;
  const RoadField field(line, {0.0f, 0.0f}, kGridSpacing, kGridSize, reach);
  const size_t count = static_cast<size_t>(kGridSize) * kGridSize;
  std::vector<float> natural(count), offset(count, 0.0f);
  std::vector<uint8_t> fixed(count, 0);
  for (int j = 0; j < kGridSize; ++j) {
    for (int i = 0; i < kGridSize; ++i) {
      const size_t k = static_cast<size_t>(j) * kGridSize + i;
      natural[k] = Natural(field.PointOf(i, j));
      const RoadCell& cell = field.At(i, j);
      if (!std::isfinite(cell.distance)) {
        fixed[k] = 1;
        continue;
      }
      const RoadSample r = line.At(cell.s);
      const float flat = r.width * 0.5f + kFlatMargin;
      const float lift = r.height - natural[k];
      const float bank = std::clamp(std::abs(lift) * kBankPerHeight, kMinBank, kMaxBank);
      if (cell.distance <= flat) {
        offset[k] = lift;
        fixed[k] = 1;
      } else if (cell.distance >= flat + bank) {
        fixed[k] = 1;
      } else {
        offset[k] = lift * (1.0f - SmoothStep(flat, flat + bank, cell.distance));
      }
    }
  }
  // The set pieces' pads: flat at the land's mean height there, with banks like the road's.
  for (const PropPad& pad : pads_) {
    float height = 0.0f;
    for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
      height += Natural(pad.centre + Turned(corner * pad.half, pad.turn)) / 5.0f;
    }
    if (waterLevel_ > 0) height = std::max(height, waterLevel_ + kRoadAboveWater);
    if (pad.quay) height = waterLevel_ + kQuayAboveWater;
    const float reach = glm::length(pad.half) + kMaxBank;
    for (int j = 0; j < kGridSize; ++j) {
      for (int i = 0; i < kGridSize; ++i) {
        const glm::vec2 p = field.PointOf(i, j);
        if (glm::length(p - pad.centre) > reach) continue;
        const size_t k = static_cast<size_t>(j) * kGridSize + i;
        const RoadCell& cell = field.At(i, j);
        // The road keeps its own flat ground.
        if (std::isfinite(cell.distance) && cell.distance <= line.At(cell.s).width * 0.5f + kFlatMargin) continue;
        const glm::vec2 local = glm::abs(Turned(p - pad.centre, -pad.turn));
        const float outside = glm::length(glm::max(local - pad.half, glm::vec2(0.0f)));
        const float lift = height - natural[k];
        // A quay's wall drops straight into the water; its ground is not eased out into the sea.
        const float bank = pad.quay ? kQuayBank : std::clamp(std::abs(lift) * kBankPerHeight, kMinBank, kMaxBank);
        if (outside <= 0.0f) {
          offset[k] = lift;
          fixed[k] = 1;
        } else if (outside < bank) {
          offset[k] = lift * (1.0f - SmoothStep(0.0f, bank, outside));
          fixed[k] = pad.quay ? 1 : 0;
        }
      }
    }
  }
  // Over-relaxed Gauss-Seidel on the free points: each becomes the mean of its neighbours.
  constexpr float kOmega = 1.7f;
  for (int pass = 0; pass < kRelaxPasses; ++pass) {
    for (int j = 1; j + 1 < kGridSize; ++j) {
      for (int i = 1; i + 1 < kGridSize; ++i) {
        const size_t k = static_cast<size_t>(j) * kGridSize + i;
        if (fixed[k] != 0) continue;
        const float mean = 0.25f * (offset[k - 1] + offset[k + 1] + offset[k - kGridSize] +
                                    offset[k + kGridSize]);
        offset[k] += kOmega * (mean - offset[k]);
      }
    }
  }
  grid_.resize(count);
  for (size_t k = 0; k < count; ++k) grid_[k] = natural[k] + offset[k];
}

float Terrain::Height(glm::vec2 p) const {
  if (p.x < 0 || p.y < 0 || p.x > kWorldSize || p.y > kWorldSize) return Natural(p);
  const float fx = p.x / kGridSpacing, fz = p.y / kGridSpacing;
  const int i = std::min(static_cast<int>(fx), kGridSize - 2);
  const int j = std::min(static_cast<int>(fz), kGridSize - 2);
  const float tx = fx - static_cast<float>(i), tz = fz - static_cast<float>(j);
  const float a = GridAt(i, j) + (GridAt(i + 1, j) - GridAt(i, j)) * tx;
  const float b = GridAt(i, j + 1) + (GridAt(i + 1, j + 1) - GridAt(i, j + 1)) * tx;
  return a + (b - a) * tz;
}

float Terrain::Slope(glm::vec2 p) const {
  constexpr float e = kGridSpacing;
  const float dx = Height(p + glm::vec2(e, 0)) - Height(p - glm::vec2(e, 0));
  const float dz = Height(p + glm::vec2(0, e)) - Height(p - glm::vec2(0, e));
  return std::sqrt(dx * dx + dz * dz) / (2.0f * e);
}

}  // namespace kvr::content
