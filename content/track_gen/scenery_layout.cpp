// Placing the scenery. Scattered kinds try random spots and keep those that are far enough from
// the road, the cameras and each other; trees gather in woods where a noise mask is high. Solid
// pieces get a collision block sized and turned with them.
#include "track_gen/scenery_layout.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "common/noise.h"
#include "common/random.h"
#include "common/shaping.h"
#include "track_gen/labyrinth.h"
#include "track_gen/props.h"
#include "track_gen/road_field.h"
#include "track_gen/road_surface.h"
#include "track_gen/roadside_builds.h"
#include "track_gen/scenery_models.h"
#include "track_gen/shore_guard.h"

namespace kvr::content {
namespace {

constexpr float kFieldError = 1.5f;    // units the road field's 2-unit grid may be out by
constexpr int kSailFrames = 19;        // 90 degrees of a four-sailed mill in 18 steps
constexpr int kRotorFrames = 25;       // 120 degrees of a three-bladed rotor in 24 steps

// A master model and how its proxies behave.
struct Master {
  std::string name;
  glm::vec3 boxCentre{0.0f};  // collision block in the model's frame; size 0: none
  glm::vec3 boxSize{0.0f};
  float radius = 1.0f;        // room it needs on the ground
  float shadow = 0.0f;        // shadow radius, 0: none
  float height = 0.0f;        // how far its shadow is cast
  Colour mark{0.0f};
};

class Planner {
 public:
  Planner(const TrackDescription& d, const TrackTheme& theme, const CentreLine& line, const Terrain& terrain,
          const GroundMesh& ground, const RaceLayout& race, const std::string& id, const std::string& texture)
      : d_(d),
        theme_(theme),
        line_(line),
        terrain_(terrain),
        ground_(ground),
        race_(race),
        id_(id),
        texture_(texture),
        random_(SeedFromName(id + "/scenery/" + std::to_string(d.seed))),
        field_(line, {0.0f, 0.0f}, 2.0f, 257, 160.0f) {
    const glm::vec3 sun = d.sunPosition.value_or(theme.sunPosition) - glm::vec3(256, 0, 256);
    sunSlant_ = glm::vec2(sun.x, sun.z) / std::max(sun.y, 1.0f);
  }

  SceneryPlan Run() {
    RoadsideContext roadside{d_, theme_, line_, ground_, race_, id_, texture_};
    AddRoadside(BuildRoadSurface(roadside));
    for (RoadsideBuild& prop : BuildProps(roadside, terrain_.WaterLevel())) AddRoadside(std::move(prop));
    AddRoadside(BuildGantry(roadside, Amount(SceneryKind::Walls) > 0));
    if (Amount(SceneryKind::Walls) > 0) AddRoadside(BuildWalls(roadside));
    if (Amount(SceneryKind::Labyrinth) > 0) {
      AddRoadside(BuildLabyrinth(roadside, Amount(SceneryKind::Labyrinth), Amount(SceneryKind::Walls) <= 0));
    }
    if (Amount(SceneryKind::Barriers) > 0) AddRoadside(BuildBarriers(roadside));
    if (Amount(SceneryKind::Fences) > 0) AddRoadside(BuildFences(roadside, Amount(SceneryKind::Fences)));
    AddRoadside(BuildShoreFences(roadside, terrain_.WaterLevel()));
    PlaceMills(SceneryKind::Windmills);
    PlaceMills(SceneryKind::Turbines);
    PlaceHouses();
    Scatter(SceneryKind::Trees);
    Scatter(SceneryKind::Pines);
    Scatter(SceneryKind::Palms);
    Scatter(SceneryKind::Cacti);
    Scatter(SceneryKind::Rocks);
    Scatter(SceneryKind::Bushes);
    return std::move(plan_);
  }

 private:
  float Amount(SceneryKind kind) const {
    auto it = d_.scenery.find(kind);
    if (it != d_.scenery.end()) return it->second;
    auto def = theme_.scenery.find(kind);
    return def != theme_.scenery.end() ? def->second : 0.0f;
  }

