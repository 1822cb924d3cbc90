// The order of the championship: within a location the races are played in order, and the last
// race of the last location (the final) opens only when every other race of the game is won. A
// race is won when its Open flag is set. These rules read and move Career.LastChamp and LastTrack.
#pragma once

#include "gameflow/career.h"

namespace kvr {

// Every race of every championship is won (also when there are none).
bool AllRacesWon(const TGameInfo& career);

// False only when the selected race is the final and some other race of the game is not won.
bool LocationAllowed(const TGameInfo& career);

// The races of the selected championship; 0 when LastChamp names none.
int RaceCount(const TGameInfo& career);

// The location page's choice: LastTrack to the first race of the selected championship that is
// not won, or to the race count when all are (LastTrack above the last race is first brought back
// to it).
void MoveToRaceToPlay(TGameInfo& career);

// The track page's choice: LastTrack (brought into the races) steps back to the nearest won race;
// the first race is taken as it is.
void MoveToSelectableRace(TGameInfo& career);

}  // namespace kvr
