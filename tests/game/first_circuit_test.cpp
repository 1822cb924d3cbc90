// The player's car driven with the keyboard around the first circuit of the shipped game folder:
// a driver script holds W and steers with A and D toward the road ahead, and the race sees every
// checkpoint, the lap and the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/input.h"
#include "shell/game_modes.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

void SetKey(Input& keys, int vk, bool down) {
  Event e;
  e.type = down ? EventType::KeyDown : EventType::KeyUp;
  e.key = vk;
  keys.OnEvent(e);
}

// Steers toward a point a few waypoints ahead on the path nearest the road's middle.
class DriverScript {
 public:
  DriverScript(const std::vector<glm::vec4>& path) : path_(path) {}

  void Drive(const TRacer& car, const TConfig& keys, Input& input) {
    const glm::vec3 at = car.Position();
    // The nearest waypoint from here on, then aim three ahead.
    for (int look = 0; look < 6; ++look) {
      const size_t next = (index_ + 1) % path_.size();
      if (glm::distance(at, glm::vec3(path_[next])) < glm::distance(at, glm::vec3(path_[index_]))) {
        index_ = next;
      }
    }
    const glm::vec3 target(path_[(index_ + 4) % path_.size()]);
    const glm::vec3 local = car.AbsoluteToLocal(target);
    // The nose is along local -Z: a target with x < 0 lies to the left, where Steer is positive.
    const float bearing = std::atan2(local.x, -local.z) * 180.0f / std::numbers::pi_v<float>;
    const float wanted = std::clamp(-bearing * 1.5f, -45.0f, 45.0f);
    const float speed = -car.Speed;
    SetKey(input, keys.Acceleration, std::fabs(bearing) < 35 || speed < 10);
    SetKey(input, keys.Break, std::fabs(bearing) >= 35 && speed >= 14);
    SetKey(input, keys.Left, car.Steer < wanted - 3);
    SetKey(input, keys.Right, car.Steer > wanted + 3);
  }

 private:
  const std::vector<glm::vec4>& path_;
  size_t index_ = 0;
};

TEST(FirstCircuit, ThePlayerDrivesALapWithTheKeyboardAndTheRaceEnds) {
  const std::string game = KVR_GAME_FOLDER;
  const std::string track = game + "/tracks/Green Valley.trk";
  if (!FileSystem::IsFile(track)) GTEST_SKIP() << "the game folder has no first circuit yet";
  ManualClock clock;
  Input keys;
  TEngineEnvironment env;
  env.ProgramFolder = game;
  env.WallClock = &clock;
  env.Keys = &keys;
  env.RandomSeed = 7;
  TEngine engine(env);
  engine.Config.Recording = false;
  engine.LoadTrack(track);
  ASSERT_TRUE(engine.Level && engine.Level->Loaded);
  TLevel& level = *engine.Level;
  TCarSetup player;
  player.CarName = engine.CarCatalogue[1].Name;
  player.ControlKind = kControlPlayer;
  player.MaxNitroBottles = 3;
  ASSERT_TRUE(engine.AddRacer(player, 0, false));
  ASSERT_EQ(engine.StartRace(1, 0, 0), 1);
  TRacer& car = *level.Racer(0);
  ASSERT_FALSE(level.AiPaths.empty());
  DriverScript script(level.AiPaths[0]);

  const double dt = 1.0 / 60;
  int highest = 0;
  std::vector<int> order;
  for (int frame = 0; frame < 60 * 300 && level.RaceState == kRaceRunning; ++frame) {
    script.Drive(car, engine.Config, keys);
    clock.Advance(dt);
    engine.Timers.Deliver(clock.Seconds());
    engine.Cadencer->Advance(dt);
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

}  // namespace
}  // namespace kvr
