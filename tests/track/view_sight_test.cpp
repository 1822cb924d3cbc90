// What a camera can see on a flat ground with two walls, one of them turned a quarter round: the
// sight lines they cut, the points inside them, the points under the ground.
#include <gtest/gtest.h>

#include "support/race_fixture.h"
#include "track/level.h"
#include "track/view_sight.h"

namespace kvr {
namespace {

// A wall 20 wide, 4 high and 1 deep across x = 246 .. 266 at z = 300, and the same wall turned
// to run along z = 290 .. 310 at x = 200.
TLevel& WalledLevel(test::RaceFixture& f) {
  return f.LoadLines({"TRACK_NAME", "Sight", "GROUND_FILE", "ground.3ds",
                      "COLL_BOX", "Wall", "20", "4", "1", "256", "2", "300", "0",
                      "COLL_BOX", "Turned", "20", "4", "1", "200", "2", "300", "90"});
}

TEST(ViewSight, SightLinesStopAtTheGroundAndAtTurnedBlocks) {
  test::RaceFixture f;
  const TLevel& level = WalledLevel(f);
  ASSERT_TRUE(level.Loaded);
  const struct {
    const char* what;
    glm::vec3 from, to;
    TSightBlock expected;
  } cases[] = {
      {"through the wall", {256, 2, 320}, {256, 2, 280}, TSightBlock::Solid},
      {"past the wall's end", {270, 2, 320}, {270, 2, 280}, TSightBlock::None},
      {"over the wall", {256, 5, 320}, {256, 5, 280}, TSightBlock::None},
      {"across the turned wall", {190, 2, 305}, {210, 2, 305}, TSightBlock::Solid},
      {"beside the turned wall, where it would stand unturned", {205, 2, 280}, {205, 2, 320}, TSightBlock::None},
      {"into the ground", {256, 1, 100}, {256, -1, 50}, TSightBlock::Ground},
      {"to a point on the ground", {256, 3, 100}, {256, 0, 50}, TSightBlock::None},
      {"the ground before the wall", {256, 1, 340}, {256, -1, 290}, TSightBlock::Ground},
  };
  for (const auto& c : cases) EXPECT_EQ(SightBlockedBy(level, c.from, c.to), c.expected) << c.what;
}

TEST(ViewSight, ACameraIsInsideABlockOrUnderTheGroundWithinItsClearance) {
  test::RaceFixture f;
  const TLevel& level = WalledLevel(f);
  ASSERT_TRUE(level.Loaded);
  const struct {
    const char* what;
    glm::vec3 point;
    bool inside, under;
  } cases[] = {
      {"in the wall", {256, 2, 300}, true, false},
      {"at the wall's face", {256, 2, 300.7f}, true, false},
      {"clear of the wall", {256, 2, 301}, false, false},
      {"in the turned wall", {200, 2, 309}, true, false},
      {"where the turned wall would stand unturned", {209, 2, 300}, false, false},
      {"below the ground", {256, -1, 100}, false, true},
      {"just above the ground", {256, 0.2f, 100}, false, true},
      {"above the ground", {256, 1, 100}, false, false},
      {"beyond the ground", {-100, -5, -100}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InsideSolid(level, c.point), c.inside) << c.what;
    EXPECT_EQ(UnderGround(level, c.point), c.under) << c.what;
  }
}

}  // namespace
}  // namespace kvr
