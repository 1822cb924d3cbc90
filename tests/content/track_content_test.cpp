// The generated tracks in the game folder, loaded as the game loads them: every detail level
// loads, every file they name is there, and the surface map, checkpoints, start grid, AI paths,
// bottles, views and scenery are where a race needs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "content/generated_tracks.h"
#include "common/picture.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/image.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "track/level.h"
#include "track_gen/centre_line.h"
#include "track_gen/road_field.h"
#include "track_gen/road_markings.h"
#include "track_gen/scenery_layout.h"
#include "track_gen/track_description.h"

namespace kvr {
namespace {

using content::CentreLine;
using content::RoadSample;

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
  ASSERT_LE(n, 26);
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
    // A TV camera beside every one the cars head for: outside the road, above the ground.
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
  EXPECT_EQ(cameras, n - 1) << "every checkpoint the cars head for has a TV camera";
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

}  // namespace
}  // namespace kvr
