// The save and load pages of the menu scene: seven slots over the list of saved games or of
// replays, a typed name for a new save, deleting, loading a game or playing a replay; and the
// answers that load the starting career or save when leaving a loaded game.
#include <string>

#include "engine/engine.h"
#include "gameflow/career_texts.h"
#include "gameflow/file_names.h"
#include "gameflow/save_file.h"
#include "menu/menu_manager.h"
#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/file_system.h"
#include "platform/numbers.h"
#include "shell/main_form.h"

namespace kvr {
namespace {

// The slot (1 .. 7) of an answer "<prefix><slot>", or 0 when the answer is not one of them.
int SlotOf(const std::string& answer, const std::string& prefix) {
  if (answer.size() != prefix.size() + 1 || answer.compare(0, prefix.size(), prefix) != 0) return 0;
  const int slot = answer.back() - '0';
  return slot >= 1 && slot <= kSaveSlots ? slot : 0;
}

}  // namespace

bool TFormKMain::DispatchCareerAnswer(const std::string& answer) {
  return DispatchSaveAnswer(answer) || DispatchChampionshipAnswer(answer);
}

std::string TFormKMain::NewSaveName() const {
  // The date as YYYY-MM-DD: a "/" cannot stand in a file name.
  return FormatDate(clock_.Now()) + "_";
}

bool TFormKMain::DispatchSaveAnswer(const std::string& answer) {
  const TCareerTexts& texts = CareerTextsFor(Engine->Config.Language);
  // The entry shown in a slot, or null for an empty slot.
  const auto slotEntry = [&](int slot) -> const std::string* {
    const size_t entry = static_cast<size_t>(SaveListOffset) + static_cast<size_t>(slot - 1);
    return SaveListOffset >= 0 && entry < SaveList.size() ? &SaveList[entry] : nullptr;
  };
  if (answer == "ADsave") {
    ListSaves();
    SaveListOffset = 0;
    ShowSaveSlots();
    SaveListShowsGames = true;
  } else if (answer == "ADloadreplay") {
    ListReplays();
    SaveListOffset = 0;
    ShowSaveSlots();
    MenuManager->SetItemText("Load game", texts.LoadReplay, false);
    SaveListShowsGames = false;
  } else if (answer == "Anewsave") {
    TextInputActive = true;
    InputText = NewSaveName();
    MenuManager->SetItemText("input", InputText, true);
  } else if (answer == "Anewsaveinput") {
    TextInputActive = false;
    SaveCareer(InputText);
    ListSaves();
    ShowSaveSlots();
  } else if (answer == "Amoresave") {
    ++SaveListOffset;
    if (SaveListOffset >= static_cast<int>(SaveList.size())) SaveListOffset = 0;
    ShowSaveSlots();
  } else if (const int slot = SlotOf(answer, "Asaveslot")) {
    TextInputActive = true;
    const std::string* entry = slotEntry(slot);
    InputText = entry != nullptr ? *entry : NewSaveName();
    MenuManager->SetItemText("input", InputText, false);
  } else if (answer == "Adeletesave") {
    TextInputActive = false;
    if (const auto why = WhyNotATypedFileName(GamePath("save"), InputText, kSaveExtension)) {
      errors_.ReportError("KVR", "save/" + InputText + kSaveExtension + ": nothing is deleted: " + *why);
    } else if (FileSystem::Exists(SavePath(InputText))) {
      FileSystem::Delete(SavePath(InputText));
    }
    ListSaves();
    SaveListOffset = 0;
    ShowSaveSlots();
  } else if (const int slot = SlotOf(answer, "Aloadslot")) {
    const std::string* entry = slotEntry(slot);
    if (!SaveListShowsGames) {
      if (entry != nullptr) SwitchGameMode("Replay", "", kModeReplay, *entry);
    } else {
      const bool loaded = entry != nullptr && LoadCareer(*entry);
      MenuManager->SetItemText("Game loaded succesfully", loaded ? texts.GameLoaded : texts.GameNotLoaded, false);
    }
  } else if (answer == "AloadOK") {
    SaveCareer(kAutoSaveName);
    SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
  } else if (answer == "Arestartchampionate") {
    LoadCareer(kStartSaveName);
    SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
  } else {
    return false;
  }
  return true;
}

}  // namespace kvr
