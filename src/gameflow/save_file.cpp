/*
 * Turns a career into the lines of its save file and reads such lines back. Reading goes through
 * SaveWalk, which checks and converts single lines and throws LoadError naming the line at fault.
 * ReadCareerSave moves an index p over the lines and hands car and race blocks to their own
 * readers, which take the values at fixed offsets from p. CareerSaveLines writes the same layout
 * by position, so an offset changed on one side must change on the other. The order of the records
 * counts too: a race joins the championship read last before it.
 */
#include "gameflow/save_file.h"

#include <limits>
#include <optional>

#include "platform/load_error.h"
#include "platform/name_compare.h"
#include "platform/name_in_folder.h"
#include "platform/numbers.h"

namespace kvr {
namespace {

// Lines of a car block after its "CAR" line: the value of key k (from 0) is at offset 2 k + 4.
constexpr size_t kCarBlockEnd = 26;   // the flag
// TRACK and TRACK_DESCRIPTION have two values each, so the even spacing of a car block does not
// hold here: OPEN's value is at 2, TRACK's are at 4 and 5, TRACK_MENU's at 7.
constexpr size_t kRaceBlockEnd = 22;  // the difficulty factor

const char* const kAvailable = "AVAILABLE";
const char* const kNotAvailable = "NOT_AVAILABLE";
const char* const kYes = "-1";
const char* const kNo = "0";

// The walk over the lines, with the readers of its values. Every error names the line that holds
// the value, and the block and key it stands for.
class SaveWalk {
 public:
  SaveWalk(const std::vector<std::string>& lines, const std::string& source) : lines_(lines), source_(source) {}

  size_t Count() const { return lines_.size(); }
  const std::string& operator[](size_t i) const { return lines_[i]; }

  // Throws when the block that starts at line `key` needs lines beyond the end of the file.
  void NeedLines(size_t key, size_t last, const std::string& block) const {
    // last is an offset, not a count: a CAR at index 10 needs index 36, so 37 lines are just
    // enough and 36 are too few.
    if (key + last >= lines_.size()) {
      Fail(key, block + ": the file ends inside the block (it needs " + std::to_string(last + 1) + " lines)");
    }
  }

  [[noreturn]] void Fail(size_t i, const std::string& reason) const {
    throw LoadError(source_, static_cast<int>(i) + 1, reason);
  }

