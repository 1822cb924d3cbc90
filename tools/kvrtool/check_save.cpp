// kvrtool check-save: reads a career save as the game loads it (with the car list and the cheat
// settings of its game folder) and reports the career, or the first error with its file and line.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "checked_files.h"
#include "command_line.h"
#include "commands.h"
#include "engine/config.h"
#include "gameflow/save_file.h"
#include "json_writer.h"
#include "platform/file_system.h"
#include "platform/game_folders.h"
#include "platform/list_file.h"
#include "platform/numbers.h"
#include "platform/text_file.h"

namespace kvrtool {
namespace {

using namespace kvr;

// Whether the car is owned is not part of its setup, so the caller passes it in. The hood array is
// in the order red, green, blue.
void WriteCar(const TCarSetup& car, bool owned, JsonWriter& j) {
  j.BeginObject().Field("name", car.CarName).Field("available", owned);
  j.Key("hood").BeginArray();
  for (float c : {car.HoodRed, car.HoodGreen, car.HoodBlue}) j.Number(ShortestFloat(c));
  j.EndArray();
  j.Key("upgrades").BeginObject();
  j.Field("acceleration", ShortestFloat(car.UpgradeAcceleration));
  j.Field("top_speed", ShortestFloat(car.UpgradeTopSpeed));
  j.Field("brakes", ShortestFloat(car.UpgradeBrakes));
  j.Field("tyres", ShortestFloat(car.UpgradeTyres));
  j.Field("steering", ShortestFloat(car.UpgradeSteering));
  j.Field("nitro", ShortestFloat(car.UpgradeNitro));
  j.EndObject();
  j.Field("nitro_bottles", static_cast<int>(car.NitroBottles));
  j.Field("max_nitro_bottles", static_cast<int>(car.MaxNitroBottles));
  j.Field("flag", car.Flag).EndObject();
}

// TimeToBeat is a fraction of a day and is written in seconds. A stored 0.0010416667 times the
// 86,400,000 milliseconds of a day gives 90000.00288, which rounds to 90000 and is written as 90.
void WriteRace(const TRaceConditions& race, JsonWriter& j) {
  j.BeginObject().Field("open", race.Open).Field("track", race.Track).Field("track_cz", race.TrackCz);
  j.Field("track_menu", race.TrackMenu).Field("opponents", static_cast<int>(race.Opponents));
  j.Field("place_to_win", static_cast<int>(race.PlaceToWin));
  j.Field("nitros_to_collect", static_cast<int>(race.NitrosToCollect));
  // Whole milliseconds: the day fraction of 0:01:30 is not exactly 90 seconds' worth.
  j.Field("time_to_beat_s", std::round(race.TimeToBeat * kMillisecondsPerDay) / 1000.0);
  j.Field("laps", race.NumberOfLaps).Field("description", race.Description);
  j.Field("description_cz", race.DescriptionCz);
  j.Field("difficulty_factor", ShortestFloat(race.DifficultyFactor)).EndObject();
}

void WriteReport(const TCareerRecord& record, JsonWriter& j) {
  const TGameInfo& c = record.Career;
  j.BeginObject();
  j.Field("current_car", c.CurrentCar).Field("credits", c.Credits).Field("player_name", c.PlayerName);
  j.Field("last_champ", c.LastChamp).Field("last_track", c.LastTrack);
  j.Key("cars").BeginArray();
  // Cars and CarAvailable run in parallel: entry i of both is the same car, so CarAvailable must
  // be at least as long as Cars.
  for (size_t i = 0; i < c.Cars.size(); ++i) WriteCar(c.Cars[i], c.CarAvailable[i] != 0, j);
  j.EndArray();
  j.Key("championships").BeginArray();
  // The races sit in the career but the championship names sit beside it in the record, one list
  // for each language. All three share the index ch, so both name lists must reach the length of
  // Championships.
  for (size_t ch = 0; ch < c.Championships.size(); ++ch) {
    j.BeginObject().Field("name", record.ChampionshipNamesEng[ch]).Field("name_cze", record.ChampionshipNamesCze[ch]);
    j.Key("races").BeginArray();
    for (const TRaceConditions& race : c.Championships[ch]) WriteRace(race, j);
    j.EndArray().EndObject();
  }
  j.EndArray().EndObject();
}

}  // namespace

int CheckSave(const std::vector<std::string>& args) {
  const CommandLine cl(args, {"game-folder"});
  if (cl.Positional().size() != 1) throw UsageError("give exactly one save file");
  const std::string file = cl.Positional()[0];
  RequireFile(file, "save");
  // The folder comes first because the car list and the settings that fill the rules are both read
  // from it.
  const GameFolders folders = FoldersOfGame(GameFolderOf(file, cl.Value("game-folder"), "save", "save"));
  TSaveReadRules rules;
  rules.CarNames = ListNames(ReadListFile(folders.FixedFile("data/CarList.txt"), BlankLines::Refused));
  const TConfig config = ReadConfig(folders.FixedFile(kConfigFile));
  rules.CheatMoney = config.CHEAT_Money;
  rules.CheatAllGo = config.CHEAT_AllGo;
  // The cheat money is a new career's: it applies to the save the game starts careers from.
  rules.IsStartSave = std::filesystem::path(file).filename() == std::string(kStartSaveName) + kSaveExtension;
  // The record starts as a new career built from the car list, with both championship name lists
  // empty, and the reader fills it in place. The rules must be complete by now, as the names are
  // used here and all of them go into the read.
  TCareerRecord record{NewCareer(rules.CarNames), {}, {}};
  ReadCareerSave(TextFile::ReadLines(file, TextEncoding::Windows1250, FileKind::Settings), file,
                 rules, record);
  // The report is built in memory and printed in one go after the read, so an exception on the way
  // leaves stdout empty instead of holding half a JSON object.
  JsonWriter j;
  WriteReport(record, j);
  std::printf("%s\n", j.Text().c_str());
  return kExitOk;
}

}  // namespace kvrtool
