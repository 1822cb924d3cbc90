// The verdict on a finished race and its prize: whether the player met the race's conditions
// (place, bottles, time) and what the results page shows and the acceptance pays.
#pragma once

#include <cstdint>

#include "gameflow/career.h"

namespace kvr {

// How the player's race went.
struct TRaceOutcome {
  int Place = 0;          // 1 = first; 0 when the player is not in the ranking
  int RacerCount = 0;     // cars in the race, the player's included
  int NitroPickups = 0;   // bottles picked up in this race
  double FinishTime = 0;  // the player's final time, day fraction
};

struct TRaceVerdict {
  // Each failed condition, in the order the page gives its reason.
  bool FailedPlace = false, FailedBottles = false, FailedTime = false;
  int32_t Prize = 0;  // 0 when not qualified; at most kMostPrize
  bool Qualified() const { return !FailedPlace && !FailedBottles && !FailedTime; }
};

inline constexpr int32_t kMostPrize = 1000;

// The prize adds, for a met condition only: 50 for each place better than the place to reach,
// 100 for each car from the player's place to the last (the finish), 30 for each bottle picked up
// on a race that asks for bottles, 10 for each whole second under the time to beat; then at most
// 1000. A condition of 0 is no condition.
TRaceVerdict JudgeRace(const TRaceConditions& race, const TRaceOutcome& outcome);

}  // namespace kvr
