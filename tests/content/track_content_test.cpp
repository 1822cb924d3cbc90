// The generated tracks in the game folder, loaded as the game loads them: every detail level
// loads, every file they name is there, and the surface map, checkpoints, start grid, AI paths,
// bottles, views and scenery are where a race needs them. Also the description format's errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "common/picture.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/image.h"
#include "platform/load_error.h"
#include "platform/model_file.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "track/level.h"
#include "track/track_file.h"
#include "track/track_file_writer.h"
#include "track_gen/centre_line.h"
#include "track_gen/race_layout.h"
#include "track_gen/road_markings.h"
#include "track_gen/road_field.h"
#include "track_gen/scenery_layout.h"
#include "track_gen/sky_painter.h"
#include "track_gen/terrain.h"
#include "track_gen/track_theme.h"
#include "track_gen/track_description.h"

namespace kvr {
namespace {

using content::CentreLine;
using content::RoadSample;

// A generated track and the description it was made from.
struct TrackCase {
  std::string name;         // tracks/<name>.trk
  std::string description;  // path of the description
};

std::vector<TrackCase> GeneratedTracks() {
  std::vector<TrackCase> cases;
  for (const std::string& file : FileSystem::ListFolder(KVR_TRACK_DESCRIPTIONS)) {
    if (file.size() < 7 || file.substr(file.size() - 6) != ".track") continue;
    const std::string path = std::string(KVR_TRACK_DESCRIPTIONS) + "/" + file;
    cases.push_back({content::ReadTrackDescription(path).file, path});
  }
  return cases;
}

std::string GameFile(const std::string& relative) { return std::string(KVR_GAME_DIR) + "/" + relative; }

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

glm::vec2 Facing(float turnDegrees) {
  const float h = turnDegrees * std::numbers::pi_v<float> / 180.0f;
  return {-std::sin(h), -std::cos(h)};
}

glm::vec2 Ground(const glm::vec3& p) { return {p.x, p.z}; }

// One track loaded as the game loads it with every detail switch on, and its centre line.
class GeneratedTrack : public ::testing::TestWithParam<TrackCase> {
 protected:
  void SetUp() override {
    description_ = content::ReadTrackDescription(GetParam().description);
    line_ = std::make_unique<CentreLine>(description_);
    TEngineEnvironment env;
    env.ProgramFolder = KVR_GAME_DIR;
    env.WallClock = &clock_;
    engine_ = std::make_unique<TEngine>(env);
    TConfig& c = engine_->Config;
    c.DetailObjects = c.AnimatedWater = c.PFX = c.SkyBox = c.AnimatedObjects = true;
    c.Reflections = 1;
    engine_->LoadTrack(TrackPath());
    level_ = engine_->Level;
    ASSERT_NE(level_, nullptr);
    ASSERT_TRUE(level_->Loaded);
  }

  std::string TrackPath() const { return GameFile("tracks/" + GetParam().name + ".trk"); }

  // Arc length of the centre-line sample nearest to a ground point, and its distance.
  std::pair<float, float> Project(glm::vec2 p) const {
    float best = 1e9f, s = 0.0f;
    for (const RoadSample& r : line_->Samples()) {
      const float d = glm::length(r.position - p);
      if (d < best) {
        best = d;
        s = r.s;
      }
    }
    return {s, best};
  }

  bool HasProp(content::PropKind kind) const {
    return std::any_of(description_.props.begin(), description_.props.end(),
                       [kind](const content::DescribedProp& p) { return p.kind == kind; });
  }

  // What a collision block belongs to: the build in its name after the track's id
  // ("GV_Barrier_4" is "Barrier"), or "" for a piece of scattered scenery ("GV_b17").
  std::string BlockKind(const std::string& name) const {
    const std::string rest = name.substr(std::min(name.size(), description_.id.size() + 1));
    const size_t last = rest.rfind('_');
    return last == std::string::npos ? "" : rest.substr(0, last);
  }

  float GroundHeight(glm::vec2 p) const {
    glm::vec3 hit, normal(0, 1, 0);
    const bool found = level_->ProbeGround({p.x, 500.0f, p.y}, 10.0f, hit, normal);
    return found ? hit.y : -11000.0f;
  }

