/*
 * Turns the career's stored selection numbers into pointers to the selected race and car; null
 * stands for a number outside its list.
 */
#include "gameflow/career.h"

namespace kvr {

const TRaceConditions* CurrentRace(const TGameInfo& career) {
  if (career.LastChamp < 0 || career.LastChamp >= static_cast<int>(career.Championships.size())) {
    return nullptr;
  }
  const auto& races = career.Championships[static_cast<size_t>(career.LastChamp)];
  // LastTrack equal to the race count is a normal state: MoveToRaceToPlay leaves it so once the
  // location's races are all won.
  if (career.LastTrack < 0 || career.LastTrack >= static_cast<int>(races.size())) return nullptr;
  return &races[static_cast<size_t>(career.LastTrack)];
}

const TCarSetup* CurrentCarSetup(const TGameInfo& career) {
  if (career.CurrentCar < 0 || career.CurrentCar >= static_cast<int>(career.Cars.size())) return nullptr;
  return &career.Cars[static_cast<size_t>(career.CurrentCar)];
}

}  // namespace kvr
