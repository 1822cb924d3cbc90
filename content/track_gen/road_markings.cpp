// The road's paint, by the distance across the road and along it.
#include "track_gen/road_markings.h"

#include <algorithm>
#include <cmath>

#include "common/shaping.h"

namespace kvr::content {
namespace {

constexpr float kTightForKerbs = 1.0f / 75.0f;
constexpr float kKerbReach = 8.0f;  // units of kerb before and after a bend

}  // namespace

RoadMarkings::RoadMarkings(const TrackTheme& theme, const CentreLine& line, const RaceLayout& race)
    : t_(theme), line_(line) {
  for (size_t k = 0; k < race.startS.size(); ++k) {
    gridAlong_.push_back(line.Along(0.0f, race.startS[k]));
    gridLateral_.push_back(race.startLateral[k]);
  }
  const int n = line.Count();
  std::vector<uint8_t> tight(static_cast<size_t>(n), 0);
  kerbs_.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) tight[static_cast<size_t>(i)] = std::abs(line.Sample(i).curvature) > kTightForKerbs;
  const int reach = static_cast<int>(kKerbReach / line.Spacing());
  for (int i = 0; i < n; ++i) {
    if (tight[static_cast<size_t>(i)] == 0) continue;
    for (int k = -reach; k <= reach; ++k) kerbs_[static_cast<size_t>(((i + k) % n + n) % n)] = 1;
  }
}

bool RoadMarkings::KerbAt(float s) const { return t_.kerbs && kerbs_[static_cast<size_t>(line_.IndexAt(s))] != 0; }

Colour RoadMarkings::Paint(float s, float along, float lateral, float width, float grit, bool kerb,
                           float pixel) const {
  const float half = width * 0.5f;
  const float side = std::abs(lateral);
  // The surface: fine grain, and darker bands where the wheels run.
  const float wear = std::exp(-std::pow((side - width * 0.22f) / (width * 0.08f), 2.0f));
  Colour road = Shade(t_.asphalt, 0.92f + 0.14f * grit - 0.07f * wear);
  // Markings are laid with soft edges one pixel wide, so thin lines stay whole at any angle.
  auto band = [pixel](float x, float from, float to) {
    return Clamp01((x - from) / pixel + 0.5f) * Clamp01((to - x) / pixel + 0.5f);
  };
  if (t_.edgeLines) road = Mix(road, t_.roadLine, band(side, half - 0.95f, half - 0.5f));
  if (t_.kerbs && kerb) {
    const Colour stripe = static_cast<int>(std::floor(s / kKerbStripe)) % 2 == 0 ? t_.kerbA : t_.kerbB;
    road = Mix(road, stripe, band(side, half - kKerbWidth, half + 1.0f));
  }
  const float phase = s - kDashPeriod * std::floor(s / kDashPeriod);
  if (t_.centreDashes && phase < kDashLength && std::abs(along) > kNoDashesNearLine) {
    road = Mix(road, t_.roadLine, band(lateral, -0.2f, 0.2f));
  }
  // The start/finish line: a chequered band across the road.
  if (std::abs(along) < 1.2f) {
    const int checks = static_cast<int>(std::floor((lateral + 100.0f) / 0.8f)) +
                       static_cast<int>(std::floor((along + 100.0f) / 0.8f));
    road = checks % 2 == 0 ? Colour(0.08f, 0.08f, 0.09f, 1.0f) : Colour(0.95f, 0.95f, 0.95f, 1.0f);
  }
  // Grid boxes: a bar in front of each slot and short lines at its sides.
  for (size_t k = 0; k < gridAlong_.size(); ++k) {
    const float a = along - gridAlong_[k];
    const float l = std::abs(lateral - gridLateral_[k]);
    const float bar = band(a, 2.25f, 2.65f) * band(l, -1.0f, 1.45f);
    const float sides = band(l, 1.2f, 1.45f) * band(a, 0.2f, 2.65f);
    road = Mix(road, t_.roadLine, std::max(bar, sides));
  }
  return road;
}

}  // namespace kvr::content
