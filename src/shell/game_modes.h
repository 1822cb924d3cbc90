// The game modes the mode switch stores, and the check of the configured test track.
#pragma once

#include <string>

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

// The configured TestTrack names a track of the tracks folder: throws LoadError at its line of
// the configuration when the name leads outside.
void CheckTestTrack(const TEngine& engine);

}  // namespace kvr