  content::TrackDescription description_;
  std::unique_ptr<CentreLine> line_;
  ManualClock clock_;
  std::unique_ptr<TEngine> engine_;
  TLevel* level_ = nullptr;
};

TEST_P(GeneratedTrack, PassesCheckTrackAtEveryDetailLevelWithoutAWarning) {
  for (const char* detail : {"", "Lowest", "Low", "Medium", "High", "Highest"}) {
    const std::string arguments =
        "check-track \"" + TrackPath() + "\"" + (*detail ? std::string(" --detail ") + detail : "");
    const test::ProgramRun run = test::RunProgram(KVRTOOL_PATH, arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.err.substr(0, 400);
    EXPECT_NE(run.out.find("\"warnings\":[]"), std::string::npos) << arguments << "\n" << run.err.substr(0, 400);
    EXPECT_EQ(run.err, "") << arguments;
  }
}

TEST_P(GeneratedTrack, EveryModelAndPictureItNamesLoads) {
  EXPECT_TRUE(FileSystem::IsFile(GameFile("tracks/" + level_->TrackDescription))) << level_->TrackDescription;
  EXPECT_TRUE(FileSystem::IsFile(GameFile("tracks/" + GetParam().name + ".jpg"))) << "the track page's map picture";
  // The ground: within the triangle budget, and each mesh within the 3DS vertex limit.
  EXPECT_GT(level_->Ground->TriangleCount(), 10000);
  EXPECT_LE(level_->Ground->TriangleCount(), 30000);
  for (const ModelMesh& mesh : level_->Ground->Meshes()) EXPECT_LE(mesh.positions.size(), kMaxModelMeshVertices);
  // Every material holds its picture: ground, scenery, the six sky faces, the reflection cube.
  for (int i = 0; i < level_->MaterialLibrary->Count(); ++i) {
    const TGLMaterial& m = *level_->MaterialLibrary->Material(i);
    if (m.Name() == "MATcubemap") {
      for (const auto& side : m.CubeMap().images) EXPECT_TRUE(side && !side->Empty()) << "a reflection side";
    } else if (m.Name() != "waterMAT") {
      EXPECT_TRUE(m.TextureImage() && !m.TextureImage()->Empty()) << m.Name();
    }
  }
  EXPECT_GE(level_->MaterialLibrary->Count(), 2 + 6 + 1);
  int animated = 0, highDetail = 0;
  for (int i = 0; i < level_->TrackObjects->Count(); ++i) {
    const auto* object = dynamic_cast<const TKObject*>(level_->TrackObjects->Child(i));
    ASSERT_NE(object, nullptr);
    EXPECT_GT(object->TriangleCount(), 0) << object->Name;
    if (object->Animated != 0) {
      ++animated;
      EXPECT_GE(object->Count(), 2) << object->Name << ": frames under tracks/animations/";
    }
    highDetail += object->HighDetail;
  }
  for (int i = 0; i < level_->Proxies->Count(); ++i) {
    const auto* proxy = dynamic_cast<const TProxy*>(level_->Proxies->Child(i));
    EXPECT_NE(proxy->MasterObject.Get(), nullptr) << proxy->Name;
    highDetail += proxy->HighDetail;
  }
  EXPECT_GE(animated, 1);
  EXPECT_GE(highDetail, 1);
  EXPECT_GE(level_->Proxies->Count(), 50);
  EXPECT_GE(level_->CollisionBlocks->Count(), 10);
}

TEST_P(GeneratedTrack, SurfaceMapIsWhiteExactlyOnTheRoad) {
  // Through the level: the centre line is road, the ground beyond the edges is not.
  for (const RoadSample& r : line_->Samples()) {
    ASSERT_EQ(level_->RoadCell(r.position.x, r.position.y), 1) << "centre at s = " << r.s;
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec2 inside = r.position + r.right * (side * (r.width * 0.5f - 1.0f));
      const glm::vec2 outside = r.position + r.right * (side * (r.width * 0.5f + 2.0f));
      ASSERT_EQ(level_->RoadCell(inside.x, inside.y), 1) << "road near its edge at s = " << r.s;
      // Where another part of the road passes close by, the ground beside this one may be road.
      if (Project(outside).second >= r.width * 0.5f + 1.5f) {
        ASSERT_EQ(level_->RoadCell(outside.x, outside.y), 0) << "beside the road at s = " << r.s;
      }
    }
  }
  // Through the picture: pure white only on the road, and every other pixel well off pure white
  // is not asked for; nothing that is not road is white.
  const Image map = LoadImage(GameFile("tracks/" + level_->TrackMapFile));
  ASSERT_EQ(map.width, 512);
  ASSERT_EQ(map.height, 512);
  const content::RoadField field(*line_, glm::vec2(0.5f), 1.0f, 512, line_->MaxWidth());
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const glm::u8vec4 p = map.Pixel(x, y);
      const bool white = p.r == 255 && p.g == 255 && p.b == 255;
      const content::RoadCell& cell = field.At(511 - x, 511 - y);  // X = 512 - x, Z = 512 - y
      const float half = std::isfinite(cell.distance) ? line_->At(cell.s).width * 0.5f : 0.0f;
      if (white) {
        ASSERT_LE(cell.distance, half + 0.75f) << "white off the road at pixel " << x << ", " << y;
      } else {
        ASSERT_FALSE(cell.distance < half - 0.75f) << "road not white at pixel " << x << ", " << y;
      }
    }
  }
}

TEST_P(GeneratedTrack, CheckpointsRunInOrderRoundTheLapAndSpanTheRoad) {
  const int n = level_->Checkpoints->Count();
  ASSERT_GE(n, 8);
  ASSERT_LE(n, 20);
  // 1 .. N-2 in order round the lap, N-1 on the start/finish line (the first control point),
  // N just past it, never needed.
  float previous = 0.0f;
  for (int k = 1; k <= n; ++k) {
    const TGLSceneObject* c = level_->Checkpoints->Child(k - 1);
    EXPECT_EQ(c->Tag, k);
    const float s = Project(Ground(c->Position())).first;
    if (k <= n - 2) {
      EXPECT_GT(s, previous + 30.0f) << "checkpoint " << k << " comes after the one before it";
      previous = s;
    } else if (k == n - 1) {
      EXPECT_LT(std::abs(line_->Along(0.0f, s)), 1.5f) << "the lap closes at N-1, on the line";
    } else {
      EXPECT_GT(line_->Along(0.0f, s), 0.0f);
      EXPECT_LT(line_->Along(0.0f, s), 30.0f);
    }
    // Across the whole road and beyond both edges, turned with it, and from below the road to
    // above a car's roof.
    const RoadSample r = line_->At(s);
    EXPECT_GT(glm::dot(Facing(c->TurnAngle()), r.tangent), 0.99f) << "checkpoint " << k;
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec2 beyondEdge = r.position + r.right * (side * (r.width * 0.5f + 2.0f));
      const glm::vec2 offset = beyondEdge - Ground(c->Position());
      EXPECT_LT(std::abs(glm::dot(offset, r.right)), c->Scale().x * 0.5f) << "checkpoint " << k;
      EXPECT_LT(std::abs(glm::dot(offset, r.tangent)), c->Scale().z * 0.5f) << "checkpoint " << k;
    }
    const float road = GroundHeight(r.position);
    EXPECT_LE(c->Position().y - c->Scale().y * 0.5f, road - 1.0f) << "checkpoint " << k;
    EXPECT_GE(c->Position().y + c->Scale().y * 0.5f, road + 3.0f) << "checkpoint " << k;
    // A TV camera beside most of them: outside the road, above the ground.
    const TGLSceneObject* camera = c->Child(0);
    if (camera->Position().x != 0.0f && k < n) {
      const glm::vec3 world = c->AbsoluteMatrix() * glm::vec4(camera->Position(), 1.0f);
      EXPECT_EQ(level_->RoadCell(world.x, world.z), 0) << "TV camera " << k;
      EXPECT_GT(world.y, GroundHeight(Ground(world)) + 1.0f) << "TV camera " << k;
    }
  }
  int cameras = 0, nitro = 0;
  for (int k = 0; k < n - 1; ++k) {
    const TGLSceneObject* camera = level_->Checkpoints->Child(k)->Child(0);
    cameras += camera->Position().x != 0.0f;
    nitro += camera->TagObject.Get() == level_->CarMarkerTouched.get();
  }
  EXPECT_GT(cameras, (n - 1) / 2) << "most checkpoints have a TV camera";
  EXPECT_GE(nitro, 1) << "computer cars may fire nitro on some straight";
}

