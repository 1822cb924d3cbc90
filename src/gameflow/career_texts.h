// The texts the career pages write, in English and in Czech: the location list, the location
// page, the track page and the save and load pages.
#pragma once

#include <string>

#include "engine/config.h"

namespace kvr {

struct TCareerTexts {
  // The location list when every race of the game is won.
  const char* GameWonTitle;
  const char* GameWon;
  const char* ThankYou;
  const char* Signature;
  // The location page.
  const char* Player;
  const char* Credits;
  const char* SelectedCar;
  const char* Location;
  const char* NextRace;
  const char* PositionPrefix;
  const char* PositionNoLimit;
  const char* TimePrefix;
  const char* TimeNoLimit;
  const char* TarvinaPrefix;
  const char* TarvinaNoLimit;
  const char* Laps;
  const char* Start;
  const char* Completed;
  const char* CompletedDescription;
  const char* Sorry;
  const char* FinalLocked;
  // The track page.
  const char* Last;
  const char* Next;
  const char* Select;
  const char* TrackLocked;
  // The page of the player's own tracks: the note under a track's name (before its description's
  // file name), and the page without any.
  const char* PlayerTrackNote;
  const char* NoPlayerTracks;
  const char* HowToMakeATrack;
  // A quick race's players, and the second player's car with its steps.
  const char* Players;
  const char* SecondPlayerCar;
  const char* CarLast;
  const char* CarNext;
  // The save and load pages.
  const char* LoadReplay;
  const char* GameLoaded;
  const char* GameNotLoaded;
};

extern const TCareerTexts kEnglishCareerTexts;
extern const TCareerTexts kCzechCareerTexts;

// The texts of a language.
const TCareerTexts& CareerTextsFor(TLanguage language);

}  // namespace kvr
