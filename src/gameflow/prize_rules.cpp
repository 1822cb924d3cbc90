/*
 * Judges a finished race against its conditions and works out the prize in a single pass. Each
 * condition sets its own failure flag or adds its bonus, and the sum counts only if no flag was
 * set.
 */
#include "gameflow/prize_rules.h"

#include <algorithm>

#include "platform/numbers.h"

namespace kvr {
namespace {

constexpr int32_t kPrizePerPlaceToSpare = 50;
constexpr int32_t kPrizePerCarBeaten = 100;
constexpr int32_t kPrizePerBottle = 30;
constexpr int32_t kPrizePerSecondToSpare = 10;

}  // namespace

TRaceVerdict JudgeRace(const TRaceConditions& race, const TRaceOutcome& outcome) {
  TRaceVerdict verdict;
  int32_t prize = 0;
  if (race.PlaceToWin != 0) {
    verdict.FailedPlace = outcome.Place > race.PlaceToWin;
    if (!verdict.FailedPlace) prize = (race.PlaceToWin - outcome.Place) * kPrizePerPlaceToSpare;
  }
  // Added before the verdict is known; a failed race loses it below. Second of six with place 3 to
  // reach: 50 + 5 * 100 = 550.
  prize += (outcome.RacerCount - outcome.Place + 1) * kPrizePerCarBeaten;
  if (race.NitrosToCollect != 0) {
    verdict.FailedBottles = outcome.NitroPickups < race.NitrosToCollect;
    if (!verdict.FailedBottles) prize += outcome.NitroPickups * kPrizePerBottle;
  }
  if (race.TimeToBeat != 0) {
    verdict.FailedTime = outcome.FinishTime > race.TimeToBeat;
    if (!verdict.FailedTime) {
      // A millisecond of slack keeps a whole second that the day fraction cannot hold exactly.
      const double spare = (race.TimeToBeat - outcome.FinishTime) * kSecondsPerDay + 1e-3;
      // The cast drops the fraction: 12.7 seconds to spare pay 120.
      prize += static_cast<int32_t>(spare) * kPrizePerSecondToSpare;
    }
  }
  verdict.Prize = verdict.Qualified() ? std::min(prize, kMostPrize) : 0;
  return verdict;
}

}  // namespace kvr