TEST_P(GeneratedTrack, StartGridStandsOnTheRoadBehindTheLineFacingTheRace) {
  ASSERT_EQ(level_->StartPoints->Count(), 6);
  const TGLSceneObject* finish = level_->Checkpoints->Child(level_->Checkpoints->Count() - 2);
  // A showroom parks the first three cars in it: on the ground, off the road, facing out of it.
  const int parked = HasProp(content::PropKind::Showroom) ? 3 : 0;
  for (int i = 0; i < parked; ++i) {
    const TGLSceneObject* p = level_->StartPoints->Child(i);
    const glm::vec2 at = Ground(p->Position());
    EXPECT_NEAR(p->Position().y, GroundHeight(at), 0.05f) << "slot " << i << " stands on the ground";
    EXPECT_GT(line_->EdgeDistance(at), content::kVerge) << "slot " << i << " is parked off the road";
  }
  for (int i = parked; i < 6; ++i) {
    const TGLSceneObject* p = level_->StartPoints->Child(i);
    const glm::vec2 at = Ground(p->Position());
    EXPECT_EQ(level_->RoadCell(at.x, at.y), 1) << "slot " << i;
    EXPECT_NEAR(p->Position().y, GroundHeight(at), 0.05f) << "slot " << i << " stands on the ground";
    const auto [s, off] = Project(at);
    EXPECT_GT(glm::dot(Facing(p->TurnAngle()), line_->At(s).tangent), 0.98f) << "slot " << i << " faces the race";
    // The line lies a little ahead; checkpoint 1 comes after it.
    const float ahead = glm::dot(Ground(finish->Position()) - at, Facing(p->TurnAngle()));
    EXPECT_GT(ahead, 3.0f) << "slot " << i;
    EXPECT_LT(ahead, 45.0f) << "slot " << i;
    const float first = Project(Ground(level_->Checkpoints->Child(0)->Position())).first;
    EXPECT_GT(line_->Along(s, first), 0.0f) << "checkpoint 1 lies ahead of slot " << i;
  }
}

TEST_P(GeneratedTrack, AiPathsAreLanesOfTheRoadStartingAheadOfTheGrid) {
  ASSERT_EQ(level_->AiPaths.size(), 6u);
  for (size_t k = 0; k < level_->AiPaths.size(); ++k) {
    const auto& path = level_->AiPaths[k];
    ASSERT_GE(path.size(), 20u);
    for (size_t j = 0; j < path.size(); ++j) {
      const glm::vec4& p = path[j];
      EXPECT_EQ(level_->RoadCell(p.x, p.z), 1) << "path " << k << " point " << j;
      const glm::vec4& next = path[(j + 1) % path.size()];
      EXPECT_LT(glm::length(glm::vec2(next.x - p.x, next.z - p.z)), 20.0f) << "path " << k << " point " << j;
    }
    // Every car's first target, point 1, lies ahead of every slot of the grid.
    for (int i = 0; i < level_->StartPoints->Count(); ++i) {
      const TGLSceneObject* slot = level_->StartPoints->Child(i);
      const glm::vec2 toTarget = glm::vec2(path[1].x, path[1].z) - Ground(slot->Position());
      EXPECT_GT(glm::dot(toTarget, Facing(slot->TurnAngle())), 0.0f) << "path " << k << ", slot " << i;
    }
  }
}

TEST_P(GeneratedTrack, RoadIsSmoothAndTheGroundLiesUnderAndAroundIt) {
  float last = GroundHeight(line_->Sample(0).position);
  for (int i = 1; i <= line_->Count(); ++i) {
    const RoadSample& r = line_->Sample(i);
    const float centre = GroundHeight(r.position);
    ASSERT_GT(centre, -1000.0f) << "ground under s = " << r.s;
    EXPECT_LT(std::abs(centre - last), 0.3f * line_->Spacing()) << "a step in the road at s = " << r.s;
    last = centre;
    for (float side : {-1.0f, 1.0f}) {
      const float edge = GroundHeight(r.position + r.right * (side * r.width * 0.5f));
      EXPECT_LT(std::abs(edge - centre), 0.6f) << "the road leans at s = " << r.s;
      const glm::vec2 beside = r.position + r.right * (side * (r.width * 0.5f + 8.0f));
      if (Project(beside).second < r.width * 0.5f + 6.0f) continue;  // another part of the road
      const float bank = GroundHeight(beside);
      ASSERT_GT(bank, -1000.0f) << "ground beside s = " << r.s;
      EXPECT_LT(std::abs(bank - edge) / 8.0f, 0.8f) << "a steep bank at s = " << r.s;
    }
  }
}

TEST_P(GeneratedTrack, BottlesLieOnTheRoadAndBlocksStayOffIt) {
  EXPECT_EQ(level_->Bottles->Count(), description_.bottles);
  for (int i = 0; i < level_->Bottles->Count(); ++i) {
    const glm::vec3 p = level_->Bottles->Child(i)->Position();
    EXPECT_EQ(level_->RoadCell(p.x, p.z), 1) << level_->Bottles->Child(i)->Name;
  }
  // No collision block reaches onto the road: its footprint's corners and middle are off it.
  for (int i = 0; i < level_->CollisionBlocks->Count(); ++i) {
    const TGLSceneObject* b = level_->CollisionBlocks->Child(i);
    for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                             glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)}) {
      const glm::vec3 world = b->AbsoluteMatrix() * glm::vec4(corner.x, 0.0f, corner.y, 1.0f);
      EXPECT_EQ(level_->RoadCell(world.x, world.z), 0) << b->Name;
    }
  }
}

TEST_P(GeneratedTrack, SolidSceneryStandsClearOfTheRoadAndItsVerge) {
  // A car running wide finds open ground: no block of a tree, rock, house, fence, the gantry's
  // legs or a set piece stands within the verge. Only what lines the road on purpose stands
  // closer: barriers, walls (and the gantry's legs standing on them), and the fences that keep
  // cars out of the water.
  bool walled = false;
  for (int i = 0; i < level_->CollisionBlocks->Count(); ++i) {
    walled = walled || BlockKind(level_->CollisionBlocks->Child(i)->Name) == "Wall";
  }
  int checked = 0;
  for (int i = 0; i < level_->CollisionBlocks->Count(); ++i) {
    const TGLSceneObject* b = level_->CollisionBlocks->Child(i);
    const std::string kind = BlockKind(b->Name);
    if (kind == "Barrier" || kind == "Wall" || kind == "Shore" || (walled && kind == "Gantry")) continue;
    ++checked;
    for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                             glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)}) {
      const glm::vec3 world = b->AbsoluteMatrix() * glm::vec4(corner.x, 0.0f, corner.y, 1.0f);
      ASSERT_GT(line_->EdgeDistance(Ground(world)), content::kVerge) << b->Name;
    }
  }
  EXPECT_GT(checked, 10);
}

