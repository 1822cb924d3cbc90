// The career's files: the start-up career, loading and saving under save/, the last-save note,
// and the lists of saves and replays behind the slot pages.
#include <algorithm>
#include <exception>
#include <optional>

#include "engine/engine.h"
#include "gameflow/career.h"
#include "gameflow/file_names.h"
#include "gameflow/save_file.h"
#include "menu/menu_manager.h"
#include "platform/error_report.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/load_error.h"
#include "platform/text_file.h"
#include "shell/main_form.h"

namespace kvr {
namespace {

constexpr const char* kLastSaveFile = "save/lastsave.ini";
constexpr const char* kLastSaveSection = "LastSave";
constexpr const char* kLastSaveKey = "LastSave";
// Added to the name of a save that does not read, to keep it from being written over.
constexpr const char* kBrokenSaveSuffix = ".broken";

// The names, without the extension, of the folder's entries that end in it, in the folder's order.
std::vector<std::string> NamesWithExtension(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  for (const std::string& entry : FileSystem::ListFolder(folder)) {
    const size_t stem = entry.size() - extension.size();
    if (entry.size() > extension.size() && entry.compare(stem, extension.size(), extension) == 0) {
      names.push_back(entry.substr(0, stem));
    }
  }
  return names;
}

}  // namespace

void TFormKMain::LoadStartCareer() {
  Career = NewCareer(CarNames);
  ChampionshipNamesEng.clear();
  ChampionshipNamesCze.clear();
  // A last save that does not read, or that lastsave.ini names outside the save folder, has been
  // reported; the game then starts a new career rather than one without championships.
  const std::optional<std::string> name = SaveToLoad("");
  if ((!name || !LoadCareer(*name)) && name != kStartSaveName) LoadCareer(kStartSaveName);
}

std::string TFormKMain::SavePath(const std::string& name) const {
  return GamePath("save/" + name + kSaveExtension);
}

std::optional<std::string> TFormKMain::SaveToLoad(const std::string& name) const {
  std::string chosen = name;
  if (chosen.empty()) {
    // A note that is not a file of the save folder is reported, and the start save loaded.
    try {
      const IniFile note(folders_.FixedFile(kLastSaveFile));
      chosen = note.ReadString(kLastSaveSection, kLastSaveKey, "");
    } catch (const LoadError& e) {
      errors_.ReportError("KVR", e.what());
    }
    if (chosen.empty()) chosen = kStartSaveName;
  }
  // A name that would lead out of the save folder is not looked for, not even as a missing save.
  if (const auto why = WhyNotATypedFileName(GamePath("save"), chosen, kSaveExtension)) {
    errors_.ReportError("KVR", "save/" + chosen + kSaveExtension + ": the game is not loaded: " + *why);
    return std::nullopt;
  }
  if (!FileSystem::Exists(SavePath(chosen))) chosen = kStartSaveName;
  return chosen;
}

bool TFormKMain::LoadCareer(const std::string& name) {
  const std::optional<std::string> found = SaveToLoad(name);
  if (!found) return false;
  const std::string& chosen = *found;
  const std::string path = SavePath(chosen);
  if (!FileSystem::Exists(path)) return false;
  TSaveReadRules rules;
  rules.CarNames = CarNames;
  rules.IsStartSave = chosen == kStartSaveName;
  if (Engine) {
    rules.CheatMoney = Engine->Config.CHEAT_Money;
    rules.CheatAllGo = Engine->Config.CHEAT_AllGo;
  }
  // Read into a copy: a save that stops half way leaves the career as it was.
  TCareerRecord record{Career, ChampionshipNamesEng, ChampionshipNamesCze};
  try {
    ReadCareerSave(TextFile::ReadLines(path, TextEncoding::Windows1250, FileKind::Settings), path,
                   rules, record);
  } catch (const LoadError& e) {
    errors_.ReportError("KVR", e.what() + KeepUnreadSave(chosen));
    return false;
  }
  Career = std::move(record.Career);
  ChampionshipNamesEng = std::move(record.ChampionshipNamesEng);
  ChampionshipNamesCze = std::move(record.ChampionshipNamesCze);
  return true;
}

std::string TFormKMain::KeepUnreadSave(const std::string& name) {
  // The shipped starting career is never moved; every save of the player is: the career in it may
  // be mended by hand, and the next save under its name (the autosave at quitting) would write
  // the career the game fell back to over it.
  if (name == kStartSaveName) return "";
  const std::string path = SavePath(name);
  if (const std::optional<std::string> kept = FileSystem::MoveAside(path, kBrokenSaveSuffix)) {
    return "; the save is kept as " + *kept;
  }
  return "; the save could not be moved aside and stays as it is";
}

bool TFormKMain::SaveCareer(const std::string& name) {
  const std::string path = SavePath(name);
  if (const auto why = WhyNotATypedFileName(GamePath("save"), name, kSaveExtension)) {
    errors_.ReportError("KVR", "save/" + name + kSaveExtension + ": the game is not saved: " + *why);
    return false;
  }
  const TCareerRecord record{Career, ChampionshipNamesEng, ChampionshipNamesCze};
  try {
    FileSystem::CreateFolders(GamePath("save"));
    // Atomic: the old save stays whole when the new one cannot be written.
    TextFile::WriteLines(path, CareerSaveLines(record, CarNames), TextEncoding::Windows1250);
  } catch (const std::exception& e) {
    // The last save stays the one that was written well.
    errors_.ReportError("KVR", std::string("The game could not be saved: ") + e.what());
    return false;
  }
  try {
    IniFile(GamePath(kLastSaveFile)).WriteString(kLastSaveSection, kLastSaveKey, name);
  } catch (const std::exception& e) {
    errors_.ReportError("KVR", std::string("The game was saved, but not noted as the last save: ") + e.what());
    return false;
  }
  return true;
}

void TFormKMain::SaveCareerAs(const std::string& name) { SaveCareer(name); }

void TFormKMain::ListSaves() {
  SaveList = NamesWithExtension(GamePath("save"), kSaveExtension);
  // The starting career is not one of the player's games.
  SaveList.erase(std::remove(SaveList.begin(), SaveList.end(), kStartSaveName), SaveList.end());
}

void TFormKMain::ListReplays() { SaveList = NamesWithExtension(GamePath("replays"), ".rpl"); }

void TFormKMain::ShowSaveSlots() {
  for (int k = 1; k <= kSaveSlots; ++k) {
    const size_t entry = static_cast<size_t>(SaveListOffset) + static_cast<size_t>(k - 1);
    const bool filled = SaveListOffset >= 0 && entry < SaveList.size();
    MenuManager->SetItemText("slot" + std::to_string(k), filled ? SaveList[entry] : " ", filled);
  }
}

}  // namespace kvr
