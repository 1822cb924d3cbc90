// Putting the cars of a game mode onto a freshly loaded level: the attract race of the intro and
// the quick race.
#pragma once

#include <string>
#include <vector>

#include "engine/car_setup.h"

namespace kvr {

class TEngine;

// Game modes, the numbers the mode switch stores.
inline constexpr int kModeIntro = 0;
inline constexpr int kModeMenuScene = 1;
inline constexpr int kModeQuickRace = 2;
inline constexpr int kModeChampionship = 3;
inline constexpr int kModeGhostRace = 5;
inline constexpr int kModeReplay = 6;
inline constexpr int kModeCredits = 7;

// Who can be an opponent: driver names (data/names.txt) and flag pictures (flags/).
struct TOpponentPool {
  std::vector<std::string> DriverNames;
  std::vector<std::string> FlagNames;
};

// Reads data/names.txt (nothing when missing) and lists flags/.
TOpponentPool LoadOpponentPool(const TEngine& engine);

// The configured TestTrack names a track of the tracks folder: throws LoadError at its line of
// the configuration when the name leads outside.
void CheckTestTrack(const TEngine& engine);

// Intro: six computer cars derived from base on start points 0 .. 5, no player car.
void PlaceIntroRacers(TEngine& engine, const TCarSetup& base, const TOpponentPool& pool);

// Quick race: the player's car on a random start point, five computer opponents on random
// points, each driving a random car whose index is not above the player's (playerCarIndex).
void PlaceQuickRaceRacers(TEngine& engine, const std::vector<TCarSetup>& cars, int playerCarIndex,
                          const TOpponentPool& pool);

}  // namespace kvr
