// The career's save file: a hand-written save read and written back byte for byte, the walk's
// rules (a key on the last line, LAST_CHAMP before the championships, values by position, lenient
// fractions, the cheats) and the exact errors of a malformed save.
#include "gameflow/save_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/load_error.h"
#include "platform/numbers.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

using Lines = std::vector<std::string>;

// The position in this list is the car's number: CURRENT_CAR 1 means Beta, and 2 is already
// refused. The same list gives the new career its cars and is passed to the writer.
const Lines kCars = {"Alpha", "Beta"};

// A save as the game writes it, in Windows-1250: "\xE9" is é, "\xFA" ú, "\xED" í, "\xDA" Ú,
// "\xF8" ř. Fractions are floats written with 15 significant digits.
const Lines kHandWritten = {
    "KVR game save file format by Vorkanest, 2006",
    "CURRENT_CAR", "1",
    "CREDITS", "1060",
    "PLAYER_NAME", "JAN",
    "LAST_CHAMP", "0",
    "LAST_TRACK", "1",
    "CAR", "Alpha", "AVAILABLE",
    "HOOD_COLOR_RED", "0.899999976158142",
    "HOOD_COLOR_GREEN", "0.100000001490116",
    "HOOD_COLOR_BLUE", "0",
    "UPGRADE_ACCELERATION", "1.03299999237061",
    "UPGRADE_TOP_SPEED", "1",
    "UPGRADE_BREAKS", "1.10000002384186",
    "UPGRADE_TYRES", "1",
    "UPGRADE_STEERING", "1",
    "UPGRADE_NITRO", "1.5",
    "NITRO_BOTTLES", "3",
    "UPGRADE_NITRO_BOTTLES", "5",
    "FLAG", "Alvaria.bmp",
    "CAR", "Beta", "NOT_AVAILABLE",
    "HOOD_COLOR_RED", "0",
    "HOOD_COLOR_GREEN", "0",
    "HOOD_COLOR_BLUE", "1",
    "UPGRADE_ACCELERATION", "1",
    "UPGRADE_TOP_SPEED", "1",
    "UPGRADE_BREAKS", "1",
    "UPGRADE_TYRES", "1",
    "UPGRADE_STEERING", "1",
    "UPGRADE_NITRO", "1",
    "NITRO_BOTTLES", "0",
    "UPGRADE_NITRO_BOTTLES", "0",
    "FLAG", "",
    "CHAMPIONATE", "Valley", "\xDA" "dol\xED",
    "RACE",
    "OPEN", "-1",
    "TRACK", "Green Valley", "Zelen\xE9 \xFA" "dol\xED",
    "TRACK_MENU", "Championship",
    "OPPONENTS", "5",
    "PLACE_TO_WIN", "3",
    "NITROS_TO_COLLECT", "0",
    "TIME_TO_BEAT", "0:01:30",
    "NUMBER_OF_LAPS", "3",
    "TRACK_DESCRIPTION", "Three laps.", "T\xF8i kola.",
    "DIFFICULTY_FACTOR", "1.25",
    "RACE",
    "OPEN", "0",
    "TRACK", "Green Valley", "Zelen\xE9 \xFA" "dol\xED",
    "TRACK_MENU", "Championship",
    "OPPONENTS", "1",
    "PLACE_TO_WIN", "0",
    "NITROS_TO_COLLECT", "10",
    "TIME_TO_BEAT", "0:00:00",
    "NUMBER_OF_LAPS", "1",
    "TRACK_DESCRIPTION", "Bottles.", "Lahve.",
    "DIFFICULTY_FACTOR", "0.75",
};

