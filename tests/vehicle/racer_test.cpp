// The car's frame update on small fixture tracks with a manual clock and a fixed frame time.
#include "vehicle/racer.h"

#include <gtest/gtest.h>

#include "platform/image.h"
#include "platform/load_error.h"
#include "support/race_fixture.h"
#include "track/level.h"

namespace kvr {
namespace {

// Steps cars through the engine's update in frames of 1/60 second and checks the state each step
// leaves behind. A test builds a RaceFixture, loads a straight and only then adds cars, since a
// car takes its start point and track factors from the level. Tests of motion go on to start a
// race, set fields on the car or hold a key, and run a frame or more. The flag and tyre tests stop
// once the car is built, and the checkpoint test calls the reset directly.
constexpr double kDt = 1.0 / 60.0;

TEST(Racer, AssemblyPlacesTheCarOnItsStartPoint) {
  test::RaceFixture f;
  TLevel& level = f.LoadStraight(4);
  // The second argument picks the start point, which is a separate numbering from the racer index:
  // this car is racer 0 on point 2, and the Tag of that point becomes 1.
  TRacer& car = f.AddCar(kControlPlayer, 2);
  EXPECT_TRUE(car.Ready);
  EXPECT_EQ(car.RacerIndex, 0);
  EXPECT_EQ(level.PlayerIndex, 0);
  EXPECT_EQ(car.Position(), glm::vec3(258, 0.4f, 430)) << "start point raised by the wheel radius";
  EXPECT_EQ(level.StartPoints->Child(2)->Tag, 1);
  EXPECT_EQ(car.Lap, 1);
  EXPECT_EQ(car.NextCheckpoint, 0);
  EXPECT_NE(car.PointerDummy, nullptr);
  EXPECT_EQ(car.CollisionBoxes[0]->Tag, 100);
  EXPECT_TRUE(level.CollisionManager->IsRegistered(car.CollisionBoxes[5]));
  EXPECT_EQ(car.Chassis->Position(), glm::vec3(0, 0, -1.5f));
  EXPECT_EQ(car.SteeringLeft->Position(), glm::vec3(-0.9f, 0, -1.5f));
  EXPECT_EQ(car.WheelRearRight->Up(), glm::vec3(-1, 0, 0));
  EXPECT_NEAR(car.WheelTurnFactor, 0.4f * 100.53096491487338f, 1e-4);
  EXPECT_NE(level.MasterMeshes->FindChild("M000body"), nullptr);
}

TEST(Racer, AFlagPictureThatDoesNotDecodeLeavesTheFlagOffWithAWarning) {
  test::RaceFixture f;
  f.Folder.WriteModel("data/flag.3ds", test::BoxModel({0.1f, 0.5f, 0.8f}));
  const std::string picture = f.Folder.Write("flags/cz.bmp", "not a picture");
  std::string decodeError;
  // Loading the same picture directly gives the message the car's warning must repeat, so the test
  // does not fix the decoder's wording.
  try {
    LoadImage(picture);
  } catch (const LoadError& e) {
    decodeError = e.what();
  }
  // Had the load not thrown, the text would be empty and the comparison below would prove nothing.
  ASSERT_FALSE(decodeError.empty());
  // The model has to be in the catalogue before AddRacer, which builds the flag together with the
  // car.
  f.Engine->CarCatalogue[0].FlagModel = "flag.3ds";
  f.LoadStraight(2);
  TCarSetup setup = test::RaceFixture::Setup(kControlPlayer);
  setup.Flag = "cz.bmp";
  ASSERT_TRUE(f.Engine->AddRacer(setup, 0, false));
  // The car is still added; its flag mesh just has no triangles.
  EXPECT_EQ(f.Engine->Level->Racer(0)->FlagMesh->TriangleCount(), 0);
  EXPECT_EQ(f.Warnings.Messages(), std::vector<std::string>{decodeError});
}

TEST(Racer, AFlagNamedOutsideTheFlagsFolderIsLeftOffWithAWarning) {
  test::RaceFixture f;
  f.Folder.WriteModel("data/flag.3ds", test::BoxModel({0.1f, 0.5f, 0.8f}));
  // A real picture lies where the name leads, so the refusal comes from the name and not from a
  // missing or broken file.
  f.Folder.WritePicture("secret.bmp", 8, 8);
  f.Engine->CarCatalogue[0].FlagModel = "flag.3ds";
  f.LoadStraight(2);
  TCarSetup setup = test::RaceFixture::Setup(kControlPlayer);
  setup.Flag = "../secret.bmp";
  ASSERT_TRUE(f.Engine->AddRacer(setup, 0, false));
  EXPECT_EQ(f.Engine->Level->Racer(0)->FlagMesh->TriangleCount(), 0);
  EXPECT_EQ(f.Warnings.Messages(),
            std::vector<std::string>{f.Folder.File("flags/../secret.bmp") +
                                     ": the flag \"../secret.bmp\" climbs out of its folder "
                                     "with \"..\""});
}

TEST(Racer, TyreUpgradeWidensTheWheelsAndTheTrackScalesGrip) {
  test::RaceFixture f;
  f.LoadStraight(2, 6, {"SLIDE_FACTOR", "0,5"});
  TCarSetup setup = test::RaceFixture::Setup(kControlPlayer);
  // The wheel width grows with the square root of the upgrade: sqrt(2.25) = 1.5. The grip is the
  // upgrade times the track's factor: 2.25 * 0.5 = 1.125. The width must come from the upgrade
  // before that product is stored, or it would be sqrt(1.125), about 1.06.
  setup.UpgradeTyres = 2.25f;
  ASSERT_TRUE(f.Engine->AddRacer(setup, 0, false));
  TRacer& car = *f.Engine->Level->Racer(0);
  EXPECT_FLOAT_EQ(car.WheelFrontLeft->Scale().y, 1.5f);
  EXPECT_FLOAT_EQ(car.Setup.UpgradeTyres, 1.125f);
}

TEST(Racer, ALapClosesAtCheckpointNMinusOneAndTheRaceEnds) {
  test::RaceFixture f;
  TLevel& level = f.LoadStraight(4);
  TRacer& car = f.AddCar(kControlPlayer, 1);
  TRacer& other = f.AddCar(kControlReplay, 0);
  ASSERT_EQ(f.Engine->StartRace(1, 0, 0), 2);
  f.Run(kDt);
  EXPECT_EQ(car.NextCheckpoint, 1) << "untouched boxes read 0, so the car heads for 1 at once";
  f.Hold(f.Engine->Config.Acceleration, true);
  int seenNext = 1;
  // At most 20 seconds of race time, so a car that never finishes fails the checks below instead
  // of hanging the test.
  for (int frame = 0; frame < 60 * 20 && level.RaceState == kRaceRunning; ++frame) {
    f.Run(kDt);
    // The highest value is kept because the last one need not be the highest once the lap has
    // closed.
    if (car.NextCheckpoint > seenNext) seenNext = car.NextCheckpoint;
  }
  EXPECT_EQ(seenNext, 3) << "checkpoint 4 is never needed";
  EXPECT_EQ(car.Lap, 2);
  EXPECT_EQ(level.RaceState, kRaceFinished);
  EXPECT_GT(car.FinishTime, 0);
  EXPECT_DOUBLE_EQ(f.Engine->FinalTimes[0], car.FinishTime);
  // A slot without a time gets 10000001 plus its index, so sorting by time puts it after every
  // real finish; slot 5, which has no car, gets 10000006.
  EXPECT_DOUBLE_EQ(f.Engine->FinalTimes[1], 10000002.0) << "no time: after everyone, by slot";
  EXPECT_DOUBLE_EQ(f.Engine->FinalTimes[5], 10000006.0);
  EXPECT_EQ(other.FinishTime, 0);
  EXPECT_TRUE(std::filesystem::exists(f.Folder.File("replays/LastRace.rpl")))
      << "a recorded race writes its replay at the end";
}

TEST(Racer, OneBottlePickUpPerFrameAndAFullRack) {
  // Three bottles are a full rack.
  for (int held : {0, 3}) {
    test::RaceFixture f;
    // A bottle box as wide as the car, right where it stands, back at once after a pick-up.
    TLevel& level = f.LoadStraight(3, 6, {"NITRO", "B", "4", "2", "6", "250", "0", "430", "0", "0"});
    TRacer& car = f.AddCar(kControlPlayer, 0);
    car.Setup.NitroBottles = static_cast<uint8_t>(held);
    f.Engine->StartRace(3, 0, 0);
    // The first pass finds the contacts, the second reads them: three boxes touch, one pick-up.
    f.Run(2 * kDt);
    // The pick-up counts even when the rack is full. Then the bottles stay at 3 and a message
    // starts at 3 seconds, one frame of which has already run off.
    EXPECT_EQ(car.NitroPickups, 1) << "bottles held " << held;
    EXPECT_EQ(car.Setup.NitroBottles, held == 3 ? 3 : 1);
    EXPECT_FLOAT_EQ(level.BottleMessageTime, held == 3 ? 3.0f - static_cast<float>(kDt) : -1.0f);
  }
}

TEST(Racer, RearWheelsInTheAirNeitherDriveNorDrag) {
  for (bool airborne : {false, true}) {
    test::RaceFixture f;
    f.LoadStraight(3);
    TRacer& car = f.AddCar(kControlPlayer, 0);
    f.Engine->StartRace(3, 0, 0);
    f.Run(kDt);
    // Forward is negative, so accelerating takes the speed further below zero.
    car.Speed = -10;
    car.Airborne[1] = airborne;
    f.Hold(f.Engine->Config.Acceleration, true);
    f.Run(kDt);
    if (airborne) {
      EXPECT_FLOAT_EQ(car.Speed, -10.0f);
    } else {
      // Drive first, then drag: (-10 - 0.2) * (1 - 1/60) = -10.03. With the rear wheels in the air
      // neither step applies and -10 stays exact.
      EXPECT_NEAR(car.Speed, (-10.0f - 12.0f * kDt) * (1 - kDt), 1e-4);
    }
  }
}

TEST(Racer, SteeringReturnsSmoothlyBelowTenDegreesAndAtHalfRateAbove) {
  struct Case {
    float steer;
    float expected;
  };
  // The full rate is 90 degrees a second, or 1.5 a frame, so half rate takes off 0.75: 10.1
  // becomes 9.35 and -30 becomes -29.25. Below ten degrees the angle shrinks in proportion
  // instead, 9.9 to 9.57.
  const float s = 90 * static_cast<float>(kDt);
  const Case cases[] = {{9.9f, 9.9f * (1 - 2 * static_cast<float>(kDt))},
                        {10.1f, 10.1f - s * 0.5f},
                        {-30.0f, -30.0f + s * 0.5f}};
  for (const Case& k : cases) {
    test::RaceFixture f;
    f.LoadStraight(3);
    TRacer& car = f.AddCar(kControlPlayer, 0);
    f.Engine->StartRace(3, 0, 0);
    car.Steer = k.steer;
    f.Run(kDt);
    EXPECT_NEAR(car.Steer, k.expected, 1e-4) << k.steer;
  }
}

TEST(Racer, TheWorldEdgeHoldsTheCar) {
  test::RaceFixture f;
  f.LoadStraight(3);
  TRacer& car = f.AddCar(kControlPlayer, 0);
  f.Engine->StartRace(3, 0, 0);
  // Outside on two sides at once: x below 0 and z beyond 512. Each is brought back to its own
  // edge.
  car.SetPosition(-3, 0.4f, 530);
  f.Run(kDt);
  EXPECT_FLOAT_EQ(car.Position().x, 0);
  EXPECT_NEAR(car.Position().z, 512, 1e-3);
  EXPECT_EQ(car.RecoverBlinks, 0) << "the ground reaches past the edge, so no reset";
}

TEST(Racer, ResetToCheckpointTakesTheLastOnePassed) {
  test::RaceFixture f;
  TLevel& level = f.LoadStraight(6);
  TRacer& car = f.AddCar(kControlPlayer, 0);
  // The pairs are the next checkpoint and the one the car returns to, which is next - 2 but not
  // below 0: 5 gives 3, while 0, 1 and 2 all give 0.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 0}, {5, 3}};
  for (auto [next, object] : cases) {
    car.NextCheckpoint = static_cast<uint8_t>(next);
    car.ResetToCheckpoint();
    EXPECT_EQ(car.Position(), level.Checkpoints->Child(object)->Position()) << next;
    EXPECT_EQ(car.RecoverBlinks, 12);
  }
}

}  // namespace
}  // namespace kvr
