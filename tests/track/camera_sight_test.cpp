// What a camera sees of a car: on the straight, one car on the grid and the camera placed about it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "scene/camera.h"
#include "support/race_fixture.h"
#include "track/camera_sight.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

struct SightCase {
  const char* name;
  glm::vec3 camera;        // the car stands near (250, 0, 430)
  bool lookAway;           // the camera looks along +Z, away from the car, not at it
  bool wall;               // a collision block stands between the camera and the car
  bool onScreen, hiddenByGround, hiddenBySolid, visible;
};

void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }

class CameraSight : public ::testing::TestWithParam<SightCase> {};

TEST_P(CameraSight, SaysWhetherTheCarIsSeen) {
  const SightCase& c = GetParam();
  test::RaceFixture f;
  std::initializer_list<std::string> wall = {"COLL_BOX", "Wall", "30", "12", "1", "250", "0", "440", "0"};
  TLevel& level = f.LoadStraight(4, 6, c.wall ? wall : std::initializer_list<std::string>{});
  TRacer& car = f.AddCar(kControlComputer, 0);
  f.Run(0.1);
  TGLCamera& camera = *f.Engine->Camera;
  f.Engine->CameraTarget->SetPosition(car.Position());
  camera.SetPosition(c.camera);
  if (c.lookAway) {
    camera.TargetObject = nullptr;
    camera.SetDirection(glm::vec3(0, 0, 1));
  }
  const TCarSight sight = SightOfCar(level, camera, 800, 600, car);
  EXPECT_EQ(sight.onScreen, c.onScreen);
  EXPECT_EQ(sight.hiddenByGround, c.hiddenByGround);
  EXPECT_EQ(sight.hiddenBySolid, c.hiddenBySolid);
  EXPECT_EQ(sight.Visible(kSeenCarHeightShare), c.visible) << "height share " << sight.heightShare;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraSight,
    ::testing::Values(
        SightCase{"SeesTheCarFromBehind", {250, 4, 450}, false, false, true, false, false, true},
        SightCase{"AWallStandsBetween", {250, 4, 450}, false, true, true, false, true, false},
        SightCase{"LooksAwayFromTheCar", {250, 4, 450}, true, false, false, false, false, false},
        SightCase{"UnderTheGround", {250, -6, 450}, false, false, true, true, false, false},
        SightCase{"TooFarToFillThePicture", {250, 4, 540}, false, false, true, false, false, false}),
    [](const ::testing::TestParamInfo<SightCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvr
