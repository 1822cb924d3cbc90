// The verdict and prize of a finished race, worked by hand: the place, finish, bottle and time
// terms, the limit of 1000, and no prize when a condition fails.
#include "gameflow/prize_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvr {
namespace {

// Both the limit and the driven time are multiplied by this same constant, so "just the time to
// beat" compares two identical doubles and cannot fail through rounding.
constexpr double kSecond = 1.0 / 86400;  // a second as a day fraction

// The cases fit four terms: 50 for each place better than the one to reach, 100 for each racer
// from the player's place to the last, 30 for each bottle and 10 for each whole second under the
// time. Place 0 follows the same sums: 2 x 50 + 4 x 100 = 500.
TEST(PrizeRules, EachMetConditionAddsItsTermAndAFailedOnePaysNothing) {
  // A condition of 0 asks for nothing: it can neither fail nor add its term.
  struct Case {
    const char* what;
    int placeToWin, bottlesToCollect;
    double secondsToBeat;
    int place, racers, pickups;
    double seconds;
    int prize;
    // The flags are independent of each other, so one race can fail on several counts, as "place
    // and bottles both failed" does.
    bool failedPlace, failedBottles, failedTime;
  };
  const std::vector<Case> cases = {
      {"second of six, third to reach: 1 x 50 + 5 x 100", 3, 0, 0, 2, 6, 0, 0, 550, false, false, false},
      {"won with 12 of 10 bottles: 100 + 600 + 360 = 1060, paid as 1000", 3, 10, 0, 1, 6, 12, 0, 1000, false,
       false, false},
      {"last of six without conditions: the finish term alone", 0, 0, 0, 6, 6, 0, 0, 100, false, false, false},
      {"no place to reach: no place term", 0, 0, 0, 2, 4, 0, 0, 300, false, false, false},
      {"just the place to reach: no place term", 3, 0, 0, 3, 6, 0, 0, 400, false, false, false},
      {"one place behind the place to reach", 3, 0, 0, 4, 6, 0, 0, 0, true, false, false},
      {"just the bottles asked for: 200 + 10 x 30", 0, 10, 0, 1, 2, 10, 0, 500, false, false, false},
      {"one bottle short", 0, 10, 0, 1, 2, 9, 0, 0, false, true, false},
      {"bottles on a race that asks none pay nothing", 0, 0, 0, 1, 2, 12, 0, 200, false, false, false},
      {"15 seconds under the time: 100 + 150", 0, 0, 60, 1, 1, 0, 45, 250, false, false, false},
      {"half a second under: no whole second", 0, 0, 60, 1, 1, 0, 59.5, 100, false, false, false},
      {"just the time to beat", 0, 0, 60, 1, 1, 0, 60, 100, false, false, false},
      {"half a second over", 0, 0, 60, 1, 1, 0, 60.5, 0, false, false, true},
      {"place and bottles both failed", 1, 5, 0, 2, 3, 4, 0, 0, true, true, false},
      {"a player not in the ranking counts as place 0", 2, 0, 0, 0, 3, 0, 0, 500, false, false, false},
  };
  for (const Case& c : cases) {
    TRaceConditions race;
    // The casts narrow the table's ints to bytes, so a case must keep these two values from 0 to
    // 255.
    race.PlaceToWin = static_cast<uint8_t>(c.placeToWin);
    race.NitrosToCollect = static_cast<uint8_t>(c.bottlesToCollect);
    race.TimeToBeat = c.secondsToBeat * kSecond;
    // The braces fill the result by position: place, racers, pickups and time, the last as a day
    // fraction.
    const TRaceVerdict verdict = JudgeRace(race, {c.place, c.racers, c.pickups, c.seconds * kSecond});
    EXPECT_EQ(verdict.Prize, c.prize) << c.what;
    EXPECT_EQ(verdict.FailedPlace, c.failedPlace) << c.what;
    EXPECT_EQ(verdict.FailedBottles, c.failedBottles) << c.what;
    EXPECT_EQ(verdict.FailedTime, c.failedTime) << c.what;
  }
}

}  // namespace
}  // namespace kvr
