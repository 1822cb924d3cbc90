// The computer driver: its moods and how its power follows the player.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/random.h"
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

}  // namespace
}  // namespace kvr