  // Units from the road's edge (negative on the road); large far away.
  float FromRoad(glm::vec2 p) const {
    const RoadCell& cell = field_.Nearest(p);
    if (!std::isfinite(cell.distance)) return 1000.0f;
    return cell.distance - line_.At(cell.s).width * 0.5f;
  }

  bool Free(glm::vec2 p, float radius) const {
    if (std::min(p.x, p.y) < kSquareMargin || std::max(p.x, p.y) > kWorldSize - kSquareMargin) return false;
    for (const ClearZone& z : race_.clearZones) {
      if (SegmentDistance(p, z.a, z.b) < z.radius + radius) return false;
    }
    for (const ClearZone& z : builtZones_) {
      if (SegmentDistance(p, z.a, z.b) < z.radius + radius) return false;
    }
    for (const auto& [q, r] : placed_) {
      const glm::vec2 d = p - q;
      if (glm::dot(d, d) < (r + radius) * (r + radius)) return false;
    }
    return true;
  }

  // Whether a master's collision block, placed so, keeps off the road and its verge (by the road
  // field's coarse grid, with a margin for it).
  bool BlockClearOfVerge(const Master& m, glm::vec2 p, glm::vec3 scale, float turn) const {
    if (m.boxSize.x <= 0) return true;
    const glm::vec2 middle = p + Turned(glm::vec2(m.boxCentre.x, m.boxCentre.z) * glm::vec2(scale.x, scale.z), turn);
    const glm::vec2 half = glm::vec2(m.boxSize.x * scale.x, m.boxSize.z * scale.z) * 0.5f;
    for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
      if (FromRoad(middle + Turned(corner * half, turn)) < kVerge + kFieldError) return false;
    }
    return true;
  }

  bool Dry(glm::vec2 p) const {
    return terrain_.WaterLevel() <= 0 || ground_.Height(p) > terrain_.WaterLevel() + 0.6f;
  }

  // A looped master plays its animation frames over and over.
  void AddMaster(const std::string& name, Model model, bool highDetail, bool looped = false) {
    plan_.objects.push_back({name, texture_, true, highDetail, true, looped, looped});
    plan_.models.emplace_back(name + ".3ds", std::move(model));
  }

  void AddProxy(const Master& m, glm::vec2 p, float baseY, glm::vec3 scale, float turn, bool highDetail,
                bool solid = true) {
    plan_.proxies.push_back({id_ + "_p" + std::to_string(plan_.proxies.size() + 1), m.name, scale,
                             {p.x, baseY, p.y}, turn, highDetail});
    if (solid && m.boxSize.x > 0) {
      const glm::vec2 offset = Turned(glm::vec2(m.boxCentre.x, m.boxCentre.z) * glm::vec2(scale.x, scale.z), turn);
      plan_.collBoxes.push_back({id_ + "_b" + std::to_string(plan_.collBoxes.size() + 1), m.boxSize * scale,
                                 {p.x + offset.x, baseY + m.boxCentre.y * scale.y, p.y + offset.y}, turn});
    }
    placed_.emplace_back(p, m.radius * std::max(scale.x, scale.z));
    const float size = std::max(scale.x, scale.z);
    // The shadow is painted into the ground, which every detail level shows; an object drawn
    // only at high detail casts none, or its shadow would lie there without it.
    if (m.shadow > 0 && !highDetail) {
      plan_.shadows.push_back({p - sunSlant_ * (m.height * scale.y * 0.35f), m.shadow * size, 0.38f});
    }
    if (m.mark.a > 0) plan_.marks.push_back({p, m.radius * size, m.mark});
  }

  void AddRoadside(RoadsideBuild build) {
    if (build.model.meshes.empty()) return;
    if (build.listed) {
      const std::string& texture = build.texture.empty() ? texture_ : build.texture;
      plan_.objects.push_back({build.name, texture, false, false, true, false, false});
    }
    plan_.models.emplace_back(build.name + ".3ds", std::move(build.model));
    // Blocks are named after what they belong to, so a reader of the track file can tell them.
    for (size_t k = 0; k < build.boxes.size(); ++k) {
      build.boxes[k].Name = build.name + "_" + std::to_string(k + 1);
      plan_.collBoxes.push_back(build.boxes[k]);
    }
    builtZones_.insert(builtZones_.end(), build.zones.begin(), build.zones.end());
  }

