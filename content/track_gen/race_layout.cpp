// Planning the race records. The lap rule decides the checkpoints: cars need 1, 2, ... in order
// and a lap closes when a car touches checkpoint N - 1, so 1 .. N - 2 stand round the lap,
// N - 1 on the start/finish line and N (never needed) just after it.
#include "track_gen/race_layout.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/name_compare.h"
#include "track_gen/props.h"
#include "track_gen/tv_cameras.h"
#include "track_gen/view_aim.h"

namespace kvr::content {
namespace {

constexpr float kGridFront = 5.0f;         // units from the line to the first slot
constexpr float kGridStep = 4.5f;          // units between slots along the road
constexpr float kCheckpointHeight = 10.0f; // the box reaches from 3 below the road to 7 above
constexpr float kCheckpointDepth = 4.0f;   // along the road; a fast car moves ~1 unit a frame
constexpr float kCheckpointReach = 12.0f;  // beyond each road edge, for cars running wide
constexpr float kWaypointStep = 10.0f;     // units between AI path points
constexpr float kBottleBox = 1.6f;         // pick-up box edge; the bottle is drawn this much larger
constexpr float kStraight = 1.0f / 90.0f;  // curvature below which the road counts as straight

glm::vec3 At(const GroundMesh& ground, glm::vec2 p, float above = 0.0f) {
  return {p.x, ground.Height(p) + above, p.y};
}

// The largest bend over the stretch of road from s0 to s1.
float MaxCurvature(const CentreLine& line, float s0, float s1) {
  float most = 0.0f;
  for (float s = s0; s <= s1; s += line.Spacing()) most = std::max(most, std::abs(line.At(s).curvature));
  return most;
}

// Mean bend over a stretch, signed (positive to the right).
float MeanCurvature(const CentreLine& line, float s0, float s1) {
  float sum = 0.0f;
  int n = 0;
  for (float s = s0; s <= s1; s += line.Spacing(), ++n) sum += line.At(s).curvature;
  return n > 0 ? sum / static_cast<float>(n) : 0.0f;
}

// How far a checkpoint may reach beyond the road's edge on one side (+1 right, -1 left) without
// coming near another part of the road, where a car could touch it before its turn.
float FreeReach(const CentreLine& line, const RoadSample& r, float side) {
  for (float reach = 1.0f; reach <= kCheckpointReach; reach += 1.0f) {
    const glm::vec2 p = r.position + r.right * (side * (r.width * 0.5f + reach));
    for (const RoadSample& other : line.Samples()) {
      if (std::abs(line.Along(r.s, other.s)) < 40.0f) continue;
      if (glm::length(other.position - p) < other.width * 0.5f + 3.0f) return reach - 1.0f;
    }
  }
  return kCheckpointReach;
}

}  // namespace

glm::vec3 ClearSight(const GroundMesh& ground, glm::vec3 camera, const glm::vec3& target) {
  for (int attempt = 0; attempt < 40; ++attempt) {
    float worst = 0.0f;
    for (int k = 1; k < 24; ++k) {
      const float t = static_cast<float>(k) / 24.0f;
      const glm::vec3 p = camera + (target - camera) * t;
      worst = std::max(worst, ground.Height({p.x, p.z}) + 1.5f - p.y);
    }
    if (worst <= 0.0f) break;
    camera.y += std::max(worst, 0.5f);
  }
  return camera;
}

namespace {

// The start view stands this far behind the last car of the grid, and shows the front of the grid
// below the middle of the picture.
constexpr float kStartViewBack = 20.0f;
constexpr glm::vec2 kGridFrontInPicture{0.0f, -0.25f};
// The random views: the stretch of road they stand along (from kViewSpanStart units before the
// line), how far back along the road a view sees its cars, how far beyond the road's edge it
// stands (past the verge kept free of scenery) and how high above the road.
constexpr float kViewReach = 60.0f;
constexpr float kViewBesideRoad = kVerge + 10.0f;
constexpr float kViewSpanStart = -60.0f;
constexpr float kViewSpan = 200.0f;
constexpr float kViewHeight = 25.0f;

void PlanGrid(const CentreLine& line, const GroundMesh& ground, const std::string& id, RaceLayout& out) {
  for (int k = 0; k < kStartSlots; ++k) {
    const float s = -(kGridFront + kGridStep * static_cast<float>(k));
    const RoadSample r = line.At(s);
    const float lateral = (k % 2 == 0 ? -0.25f : 0.25f) * r.width;
    out.startPoints.push_back(
        {id + "_Start" + std::to_string(k + 1), At(ground, r.position + r.right * lateral), HeadingOf(r.tangent)});
    out.startS.push_back(r.s);
    out.startLateral.push_back(lateral);
  }
}

void PlanCheckpoints(const TrackDescription& d, const CentreLine& line, const GroundMesh& ground,
                     const std::string& id, float waterLevel, RaceLayout& out) {
  const float length = line.Length();
  const int count = d.checkpoints > 0 ? d.checkpoints
                                      : std::clamp(static_cast<int>(std::lround(length / 90.0f)) + 2, 8, 26);
  for (int k = 1; k <= count; ++k) {
    float s;
    if (k <= count - 2) {
      s = length * static_cast<float>(k) / static_cast<float>(count - 1);
    } else if (k == count - 1) {
      s = 0.0f;  // the start/finish line closes the lap
    } else {
      s = 10.0f;  // never needed; just past the line, out of everyone's way
    }
    const RoadSample r = line.At(s);
    TrackCheckpoint c;
    c.Name = id + "_CP" + std::to_string(k);
    // Across the road and well beyond both edges, so a car running wide still touches it. The
    // box stays centred on the road: a car put back on its last checkpoint lands in the middle.
    const float reach = std::min(FreeReach(line, r, -1.0f), FreeReach(line, r, 1.0f));
    c.Size = {r.width + 2.0f * reach, kCheckpointHeight, kCheckpointDepth};
    c.Position = At(ground, r.position, 2.0f);
    c.Turn = HeadingOf(r.tangent);
    // Computer cars heading here may fire nitro (a second of it, some 30 units) when the way
    // to it and a little past it is straight.
    const float spacing = length / static_cast<float>(count - 1);
    c.AiCanGoNitro = k < count && MaxCurvature(line, s - std::min(70.0f, spacing * 0.8f), s + 20.0f) < kStraight;
    // Every checkpoint the cars head for has a TV camera beside the stretch that leads to it.
    if (k < count) {
      const float from = k == 1 ? 0.0f : length * static_cast<float>(k - 1) / static_cast<float>(count - 1);
      const float to = k == count - 1 ? length : s;
      const TvCameraPlace camera = PlaceTvCamera(line, ground, from, to, waterLevel);
      const glm::vec2 offset(camera.position.x - r.position.x, camera.position.z - r.position.y);
      const glm::vec2 local = Turned(offset, -c.Turn);
      c.CameraPoint = glm::vec3(local.x, camera.position.y - c.Position.y, local.y) / c.Size;
      if (c.CameraPoint.x == 0) c.CameraPoint.x = 1e-4f;  // x = 0 would mean no camera
      AddTvCameraClearZones(camera, out.clearZones);
    }
    out.checkpoints.push_back(c);
    out.checkpointS.push_back(s);
  }
}

void PlanAiPaths(const CentreLine& line, const GroundMesh& ground, RaceLayout& out) {
  const int points = std::max(8, static_cast<int>(std::lround(line.Length() / kWaypointStep)));
  for (int path = 0; path < kAiPaths; ++path) {
    // Lanes on the side of the car's own grid slot, spread across the road; point 0 stands on
    // the line, so every car's first target (point 1) lies ahead of the whole grid.
    const float share = (path % 2 == 0 ? -1.0f : 1.0f) * (0.1f + 0.1f * static_cast<float>(path / 2));
    TrackAiPath lane;
    for (int k = 0; k < points; ++k) {
      const RoadSample r = line.At(line.Length() * static_cast<float>(k) / static_cast<float>(points));
      const float limit = r.width * 0.5f - 1.5f;
      const float lateral = std::clamp(share * r.width, -limit, limit);
      lane.Points.emplace_back(At(ground, r.position + r.right * lateral), 0.0f);
    }
    out.aiPaths.push_back(std::move(lane));
  }
}

void PlanBottles(const TrackDescription& d, const CentreLine& line, const GroundMesh& ground,
                 const std::string& id, RaceLayout& out) {
  const float length = line.Length();
  const float grid = kGridFront + kGridStep * kStartSlots + 10.0f;
  const float usable = length - grid - 20.0f;  // no bottles on the grid or just past the line
  constexpr float kLanes[] = {-0.25f, 0.0f, 0.25f, 0.0f};
  for (int k = 0; k < d.bottles; ++k) {
    const float s = 20.0f + usable * (static_cast<float>(k) + 0.5f) / static_cast<float>(d.bottles);
    const RoadSample r = line.At(s);
    const glm::vec2 p = r.position + r.right * (kLanes[k % 4] * r.width);
    out.nitros.push_back({id + "_Bottle" + std::to_string(k + 1), glm::vec3(kBottleBox),
                          At(ground, p, kBottleBox * 0.5f), HeadingOf(r.tangent), d.bottleRespawn});
  }
}

void PlanViews(const CentreLine& line, const GroundMesh& ground, float waterLevel,
               RaceLayout& out) {
  // VIEW_START: from behind and above the grid, looking along it to the line, with the grid in
  // the lower part of the picture: the countdown stands over the upper part.
  {
    const float back = kGridFront + kGridStep * kStartSlots + kStartViewBack;
    const RoadSample r = line.At(-back);
    glm::vec3 camera = At(ground, r.position, 7.0f);
    const glm::vec3 front = At(ground, line.At(-kGridFront).position, 1.0f);
    camera = ClearSight(ground, camera, front);
    out.views.push_back({"VIEW_START", camera, "VIEW_START_AT", AimWithSubjectAt(camera, front, kGridFrontInPicture)});
  }
  // VIEW_1 .. VIEW_10: the camera glides from one to another at random and spends most of its
  // time between them, so they stand together along the stretch round the start/finish line,
  // each beside the road on the outside of the bend and up high, looking back along the road at
  // the cars coming: whichever two views it glides between, it looks at that stretch of road.
  for (int k = 1; k <= kGeneratedViews; ++k) {
    const float s = kViewSpanStart + kViewSpan * (static_cast<float>(k) - 0.5f) / kGeneratedViews;
    const RoadSample r = line.At(s);
    const float bend = MeanCurvature(line, s - kViewReach, s);
    float side = bend > 0 ? -1.0f : 1.0f;
    // By the water the camera stands on the land side and looks across the road out over it.
    for (float candidate : {side, -side}) {
      if (waterLevel > 0 && ground.Height(r.position - r.right * (candidate * 90.0f)) < waterLevel) {
        side = candidate;
        break;
      }
    }
    const float away = r.width * 0.5f + kViewBesideRoad;
    const glm::vec2 p = r.position + r.right * (side * away);
    glm::vec3 camera = At(ground, p, kViewHeight);
    camera.y = std::max(camera.y, r.height + kViewHeight);
    const glm::vec3 target = At(ground, line.At(s - kViewReach * 0.5f).position, 1.0f);
    camera = ClearSight(ground, camera, target);
    const std::string name = "VIEW_" + std::to_string(k);
    out.views.push_back({name, camera, name + "_AT", target});
  }
}

// Views named in the description replace the generated ones of the same name or come after them;
// then every view keeps its camera and sight free of scenery.
void ApplyDescribedViews(const TrackDescription& d, RaceLayout& out) {
  for (const DescribedView& v : d.views) {
    auto same = std::find_if(out.views.begin(), out.views.end(),
                             [&](const TrackView& r) { return NamesEqual(r.CameraName, v.name); });
    const TrackView record{v.name, v.camera, v.name + "_AT", v.target};
    if (same != out.views.end()) {
      *same = record;
    } else {
      out.views.push_back(record);
    }
  }
  for (const TrackView& v : out.views) {
    const glm::vec2 a(v.CameraPosition.x, v.CameraPosition.z), b(v.TargetPosition.x, v.TargetPosition.z);
    out.clearZones.push_back({a, a, 12.0f});
    out.clearZones.push_back({a, a + (b - a) * 0.8f, 4.0f});
  }
}

}  // namespace

RaceLayout PlanRace(const TrackDescription& d, const CentreLine& line, const GroundMesh& ground,
                    const std::string& id, float waterLevel) {
  RaceLayout out;
  PlanGrid(line, ground, id, out);
  PlanCheckpoints(d, line, ground, id, waterLevel, out);
  PlanAiPaths(line, ground, out);
  PlanBottles(d, line, ground, id, out);
  PlanViews(line, ground, waterLevel, out);
  PlanPropPlaces(d, line, ground, id, out);
  ApplyDescribedViews(d, out);
  return out;
}

}  // namespace kvr::content