  // Both bounds are allowed values. The number is compared as a long long, before the callers
  // narrow it, so 256 for a byte is an error and does not wrap to 0.
  long long Whole(size_t i, const std::string& what, long long lowest, long long highest) const {
    const std::optional<long long> value = ParseInteger(lines_[i]);
    if (!value) Fail(i, what + ": \"" + lines_[i] + "\" is not a whole number");
    if (*value < lowest || *value > highest) {
      Fail(i, what + ": " + lines_[i] + " is not from " + std::to_string(lowest) + " to " + std::to_string(highest));
    }
    return *value;
  }
  int32_t Int32(size_t i, const std::string& what) const {
    return static_cast<int32_t>(
        Whole(i, what, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  }
  uint8_t Byte(size_t i, const std::string& what) const { return static_cast<uint8_t>(Whole(i, what, 0, 255)); }

  // "-1" is yes and "0" no; any other whole number is yes too, as the game always read them.
  bool YesNo(size_t i, const std::string& what) const {
    const std::optional<long long> value = ParseInteger(lines_[i]);
    if (!value) Fail(i, what + ": \"" + lines_[i] + "\" is not a yes/no value (-1 or 0)");
    return *value != 0;
  }

  double Time(size_t i, const std::string& what) const {
    const std::optional<double> value = ParseTime(lines_[i]);
    if (!value) Fail(i, what + ": \"" + lines_[i] + "\" is not a time H:MM:SS");
    return *value;
  }

  // Lenient: "." or "," as the decimal mark; anything that does not read takes the default.
  float Real(size_t i, float fallback) const {
    return ParseSingle(lines_[i]).value_or(fallback);
  }

  const std::string& FileName(size_t i, const std::string& what) const {
    if (const auto why = WhyNameIsNotBare(lines_[i])) Fail(i, what + ": " + *why);
    return lines_[i];
  }

 private:
  // References to the caller's lines and name: both must outlive the walk.
  const std::vector<std::string>& lines_;
  const std::string& source_;
};

// Finds the car by its name, not by the order of the blocks, and overwrites its entry; a second
// block for the same car replaces the first. Cars and CarAvailable must already be as long as
// CarNames, since one index serves all three.
void ReadCarBlock(const SaveWalk& w, size_t p, const TSaveReadRules& rules, TGameInfo& career) {
  w.NeedLines(p, kCarBlockEnd, "CAR");
  size_t index = 0;
  while (index < rules.CarNames.size() && !NamesEqual(rules.CarNames[index], w[p + 1])) ++index;
  if (index == rules.CarNames.size()) w.Fail(p + 1, "CAR: \"" + w[p + 1] + "\" is not a car of the car list");
  TCarSetup& car = career.Cars[index];
  car.CarName = w[p + 1];
  career.CarAvailable[index] = w[p + 2] == kAvailable ? 1 : 0;
  // Takes the name known so far: PLAYER_NAME has to stand before the car blocks, as
  // CareerSaveLines writes it, for its value to reach the drivers.
  car.DriverName = career.PlayerName;
  car.ControlKind = kControlPlayer;
  car.DriverModel = "bandit";
  car.HoodRed = w.Real(p + 4, 0);
  car.HoodGreen = w.Real(p + 6, 0);
  car.HoodBlue = w.Real(p + 8, 0);
  car.UpgradeAcceleration = w.Real(p + 10, 1);
  car.UpgradeTopSpeed = w.Real(p + 12, 1);
  car.UpgradeBrakes = w.Real(p + 14, 1);
  car.UpgradeTyres = w.Real(p + 16, 1);
  car.UpgradeSteering = w.Real(p + 18, 1);
  car.UpgradeNitro = w.Real(p + 20, 1);
  car.NitroBottles = w.Byte(p + 22, "CAR: NITRO_BOTTLES");
  car.MaxNitroBottles = w.Byte(p + 24, "CAR: UPGRADE_NITRO_BOTTLES");
  car.Flag = w.FileName(p + 26, "CAR: FLAG");
}

// The race is built apart from the career: a bad value throws before the caller's push_back, so no
// half-read race is added.
TRaceConditions ReadRaceBlock(const SaveWalk& w, size_t p, const TSaveReadRules& rules) {
  w.NeedLines(p, kRaceBlockEnd, "RACE");
  TRaceConditions race;
  // YesNo runs first, so a malformed OPEN still throws when CheatAllGo opens every race.
  race.Open = w.YesNo(p + 2, "RACE: OPEN") || rules.CheatAllGo;
  race.Track = w.FileName(p + 4, "RACE: TRACK");
  race.TrackCz = w[p + 5];
  race.TrackMenu = w.FileName(p + 7, "RACE: TRACK_MENU");
  race.Opponents = w.Byte(p + 9, "RACE: OPPONENTS");
  race.PlaceToWin = w.Byte(p + 11, "RACE: PLACE_TO_WIN");
  race.NitrosToCollect = w.Byte(p + 13, "RACE: NITROS_TO_COLLECT");
  race.TimeToBeat = w.Time(p + 15, "RACE: TIME_TO_BEAT");
  race.NumberOfLaps = w.Int32(p + 17, "RACE: NUMBER_OF_LAPS");
  race.Description = w[p + 19];
  race.DescriptionCz = w[p + 20];
  race.DifficultyFactor = w.Real(p + 22, 1);
  return race;
}

std::string Real(float value) { return FormatReal(static_cast<double>(value)); }

}  // namespace

TGameInfo NewCareer(const std::vector<std::string>& carNames) {
  TGameInfo career;
  career.Cars.resize(carNames.size());
  career.CarAvailable.assign(carNames.size(), 0);
  for (size_t i = 0; i < carNames.size(); ++i) career.Cars[i].CarName = carNames[i];
  return career;
}

void ReadCareerSave(const std::vector<std::string>& lines, const std::string& source, const TSaveReadRules& rules,
                    TCareerRecord& record) {
  TGameInfo& career = record.Career;
  // resize keeps the entries already there, so a car without a block in the file stays as record
  // had it; entries beyond the car list are dropped.
  career.Cars.resize(rules.CarNames.size());
  career.CarAvailable.resize(rules.CarNames.size(), 0);
  career.Championships.clear();
  record.ChampionshipNamesEng.clear();
  record.ChampionshipNamesCze.clear();
  // LAST_CHAMP and LAST_TRACK may stand anywhere; they win over the championship and race blocks,
  // which move the indexes while they are read.
  int32_t lastChamp = 0, lastTrack = 0;

  const SaveWalk w(lines, source);
  // A file with none of the save's records (an empty file, any other text, bytes) is no career:
  // read as one it would silently be a career without credits or championships.
  bool anyRecord = false;
  // The last line is never a key: a key there has no value to take.
  for (size_t p = 0; p + 1 < w.Count();) {
    if (IsSaveFileKey(w[p])) anyRecord = true;
    if (w[p] == "CURRENT_CAR") {
      career.CurrentCar = w.Int32(p + 1, "CURRENT_CAR");
      const auto cars = static_cast<int32_t>(rules.CarNames.size());
      // With an empty car list no index could pass, so the check is left out then.
      if (cars > 0 && (career.CurrentCar < 0 || career.CurrentCar >= cars)) {
        w.Fail(p + 1, "CURRENT_CAR: " + w[p + 1] + " is not a car of the car list (0 to " +
                          std::to_string(cars - 1) + ")");
      }
    }
    if (w[p] == "CREDITS") {
      career.Credits = w.Int32(p + 1, "CREDITS");
      // The cheat replaces the value after it has been read, so a malformed CREDITS throws even
      // then; without a CREDITS key it has no effect.
      if (rules.CheatMoney > 0 && rules.IsStartSave) career.Credits = rules.CheatMoney;
    }
    if (w[p] == "PLAYER_NAME") career.PlayerName = w[p + 1];
    if (w[p] == "LAST_CHAMP") lastChamp = w.Int32(p + 1, "LAST_CHAMP");
    if (w[p] == "LAST_TRACK") lastTrack = w.Int32(p + 1, "LAST_TRACK");
    if (w[p] == "CAR") {
      ReadCarBlock(w, p, rules, career);
      // p moves by 25 to the FLAG key line, which the tests below compare too before ++p steps to
      // offset 26.
      p += kCarBlockEnd - 1;  // with the step below, the walk goes on at the flag
    }
    if (w[p] == "CHAMPIONATE") {
      // The loop only makes sure of one line after p, and the Czech name is the second.
      w.NeedLines(p, 2, "CHAMPIONATE");
      career.Championships.emplace_back();
      career.LastChamp = static_cast<int32_t>(career.Championships.size()) - 1;
      record.ChampionshipNamesEng.push_back(w[p + 1]);
      record.ChampionshipNamesCze.push_back(w[p + 2]);
    }
    if (w[p] == "RACE") {
      if (career.Championships.empty()) w.Fail(p, "RACE before any CHAMPIONATE");
      auto& races = career.Championships.back();
      races.push_back(ReadRaceBlock(w, p, rules));
      career.LastTrack = static_cast<int32_t>(races.size()) - 1;
      // A RACE at index 100 sends the walk to 122; continue skips ++p, and the next block can
      // start at 123.
      p += kRaceBlockEnd;  // the walk goes on at the difficulty factor
      continue;
    }
    ++p;
  }
  if (!anyRecord) throw LoadError(source, 0, "not a career save");
  // Both become 0 when the file lacks their keys, whatever record held before.
  career.LastChamp = lastChamp;
  career.LastTrack = lastTrack;
}

std::vector<std::string> CareerSaveLines(const TCareerRecord& record, const std::vector<std::string>& carNames) {
  const TGameInfo& c = record.Career;
  std::vector<std::string> lines = {kSaveHeader,
                                    "CURRENT_CAR", std::to_string(c.CurrentCar),
                                    "CREDITS",     std::to_string(c.Credits),
                                    "PLAYER_NAME", c.PlayerName,
                                    "LAST_CHAMP",  std::to_string(c.LastChamp),
                                    "LAST_TRACK",  std::to_string(c.LastTrack)};
  for (size_t i = 0; i < carNames.size() && i < c.Cars.size(); ++i) {
    const TCarSetup& car = c.Cars[i];
    // A car without an entry in CarAvailable is written as not owned.
    const bool owned = i < c.CarAvailable.size() && c.CarAvailable[i] != 0;
    // Three lines, then 12 pairs of key and value: 27 lines, the last at offset 26, which is
    // kCarBlockEnd. A line added or lost here shifts every value ReadCarBlock takes after it.
    lines.insert(lines.end(), {"CAR", car.CarName, owned ? kAvailable : kNotAvailable,
                               "HOOD_COLOR_RED", Real(car.HoodRed),
                               "HOOD_COLOR_GREEN", Real(car.HoodGreen),
                               "HOOD_COLOR_BLUE", Real(car.HoodBlue),
                               "UPGRADE_ACCELERATION", Real(car.UpgradeAcceleration),
                               "UPGRADE_TOP_SPEED", Real(car.UpgradeTopSpeed),
                               "UPGRADE_BREAKS", Real(car.UpgradeBrakes),
                               "UPGRADE_TYRES", Real(car.UpgradeTyres),
                               "UPGRADE_STEERING", Real(car.UpgradeSteering),
                               "UPGRADE_NITRO", Real(car.UpgradeNitro),
                               "NITRO_BOTTLES", std::to_string(car.NitroBottles),
                               "UPGRADE_NITRO_BOTTLES", std::to_string(car.MaxNitroBottles),
                               "FLAG", car.Flag});
  }
  for (size_t ch = 0; ch < c.Championships.size(); ++ch) {
    // A missing name still gets its line, because the reader takes the two lines after CHAMPIONATE
    // as names by position.
    const auto name = [&](const std::vector<std::string>& names) { return ch < names.size() ? names[ch] : ""; };
    lines.insert(lines.end(), {"CHAMPIONATE", name(record.ChampionshipNamesEng), name(record.ChampionshipNamesCze)});
    for (const TRaceConditions& race : c.Championships[ch]) {
      // 23 lines, with the factor at offset 22 (kRaceBlockEnd). TRACK and TRACK_DESCRIPTION each
      // put a Czech text after the first value, without a key of its own.
      lines.insert(lines.end(), {"RACE",
                                 "OPEN", race.Open ? kYes : kNo,
                                 "TRACK", race.Track, race.TrackCz,
                                 "TRACK_MENU", race.TrackMenu,
                                 "OPPONENTS", std::to_string(race.Opponents),
                                 "PLACE_TO_WIN", std::to_string(race.PlaceToWin),
                                 "NITROS_TO_COLLECT", std::to_string(race.NitrosToCollect),
                                 "TIME_TO_BEAT", FormatTime(race.TimeToBeat),
                                 "NUMBER_OF_LAPS", std::to_string(race.NumberOfLaps),
                                 "TRACK_DESCRIPTION", race.Description, race.DescriptionCz,
                                 "DIFFICULTY_FACTOR", Real(race.DifficultyFactor)});
    }
  }
  return lines;
}

bool IsSaveFileKey(const std::string& text) {
  // The keys ReadCareerSave acts on, compared exactly. It also uses them to tell a career save
  // from other text, so a new key in the walk belongs here too. Keys inside the blocks, such as
  // OPEN, are not listed, as the block readers pass them by offset.
  static const char* const keys[] = {"CAR",        "CHAMPIONATE", "CREDITS",     "CURRENT_CAR",
                                     "LAST_CHAMP", "LAST_TRACK",  "PLAYER_NAME", "RACE"};
  for (const char* key : keys) {
    if (text == key) return true;
  }
  return false;
}

}  // namespace kvr