  void PlaceMills(SceneryKind kind) {
    const int count = static_cast<int>(std::lround(Amount(kind)));
    if (count <= 0) return;
    const bool mill = kind == SceneryKind::Windmills;
    Master body{id_ + (mill ? "_Mill" : "_Turbine"),
                mill ? glm::vec3(0, 4, 0) : glm::vec3(0, 8, 0),
                mill ? glm::vec3(5.4f, 12, 5.4f) : glm::vec3(2.0f, 20, 2.0f),
                mill ? 6.0f : 4.0f, mill ? 3.5f : 1.5f, mill ? 10.0f : 20.0f, Rgb(240, 240, 236)};
    const Master turning{id_ + (mill ? "_Sails" : "_Rotor")};
    AddMaster(body.name, mill ? WindmillModel(texture_) : TurbineModel(texture_), false);
    // The turning part: its own model shows frame 0; the frames loop, and the last frame (a whole
    // period on) equals the first, so it is never shown and the turn runs on without a jerk.
    const int frames = mill ? kSailFrames : kRotorFrames;
    const float period = mill ? 90.0f : 120.0f;
    auto frame = [&](int n) {
      const float angle = -period * static_cast<float>(n) / static_cast<float>(frames - 1);
      return mill ? WindmillSailsModel(texture_, angle) : TurbineRotorModel(texture_, angle);
    };
    AddMaster(turning.name, frame(0), false, /*looped=*/true);
    for (int n = 0; n < frames; ++n) {
      plan_.models.emplace_back("animations/" + turning.name + "/" + turning.name + std::to_string(n) + ".3DS",
                                frame(n));
    }
    for (int k = 0; k < count; ++k) {
      // The highest of many spots in sight of the road.
      glm::vec2 best(-1.0f);
      float bestHeight = -1e9f;
      for (int attempt = 0; attempt < 400; ++attempt) {
        const glm::vec2 p(random_.Range(20, kWorldSize - 20), random_.Range(20, kWorldSize - 20));
        const float away = FromRoad(p);
        if (away < 28.0f || away > 110.0f || !Dry(p) || terrain_.Slope(p) > 0.3f || !Free(p, body.radius + 20.0f)) {
          continue;
        }
        const float h = ground_.Height(p) - 0.1f * away;
        if (h > bestHeight) {
          bestHeight = h;
          best = p;
        }
      }
      if (best.x < 0) break;
      // Face the road.
      const RoadCell& cell = field_.Nearest(best);
      const glm::vec2 toRoad = line_.At(cell.s).position - best;
      const float turn = HeadingOf(glm::length(toRoad) > 0 ? glm::normalize(toRoad) : glm::vec2(0, -1));
      const float baseY = ground_.Height(best) - 0.3f;
      AddProxy(body, best, baseY, glm::vec3(1.0f), turn, false);
      const float hubY = mill ? kWindmillHubY : kTurbineHubY;
      const float hubZ = mill ? kWindmillHubZ : kTurbineHubZ;
      const glm::vec2 hub = best + Turned({0.0f, hubZ}, turn);
      plan_.proxies.push_back({id_ + "_p" + std::to_string(plan_.proxies.size() + 1), turning.name,
                               glm::vec3(1.0f), {hub.x, baseY + hubY, hub.y}, turn, false});
      placed_.emplace_back(best, body.radius + 20.0f);
    }
  }

