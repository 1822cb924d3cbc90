// The career's save file: the lines the game writes, and the walk that reads them back. Text in,
// text out: the caller reads and writes the file (Windows-1250, CR LF lines).
//
// One value per line, each key on a line of its own with its value(s) on the next line(s):
//   header, CURRENT_CAR n, CREDITS n, PLAYER_NAME s, LAST_CHAMP n, LAST_TRACK n,
//   per car of the car list a block of 27 lines starting "CAR",
//   per championship "CHAMPIONATE", English name, Czech name, then per race a block of 23 lines
//   starting "RACE".
// Inside a block the values are taken by their position, not by the key lines between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gameflow/career.h"

namespace kvr {

inline constexpr const char* kSaveHeader = "KVR game save file format by Vorkanest, 2006";
// The shipped starting career; never listed among the player's saves.
inline constexpr const char* kStartSaveName = "start";
// The save made when the player quits, buys a car or accepts a loaded game.
inline constexpr const char* kAutoSaveName = "AutoSave";
inline constexpr const char* kSaveExtension = ".kvr";

// The career with the championship names that run in step with its championships.
struct TCareerRecord {
  TGameInfo Career;
  std::vector<std::string> ChampionshipNamesEng;
  std::vector<std::string> ChampionshipNamesCze;
};

// The career before any save is read: car i named as in the car list, with no upgrades (factors
// 1) and not owned; no championships. A car that a loaded save does not describe keeps this.
TGameInfo NewCareer(const std::vector<std::string>& carNames);

// What the reader needs beyond the lines.
struct TSaveReadRules {
  std::vector<std::string> CarNames;  // data/CarList.txt: line i names car i
  bool IsStartSave = false;   // the save being read is "start"
  int32_t CheatMoney = 0;     // above 0: the credits of a career read from "start"
  bool CheatAllGo = false;    // every race reads as open (won)
};

// Reads the save's lines over record: the championships and their names are replaced, the cars
// the file names are overwritten, every other field changes only where the file has its key. The
// last line is never taken as a key. Fractional values that do not read take their defaults
// (colours 0, factors 1); a malformed whole number, time or yes/no value, a byte outside 0..255,
// a car the car list does not hold, a current car outside the list, a name that would leave its
// folder, a RACE before any CHAMPIONATE, a block cut short by the end of the file, or a file where
// no line before the last is one of the keys ("not a career save", line 0) throws
// LoadError(source, line, reason) and leaves record partly read: callers read into a copy.
void ReadCareerSave(const std::vector<std::string>& lines, const std::string& source,
                    const TSaveReadRules& rules, TCareerRecord& record);

// The save's lines for the career: a car block per name of carNames (entry i of the career's
// cars), a championship block per championship. Fractions are written with up to 15 significant
// digits and "." (a float factor 1.033 as 1.03299999237061), the time to beat as H:MM:SS, yes/no
// as "-1"/"0". Whatever ReadCareerSave reads back writes the same lines again.
std::vector<std::string> CareerSaveLines(const TCareerRecord& record, const std::vector<std::string>& carNames);

// True when text spells one of the save file's keys. The reader takes every line as a possible
// key, so a player name such as "RACE" would be written fine and misread on the next load.
bool IsSaveFileKey(const std::string& text);

}  // namespace kvr
