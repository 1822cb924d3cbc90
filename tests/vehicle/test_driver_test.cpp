// The test driver on the fixture's straight: it drives the player's car with the keys, and a wall
// across the road makes it back out first and press the reset key when that does not help.
#include "vehicle/test_driver.h"

#include <gtest/gtest.h>

#include "support/race_fixture.h"
#include "support/temp_dir.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

constexpr double kDt = 1.0 / 60.0;

// The straight with its path and checkpoints, and more track records loaded with it.
TLevel& LoadStraightWith(test::RaceFixture& f, const std::vector<std::string>& extra) {
  f.LoadStraightWithPath(8);
  std::string text = test::TempDir::Read(f.Folder.File("tracks/test.trk"));
  for (const std::string& line : extra) text += line + "\r\n";
  f.Engine->LoadTrack(f.Folder.Write("tracks/test.trk", text));
  return *f.Engine->Level;
}

TEST(TestDriver, DrivesDownTheRoadWithTheKeys) {
  test::RaceFixture f;
  TLevel& level = LoadStraightWith(f, {});
  TRacer& car = f.AddCar(kControlPlayer, 1);
  ASSERT_EQ(f.Engine->StartRace(1, 0, 0), 1);
  TTestDriver driver(level, f.Engine->Config, f.Keys);
  for (int frame = 0; frame < 60 * 60 && level.RaceState == kRaceRunning; ++frame) {
    driver.Drive(car, kDt);
    f.Run(kDt);
    EXPECT_LT(std::abs(car.Position().x - 256), 3.0f) << "off the path at z " << car.Position().z;
  }
  EXPECT_EQ(level.RaceState, kRaceFinished);
  EXPECT_EQ(car.ResetCount, 0);
  driver.ReleaseAll();
  for (int vk : {f.Engine->Config.Acceleration, f.Engine->Config.Left, f.Engine->Config.Right}) {
    EXPECT_FALSE(f.Keys.IsKeyDown(vk)) << vk;
  }
}

TEST(TestDriver, BacksOutOfAWallAndPressesResetWhenThatDoesNotHelp) {
  test::RaceFixture f;
  // A wall across the whole road between the third and the fourth checkpoint.
  TLevel& level = LoadStraightWith(f, {"COLL_BOX", "Wall", "80", "4", "2", "256", "0", "325", "0"});
  TRacer& car = f.AddCar(kControlPlayer, 1);
  ASSERT_EQ(f.Engine->StartRace(1, 0, 0), 1);
  TTestDriver driver(level, f.Engine->Config, f.Keys);
  bool backedOut = false;
  for (int frame = 0; frame < 60 * 30 && car.ResetCount == 0; ++frame) {
    driver.Drive(car, kDt);
    f.Run(kDt);
    // Reverse is a positive speed.
    if (car.Speed > 2) backedOut = true;
    ASSERT_GT(car.Position().z, 320) << "through the wall";
  }
  EXPECT_TRUE(backedOut) << "it backs out before it resets";
  EXPECT_EQ(car.ResetCount, 1);
  // One press: the key is up again, and the car waits out its blinking on the checkpoint.
  driver.Drive(car, kDt);
  f.Run(kDt);
  EXPECT_FALSE(f.Keys.IsKeyDown(f.Engine->Config.KeyReset));
  for (int frame = 0; frame < 60 * 2; ++frame) {
    driver.Drive(car, kDt);
    f.Run(kDt);
  }
  EXPECT_EQ(car.ResetCount, 1);
}

}  // namespace
}  // namespace kvr