  void PlaceHouses() {
    const int count = static_cast<int>(std::lround(Amount(SceneryKind::Houses)));
    if (count <= 0) return;
    const Master houses[2] = {
        {id_ + "_House", {0, 1.6f, 0}, {8.6f, 5.4f, 6.6f}, 5.5f, 5.0f, 5.0f, theme_.roof},
        {id_ + "_HouseB", {0, 2.8f, 0}, {12.6f, 8.0f, 6.6f}, 7.2f, 6.5f, 7.0f, theme_.roof}};
    AddMaster(houses[0].name, HouseModel(texture_, 0), false);
    AddMaster(houses[1].name, HouseModel(texture_, 1), false);
    int placed = 0;
    for (int attempt = 0; attempt < count * 300 && placed < count; ++attempt) {
      const Master& m = houses[placed % 3 == 2 ? 1 : 0];
      const glm::vec2 p(random_.Range(10, kWorldSize - 10), random_.Range(10, kWorldSize - 10));
      const float away = FromRoad(p);
      if (away < 12.0f + m.radius || away > 80.0f || terrain_.Slope(p) > 0.22f || !Dry(p) || !Free(p, m.radius + 1.5f)) {
        continue;
      }
      const RoadCell& cell = field_.Nearest(p);
      const glm::vec2 toRoad = line_.At(cell.s).position - p;
      const float turn = HeadingOf(glm::normalize(toRoad)) + random_.Range(-12.0f, 12.0f);
      // Stand on the lowest corner; the walls reach on into the ground.
      float baseY = ground_.Height(p);
      for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
        baseY = std::min(baseY, ground_.Height(p + Turned(c * glm::vec2(m.boxSize.x, m.boxSize.z) * 0.5f, turn)));
      }
      if (!BlockClearOfVerge(m, p, glm::vec3(1.0f), turn)) continue;
      AddProxy(m, p, baseY - 0.05f, glm::vec3(1.0f), turn, false);
      ++placed;
    }
  }