TEST_P(GeneratedTrack, BarriersRunUnbrokenRightBehindTheKerb) {
  // Each barrier block stands just behind the gravel at the road's edge, and the blocks join into
  // runs round whole bends: no short piece stands alone in the grass.
  std::vector<const TGLSceneObject*> blocks;
  for (int i = 0; i < level_->CollisionBlocks->Count(); ++i) {
    const TGLSceneObject* b = level_->CollisionBlocks->Child(i);
    if (BlockKind(b->Name) == "Barrier") blocks.push_back(b);
  }
  if (blocks.empty()) GTEST_SKIP() << "no barriers here";
  auto end = [](const TGLSceneObject* b, float side) {
    return Ground(b->AbsoluteMatrix() * glm::vec4(0.0f, 0.0f, side * 0.5f, 1.0f));
  };
  std::vector<int> run(blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    const float edge = line_->EdgeDistance(Ground(blocks[i]->Position()));
    EXPECT_GT(edge, 1.0f) << blocks[i]->Name;
    EXPECT_LT(edge, content::kShoulder + 1.5f) << blocks[i]->Name << " stands away from the kerb";
    run[i] = static_cast<int>(i);
  }
  // Blocks whose ends meet belong to one run; a run's length is the sum of its blocks'.
  auto root = [&](int i) {
    while (run[static_cast<size_t>(i)] != i) i = run[static_cast<size_t>(i)];
    return i;
  };
  for (size_t i = 0; i < blocks.size(); ++i) {
    for (size_t j = i + 1; j < blocks.size(); ++j) {
      bool meet = false;
      for (float a : {-1.0f, 1.0f}) {
        for (float b : {-1.0f, 1.0f}) meet = meet || glm::length(end(blocks[i], a) - end(blocks[j], b)) < 0.5f;
      }
      if (meet) run[static_cast<size_t>(root(static_cast<int>(i)))] = root(static_cast<int>(j));
    }
  }
  std::map<int, float> lengths;
  for (size_t i = 0; i < blocks.size(); ++i) lengths[root(static_cast<int>(i))] += blocks[i]->Scale().z;
  for (const auto& [first, length] : lengths) {
    EXPECT_GT(length, 25.0f) << "a short run of barrier at " << blocks[static_cast<size_t>(first)]->Name;
  }
}

TEST_P(GeneratedTrack, NoCarCanDriveFromTheRoadIntoTheWater) {
  if (level_->WaterLevel == 0) GTEST_SKIP() << "no water here";
  // Every metre of the square a car can reach from the road without passing a collision block
  // (widened by half a car, so a gap a car cannot pass counts as closed) is dry land.
  constexpr int kSize = 512;
  constexpr float kHalfCar = 1.0f;
  std::vector<uint8_t> state(static_cast<size_t>(kSize) * kSize, 0);  // 1 blocked, 2 reached
  for (int i = 0; i < level_->CollisionBlocks->Count(); ++i) {
    const TGLSceneObject* b = level_->CollisionBlocks->Child(i);
    const glm::mat4 m = b->AbsoluteMatrix();
    const glm::vec2 middle = Ground(m[3]);
    const glm::vec2 axisX = Ground(m[0]), axisZ = Ground(m[2]);
    const float halfX = glm::length(axisX) * 0.5f + kHalfCar, halfZ = glm::length(axisZ) * 0.5f + kHalfCar;
    const float reach = halfX + halfZ;
    for (int z = std::max(0, static_cast<int>(middle.y - reach)); z < std::min(kSize, static_cast<int>(middle.y + reach) + 1); ++z) {
      for (int x = std::max(0, static_cast<int>(middle.x - reach)); x < std::min(kSize, static_cast<int>(middle.x + reach) + 1); ++x) {
        const glm::vec2 d = glm::vec2(x + 0.5f, z + 0.5f) - middle;
        if (std::abs(glm::dot(d, glm::normalize(axisX))) <= halfX && std::abs(glm::dot(d, glm::normalize(axisZ))) <= halfZ) {
          state[static_cast<size_t>(z) * kSize + x] = 1;
        }
      }
    }
  }
  std::vector<std::pair<int, int>> queue;
  for (int z = 0; z < kSize; ++z) {
    for (int x = 0; x < kSize; ++x) {
      uint8_t& cell = state[static_cast<size_t>(z) * kSize + x];
      if (cell == 0 && level_->RoadCell(x + 0.5f, z + 0.5f) == 1) {
        cell = 2;
        queue.emplace_back(x, z);
      }
    }
  }
  for (size_t next = 0; next < queue.size(); ++next) {
    const auto [x, z] = queue[next];
    const glm::vec2 at(x + 0.5f, z + 0.5f);
    ASSERT_GE(GroundHeight(at), level_->WaterLevel) << "a car reaches the water at " << at.x << ", " << at.y;
    for (const auto& [dx, dz] : {std::pair(1, 0), std::pair(-1, 0), std::pair(0, 1), std::pair(0, -1)}) {
      const int nx = x + dx, nz = z + dz;
      if (nx < 0 || nz < 0 || nx >= kSize || nz >= kSize) continue;
      uint8_t& cell = state[static_cast<size_t>(nz) * kSize + nx];
      if (cell != 0) continue;
      cell = 2;
      queue.emplace_back(nx, nz);
    }
  }
  EXPECT_GT(queue.size(), 20000u) << "the open land round the road is reached";
}

TEST_P(GeneratedTrack, TheRoadHasItsOwnSharperSurfaceJustAboveTheGround) {
  auto* road = dynamic_cast<TKObject*>(level_->TrackObjects->FindChild(description_.id + "_Road"));
  ASSERT_NE(road, nullptr);
  EXPECT_FALSE(road->IsMaster);
  EXPECT_FALSE(road->HighDetail) << "every detail level draws it";
  // Many times the ground picture's pixels for each unit of road.
  const TGLMaterial& surface = road->ResolvedMaterial();
  ASSERT_TRUE(surface.TextureImage());
  const float roadPixels = static_cast<float>(surface.TextureImage()->width) / description_.roadWidth;
  const float groundPixels = static_cast<float>(level_->Ground->ResolvedMaterial().TextureImage()->width) / 512.0f;
  EXPECT_GE(roadPixels, 6.0f * groundPixels);
  // Over the whole road, edge to edge: a little above the ground, never under it, and never so
  // high that a wheel would look sunk in it (the most is over the sharpest crests, where the
  // ground's own triangles fold most between the surface's corners).
  road->BuildOctree();
  for (const RoadSample& r : line_->Samples()) {
    for (float share : {-0.98f, -0.8f, -0.4f, 0.0f, 0.4f, 0.8f, 0.98f}) {
      const glm::vec2 p = r.position + r.right * (share * r.width * 0.5f);
      glm::vec3 hit, normal;
      ASSERT_TRUE(road->OctreeRayCastIntersect({p.x, 500.0f, p.y}, {0, -1, 0}, &hit, &normal))
          << "no road surface at s = " << r.s << ", " << share;
      const float above = hit.y - GroundHeight(p);
      ASSERT_GT(above, 0.005f) << "the ground shows through the road at s = " << r.s << ", " << share;
      ASSERT_LT(above, 0.25f) << "the road floats at s = " << r.s << ", " << share;
    }
  }
}

