// The starting career the game ships, save/start.kvr: it reads through the game's own reader with
// the shipped car list, is written exactly as the game writes saves, and makes a championship
// worth playing: enough locations and races, conditions that vary, opponents and difficulty that
// rise, every race on a track and a menu set the game folder has, described as its own circuit.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gameflow/save_file.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

const std::string kGame = KVR_GAME_DIR;
// Built from kGame during static initialisation, which runs in definition order within a file, so
// it has to stay below kGame.
const std::string kStart = kGame + "/save/start.kvr";

// The car list travels with the record because reading and writing a save both need it:
// ReadShipped puts it in the read rules, and the round-trip test hands the same list to
// CareerSaveLines.
struct ShippedCareer {
  std::vector<std::string> carNames;
  TCareerRecord record;
};

ShippedCareer ReadShipped() {
  ShippedCareer shipped;
  shipped.carNames = TextFile::ReadLines(kGame + "/data/CarList.txt", TextEncoding::Windows1250);
  TSaveReadRules rules;
  rules.CarNames = shipped.carNames;
  rules.IsStartSave = true;
  // The record starts as a new career for the same cars, with both lists of championship names
  // empty, before the reader is given it to fill.
  shipped.record = {NewCareer(shipped.carNames), {}, {}};
  ReadCareerSave(TextFile::ReadLines(kStart, TextEncoding::Windows1250), kStart, rules, shipped.record);
  return shipped;
}

TEST(StartingCareerContent, ReadsAndIsWrittenAsTheGameWritesSaves) {
  ShippedCareer shipped;
  // The variable is declared outside the macro so that it outlives the assignment, and an
  // exception from the reader ends the test here instead of comparing a half-made record.
  ASSERT_NO_THROW(shipped = ReadShipped());
  test::TempDir dir;
  TextFile::WriteLines(dir.File("again.kvr"), CareerSaveLines(shipped.record, shipped.carNames),
                       TextEncoding::Windows1250);
  // Compares file contents, not parsed values, so a difference in number format, line order or
  // encoding fails even when both files would read as the same career.
  EXPECT_EQ(test::TempDir::Read(dir.File("again.kvr")), test::TempDir::Read(kStart));
}

TEST(StartingCareerContent, PassesCheckSave) {
  // The path is quoted so that a game folder with spaces in its name still reaches the tool as one
  // argument.
  const test::ProgramRun run = test::RunProgram(KVRTOOL_PATH, "check-save \"" + kStart + "\"");
  EXPECT_EQ(run.exitCode, 0) << run.err.substr(0, 400);
  EXPECT_NE(run.out.find("\"championships\":["), std::string::npos) << run.out.substr(0, 400);
  EXPECT_EQ(run.err, "");
}

TEST(StartingCareerContent, ANewPlayerOwnsTheFirstCarHasMoneyAndHasWonNothing) {
  const TGameInfo career = ReadShipped().record.Career;
  EXPECT_EQ(career.CurrentCar, 0);
  EXPECT_EQ(career.CarAvailable[0], 1);
  EXPECT_GT(career.Credits, 0);
  EXPECT_EQ(career.LastChamp, 0);
  EXPECT_EQ(career.LastTrack, 0);
  for (size_t i = 0; i < career.Cars.size(); ++i) EXPECT_FALSE(career.Cars[i].CarName.empty()) << i;
  for (const auto& races : career.Championships) {
    for (const TRaceConditions& race : races) EXPECT_FALSE(race.Open) << race.Description;
  }
}