  void Scatter(SceneryKind kind) {
    const int count = static_cast<int>(std::lround(Amount(kind)));
    if (count <= 0) return;
    const uint32_t seed = d_.seed * 131u + static_cast<uint32_t>(kind) * 977u;
    // The kind's masters (two shapes of broad trees and rocks), clearance and sizes.
    std::vector<Master> masters;
    float clearance = 6.0f, minScale = 0.85f, maxScale = 1.3f, woods = 0.0f;
    bool solid = true;
    switch (kind) {
      case SceneryKind::Trees:
        masters = {{id_ + "_Tree", {0, 2, 0}, {1.0f, 5, 1.0f}, 2.6f, 2.6f, 6.0f, Shade(theme_.leaves, 0.7f)},
                   {id_ + "_TreeB", {0, 2, 0}, {1.0f, 5, 1.0f}, 2.2f, 2.2f, 7.0f, Shade(theme_.leaves, 0.8f)}};
        AddMaster(masters[0].name, BroadTreeModel(texture_, 0), false);
        AddMaster(masters[1].name, BroadTreeModel(texture_, 1), false);
        clearance = 7.0f;
        woods = 0.85f;
        break;
      case SceneryKind::Pines:
        masters = {{id_ + "_Pine", {0, 2, 0}, {0.9f, 5, 0.9f}, 2.2f, 2.0f, 8.0f, Shade(theme_.needles, 0.8f)}};
        AddMaster(masters[0].name, PineModel(texture_), false);
        clearance = 7.0f;
        woods = 0.85f;
        break;
      case SceneryKind::Palms:
        masters = {{id_ + "_Palm", {0.2f, 3, 0}, {1.0f, 6, 1.0f}, 2.0f, 2.6f, 7.0f, Shade(theme_.leaves, 0.9f)}};
        AddMaster(masters[0].name, PalmModel(texture_), false);
        clearance = 6.0f;
        woods = 0.4f;
        maxScale = 1.2f;
        break;
      case SceneryKind::Cacti:
        masters = {{id_ + "_Cactus", {0, 2, 0}, {1.2f, 4.4f, 1.2f}, 1.6f, 1.0f, 4.0f, Rgb(78, 132, 70)}};
        AddMaster(masters[0].name, CactusModel(texture_), false);
        clearance = 6.0f;
        minScale = 0.8f;
        break;
      case SceneryKind::Rocks:
        masters = {{id_ + "_Rock", {0, 0.3f, 0}, {3.2f, 2.4f, 2.6f}, 2.0f, 1.6f, 1.5f, Shade(theme_.stone, 0.8f)},
                   {id_ + "_RockB", {0, 0.3f, 0}, {3.2f, 2.4f, 2.6f}, 2.0f, 1.6f, 1.5f, Shade(theme_.stone, 0.9f)}};
        AddMaster(masters[0].name, RockModel(texture_, seed + 1), false);
        AddMaster(masters[1].name, RockModel(texture_, seed + 2), false);
        clearance = 6.0f;
        minScale = 0.6f;
        maxScale = 1.7f;
        woods = 0.3f;
        break;
      case SceneryKind::Bushes:
        // Soft and small: only drawn at high detail, and cars drive through them.
        masters = {{id_ + "_Bush", {}, {}, 1.5f, 1.3f, 1.5f, Colour(0.0f)}};
        AddMaster(masters[0].name, BushModel(texture_), true);
        clearance = 3.5f;
        minScale = 0.7f;
        solid = false;
        woods = 0.5f;
        break;
      default:
        return;
    }
    int placed = 0;
    for (int attempt = 0; attempt < count * 200 && placed < count; ++attempt) {
      const glm::vec2 p(random_.Range(kSquareMargin, kWorldSize - kSquareMargin),
                        random_.Range(kSquareMargin, kWorldSize - kSquareMargin));
      const float mask = FractalNoise(p.x / 90.0f, p.y / 90.0f, seed, 3);
      if (!random_.Chance(1.0f - woods + woods * SmoothStep(0.42f, 0.62f, mask))) continue;
      // Most of it where the drivers see it: thinning out beyond 60 units from the road.
      const float away = FromRoad(p);
      if (!random_.Chance(1.0f - 0.7f * SmoothStep(60.0f, 160.0f, away))) continue;
      const float scale = random_.Range(minScale, maxScale);
      const Master& m = masters[static_cast<size_t>(random_.Below(static_cast<int>(masters.size())))];
      if (away < clearance + m.radius * scale * 0.5f || !Dry(p) || terrain_.Slope(p) > 0.9f) continue;
      if (kind == SceneryKind::Palms && terrain_.WaterLevel() > 0 &&
          ground_.Height(p) > terrain_.WaterLevel() + 6.0f && random_.Chance(0.6f)) {
        continue;  // palms crowd the beaches
      }
      if (!Free(p, m.radius * scale)) continue;
      // Far from the road some of the woods are only drawn at high detail; cars never get
      // there, so those need no collision block.
      const bool far = away > 60.0f;
      const bool highDetail = kind == SceneryKind::Bushes || (far && random_.Chance(0.4f));
      glm::vec3 size(scale);
      if (kind == SceneryKind::Rocks) size.y *= random_.Range(0.6f, 1.0f);
      const float turn = random_.Range(0.0f, 360.0f);
      const bool blocks = solid && !highDetail;
      if (blocks && !BlockClearOfVerge(m, p, size, turn)) continue;
      AddProxy(m, p, ground_.Height(p) - 0.1f, size, turn, highDetail, blocks);
      ++placed;
    }
  }

  const TrackDescription& d_;
  const TrackTheme& theme_;
  const CentreLine& line_;
  const Terrain& terrain_;
  const GroundMesh& ground_;
  const RaceLayout& race_;
  std::string id_, texture_;
  ContentRandom random_;
  RoadField field_;
  glm::vec2 sunSlant_{0.0f};
  std::vector<std::pair<glm::vec2, float>> placed_;
  std::vector<ClearZone> builtZones_;
  SceneryPlan plan_;
};

}  // namespace

SceneryPlan PlanScenery(const TrackDescription& d, const TrackTheme& theme, const CentreLine& line,
                        const Terrain& terrain, const GroundMesh& ground, const RaceLayout& race,
                        const std::string& id, const std::string& texture) {
  return Planner(d, theme, line, terrain, ground, race, id, texture).Run();
}

}  // namespace kvr::content