TEST_P(GeneratedTrack, ViewsShowTheGridAndTenPlacesRoundTheLap) {
  std::vector<std::string> names;
  for (int i = 0; i < level_->ViewCameras->Count(); ++i) names.push_back(level_->ViewCameras->Child(i)->Name);
  ASSERT_GE(names.size(), 11u);
  EXPECT_EQ(names[0], "VIEW_START") << "view 0 is also the idle view";
  for (int k = 1; k <= 10; ++k) {
    EXPECT_NE(std::find(names.begin(), names.end(), "VIEW_" + std::to_string(k)), names.end()) << k;
  }
  for (int i = 0; i < level_->ViewCameras->Count(); ++i) {
    const glm::vec3 camera = level_->ViewCameras->Child(i)->Position();
    const glm::vec3 target = level_->ViewTargets->Child(i)->Position();
    EXPECT_GT(camera.y, GroundHeight(Ground(camera)) + 2.0f) << names[static_cast<size_t>(i)];
    EXPECT_GT(glm::length(target - camera), 10.0f) << names[static_cast<size_t>(i)];
  }
  // VIEW_START looks along the grid the way the race goes, from behind the last slot.
  const glm::vec3 camera = level_->ViewCameras->Child(0)->Position();
  const glm::vec3 target = level_->ViewTargets->Child(0)->Position();
  const TGLSceneObject* last = level_->StartPoints->Child(5);
  EXPECT_GT(glm::dot(glm::normalize(Ground(target - camera)), Facing(last->TurnAngle())), 0.8f);
  EXPECT_GT(glm::dot(Ground(last->Position() - camera), Facing(last->TurnAngle())), 0.0f);
}

TEST_P(GeneratedTrack, TopDownPictureForLookingAt) {
  // The ground texture with the surface map's road, the AI paths and the checkpoints drawn over
  // it, saved for a person to look at (nothing is asserted on the picture itself).
  const Image full = LoadImage(GameFile("tracks/" + level_->GroundTexture));
  const Image map = LoadImage(GameFile("tracks/" + level_->TrackMapFile));
  Image ground(1024, 1024);
  content::Blit(ground, full, 0, 0, 1024, 1024);
  const float scale = static_cast<float>(ground.width) / 512.0f;
  for (int y = 0; y < ground.height; ++y) {
    for (int x = 0; x < ground.width; ++x) {
      const int mx = 511 - static_cast<int>(static_cast<float>(x) / scale);
      const int my = 511 - static_cast<int>(static_cast<float>(y) / scale);
      if (map.Pixel(mx, my).r == 255) content::BlendPixel(ground, x, y, content::Rgb(255, 0, 255), 0.25f);
    }
  }
  for (const auto& path : level_->AiPaths) {
    for (const glm::vec4& p : path) content::FillCircle(ground, glm::vec2(p.x, p.z) * scale, 2.0f, content::Rgb(0, 255, 255));
  }
  for (int k = 0; k < level_->Checkpoints->Count(); ++k) {
    const glm::vec3 p = level_->Checkpoints->Child(k)->Position();
    content::FillCircle(ground, glm::vec2(p.x, p.z) * scale, 6.0f, content::Rgb(255, 255, 0));
  }
  const std::filesystem::path out = test::TestOutputDir() / ("track_" + GetParam().name + "_top.png");
  SaveImagePng(out.string(), ground);
  EXPECT_TRUE(FileSystem::IsFile(out.string()));
}