// Every line gets its ending, the last one too. The byte comparison of the written save relies on
// this.
std::string CrLf(const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The defaults describe an ordinary load: not the starting career, no money cheat and races open
// only as the file says.
TSaveReadRules Rules(bool isStart = false, int cheatMoney = 0, bool allGo = false) {
  TSaveReadRules rules;
  rules.CarNames = kCars;
  rules.IsStartSave = isStart;
  rules.CheatMoney = cheatMoney;
  rules.CheatAllGo = allGo;
  return rules;
}

// Each call starts from a new career, so whatever the lines do not set shows its starting value.
// The name s.kvr exists only for the error messages, and a LoadError passes through to the caller.
TCareerRecord Read(const Lines& lines, const TSaveReadRules& rules = Rules()) {
  TCareerRecord record{NewCareer(kCars), {}, {}};
  ReadCareerSave(lines, "s.kvr", rules, record);
  return record;
}

// A car block of the car named, its values all plain; values[k] replaces line k of the block.
Lines CarBlock(const std::string& name, const std::vector<std::pair<size_t, std::string>>& values = {}) {
  // The block has 27 lines: three at the head, eleven pairs of key and value, then the flag's
  // pair. In the pairs a key stands at an odd index and its value at the next even one, so the red
  // value is at 4, the acceleration at 10 and NITRO_BOTTLES at 22.
  Lines block = {"CAR", name, "AVAILABLE"};
  for (const char* key : {"HOOD_COLOR_RED", "HOOD_COLOR_GREEN", "HOOD_COLOR_BLUE", "UPGRADE_ACCELERATION",
                          "UPGRADE_TOP_SPEED", "UPGRADE_BREAKS", "UPGRADE_TYRES", "UPGRADE_STEERING", "UPGRADE_NITRO",
                          "NITRO_BOTTLES", "UPGRADE_NITRO_BOTTLES"}) {
    block.insert(block.end(), {key, "1"});
  }
  block.insert(block.end(), {"FLAG", "Alvaria.bmp"});
  for (const auto& [line, value] : values) block[line] = value;
  return block;
}

// A race block, open or not; values[k] replaces line k of the block.
Lines RaceBlock(bool open, const std::vector<std::pair<size_t, std::string>>& values = {}) {
  // The block has 23 lines, but its values do not alternate evenly with the keys, as TRACK and
  // TRACK_DESCRIPTION each take two. OPEN's value is at 2, the English track name at 4, OPPONENTS
  // at 9, TIME_TO_BEAT at 15 and NUMBER_OF_LAPS at 17.
  Lines block = {"RACE",         "OPEN",         open ? "-1" : "0",
                 "TRACK",        "Green Valley", "Zelene udoli",
                 "TRACK_MENU",   "Championship", "OPPONENTS",
                 "2",            "PLACE_TO_WIN", "1",
                 "NITROS_TO_COLLECT", "0",       "TIME_TO_BEAT",
                 "0:02:00",      "NUMBER_OF_LAPS", "2",
                 "TRACK_DESCRIPTION", "A race.", "Zavod.",
                 "DIFFICULTY_FACTOR", "1"};
  for (const auto& [line, value] : values) block[line] = value;
  return block;
}

// The parts follow each other without separators, so a line's number in the file is its index in
// the part plus the lengths of the parts before it, plus one.
Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The count must not be greater than the number of lines, or the end iterator would lie outside
// the vector.
Lines FirstLines(const Lines& lines, size_t count) { return Lines(lines.begin(), lines.begin() + count); }

// Reading alone could hide an error that writing repeats, and the other way round. So the fields
// are checked against values worked out by hand first, and then the bytes against the original
// text.
TEST(SaveFile, AHandWrittenSaveReadsAndWritesBackByteForByte) {
  test::TempDir dir;
  const std::string path = dir.Write("career.kvr", CrLf(kHandWritten));
  TCareerRecord record{NewCareer(kCars), {}, {}};
  ReadCareerSave(TextFile::ReadLines(path, TextEncoding::Windows1250), path, Rules(), record);

  const TGameInfo& c = record.Career;
  EXPECT_EQ(c.CurrentCar, 1);
  EXPECT_EQ(c.Credits, 1060);
  EXPECT_EQ(c.PlayerName, "JAN");
  EXPECT_EQ(c.LastChamp, 0);
  EXPECT_EQ(c.LastTrack, 1);
  // The size is asserted because the lines below index into the cars; the championships and their
  // races get the same check before they are used.
  ASSERT_EQ(c.Cars.size(), 2u);
  EXPECT_EQ(c.CarAvailable, (std::vector<uint8_t>{1, 0}));
  const TCarSetup& alpha = c.Cars[0];
  // Exact equality is meant here: 0.899999976158142 has to come back as the very float 0.9f, or
  // writing it again would give other digits.
  EXPECT_EQ(alpha.HoodRed, 0.9f);
  EXPECT_EQ(alpha.UpgradeAcceleration, 1.033f);
  EXPECT_EQ(alpha.UpgradeBrakes, 1.1f);
  EXPECT_EQ(alpha.UpgradeNitro, 1.5f);
  EXPECT_EQ(alpha.NitroBottles, 3);
  EXPECT_EQ(alpha.MaxNitroBottles, 5);
  EXPECT_EQ(alpha.Flag, "Alvaria.bmp");
  // The player's cars are driven by the player under the player's name.
  EXPECT_EQ(alpha.DriverName, "JAN");
  EXPECT_EQ(alpha.DriverModel, "bandit");
  EXPECT_EQ(alpha.ControlKind, kControlPlayer);
  EXPECT_EQ(record.ChampionshipNamesEng, Lines{"Valley"});
  EXPECT_EQ(record.ChampionshipNamesCze, Lines{"Údolí"});
  ASSERT_EQ(c.Championships.size(), 1u);
  ASSERT_EQ(c.Championships[0].size(), 2u);
  const TRaceConditions& first = c.Championships[0][0];
  EXPECT_TRUE(first.Open);
  EXPECT_EQ(first.Track, "Green Valley");
  EXPECT_EQ(first.TrackCz, "Zelené údolí");
  EXPECT_EQ(first.TrackMenu, "Championship");
  EXPECT_EQ(first.Opponents, 5);
  EXPECT_EQ(first.PlaceToWin, 3);
  // The time is kept as a fraction of a day, so 0:01:30 is 90 seconds over the seconds of a day.
  EXPECT_EQ(first.TimeToBeat, 90.0 / kSecondsPerDay);
  EXPECT_EQ(first.NumberOfLaps, 3);
  EXPECT_EQ(first.DescriptionCz, "Tři kola.");
  EXPECT_EQ(first.DifficultyFactor, 1.25f);
  const TRaceConditions& second = c.Championships[0][1];
  EXPECT_FALSE(second.Open);
  EXPECT_EQ(second.NitrosToCollect, 10);
  EXPECT_EQ(second.TimeToBeat, 0.0);

  // The second file has its own name, so the comparison cannot pass by reading the first one
  // again.
  TextFile::WriteLines(dir.File("again.kvr"), CareerSaveLines(record, kCars), TextEncoding::Windows1250);
  EXPECT_EQ(test::TempDir::Read(dir.File("again.kvr")), CrLf(kHandWritten));
}

// CREDITS has no line after it that could be its value. The 77 set beforehand shows that the key
// is passed over without an error and without clearing the credits.
TEST(SaveFile, AKeyOnTheLastLineIsNotActedOn) {
  TCareerRecord record{NewCareer(kCars), {}, {}};
  record.Career.Credits = 77;
  ReadCareerSave({"PLAYER_NAME", "ANNA", "CREDITS"}, "s.kvr", Rules(), record);
  EXPECT_EQ(record.Career.PlayerName, "ANNA");
  EXPECT_EQ(record.Career.Credits, 77);
}

TEST(SaveFile, LastChampAndLastTrackWinWhereverTheyStandAndAreZeroWhenAbsent) {
  // The two keys stand ahead of the championships they point into, so reading the blocks
  // afterwards must not overwrite the 1 and the 0. B has index 1 and holds two races, A only one.
  const Lines before = Join({{"LAST_CHAMP", "1", "LAST_TRACK", "0"},
                             {"CHAMPIONATE", "A", "a"}, RaceBlock(true),
                             {"CHAMPIONATE", "B", "b"}, RaceBlock(false), RaceBlock(false)});
  const TCareerRecord read = Read(before);
  EXPECT_EQ(read.Career.LastChamp, 1);
  EXPECT_EQ(read.Career.LastTrack, 0);
  ASSERT_EQ(read.Career.Championships.size(), 2u);
  EXPECT_EQ(read.Career.Championships[1].size(), 2u);

  TCareerRecord record{NewCareer(kCars), {}, {}};
  // The 3s are there to be cleared. Unlike the credits or the player's name, these two do not keep
  // their old values when the file lacks them.
  record.Career.LastChamp = 3;
  record.Career.LastTrack = 3;
  ReadCareerSave(Join({{"CHAMPIONATE", "A", "a"}, RaceBlock(true), RaceBlock(true)}), "s.kvr", Rules(), record);
  EXPECT_EQ(record.Career.LastChamp, 0);
  EXPECT_EQ(record.Career.LastTrack, 0);
}

// The record is filled beforehand with a championship, an owned second car and a player's name, so
// that what a load replaces can be told from what it leaves. The file names only the first car and
// has no PLAYER_NAME.
TEST(SaveFile, ALoadReplacesTheChampionshipsButOnlyTheCarsItNames) {
  TCareerRecord record{NewCareer(kCars), {"Old"}, {"Staré"}};
  record.Career.Championships = {{TRaceConditions{}}};
  record.Career.CarAvailable[1] = 1;
  record.Career.PlayerName = "EVA";
  ReadCareerSave(Join({CarBlock("ALPHA"), {"CHAMPIONATE", "New", "Nové"}, RaceBlock(false)}), "s.kvr", Rules(),
                 record);
  EXPECT_EQ(record.ChampionshipNamesEng, Lines{"New"});
  ASSERT_EQ(record.Career.Championships.size(), 1u);
  // Car names match without regard to case; the file's spelling is kept.
  EXPECT_EQ(record.Career.Cars[0].CarName, "ALPHA");
  // The car block carries no driver, so the name comes from the career's own PlayerName, set
  // before the load.
  EXPECT_EQ(record.Career.Cars[0].DriverName, "EVA") << "keys the file lacks keep their values";
  // The car the file does not name keeps its entry: its car-list name and factors 1 from the start.
  EXPECT_EQ(record.Career.Cars[1].CarName, "Beta");
  EXPECT_EQ(record.Career.Cars[1].UpgradeTopSpeed, 1.0f);
  EXPECT_EQ(record.Career.CarAvailable[1], 1);
}

// Text that is no number is not an error in these fields: "1,5x" leaves the colour at 0 and the
// factor at 1. Spaces around the number, a decimal comma and an exponent are all accepted.
TEST(SaveFile, CarValuesAreTakenByPositionAndFractionsReadLeniently) {
  struct Case {
    std::string written;
    float colour;  // default 0
    float factor;  // default 1
  };
  const std::vector<Case> cases = {
      {"1.5", 1.5f, 1.5f},     {"1,5", 1.5f, 1.5f},  // a save written where "," is the decimal mark
      {" 0,25 ", 0.25f, 0.25f}, {"-2", -2.0f, -2.0f}, {"2.5e-1", 0.25f, 0.25f},
      {"1,5x", 0.0f, 1.0f},     {"", 0.0f, 1.0f},    {"1.2.3", 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    // The key lines in between are not looked at.
    const TCareerRecord record = Read(CarBlock("Alpha", {{3, "WHATEVER"}, {4, c.written}, {10, c.written}}));
    EXPECT_EQ(record.Career.Cars[0].HoodRed, c.colour) << c.written;
    EXPECT_EQ(record.Career.Cars[0].UpgradeAcceleration, c.factor) << c.written;
  }
}

// The file always says 300. The cheat's 5000 takes its place only when the save is the starting
// one, and a cheat of 0 counts as none, so the 300 stays.
TEST(SaveFile, CheatMoneyIsTheCreditsOfTheStartingCareerOnly) {
  struct Case {
    bool isStart;
    int cheat;
    int credits;
  };
  for (const Case& c : {Case{true, 5000, 5000}, Case{false, 5000, 300}, Case{true, 0, 300}}) {
    const TCareerRecord record = Read({"CREDITS", "300", "END"}, Rules(c.isStart, c.cheat));
    EXPECT_EQ(record.Career.Credits, c.credits) << c.isStart << " " << c.cheat;
  }
}

// Both races are closed in the file, so an open one can come only from the rule. The cheat changes
// the record itself, and a later save therefore keeps the races open.
TEST(SaveFile, WithAllGoEveryRaceReadsOpenAndIsWrittenSo) {
  const TCareerRecord record =
      Read(Join({{"CHAMPIONATE", "A", "a"}, RaceBlock(false), RaceBlock(false)}), Rules(false, 0, true));
  for (const TRaceConditions& race : record.Career.Championships[0]) EXPECT_TRUE(race.Open);
  const Lines written = CareerSaveLines(record, kCars);
  size_t opens = 0;
  // The bound leaves out the last line, because the body reads the line after a key.
  for (size_t i = 0; i + 1 < written.size(); ++i) {
    if (written[i] != "OPEN") continue;
    EXPECT_EQ(written[i + 1], "-1");
    ++opens;
  }
  // The count proves that the loop met both races; with no OPEN line at all its checks would pass
  // unseen.
  EXPECT_EQ(opens, 2u);
}

TEST(SaveFile, MalformedSavesStopAtTheLineWithTheReason) {
  struct Case {
    Lines lines;
    std::string error;
  };
  const Lines champ = {"CHAMPIONATE", "A", "a"};
  const std::vector<Case> cases = {
      {{"CREDITS", "12x", "END"}, "s.kvr:2: CREDITS: \"12x\" is not a whole number"},
      {{"CREDITS", "99999999999", "END"}, "s.kvr:2: CREDITS: 99999999999 is not from -2147483648 to 2147483647"},
      {{"LAST_TRACK", " 1", "END"}, "s.kvr:2: LAST_TRACK: \" 1\" is not a whole number"},
      {{"CURRENT_CAR", "2", "END"}, "s.kvr:2: CURRENT_CAR: 2 is not a car of the car list (0 to 1)"},
      {CarBlock("Gamma"), "s.kvr:2: CAR: \"Gamma\" is not a car of the car list"},
      {CarBlock("Beta", {{22, "256"}}), "s.kvr:23: CAR: NITRO_BOTTLES: 256 is not from 0 to 255"},
      {CarBlock("Beta", {{24, "-1"}}), "s.kvr:25: CAR: UPGRADE_NITRO_BOTTLES: -1 is not from 0 to 255"},
      {CarBlock("Beta", {{26, "../../x.bmp"}}),
       "s.kvr:27: CAR: FLAG: \"../../x.bmp\" holds a path separator"},
      {FirstLines(CarBlock("Beta"), 12), "s.kvr:1: CAR: the file ends inside the block (it needs 27 lines)"},
      {RaceBlock(true), "s.kvr:1: RACE before any CHAMPIONATE"},
      {Join({champ, RaceBlock(true, {{2, "yes"}})}), "s.kvr:6: RACE: OPEN: \"yes\" is not a yes/no value (-1 or 0)"},
      {Join({champ, RaceBlock(true, {{4, "..\\Maze"}})}),
       "s.kvr:8: RACE: TRACK: \"..\\Maze\" holds a path separator"},
      {Join({champ, RaceBlock(true, {{9, "6 "}})}), "s.kvr:13: RACE: OPPONENTS: \"6 \" is not a whole number"},
      {Join({champ, RaceBlock(true, {{15, "1:5"}})}), "s.kvr:19: RACE: TIME_TO_BEAT: \"1:5\" is not a time H:MM:SS"},
      {Join({champ, RaceBlock(true, {{17, "two"}})}), "s.kvr:21: RACE: NUMBER_OF_LAPS: \"two\" is not a whole number"},
      {{"X", "CHAMPIONATE", "A"}, "s.kvr:2: CHAMPIONATE: the file ends inside the block (it needs 3 lines)"},
  };
  for (const Case& c : cases) {
    try {
      Read(c.lines);
      // Reached only when no error was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "read: " << c.error;
    } catch (const LoadError& e) {
      EXPECT_EQ(FormatLoadError(e.File(), e.Line(), e.Reason()), c.error);
    }
  }
}

// A save is recognised by its records, not by its header: the header alone is refused, and so is a
// header followed by a key with nothing after it. Without this rule such files would load as an
// empty career.
TEST(SaveFile, AFileWithNoneOfTheSavesRecordsIsNoCareer) {
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(21);
  std::string noise(4096, '\0');
  for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"an empty file", ""},
      {"4 KB of NUL bytes", std::string(4096, '\0')},
      {"random bytes", noise},
      {"a password file", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"},
      {"the header alone", CrLf({kSaveHeader})},
      // The last line is never a key, so a key there is no record either.
      {"a key on the last line only", CrLf({kSaveHeader, "CREDITS"})},
  };
  const test::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("odd.kvr", c.bytes);
    // The record is made anew for each file, so nothing read from one can affect the next.
    TCareerRecord record{NewCareer(kCars), {}, {}};
    try {
      ReadCareerSave(TextFile::ReadLines(path, TextEncoding::Windows1250), path, Rules(), record);
      ADD_FAILURE() << c.what << " read as a career";
    } catch (const LoadError& e) {
      // This error concerns the whole file, so its text has the path and the reason but no line
      // number.
      EXPECT_EQ(std::string(e.what()), path + ": not a career save") << c.what;
    }
  }
}

// The lists of cars and of owned flags have the same length and order, one entry for each name.
// Factors start at 1, which means no upgrade, and the championships stay empty until a save is
// read.
TEST(SaveFile, ANewCareerHasTheCarListsCarsUnownedWithoutUpgrades) {
  const TGameInfo career = NewCareer(kCars);
  ASSERT_EQ(career.Cars.size(), 2u);
  EXPECT_EQ(career.Cars[1].CarName, "Beta");
  EXPECT_EQ(career.Cars[1].UpgradeSteering, 1.0f);
  EXPECT_EQ(career.CarAvailable, (std::vector<uint8_t>{0, 0}));
  EXPECT_TRUE(career.Championships.empty());
}

}  // namespace
}  // namespace kvr
