// The player's career: money, name, owned cars with their colours and upgrades, and the
// championships with their races and conditions. One record held by the main form for the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/car_setup.h"

namespace kvr {

// One race of a championship.
struct TRaceConditions {
  bool Open = false;          // won in the championship: offered for quick and ghost races
  std::string Track;          // tracks/<Track>.trk; also the race's English title
  std::string TrackCz;        // Czech title
  std::string TrackMenu;      // menu set of the race in the championship
  uint8_t Opponents = 0;      // computer cars
  uint8_t PlaceToWin = 0;     // worst place that still qualifies; 0: no place condition
  uint8_t NitrosToCollect = 0;  // bottles to pick up; 0: no condition
  double TimeToBeat = 0;      // day fraction; 0: no limit
  int32_t NumberOfLaps = 1;
  std::string Description;
  std::string DescriptionCz;
  float DifficultyFactor = 1;  // multiplies the opponents' car factors
};

struct TGameInfo {
  int32_t CurrentCar = 0;  // index into the car list
  int32_t Credits = 0;
  std::string PlayerName;
  int32_t LastTrack = 0;   // the selected race within the selected championship
  int32_t LastChamp = 0;   // the selected championship (location)
  std::vector<TCarSetup> Cars;         // one per line of data/CarList.txt
  std::vector<uint8_t> CarAvailable;   // 1: the player owns car i
  std::vector<std::vector<TRaceConditions>> Championships;
};

// The selected race (LastChamp, LastTrack), or null when the career has no such race.
const TRaceConditions* CurrentRace(const TGameInfo& career);
// The player's current car, or null when CurrentCar is outside the car list.
const TCarSetup* CurrentCarSetup(const TGameInfo& career);

}  // namespace kvr
