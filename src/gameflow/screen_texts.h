// The texts the game flow writes on the screens, in English and in Czech, and the race clock's
// format.
#pragma once

#include <string>

#include "engine/config.h"

namespace kvr {

struct TScreenTexts {
  // In a race.
  const char* Time;
  const char* Position;
  const char* Lap;
  const char* Tarvina;
  const char* TarvinaFull;
  const char* BestLap;
  const char* NewLapRecord;
  const char* TooSlow;
  const char* Fps;
  // The results page.
  const char* ResultTime;
  const char* Bottles;
  const char* YouPlaced;
  const char* PlaceEnd;
  const char* FailedPlace;
  const char* FailedPlaceEnd;
  const char* FailedBottles;
  const char* FailedBottlesEnd;
  const char* FailedTime;
  const char* FailedTimeEnd;
  const char* Qualified;
  const char* Accept;
  const char* PrizeMoney;
  const char* NotQualified;
  const char* DidNotFinish;
  // A two-player race's results: each player's name is marked, and both places are told.
  const char* FirstPlayer;
  const char* SecondPlayer;
  // The language page.
  const char* SelectLanguage;
};

extern const TScreenTexts kEnglishTexts;
extern const TScreenTexts kCzechTexts;

// The texts of a language.
const TScreenTexts& TextsFor(TLanguage language);

// A race time (a day fraction) as "H:MM:SS"; a negative one, a time to beat already exceeded, as
// "-H:MM:SS".
std::string FormatRaceTime(double dayFraction);

}  // namespace kvr
