// The player's car driven with the keyboard around the first circuit of the shipped game folder:
// the test driver holds W and steers with A and D toward the road ahead, and the race sees every
// checkpoint, the lap and the end; a car held by scenery gets back on the road with R.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/input.h"
#include "shell/game_modes.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/test_driver.h"

namespace kvr {
namespace {

// The first circuit of the shipped game folder with the player's car on the grid, driven by the test.
class FirstCircuitRace : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string game = KVR_GAME_FOLDER;
    const std::string track = game + "/tracks/Green Valley.trk";
    if (!FileSystem::IsFile(track)) GTEST_SKIP() << "the game folder has no first circuit yet";
    TEngineEnvironment env;
    env.ProgramFolder = game;
    env.WallClock = &clock_;
    env.Keys = &keys_;
    env.RandomSeed = 7;
    engine_ = std::make_unique<TEngine>(env);
    engine_->Config.Recording = false;
    engine_->LoadTrack(track);
    ASSERT_TRUE(engine_->Level && engine_->Level->Loaded);
    TCarSetup player;
    player.CarName = engine_->CarCatalogue[1].Name;
    player.ControlKind = kControlPlayer;
    player.MaxNitroBottles = 3;
    ASSERT_TRUE(engine_->AddRacer(player, 0, false));
    ASSERT_EQ(engine_->StartRace(1, 0, 0), 1);
    ASSERT_FALSE(Level().AiPaths.empty());
    driver_ = std::make_unique<TTestDriver>(Level(), engine_->Config, keys_);
  }

  TLevel& Level() { return *engine_->Level; }
  TRacer& Car() { return *Level().Racer(0); }
  const TConfig& Keys() { return engine_->Config; }

  static constexpr double kFrame = 1.0 / 60;
  void Frame() {
    clock_.Advance(kFrame);
    engine_->Step(kFrame);
  }
  // One frame with the test driver at the wheel.
  void DriveFrame() {
    driver_->Drive(Car(), kFrame);
    Frame();
  }
  // The test's own hands on the keys, while the driver holds none.
  void Hold(int vk, bool down) {
    if (held_[static_cast<size_t>(vk)] == down) return;
    held_[static_cast<size_t>(vk)] = down;
    Event e;
    e.type = down ? EventType::KeyDown : EventType::KeyUp;
    e.key = vk;
    keys_.OnEvent(e);
  }

  ManualClock clock_;
  Input keys_;
  std::unique_ptr<TEngine> engine_;
  std::unique_ptr<TTestDriver> driver_;
  std::array<bool, 256> held_{};
};

TEST_F(FirstCircuitRace, ThePlayerDrivesALapWithTheKeyboardAndTheRaceEnds) {
  TLevel& level = Level();
  TRacer& car = Car();
  int highest = 0;
  std::vector<int> order;
  for (int frame = 0; frame < 60 * 300 && level.RaceState == kRaceRunning; ++frame) {
    DriveFrame();
    if (car.Lap == 1 && car.NextCheckpoint > highest) {
      highest = car.NextCheckpoint;
      order.push_back(highest);
    }
  }
  const int n = level.Checkpoints->Count();
  EXPECT_EQ(highest, n - 1) << "every checkpoint up to N - 1 was reached";
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i) + 1);
  EXPECT_EQ(car.Lap, 2);
  EXPECT_EQ(level.RaceState, kRaceFinished) << "the race ends when the lap closes";
  EXPECT_GT(car.FinishTime * 86400, 20.0);
  RecordProperty("lap_seconds", std::to_string(car.FinishTime * 86400));
  RecordProperty("resets", std::to_string(car.ResetCount));
}

// The solid block (a tree, a post, a house) nearest to a point.
const TGLSceneObject* NearestBlock(const TLevel& level, const glm::vec3& at) {
  const TGLSceneObject* nearest = nullptr;
  float best = 1e9f;
  for (int i = 0; i < level.CollisionBlocks->Count(); ++i) {
    const TGLSceneObject* block = level.CollisionBlocks->Child(i);
    const float d = glm::distance(at, block->AbsolutePosition());
    if (d < best) {
      best = d;
      nearest = block;
    }
  }
  return nearest;
}

TEST_F(FirstCircuitRace, AStuckPlayerPressesResetAndDrivesOn) {
  TLevel& level = Level();
  TRacer& car = Car();
  for (int frame = 0; frame < 60 * 120 && car.NextCheckpoint < 3; ++frame) DriveFrame();
  ASSERT_GE(car.NextCheckpoint, 3);

  // Off the road and into the nearest solid scenery, the accelerator held down.
  driver_->ReleaseAll();
  const TGLSceneObject* block = NearestBlock(level, car.Position());
  ASSERT_NE(block, nullptr) << "the circuit has solid scenery";
  const glm::vec3 target = block->AbsolutePosition();
  // Held: for three seconds the car stays within a unit of where it was (it rocks against it).
  int stillFrames = 0;
  glm::vec3 held = car.Position();
  for (int frame = 0; frame < 60 * 60 && stillFrames < 180; ++frame) {
    const glm::vec3 local = car.AbsoluteToLocal(target);
    const float bearing = std::atan2(local.x, -local.z) * 180.0f / std::numbers::pi_v<float>;
    const float wanted = std::clamp(-bearing * 1.5f, -45.0f, 45.0f);
    Hold(Keys().Acceleration, -car.Speed < 8 || std::fabs(bearing) < 10);
    Hold(Keys().Left, car.Steer < wanted - 3);
    Hold(Keys().Right, car.Steer > wanted + 3);
    Frame();
    if (glm::distance(car.Position(), held) < 1.0f) {
      ++stillFrames;
    } else {
      stillFrames = 0;
      held = car.Position();
    }
  }
  ASSERT_EQ(stillFrames, 180) << "the car is held by the scenery, "
                              << glm::distance(car.Position(), target) << " units from it";
  EXPECT_EQ(car.ResetCount, 0);
  const int nextCheckpoint = car.NextCheckpoint;

  // R puts it back on the last checkpoint passed, blinking; holding R does not reset it again.
  Hold(Keys().Acceleration, false);
  Hold(Keys().Left, false);
  Hold(Keys().Right, false);
  Hold(Keys().KeyReset, true);
  Frame();
  EXPECT_EQ(car.ResetCount, 1);
  EXPECT_GT(car.RecoverBlinks, 0);
  const glm::vec3 checkpoint = level.Checkpoints->Child(nextCheckpoint - 2)->Position();
  EXPECT_LT(glm::distance(glm::vec2(car.Position().x, car.Position().z),
                          glm::vec2(checkpoint.x, checkpoint.z)), 1.0f);
  for (int frame = 0; frame < 60 * 4; ++frame) Frame();
  EXPECT_EQ(car.ResetCount, 1) << "one reset per press";
  Hold(Keys().KeyReset, false);

  // And on from there to the end of the lap.
  for (int frame = 0; frame < 60 * 300 && level.RaceState == kRaceRunning; ++frame) DriveFrame();
  EXPECT_EQ(level.RaceState, kRaceFinished);
  EXPECT_EQ(car.Lap, 2);
}

}  // namespace
}  // namespace kvr
