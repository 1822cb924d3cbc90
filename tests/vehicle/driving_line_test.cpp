// The test driver's line: the road's middle from the AI paths, where a car is along it, points
// ahead round the lap's end, and the bends it reads ahead. Worked on a square and a circle.
#include "vehicle/driving_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kvr {
namespace {

using Path = std::vector<glm::vec4>;

// A square lap of side 100 from (100, 100), running +X, +Z, -X, -Z, with points every 10 units,
// shifted sideways by offset (positive to the right of the running direction).
Path Square(float offset) {
  Path path;
  const glm::vec2 corners[] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  for (int side = 0; side < 4; ++side) {
    const glm::vec2 from = corners[side], to = corners[(side + 1) % 4];
    const glm::vec2 along = glm::normalize(to - from);
    const glm::vec2 right(-along.y, along.x);
    for (int k = 0; k < 10; ++k) {
      const glm::vec2 p = from + (to - from) * (k / 10.0f) + right * offset;
      path.emplace_back(p.x, 3.0f, p.y, 0.0f);
    }
  }
  return path;
}

// A circle of radius r round (256, 256) with n points, counter-clockwise seen from above.
Path Circle(float r, int n) {
  Path path;
  for (int k = 0; k < n; ++k) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n);
    path.emplace_back(256 + r * std::cos(a), 0.0f, 256 + r * std::sin(a), 0.0f);
  }
  return path;
}

TEST(DrivingLine, RunsDownTheMiddleOfTheFirstTwoPathsAndFindsTheCarOnIt) {
  // The lanes either side of the middle, and a third far out that the line ignores.
  TDrivingLine line({Square(-2), Square(2), Square(30)});
  ASSERT_FALSE(line.Empty());
  // The middle is the square itself.
  EXPECT_NEAR(line.Length(), 400, 1e-3f);

  const struct {
    glm::vec2 at;
    float along;
    float offset;  // positive right of the running direction
  } cases[] = {
      {{150, 100}, 50, 0},   // on the first side
      {{150, 103}, 50, 3},   // +Z is right of +X, as +X is right of a nose along -Z
      {{150, 96}, 50, -4},
      {{204, 140}, 140, -4},  // on the second side, running +Z: +X is left
      {{130, 201}, 270, -1},  // on the third side, running -X: +Z is left
  };
  for (const auto& c : cases) {
    TDrivingLine fresh({Square(-2), Square(2)});
    fresh.Locate(c.at);
    EXPECT_NEAR(fresh.Along(), c.along, 1e-3f) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(fresh.Offset(), c.offset, 1e-3f) << c.at.x << "," << c.at.y;
  }
  line.Locate({150, 103});
  EXPECT_NEAR(line.Along(), 50, 1e-3f);
  // A point ahead round the lap's end comes back to the start.
  const glm::vec2 beyond = line.Ahead(line.Length() - 50 + 20);
  EXPECT_NEAR(beyond.x, 120, 1e-3f);
  EXPECT_NEAR(beyond.y, 100, 1e-3f);
}

TEST(DrivingLine, FollowsTheCarRoundTheLapAndFindsItAgainWhereverItIsPut) {
  TDrivingLine line({Square(0)});
  // Driven round the whole lap in small steps, the distance along grows steadily and wraps once.
  float last = -1;
  int wraps = 0;
  for (float t = 0; t < 400; t += 1.5f) {
    const int side = static_cast<int>(t / 100) % 4;
    const float u = std::fmod(t, 100.0f);
    const glm::vec2 at = side == 0 ? glm::vec2(100 + u, 100) : side == 1 ? glm::vec2(200, 100 + u)
                         : side == 2 ? glm::vec2(200 - u, 200) : glm::vec2(100, 200 - u);
    line.Locate(at);
    if (line.Along() < last) ++wraps;
    last = line.Along();
  }
  EXPECT_EQ(wraps, 0) << "one lap from the start does not pass the start";
  line.Locate({101, 100.5f});
  EXPECT_LT(line.Along(), 2.0f);

  // Put back on the far side of the lap, as a reset does: found there, not near the last place.
  line.Locate({150, 200});
  EXPECT_NEAR(line.Along(), 250, 1e-3f);

  // Out and back along the same road: driving out, the car stays on the way out.
  Path outAndBack;
  for (int x = 100; x <= 200; x += 10) outAndBack.emplace_back(x, 0, 100, 0);
  for (int x = 190; x > 100; x -= 10) outAndBack.emplace_back(x, 0, 100, 0);
  TDrivingLine road({outAndBack});
  for (float x = 100; x < 199; x += 0.5f) {
    road.Locate({x, 101});
    ASSERT_NEAR(road.Along(), x - 100, 1e-3f);
  }
}

TEST(DrivingLine, ReadsTheBendsAheadNearestFirst) {
  TDrivingLine circle({Circle(50, 64)});
  circle.Locate({306, 256});
  const auto bends = circle.BendsAhead(60);
  ASSERT_FALSE(bends.empty());
  float last = 0;
  for (const auto& bend : bends) {
    EXPECT_GE(bend.ahead, last);
    EXPECT_LE(bend.ahead, 60);
    EXPECT_NEAR(bend.sharpness, 1 / 50.0f, 1e-4f) << "1 / radius";
    last = bend.ahead;
  }
  // About one point every 4.9 units.
  EXPECT_NEAR(static_cast<float>(bends.size()), 60 / (2 * std::numbers::pi_v<float> * 50 / 64), 1.0f);

  TDrivingLine square({Square(0)});
  square.Locate({120, 100});
  for (const auto& bend : square.BendsAhead(95)) {
    // Straight but for the corner point 80 on: a circle through it and its neighbours, 10 away at
    // a right angle, has radius 10 / sqrt(2).
    const bool corner = std::fabs(bend.ahead - 80) < 1e-3f;
    EXPECT_NEAR(bend.sharpness, corner ? std::sqrt(2.0f) / 10 : 0.0f, 1e-4f) << bend.ahead;
  }
}

TEST(DrivingLine, TakesTheFirstPathAloneAndIsEmptyWithoutOne) {
  const Path first = Square(-2);
  Path shorter = Square(2);
  shorter.pop_back();
  TDrivingLine uneven({first, shorter});
  uneven.Locate({150, 98});
  EXPECT_NEAR(uneven.Offset(), 0, 1e-3f) << "the first path as it is";

  TDrivingLine none(std::vector<Path>{});
  EXPECT_TRUE(none.Empty());
  none.Locate({1, 2});
  EXPECT_EQ(none.Along(), 0);
  EXPECT_TRUE(none.BendsAhead(100).empty());
  TDrivingLine single({Path{{1, 0, 1, 0}}});
  EXPECT_TRUE(single.Empty()) << "one point is no line";
}

}  // namespace
}  // namespace kvr
