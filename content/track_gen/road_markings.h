// The road's paint: asphalt with its grain and worn wheel tracks, edge lines, kerbs in the bends,
// centre dashes, the chequered start line and the boxes of the start grid. The ground texture and
// the road's own sharper surface both paint it from here, so the two agree.
#pragma once

#include <vector>

#include "common/picture.h"
#include "track_gen/centre_line.h"
#include "track_gen/race_layout.h"
#include "track_gen/track_theme.h"

namespace kvr::content {

inline constexpr float kShoulder = 2.4f;        // units of dirt or gravel beside the road
inline constexpr float kKerbWidth = 1.1f;       // units, inside the road's edge
inline constexpr float kKerbStripe = 1.5f;      // units along the road
inline constexpr float kDashPeriod = 9.0f;      // units from one centre dash to the next
inline constexpr float kDashLength = 4.5f;      // units
inline constexpr float kNoDashesNearLine = 40.0f;  // units either side of the start line

class RoadMarkings {
 public:
  RoadMarkings(const TrackTheme& theme, const CentreLine& line, const RaceLayout& race);

  // Whether the road has kerbs at arc length s: in the bends and a few units before and after.
  bool KerbAt(float s) const;

  // The road's colour at a point of it. s: arc length, which sets the phase of the dashes and the
  // kerb stripes; along: signed distance from the start line (which places the start line and
  // the grid boxes); lateral: units to a driver's right of the centre; width: the road's width
  // there; grit: 0..1, the asphalt's grain; kerb: whether the road has kerbs here; pixel: the
  // size of a picture pixel in units, over which the markings' edges are softened.
  Colour Paint(float s, float along, float lateral, float width, float grit, bool kerb, float pixel) const;

 private:
  const TrackTheme& t_;
  const CentreLine& line_;
  std::vector<float> gridAlong_;    // each start slot's distance from the line (negative)
  std::vector<float> gridLateral_;  // and its units right of the centre
  std::vector<uint8_t> kerbs_;      // per centre-line sample
};

}  // namespace kvr::content
