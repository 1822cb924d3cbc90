// Race control: putting cars on the grid, starting a race and its rules, places, and the camera
// views, on the fixture straight with a manual clock.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/race_fixture.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

// One frame at sixty a second, for the tests that need just a single frame to pass.
constexpr double kDt = 1.0 / 60.0;

TEST(RaceControl, NoStartWithoutASpotAndOnlyOnePlayer) {
  test::RaceFixture f;
  // The second argument is the number of start points, here 0 and 1.
  f.LoadStraight(3, 2);
  EXPECT_FALSE(f.Engine->AddRacer(test::RaceFixture::Setup(kControlPlayer), 5, false))
      << "no start point 5";
  EXPECT_FALSE(f.Engine->AddRacer(test::RaceFixture::Setup(kControlPlayer, "Nobody"), 0, false))
      << "a car the catalogue lacks";
  EXPECT_EQ(f.Engine->RacerCount(), 0);
  EXPECT_TRUE(f.Engine->AddRacer(test::RaceFixture::Setup(kControlPlayer), 0, false));
  // Point 1 is still free, so the refusal is about the second player car. A refused car does not
  // use up the point: the computer car below gets it.
  EXPECT_FALSE(f.Engine->AddRacer(test::RaceFixture::Setup(kControlPlayer), 1, false));
  EXPECT_FALSE(f.Engine->AddRacer(test::RaceFixture::Setup(kControlComputer), 0, false)) << "taken";
  EXPECT_TRUE(f.Engine->AddRacer(test::RaceFixture::Setup(kControlComputer), 1, true));
  // With true as the last argument a taken point is no reason to refuse, as another one is drawn.
  // The call fails only because none is left.
  EXPECT_FALSE(f.Engine->AddRacer(test::RaceFixture::Setup(kControlComputer), 0, true))
      << "every point taken: 101 draws find nothing";
  EXPECT_EQ(f.Engine->RacerCount(), 2);
}

TEST(RaceControl, SixCarsAtMost) {
  test::RaceFixture f;
  // Eight start points for six cars: point 6 exists and is free, so the seventh car is refused by
  // the limit on cars alone.
  f.LoadStraight(3, 8);
  for (int slot = 0; slot < 6; ++slot) f.AddCar(kControlComputer, static_cast<uint8_t>(slot));
  EXPECT_FALSE(f.Engine->AddRacer(test::RaceFixture::Setup(kControlComputer), 6, false));
  EXPECT_EQ(f.Engine->RacerCount(), 6);
}

TEST(RaceControl, StartRaceSetsTheConditionsAndTheOpponentPowerCap) {
  test::RaceFixture f;
  TLevel& level = f.LoadStraight(3);
  EXPECT_EQ(f.Engine->StartRace(1, 0, 0), 0) << "no cars";
  f.AddCar(kControlComputer, 0);
  // StartRace takes laps, bottles and a time limit in days, so 0.01 is 864 seconds. It returns 1
  // when the race starts and 0 when it refuses.
  EXPECT_EQ(f.Engine->StartRace(2, 5, 0.01), 1);
  EXPECT_TRUE(level.SpectatorRace);
  EXPECT_FLOAT_EQ(level.OpponentSpeedCap, 1.0f);
  EXPECT_EQ(f.Engine->StartRace(2, 5, 0), 0) << "already racing";
  EXPECT_TRUE(level.ArrowSprite->Visible);

  // A race under way cannot be started again, so the case with a player needs a fixture of its
  // own.
  test::RaceFixture g;
  TLevel& other = g.LoadStraight(3);
  g.AddCar(kControlComputer, 0);
  g.AddCar(kControlPlayer, 1);
  g.Engine->StartRace(3, 0, 0);
  EXPECT_FALSE(other.SpectatorRace);
  EXPECT_FLOAT_EQ(other.OpponentSpeedCap, 7.0f) << "default upgrades at difficulty 2.5";
  EXPECT_EQ(g.Engine->LapCount(), 3);
  EXPECT_EQ(g.Engine->PlayerLap(), 1);
}

TEST(RaceControl, EqualProgressKeepsThePlayersPlace) {
  test::RaceFixture f;
  f.LoadStraight(3);
  TRacer& a = f.AddCar(kControlComputer, 0);
  TRacer& player = f.AddCar(kControlPlayer, 1);
  TRacer& b = f.AddCar(kControlComputer, 2);
  // A car has to be strictly ahead to push the player down. Car a sits in an earlier slot with the
  // same 5000 and still does not count, so slot order plays no part here; half a unit more, as b
  // gets below, is enough.
  player.Progress = 5000;
  a.Progress = 5000;
  b.Progress = 4000;
  EXPECT_EQ(f.Engine->PlayerPosition(), 1);
  b.Progress = 5000.5f;
  EXPECT_EQ(f.Engine->PlayerPosition(), 2);
}

TEST(RaceControl, RaceEndRules) {
  // No laps, no bottles, no time limit: the race ends on its first racing frame.
  test::RaceFixture f;
  TLevel& level = f.LoadStraight(3);
  f.AddCar(kControlPlayer, 0);
  f.Engine->StartRace(0, 0, 0);
  f.Run(kDt);
  EXPECT_EQ(level.RaceState, kRaceFinished);
  // Laps with a time limit that runs out: the race goes on.
  test::RaceFixture g;
  TLevel& timed = g.LoadStraight(3);
  g.AddCar(kControlPlayer, 0);
  // The limit is one second written in days, and the run of three seconds goes well past it.
  g.Engine->StartRace(3, 0, 1.0 / 86400);
  g.Run(3.0);
  EXPECT_EQ(timed.RaceState, kRaceRunning);
  // Race time is in days as well, and keeps counting after the limit has passed.
  EXPECT_GT(g.Engine->RaceTime(), 2.9 / 86400);
}

