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

std::string TFormKMain::NewSaveName() const {
  // The date as YYYY-MM-DD: a "/" cannot stand in a file name.
  return FormatDate(clock_.Now()) + "_";
}

const std::string* TFormKMain::SlotEntry(int slot) const {
  const size_t entry = static_cast<size_t>(SaveListOffset) + static_cast<size_t>(slot - 1);
  return SaveListOffset >= 0 && slot >= 1 && entry < SaveList.size() ? &SaveList[entry] : nullptr;
}

void TFormKMain::OpenSavePage(int) {
  ListSaves();
  SaveListOffset = 0;
  ShowSaveSlots();
  SaveListShowsGames = true;
}

void TFormKMain::OpenReplayPage(int) {
  ListReplays();
  SaveListOffset = 0;
  ShowSaveSlots();
  MenuManager->SetItemText("Load game", CareerTextsFor(Engine->Config.Language).LoadReplay, false);
  SaveListShowsGames = false;
}

void TFormKMain::TypeNewSave(int) {
  TextInputActive = true;
  InputText = NewSaveName();
  MenuManager->SetItemText("input", InputText, true);
}

void TFormKMain::SaveTypedName(int) {
  TextInputActive = false;
  SaveCareer(InputText);
  ListSaves();
  ShowSaveSlots();
}

void TFormKMain::ScrollSaves(int) {
  ++SaveListOffset;
  if (SaveListOffset >= static_cast<int>(SaveList.size())) SaveListOffset = 0;
  ShowSaveSlots();
}

void TFormKMain::PickSaveSlot(int slot) {
  TextInputActive = true;
  const std::string* entry = SlotEntry(slot);
  InputText = entry != nullptr ? *entry : NewSaveName();
  MenuManager->SetItemText("input", InputText, false);
}

void TFormKMain::DeleteTypedSave(int) {
  TextInputActive = false;
  if (const auto why = WhyNotATypedFileName(GamePath("save"), InputText, kSaveExtension)) {
    errors_.ReportError("KVR", "save/" + InputText + kSaveExtension + ": nothing is deleted: " + *why);
  } else if (FileSystem::Exists(SavePath(InputText))) {
    FileSystem::Delete(SavePath(InputText));
  }
  ListSaves();
  SaveListOffset = 0;
  ShowSaveSlots();
}

void TFormKMain::LoadSlot(int slot) {
  const std::string* entry = SlotEntry(slot);
  if (!SaveListShowsGames) {
    if (entry != nullptr) SwitchGameMode("Replay", "", kModeReplay, *entry);
    return;
  }
  const TCareerTexts& texts = CareerTextsFor(Engine->Config.Language);
  const bool loaded = entry != nullptr && LoadCareer(*entry);
  MenuManager->SetItemText("Game loaded succesfully", loaded ? texts.GameLoaded : texts.GameNotLoaded, false);
}

void TFormKMain::LeaveLoadedGame(int) {
  SaveCareer(kAutoSaveName);
  SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
}

void TFormKMain::RestartCareer(int) {
  LoadCareer(kStartSaveName);
  SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
}

}  // namespace kvr