INSTANTIATE_TEST_SUITE_P(Tracks, GeneratedTrack, ::testing::ValuesIn(GeneratedTracks()),
                         [](const ::testing::TestParamInfo<TrackCase>& info) {
                           std::string name;
                           for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The special scenes are found by their track name, and the game chooses their views by name: a
// view for each page of the menu scene and a close look at each parked car (the car of index n
// stands on start point n), and one view for each page of the credits.
TEST(SpecialScenes, HaveTheirNamesAndTheViewsTheGameChooses) {
  struct Scene {
    std::string file;
    std::vector<std::string> views;
  };
  const Scene scenes[] = {
      {"MainMenu",
       {"VIEW_START", "VIEW_MAIN_MENU", "VIEW_QUIT", "VIEW_OPTIONS", "VIEW_LOAD", "VIEW_SAVE", "VIEW_MAP",
        "VIEW_OPTIONS_GRAPHICS", "VIEW_OPTIONS_SOUND", "VIEW_OPTIONS_CONTROLS", "VIEW_OPTIONS_LANGUAGE", "VIEW_CAR_1",
        "VIEW_CAR_2", "VIEW_CAR_3"}},
      {"GameOver", {"VIEW_START", "VIEW_1", "VIEW_5", "VIEW_10"}},
      {"credits", {"VIEW_START", "VIEW_C1", "VIEW_C2", "VIEW_C3", "VIEW_C4"}},
  };
  for (const Scene& scene : scenes) {
    ManualClock clock;
    TEngineEnvironment env;
    env.ProgramFolder = KVR_GAME_DIR;
    env.WallClock = &clock;
    TEngine engine(env);
    engine.LoadTrack(GameFile("tracks/" + scene.file + ".trk"));
    const TLevel* level = engine.Level;
    ASSERT_TRUE(level && level->Loaded) << scene.file;
    EXPECT_EQ(level->TrackName, scene.file);
    std::map<std::string, int> views;
    for (int i = 0; i < level->ViewCameras->Count(); ++i) views[level->ViewCameras->Child(i)->Name] = i;
    for (const std::string& view : scene.views) {
      ASSERT_TRUE(views.count(view)) << scene.file << " " << view;
      if (view.rfind("VIEW_CAR_", 0) != 0) continue;
      // The car's view looks straight at its start point from close by.
      const int car = std::stoi(view.substr(9)) - 1;
      const glm::vec3 camera = level->ViewCameras->Child(views[view])->Position();
      const glm::vec3 target = level->ViewTargets->Child(views[view])->Position();
      const glm::vec3 slot = level->StartPoints->Child(car)->Position();
      const glm::vec3 look = glm::normalize(target - camera);
      EXPECT_LT(glm::length(slot - camera), 15.0f) << view;
      EXPECT_GT(glm::dot(glm::normalize(slot - camera), look), 0.97f) << view;
    }
  }
}

// A loaded special scene, as the game loads it.
struct SceneLevel {
  explicit SceneLevel(const std::string& file) {
    TEngineEnvironment env;
    env.ProgramFolder = KVR_GAME_DIR;
    env.WallClock = &clock;
    engine = std::make_unique<TEngine>(env);
    engine->LoadTrack(GameFile("tracks/" + file + ".trk"));
  }
  const TLevel& Level() const { return *engine->Level; }
  const TGLSceneObject* View(const std::string& name, bool target = false) const {
    const TGLSceneObject* camera = Level().ViewCameras->FindChild(name);
    if (camera == nullptr || !target) return camera;
    return Level().ViewTargets->Child(Level().ViewCameras->IndexOf(camera));
  }
  ManualClock clock;
  std::unique_ptr<TEngine> engine;
};

bool Inside(const glm::vec3& p, const BoundingBox& box, float margin) {
  return glm::all(glm::greaterThanEqual(p, box.min - margin)) && glm::all(glm::lessThanEqual(p, box.max + margin));
}

// The game adds tracks/Cup.3ds to the champion's scene as the model stands, so the model stands
// where the scene's ten views look: on the podium, the views round it from near and far.
TEST(SpecialScenes, TheTrophyStandsWhereTheChampionsViewsLook) {
  const std::string path = GameFile("tracks/Cup.3ds");
  ASSERT_TRUE(FileSystem::IsFile(path));
  TGLFreeForm cup;
  cup.AssignModel(LoadModel(path));
  ASSERT_GT(cup.TriangleCount(), 200);
  const BoundingBox& box = cup.LocalBoundingBox();
  const SceneLevel scene("GameOver");
  ASSERT_TRUE(scene.Level().Loaded);
  EXPECT_EQ(scene.Level().TrackObjects->FindChild("Cup"), nullptr) << "the game adds the cup itself";
  const glm::vec3 middle = (box.min + box.max) * 0.5f;
  glm::vec3 hit, normal;
  ASSERT_TRUE(scene.Level().ProbeGround({middle.x, 500.0f, middle.z}, 10.0f, hit, normal));
  EXPECT_GT(box.min.y, hit.y + 1.0f) << "it stands on its podium";
  EXPECT_GT(box.max.y - box.min.y, 3.0f);
  for (int k = 1; k <= 10; ++k) {
    const std::string name = "VIEW_" + std::to_string(k);
    ASSERT_NE(scene.View(name), nullptr) << name;
    const glm::vec3 camera = scene.View(name)->Position(), target = scene.View(name, true)->Position();
    EXPECT_TRUE(Inside(target, box, 0.1f)) << name << " looks at the cup";
    EXPECT_GT(glm::length(camera - target), 10.0f) << name;
    EXPECT_LT(glm::length(camera - target), 25.0f) << name;
  }
}

// The track page shows the chosen track's picture in the material "ManiMenuMap.jpg" of the menu
// scene: a board carries it, and VIEW_MAP looks at the board.
TEST(SpecialScenes, TheMenuSceneHasTheMapBoardInView) {
  const SceneLevel scene("MainMenu");
  ASSERT_TRUE(scene.Level().Loaded);
  ASSERT_NE(scene.Level().MaterialLibrary->Find("ManiMenuMap.jpg"), nullptr);
  const TKObject* board = nullptr;
  for (int i = 0; i < scene.Level().TrackObjects->Count(); ++i) {
    const auto* object = dynamic_cast<const TKObject*>(scene.Level().TrackObjects->Child(i));
    if (object != nullptr && object->LibMaterialName == "ManiMenuMap.jpg") board = object;
  }
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(board->IsMaster || board->HighDetail) << "shown at every detail level";
  ASSERT_NE(scene.View("VIEW_MAP"), nullptr);
  EXPECT_TRUE(Inside(scene.View("VIEW_MAP", true)->Position(), board->LocalBoundingBox(), 0.5f));
}

// The track writer speaks the reader's format exactly: a generated file's records, written again
// under the file's own first line, give back every byte.
TEST(GeneratedTrackFile, RecordsWriteBackToTheSameBytes) {
  for (const TrackCase& track : GeneratedTracks()) {
    const std::string path = GameFile("tracks/" + track.name + ".trk");
    const std::string bytes = FileSystem::ReadFile(path);
    const std::optional<TrackFileContent> read = ReadTrackFile(path);
    ASSERT_TRUE(read) << path;
    ASSERT_FALSE(read->Error) << read->Error->what();
    const std::string heading = bytes.substr(0, bytes.find("\r\n"));
    const std::string written = TrackFileText(read->Records, {heading, std::nullopt});
    const size_t at = static_cast<size_t>(std::mismatch(written.begin(), written.end(), bytes.begin(), bytes.end()).first -
                                          written.begin());
    EXPECT_TRUE(written == bytes) << path << " differs from byte " << at << ": \"" << written.substr(at, 40)
                                  << "\" written for \"" << bytes.substr(at, 40) << "\"";
  }
}

// The description format: a malformed line names its file and line; a centre line that cannot
// be driven names the control point nearest to the fault.
TEST(TrackDescription, ErrorsNameTheLine) {
  const std::string head = "name T\nmusic m.mp3\ntheme meadow\n";
  const std::string square = "point 100 100\npoint 400 100\npoint 400 400\npoint 100 400\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {head + "colour red\n" + square, "t.track:4: unknown key \"colour\""},
      {head + "road_width wide\n" + square, "t.track:4: road_width: \"wide\" is not a number"},
      {head + "road_width 3\n" + square, "t.track:4: road_width: 3 is outside 6 .. 30"},
      {head + "theme swamp\n" + square, "t.track:4: theme: given twice (first on line 3)"},
      {"name T\nmusic m.mp3\ntheme swamp\n" + square,
       "t.track:3: theme: \"swamp\" is not one of meadow, coast, mountain, desert, maze"},
      {head + "scenery dragons 3\n" + square, "t.track:4: scenery: unknown kind \"dragons\" (trees, pines, "
                                               "palms, cacti, rocks, bushes, houses, windmills, turbines, "
                                               "fences, barriers, walls, labyrinth)"},
      {head + "point 100 600\n", "t.track:4: point z: 600 is outside 0 .. 512"},
      {head + "point 100 100 lift\n", "t.track:4: point: takes x z, then optional pairs \"lift <units>\", "
                                      "\"width <units>\" and \"radius <units>\""},
      {head + "point 100 100 bank 3\n", "t.track:4: point: unknown option \"bank\" (lift, width or radius)"},
      {head + "grass 1 2 3\n" + square, "t.track:4: grass: takes 6 values, found 3"},
      {head + "light 1 1 4\n" + square, "t.track:4: light: 4 is outside 0 .. 3"},
      {head + "point 1 1\npoint 2 2\n", "t.track:5: the centre line needs at least 4 \"point\" lines, found 2"},
      {"music m.mp3\ntheme meadow\n" + square, "t.track:6: the key \"name\" is missing"},
      {head + "checkpoints 30\n" + square, "t.track:4: checkpoints: 30 is outside 8 .. 20"},
      {head + "id 9lives\n" + square, "t.track:4: id: \"9lives\" must be an identifier of 1 to 8 letters, "
                                      "digits or _"},
      {head + "prop statue 10 10\n" + square, "t.track:4: prop: unknown kind \"statue\" (showroom, board, cup, "
                                                 "lighthouse, harbour)"},
      {head + "sea +x 400\nsea -z 60\nsea +x 420\n" + square, "t.track:6: sea: +x is given twice (first on line 4)"},
      {head + "prop board 100\n" + square, "t.track:4: prop: takes a kind, x z and an optional turn"},
      {head + "prop cup 100 200\nprop cup 200 200\n" + square,
       "t.track:5: prop: cup is given twice (first on line 4)"},
      {"name Hills/../../x\nmusic m.mp3\ntheme meadow\n" + square,
       "t.track:1: name: \"Hills/../../x\" holds a path separator"},
      {head + "colour" + std::string(300, 'r') + " red\n" + square,
       "t.track:4: unknown key \"colour" + std::string(194, 'r') + "...\""},
  };
  for (const Case& c : cases) {
    try {
      content::ParseTrackDescription(c.text, "t.track");
      ADD_FAILURE() << "no error for:\n" << c.text;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

TEST(TrackDescription, DefaultsAndOptions) {
  const content::TrackDescription d = content::ParseTrackDescription(
      "# a remark\nname  Green Valley   # the name\nmusic tune.mp3\ntheme coast\n"
      "point 100 100\npoint 400 100 lift -2 width 16\npoint 400 400\npoint 100 400\n"
      "scenery trees 12\nsea -x 60\nview VIEW_CAR_1 1 2 3 4 5 6\n"
      "sky 40 50 120\ncloud_colour 250 180 140\nlight 1.1 0.8 0.6\nambient 0.8 0.7 0.8\ngrass 1 2 3 4 5 6\n"
      "prop showroom 250 300 90\n",
      "t.track");
  EXPECT_EQ(d.name, "Green Valley");
  EXPECT_EQ(d.file, "Green Valley");
  EXPECT_EQ(d.id, "GV");
  EXPECT_EQ(d.theme, content::TrackThemeKind::Coast);
  ASSERT_EQ(d.points.size(), 4u);
  EXPECT_EQ(d.points[1].lift, -2.0f);
  EXPECT_EQ(d.points[1].width, 16.0f);
  EXPECT_EQ(d.points[1].line, 6);
  EXPECT_EQ(d.scenery.at(content::SceneryKind::Trees), 12.0f);
  ASSERT_EQ(d.seas.size(), 1u);
  EXPECT_EQ(d.seas[0].axis, 'x');
  EXPECT_EQ(d.seas[0].direction, -1);
  ASSERT_EQ(d.views.size(), 1u);
  EXPECT_EQ(d.views[0].target, glm::vec3(4, 5, 6));
  ASSERT_EQ(d.props.size(), 1u);
  EXPECT_EQ(d.props[0].kind, content::PropKind::Showroom);
  EXPECT_EQ(d.props[0].position, glm::vec2(250, 300));
  EXPECT_EQ(d.props[0].turn, 90.0f);
  EXPECT_EQ(d.props[0].line, 17);
  EXPECT_EQ(d.skyColour, glm::vec3(40, 50, 120));
  EXPECT_EQ(d.cloudColour, glm::vec3(250, 180, 140));
  EXPECT_EQ(d.sunLight, glm::vec3(1.1f, 0.8f, 0.6f));
  EXPECT_EQ(d.ambientLight, glm::vec3(0.8f, 0.7f, 0.8f));
  EXPECT_EQ(d.grassLight, glm::vec3(1, 2, 3));
  EXPECT_EQ(d.grassDark, glm::vec3(4, 5, 6));
}

// A corner with a radius becomes a circular arc of that radius between straights: a square of
// side 300 with corners of radius 50 is a lap of 4 * 200 + 2 pi 50 units, bending at 1/50 in the
// corners and not at all along the sides, and an arc keeps its corner's lift.
TEST(TrackDescription, RoundedCornersAreArcsOfTheirRadius) {
  const content::TrackDescription d = content::ParseTrackDescription(
      "name T\nmusic m.mp3\ntheme meadow\n"
      "point 250 100\npoint 400 100 radius 50 lift 6\npoint 400 400 radius 50\npoint 100 400 radius 50\n"
      "point 100 100 radius 50\n",
      "t.track");
  const CentreLine line(d);
  line.Validate(d);
  EXPECT_NEAR(line.Length(), 800.0f + 100.0f * std::numbers::pi_v<float>, 4.0f);
  float most = 0.0f;
  for (const RoadSample& r : line.Samples()) {
    most = std::max(most, std::abs(r.curvature));
    const bool side = std::abs(r.position.x - 250.0f) < 90.0f || std::abs(r.position.y - 250.0f) < 90.0f;
    if (side) {
      EXPECT_LT(std::abs(r.curvature), 1.0f / 400.0f) << "a side at " << r.position.x << ", " << r.position.y;
    }
  }
  // Where an arc meets a straight the smooth curve bends a little tighter than the arc.
  EXPECT_GT(1.0f / most, 45.0f);
  EXPECT_LT(1.0f / most, 50.5f);
  // The middle of the first corner's arc: on the bisector, 50 (sqrt 2 - 1) in from the corner.
  const glm::vec2 middle = glm::vec2(400, 100) + glm::vec2(-1, 1) * (50.0f * (1.0f - 1.0f / std::sqrt(2.0f)));
  float nearest = 1e9f, lift = 0.0f;
  for (const RoadSample& r : line.Samples()) {
    if (glm::length(r.position - middle) < nearest) {
      nearest = glm::length(r.position - middle);
      lift = r.lift;
    }
  }
  EXPECT_LT(nearest, 1.0f);
  EXPECT_FLOAT_EQ(lift, 6.0f);
}

TEST(TrackDescription, CentreLinesThatCannotBeDrivenNameTheirPoint) {
  const std::string head = "name T\nmusic m.mp3\ntheme meadow\n";
  struct Case {
    std::string points;
    std::string error;
  };
  const Case cases[] = {
      // The corner at (400, 100) is far too sharp for a car.
      {"point 100 100\npoint 400 100\npoint 410 400\npoint 100 400\npoint 390 110\n",
       "the bend after this point is too tight"},
      // The road runs within a few units of the square's edge.
      {"point 10 100\npoint 400 100\npoint 400 400\npoint 10 400\n",
       "units to the edge of the 0..512 square"},
      // Two corners whose arcs need more straight between them than there is.
      {"point 100 250\npoint 100 100 radius 60\npoint 180 100 radius 60\npoint 400 400\n",
       "the radius does not fit"},
      // The first point stands on the start line; it cannot be rounded away.
      {"point 100 100 radius 40\npoint 400 100\npoint 400 400\npoint 100 400\n",
       "the first point stands on the start line"},
      // A figure of eight: the road crosses itself.
      {"point 456 256\npoint 395 367\npoint 313 335\npoint 199 177\npoint 117 145\npoint 56 256\n"
       "point 117 367\npoint 199 335\npoint 313 177\npoint 395 145\n",
       "units of its part after line"},
  };
  for (const Case& c : cases) {
    const content::TrackDescription d = content::ParseTrackDescription(head + c.points, "t.track");
    try {
      CentreLine(d).Validate(d);
      ADD_FAILURE() << "no error for:\n" << c.points;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), "t.track");
      EXPECT_GE(e.Line(), 4);
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

// The pieces of the generator a description goes through before its scenery is placed.
struct PlannedTrack {
  explicit PlannedTrack(const std::string& text)
      : description(content::ParseTrackDescription(text, "t.track")),
        theme(content::ThemeFor(description.theme)),
        line(description),
        terrain(description, theme, line),
        ground(terrain, 112) {}

  content::RaceLayout Race() const { return content::PlanRace(description, line, ground, "T", terrain.WaterLevel()); }

  content::TrackDescription description;
  content::TrackTheme theme;
  CentreLine line;
  content::Terrain terrain;
  content::GroundMesh ground;
};

const std::string kOval = "name T\nmusic m.mp3\ntheme meadow\nseed 5\n"
                          "point 100 150\npoint 256 110\npoint 412 150\npoint 440 256\npoint 412 362\n"
                          "point 256 402\npoint 100 362\npoint 72 256\n";

TEST(GeneratedScenery, ShadowsArePaintedOnlyUnderWhatEveryDetailLevelDraws) {
  // The ground's painted shadows show at every detail level, so only what every level draws casts
  // one: bushes (drawn only at high detail) none, trees one each unless they too are high-detail.
  const std::string none = "scenery pines 0\nscenery rocks 0\nscenery houses 0\nscenery windmills 0\n"
                           "scenery fences 0\nscenery barriers 0\n";
  for (const bool trees : {false, true}) {
    const PlannedTrack t(kOval + none + (trees ? "scenery trees 80\nscenery bushes 0\n" : "scenery trees 0\nscenery bushes 80\n"));
    const content::RaceLayout race = t.Race();
    const content::SceneryPlan plan =
        content::PlanScenery(t.description, t.theme, t.line, t.terrain, t.ground, race, "T", "T_scenery.jpg");
    size_t drawnAlways = 0, highDetail = 0;
    for (const TrackProxy& p : plan.proxies) (p.HighDetail ? highDetail : drawnAlways) += 1;
    if (trees) {
      EXPECT_GT(drawnAlways, 20u);
      EXPECT_EQ(plan.shadows.size(), drawnAlways) << "one shadow for each tree drawn at every level";
    } else {
      EXPECT_GT(highDetail, 20u);
      EXPECT_TRUE(plan.shadows.empty()) << "no shadow is left on the grass when the bushes vanish";
    }
  }
}

TEST(GeneratedScenery, APropOnTheRoadNamesItsLine) {
  const PlannedTrack t(kOval + "prop cup 256 120\n");
  try {
    t.Race();
    ADD_FAILURE() << "a cup on the road";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.File(), "t.track");
    EXPECT_EQ(e.Line(), 13);
    EXPECT_NE(std::string(e.what()).find("prop cup: stands"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("units from the road's edge; keep it at least 12 away"), std::string::npos)
        << e.what();
  }
}

TEST(GeneratedSky, MeetsTheHorizonWithoutABandOrAnEdgeAndShowsNoHillsOverTheSea) {
  content::SkyStyle sky;
  sky.zenith = content::Rgb(40, 120, 214);
  sky.horizon = content::Rgb(196, 226, 244);
  sky.cloud = content::Rgb(255, 255, 255);
  sky.cloudShade = content::Rgb(200, 210, 220);
  sky.farLand = content::Rgb(120, 150, 140);
  sky.below = content::Shade(sky.farLand, 0.8f);
  sky.seaward = {0.0f, 1.0f};
  auto differ = [](const content::Colour& a, const content::Colour& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) * 255.0f;
  };
  int hills = 0;
  for (int k = 0; k < 360; ++k) {
    const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 180.0f;
    auto along = [&](float e) { return glm::normalize(glm::vec3(std::cos(a), e, std::sin(a))); };
    // Just above and just below the horizon the sky is one colour: no band ends there.
    EXPECT_LT(differ(content::SkyColour(sky, along(0.001f)), content::SkyColour(sky, along(-0.001f))), 10.0f)
        << "at " << k << " degrees";
    // Out over the sea the sky comes down to the water; the hills stand on the land's side.
    // Far hills are a faint shape in the haze, never a band darker than it; over the sea there
    // are none, and the sky comes down to the water.
    const content::Colour low = content::SkyColour(sky, along(0.02f));
    const content::Colour open = content::SkyColour(sky, glm::normalize(glm::vec3(0.0f, 0.02f, 1.0f)));
    EXPECT_LT(differ(low, sky.horizon), 36.0f) << "at " << k << " degrees";
    if (std::sin(a) > 0.8f) {
      EXPECT_LT(differ(low, open), 2.0f) << "at " << k << " degrees";
    } else if (std::sin(a) < -0.8f) {
      hills += differ(low, open) > 4.0f;
    }
  }
  EXPECT_GT(hills, 10) << "far hills on the land's side";
}

}  // namespace
}  // namespace kvr