TEST(RaceControl, ASecondPlayerSitsBesideTheFirstOnly) {
  test::RaceFixture f;
  TLevel& level = f.LoadStraight(3);
  // The setup asks for a computer driver on purpose: AddSecondPlayer overrides that, as the
  // control kind checked at the end shows.
  const TCarSetup second = test::RaceFixture::Setup(kControlComputer);
  EXPECT_FALSE(f.Engine->AddSecondPlayer(second, 1)) << "no first player";
  f.AddCar(kControlPlayer, 0);
  EXPECT_FALSE(level.TwoPlayers());
  EXPECT_TRUE(f.Engine->AddSecondPlayer(second, 1));
  EXPECT_FALSE(f.Engine->AddSecondPlayer(second, 2)) << "one second player";
  EXPECT_FALSE(f.Engine->AddRacer(test::RaceFixture::Setup(kControlPlayer), 2, false)) << "no third";
  EXPECT_EQ(level.PlayerIndex, 0);
  EXPECT_EQ(level.SecondPlayerIndex, 1);
  EXPECT_EQ(level.Racer(1)->Setup.ControlKind, kControlPlayer);
  EXPECT_EQ(level.Racer(1)->PlayerSeat, 1);
}

TEST(RaceControl, ATwoPlayerRaceWaitsForTheSecondPlayerAMinute) {
  const struct {
    const char* what;
    bool secondFinishes;  // 10 s after the first; else the race ends 60 s after the first
  } cases[] = {{"both finish", true}, {"the second stops racing", false}};
  for (const auto& c : cases) {
    test::RaceFixture f;
    TLevel& level = f.LoadStraight(3);
    TRacer& first = f.AddCar(kControlPlayer, 0);
    ASSERT_TRUE(f.Engine->AddSecondPlayer(test::RaceFixture::Setup(kControlPlayer), 1));
    TRacer& second = *level.Racer(1);
    f.Engine->StartRace(5, 0, 0);
    f.Run(1.0);
    // Finish times are days since the start of the race. Setting them by hand lets the test end a
    // race without driving five laps.
    first.FinishTime = f.Engine->Now() - level.RaceStartTime;  // as crossing the line sets it
    const double firstTime = first.FinishTime;
    // Stops half a second before the mark, and the one-second run below crosses it: without a
    // second finish the race still runs at 59.5 s and is over at 60.5 s.
    f.Run(c.secondFinishes ? 10.0 - 0.5 : 60.0 - 0.5);
    EXPECT_EQ(level.RaceState, kRaceRunning) << c.what;
    if (c.secondFinishes) second.FinishTime = f.Engine->Now() - level.RaceStartTime;
    f.Run(1.0);
    EXPECT_EQ(level.RaceState, kRaceFinished) << c.what;
    EXPECT_DOUBLE_EQ(first.FinishTime, firstTime) << c.what << ": the first player's time stands";
    EXPECT_DOUBLE_EQ(f.Engine->FinalTimes[0], firstTime) << c.what;
    // Values from kNoFinalTime upwards mean no finish, so the test is a comparison with >= and not
    // for equality.
    EXPECT_EQ(f.Engine->FinalTimes[1] >= kNoFinalTime, !c.secondFinishes) << c.what;
    // The difference is turned from days into seconds, so the tolerance is a millionth of a
    // second.
    EXPECT_NEAR((level.FirstFinishTime - firstTime) * 86400, 0, 1e-6) << c.what;
  }
}

TEST(RaceControl, CameraViewsByNameAnyCase) {
  test::RaceFixture f;
  TLevel& level = f.LoadStraight(3, 6, {"VIEW_POSITION", "VIEW_START", "1", "2", "3", "T0", "0",
                                        "0", "0", "VIEW_POSITION", "VIEW_1", "10", "20", "30",
                                        "T1", "5", "5", "5"});
  f.Engine->SetCameraView("view_1", false);
  EXPECT_EQ(level.ViewIndex, 1);
  EXPECT_FALSE(level.CutToView);
  // An unknown name is no error: it falls back to view 0, which is VIEW_START at 1, 2, 3. The
  // camera position checked below comes from there.
  f.Engine->SetCameraView("VIEW_NOWHERE", true);
  EXPECT_EQ(level.ViewIndex, 0);
  f.Run(kDt);
  EXPECT_EQ(f.Engine->Camera->Position(), glm::vec3(1, 2, 3)) << "idle camera cuts to the view";
}

TEST(PlacesByTime, ShortestTimeFirstEqualTimesInRacerOrder) {
  struct Row {
    const char* what;
    std::vector<double> times;
    std::vector<int> places;
  };
  // The result is indexed by racer, not by place: times 2, 1, 2 give places 2, 1, 3, so racer 1
  // won. Racers without a time carry kNoFinalTime plus their slot, which sorts them behind real
  // times and keeps them in slot order.
  const Row rows[] = {
      {"in order", {1.0, 2.0, 3.0}, {1, 2, 3}},
      {"reversed", {3.0, 2.0, 1.0}, {3, 2, 1}},
      {"a tie keeps racer order", {2.0, 1.0, 2.0}, {2, 1, 3}},
      {"racers without a time come last, in slot order",
       {kNoFinalTime + 0, 5.0, kNoFinalTime + 2, 4.0},
       {3, 2, 4, 1}},
      {"no racers", {}, {}},
  };
  for (const Row& row : rows) EXPECT_EQ(PlacesByTime(row.times), row.places) << row.what;
}

}  // namespace
}  // namespace kvr
