// Save files (save/<name>.kvr) as the career loads them, read over the shipped cars. What the reader
// accepted must write out and read back to the same lines.
#include <algorithm>

#include "fuzz_support.h"
#include "gameflow/save_file.h"
#include "platform/load_error.h"
#include "platform/text_file.h"

namespace {

using namespace kvr;

const std::vector<std::string> kCarNames = {"Tempo", "Strela", "Mammut"};

// The save's walk tests every line it passes as a key, the player's name, the championships'
// names and the cars' flags included, so a career whose text spells a key ("RACE") is read back
// differently from how it was written: the format's own limit, kept apart from real faults.
bool SpellsAKey(const TCareerRecord& record) {
  static const std::vector<std::string> keys = {"CURRENT_CAR", "CREDITS", "PLAYER_NAME",
                                                "LAST_CHAMP",  "LAST_TRACK", "CAR",
                                                "CHAMPIONATE", "RACE"};
  std::vector<std::string> texts = {record.Career.PlayerName};
  texts.insert(texts.end(), record.ChampionshipNamesEng.begin(), record.ChampionshipNamesEng.end());
  texts.insert(texts.end(), record.ChampionshipNamesCze.begin(), record.ChampionshipNamesCze.end());
  for (const TCarSetup& car : record.Career.Cars) texts.push_back(car.Flag);
  return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
    return std::find(keys.begin(), keys.end(), text) != keys.end();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile("save/fuzz.kvr", fuzz::AsText(data, size));
  // The first byte picks the reading rules, as the start save and the cheats change them.
  TSaveReadRules rules;
  rules.CarNames = kCarNames;
  rules.IsStartSave = size > 0 && (data[0] & 1) != 0;
  rules.CheatMoney = size > 0 && (data[0] & 2) != 0 ? 100000 : 0;
  rules.CheatAllGo = size > 0 && (data[0] & 4) != 0;
  TCareerRecord record{NewCareer(kCarNames), {}, {}};
  try {
    ReadCareerSave(TextFile::ReadLines(path, TextEncoding::Windows1250), path, rules, record);
  } catch (const LoadError&) {
    return 0;
  }
  if (SpellsAKey(record)) return 0;
  const std::vector<std::string> lines = CareerSaveLines(record, kCarNames);
  TCareerRecord again{NewCareer(kCarNames), {}, {}};
  try {
    ReadCareerSave(lines, "again", TSaveReadRules{kCarNames}, again);
  } catch (const LoadError& e) {
    fuzz::Check(false, std::string("the written save does not read back: ") + e.what());
  }
  fuzz::Check(CareerSaveLines(again, kCarNames) == lines, "a save changed in the round trip");
  return 0;
}