TEST(StartingCareerContent, LocationsOfVariedRacesOnTracksAndMenusTheGameHas) {
  const ShippedCareer shipped = ReadShipped();
  const TGameInfo& career = shipped.record.Career;
  // Fatal, unlike most checks here, because the last line of the test indexes the first
  // championship.
  ASSERT_GE(career.Championships.size(), 4u);
  std::set<int> laps, opponents;
  std::set<std::string> tracks;
  int placeRaces = 0, bottleRaces = 0, timeRaces = 0;
  // Kept outside the championship loop, so difficulty may not drop between championships either:
  // factors 0.8, 0.9, 0.9 pass, while 0.9 followed by 0.8 fails.
  float lastFactor = 0;
  for (size_t c = 0; c < career.Championships.size(); ++c) {
    EXPECT_FALSE(shipped.record.ChampionshipNamesEng[c].empty());
    EXPECT_FALSE(shipped.record.ChampionshipNamesCze[c].empty());
    EXPECT_GE(career.Championships[c].size(), 3u) << shipped.record.ChampionshipNamesEng[c];
    for (const TRaceConditions& race : career.Championships[c]) {
      const std::string where = shipped.record.ChampionshipNamesEng[c] + ": " + race.Description;
      EXPECT_TRUE(FileSystem::IsFile(kGame + "/tracks/" + race.Track + ".trk")) << where;
      EXPECT_TRUE(FileSystem::IsFile(kGame + "/tracks/" + race.TrackMenu + ".xml")) << where;
      // insert reports false for a name already in the set, and the set spans all championships,
      // so a track reused in a later one fails too.
      EXPECT_TRUE(tracks.insert(race.Track).second) << where << ": every race has a circuit of its own";
      EXPECT_FALSE(race.TrackCz.empty() || race.Description.empty() || race.DescriptionCz.empty()) << where;
      EXPECT_GE(race.Opponents, 1) << where;
      EXPECT_LE(race.Opponents, 5) << where;
      EXPECT_GE(race.NumberOfLaps, 1) << where;
      // Some condition to meet, and opponents' cars that only get better along the championship.
      EXPECT_TRUE(race.PlaceToWin != 0 || race.NitrosToCollect != 0 || race.TimeToBeat != 0) << where;
      EXPECT_GE(race.DifficultyFactor, lastFactor) << where;
      lastFactor = race.DifficultyFactor;
      laps.insert(race.NumberOfLaps);
      opponents.insert(race.Opponents);
      // Each comparison adds 0 or 1, and a race that sets two conditions counts towards both
      // totals.
      placeRaces += race.PlaceToWin != 0;
      bottleRaces += race.NitrosToCollect != 0;
      timeRaces += race.TimeToBeat != 0;
    }
  }
  EXPECT_GE(laps.size(), 3u);
  EXPECT_TRUE(opponents.count(1) && opponents.count(5));
  EXPECT_GT(placeRaces, 0);
  EXPECT_GT(bottleRaces, 0);
  EXPECT_GT(timeRaces, 0);
  // The loop accepts equal factors, so a flat career would pass it; this strict comparison of the
  // last race with the first demands a real rise.
  EXPECT_GT(lastFactor, career.Championships[0][0].DifficultyFactor);
}

// The shipped race circuits by their English and Czech names, as the career's races name them.
struct CircuitName {
  const char* english;
  const char* czech;
};
constexpr CircuitName kCircuits[] = {
    {"Green Valley", "Zelené údolí"},
    {"Coastal", "Pobřežní okruh"},
    {"Harbour Sprint", "Přístavní sprint"},
    {"Lighthouse Loop", "Okruh u majáku"},
    {"Pine Forest", "Borový les"},
    {"Tarvina hunt", "Hon na Tarvinu"},
    {"Highland Ring", "Horský okruh"},
    {"Desert crossing", "Přejezd pouště"},
    {"Sunset Lake", "Jezero při západu slunce"},
    {"Serpentine", "Serpentiny"},
    {"Red Canyon", "Rudý kaňon"},
    {"Maze", "Bludiště"},
    {"Grand finale", "Velké finále"},
};

// A description read on the track page tells of its own circuit: it names no other one in either
// language, and one that opens with a circuit's name ("Maze: many turns ...") opens with its own.
TEST(StartingCareerContent, EveryRaceIsDescribedAsItsOwnCircuit) {
  const TGameInfo career = ReadShipped().record.Career;
  for (const auto& races : career.Championships) {
    for (const TRaceConditions& race : races) {
      const CircuitName* own = nullptr;
      for (const CircuitName& circuit : kCircuits) {
        if (race.Track == circuit.english) own = &circuit;
      }
      ASSERT_NE(own, nullptr) << race.Track << " is not a shipped circuit";
      EXPECT_EQ(race.TrackCz, own->czech) << race.Track;
      const std::pair<std::string, const char*> descriptions[] = {{race.Description, own->english},
                                                                  {race.DescriptionCz, own->czech}};
      for (const auto& [description, ownName] : descriptions) {
        for (const CircuitName& other : kCircuits) {
          if (&other == own) continue;
          for (const char* name : {other.english, other.czech}) {
            EXPECT_EQ(description.find(name), std::string::npos) << race.Track << ": " << description;
          }
        }
        const size_t lead = description.find(": ");
        if (lead != std::string::npos) {
          EXPECT_EQ(description.substr(0, lead), ownName) << race.Track;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kvr
