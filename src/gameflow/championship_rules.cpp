/*
 * Judges progress from the races' Open flags and moves LastTrack to a race that suits the page
 * about to be shown. LastChamp must be chosen first, as the moves work within that championship.
 */
#include "gameflow/championship_rules.h"

#include <algorithm>

namespace kvr {

// One unwon race is enough for false; a career without races counts as won.
bool AllRacesWon(const TGameInfo& career) {
  for (const auto& races : career.Championships) {
    for (const TRaceConditions& race : races) {
      if (!race.Open) return false;
    }
  }
  return true;
}

bool LocationAllowed(const TGameInfo& career) {
  const int champs = static_cast<int>(career.Championships.size());
  // Only the final can be refused: with 7 championships, the last of 4 races, that is LastChamp 6
  // and LastTrack 3.
  if (career.LastChamp != champs - 1 || career.LastTrack != RaceCount(career) - 1) return true;
  for (int c = 0; c < champs; ++c) {
    const auto& races = career.Championships[static_cast<size_t>(c)];
    // The final itself is the one race that may still be open to win.
    const size_t upTo = c == champs - 1 && !races.empty() ? races.size() - 1 : races.size();
    for (size_t r = 0; r < upTo; ++r) {
      if (!races[r].Open) return false;
    }
  }
  return true;
}

int RaceCount(const TGameInfo& career) {
  if (career.LastChamp < 0 || career.LastChamp >= static_cast<int>(career.Championships.size())) return 0;
  return static_cast<int>(career.Championships[static_cast<size_t>(career.LastChamp)].size());
}

void MoveToRaceToPlay(TGameInfo& career) {
  const int n = RaceCount(career);
  if (n == 0) return;
  const auto& races = career.Championships[static_cast<size_t>(career.LastChamp)];
  const auto notWon = std::find_if(races.begin(), races.end(), [](const TRaceConditions& r) { return !r.Open; });
  // Won, won, not won gives 2; three won races give 3, one past the end, which CurrentRace turns
  // into null.
  career.LastTrack = static_cast<int32_t>(notWon - races.begin());
}

void MoveToSelectableRace(TGameInfo& career) {
  const int n = RaceCount(career);
  if (n == 0) return;
  const auto& races = career.Championships[static_cast<size_t>(career.LastChamp)];
  // Clamping needs n of at least 1, and brings back the one-past-the-end value before it is used
  // as an index. The walk back stops at race 0, won or not.
  career.LastTrack = std::clamp(career.LastTrack, 0, n - 1);
  while (career.LastTrack > 0 && !races[static_cast<size_t>(career.LastTrack)].Open) --career.LastTrack;
}

}  // namespace kvr
