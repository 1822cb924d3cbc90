// What a race needs of a track: the start grid behind the line, checkpoints round the lap with
// their TV cameras, the computer cars' lanes, the bottles on the road and the camera views.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "track/track_file.h"
#include "track_gen/centre_line.h"
#include "track_gen/ground_mesh.h"
#include "track_gen/track_description.h"

namespace kvr::content {

// A place scenery must leave free (a camera and what it looks along).
struct ClearZone {
  glm::vec2 a{0.0f}, b{0.0f};  // a segment; a point when a == b
  float radius = 0.0f;         // units
};

struct RaceLayout {
  std::vector<TrackStartPoint> startPoints;   // six, the first at the front of the grid
  std::vector<float> startS;                  // arc length of each slot
  std::vector<float> startLateral;            // units right of the centre line
  std::vector<TrackCheckpoint> checkpoints;
  std::vector<float> checkpointS;             // arc length of each checkpoint
  std::vector<TrackAiPath> aiPaths;
  std::vector<TrackNitro> nitros;
  std::vector<TrackView> views;               // VIEW_START first, then VIEW_1 .. VIEW_10
  std::vector<ClearZone> clearZones;
};

inline constexpr int kStartSlots = 6;
inline constexpr int kAiPaths = 6;
inline constexpr int kGeneratedViews = 10;

// id prefixes the record names. Views named in the description replace the generated view of
// the same name (ignoring case) or come after them. waterLevel (0: none) lets views look out
// over the water where the road runs along it.
RaceLayout PlanRace(const TrackDescription& description, const CentreLine& line,
                    const GroundMesh& ground, const std::string& id, float waterLevel);

}  // namespace kvr::content
