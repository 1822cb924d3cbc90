// The ground's heights: hills, sea and lakes from the theme and the description, the road's own
// smooth height profile, and the road cut into the hills with gentle banks either side; the
// ground under the set pieces of the special scenes is made flat the same way.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "track_gen/centre_line.h"
#include "track_gen/prop_pads.h"
#include "track_gen/track_description.h"
#include "track_gen/track_theme.h"

namespace kvr::content {

class Terrain {
 public:
  // Works out the road's heights and writes them into the centre line, then cuts the road in.
  Terrain(const TrackDescription& description, const TrackTheme& theme, CentreLine& line);

  // The land before the road is cut in; defined everywhere, also beyond the playable square,
  // where it rises slowly into a ring of far hills.
  float Natural(glm::vec2 p) const;
  // The finished ground inside the playable square (bilinear between grid points); outside it,
  // Natural.
  float Height(glm::vec2 p) const;
  // Rise over run of the finished ground.
  float Slope(glm::vec2 p) const;
  // Height of the water surface; 0 when the track has no water.
  float WaterLevel() const { return waterLevel_; }

 private:
  std::vector<float> RoadProfile(const TrackDescription& description, const CentreLine& line) const;
  void CutRoad(const CentreLine& line);
  float GridAt(int i, int j) const { return grid_[static_cast<size_t>(j) * kGridSize + i]; }

  static constexpr int kGridSize = 257;       // points along each side
  static constexpr float kGridSpacing = 2.0f;  // units

  uint32_t seed_;
  float hills_, hillScale_, ridged_, baseHeight_;
  float waterLevel_ = 0.0f;
  std::vector<DescribedLake> lakes_;
  std::vector<DescribedSea> seas_;
  std::vector<PropPad> pads_;
  std::vector<float> grid_;
};

}  // namespace kvr::content
