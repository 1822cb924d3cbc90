// The race HUD: the arrow's bearing and colours and the checkpoint marker, on the fixture straight.
#include "track/race_hud.h"

#include <gtest/gtest.h>

#include "support/race_fixture.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

constexpr double kDt = 1.0 / 60.0;

TEST(RaceHud, ArrowBearingAndColours) {
  struct Case {
    float x, z, angle;
  };
  const Case cases[] = {{0, -1, 360}, {0, 1, 180}, {-1, 0, 90}, {1, 0, 270}};
  for (const Case& k : cases) EXPECT_NEAR(ArrowAngle(k.x, k.z), k.angle, 1e-3) << k.x << k.z;

  test::RaceFixture f;
  TLevel& level = f.LoadStraight(3);
  TRacer& car = f.AddCar(kControlPlayer, 0);
  EXPECT_FLOAT_EQ(level.CheckpointMarker->Position().x, 5000);
  f.Engine->StartRace(3, 0, 0);
  f.Run(kDt);
  EXPECT_EQ(level.CheckpointMarker->Position(), level.Checkpoints->Child(0)->Position());
  EXPECT_EQ(level.CheckpointMarker->Material.DiffuseColor(), glm::vec4(1, 1, 0, 0.3f));
  EXPECT_EQ(level.ArrowSprite->Material.EnvColor(), glm::vec4(0, 1, 0, 1)) << "ahead: green";
  car.NextCheckpoint = 2;  // the checkpoint that closes the lap (N - 1)
  UpdateRaceHud(car);
  EXPECT_EQ(level.CheckpointMarker->Material.DiffuseColor(), glm::vec4(0, 1, 0, 0.3f));
  car.OffTrack = true;
  UpdateRaceHud(car);
  EXPECT_EQ(level.ArrowSprite->Material.EnvColor(), glm::vec4(1, 1, 0, 1)) << "off the road";
  car.OffTrack = false;
  car.Turn(180);  // the checkpoint is now behind
  UpdateRaceHud(car);
  EXPECT_EQ(level.ArrowSprite->Material.EnvColor(), glm::vec4(1, 0, 0, 1));
}

}  // namespace
}  // namespace kvr
