// The computer driver: its moods, how its power follows the player, and how it finds its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/random.h"
#include "support/race_fixture.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

TEST(Opponent, NewMoodsSpreadOverTheWholeRangeBothWays) {
  for (const float difficulty : {2.0f, 2.5f, 3.0f}) {
    SCOPED_TRACE(difficulty);
    TRandom random(7);
    const float dt = 1.0f / 60;
    const float low = 4 * difficulty - 20, high = 4 * difficulty;
    float lowest = high, highest = low;
    int drawn = 0, heldBack = 0, pushedOn = 0;
    const int frames = 400000;
    for (int i = 0; i < frames; ++i) {
      const std::optional<float> mood = DrawAIMood(random, dt, difficulty);
      if (!mood) continue;
      ++drawn;
      ASSERT_GE(*mood, low);
      ASSERT_LT(*mood, high);
      lowest = std::min(lowest, *mood);
      highest = std::max(highest, *mood);
      if (*mood < 0) ++heldBack;
      if (*mood > 0) ++pushedOn;
    }
    // About 0.15 draws a second, and moods reach both ends of the range.
    EXPECT_NEAR(drawn, 0.15 * dt * frames, 0.15 * 0.15 * dt * frames);
    EXPECT_LT(lowest, low + 1);
    EXPECT_GT(highest, high - 1);
    EXPECT_GT(pushedOn, drawn / 10);
    EXPECT_GT(heldBack, drawn / 10);
  }
}

TEST(Opponent, PowerCapAppliesBelowDifficultyThree) {
  for (const char* difficulty : {"250", "300"}) {
    test::RaceFixture f(std::string("[General]\r\nSoundVolume=0\r\nDifficulty=") + difficulty + "\r\n");
    TLevel& level = f.LoadStraightWithPath(4);
    TRacer& ai = f.AddCar(kControlComputer, 0);
    f.AddCar(kControlPlayer, 1);
    f.Engine->StartRace(3, 0, 0);
    ai.AIPower = 50;
    ai.AIMood = 1;  // a push: the distance rules are skipped, then the clamps
    f.Run(1.0 / 60);
    if (std::string(difficulty) == "250") {
      EXPECT_FLOAT_EQ(ai.AIPower, level.OpponentSpeedCap);
    } else {
      EXPECT_GT(ai.AIPower, 40);
    }
  }
}

TEST(Opponent, ACarFacingAwayFromItsWaypointReverses) {
  test::RaceFixture f;
  f.LoadStraightWithPath(4);
  TRacer& ai = f.AddCar(kControlComputer, 0);
  f.Engine->StartRace(3, 0, 0);
  ai.Turn(180);  // nose toward +Z, the path goes on toward -Z
  ai.Waypoint = 5;
  ai.PathIndex = 0;
  f.Run(1.0 / 60);
  EXPECT_TRUE(ai.KeyBrake);
  EXPECT_FALSE(ai.KeyAccelerate);
  EXPECT_NE(ai.KeyLeft, ai.KeyRight);
}

}  // namespace
}  // namespace kvr
