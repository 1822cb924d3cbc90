// The answer dispatcher: the answer of each tick (possibly empty) is looked up in the answer table
// (answer_table.cpp) for the loaded scene and its handler called; the handlers of the race's pages
// and of the main menu; and the per-tick upkeep of the screens: race texts, the start of a race at
// "go", camera views of the special scenes. One logic for both languages; only the texts differ.
#include <string>

#include "engine/config.h"
#include "engine/engine.h"
#include "gameflow/answer_table.h"
#include "gameflow/page_texts.h"
#include "gameflow/page_views.h"
#include "gameflow/random_view.h"
#include "gameflow/screen_texts.h"
#include "menu/menu_manager.h"
#include "platform/design_area.h"
#include "platform/warning_sink.h"
#include "shell/form_host.h"
#include "shell/main_form.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

// The laps of a race on the player's own track, as many as a championship race has most often.
constexpr int kPlayerTrackLaps = 3;

}  // namespace

void TFormKMain::DispatchAnswer(const std::string& given) {
  if (!Engine || Engine->Level == nullptr || !Engine->Level->Loaded || !MenuManager) return;
  const TScreenTexts& texts = TextsFor(Engine->Config.Language);
  std::string answer = given;
  ApplyChosenTrackBonus(answer);
  if (ActOnAnswer(answer, TAnswerScene::Any)) return;
  const std::string track = Engine->Level->TrackName;
  if (track == SceneTrack(TAnswerScene::FinalTrack) && ActOnAnswer(answer, TAnswerScene::FinalTrack)) return;
  if (track == "GameOver") ChooseRandomView();
  UpkeepByMenu(texts);
  if (!Engine || Engine->Level == nullptr) return;
  if (Engine->Level->RaceState == kRaceFinished) ShowRaceResults();
  const std::string& menu = MenuManager->CurrentMenu;
  for (const TPageView& v : RacePageViews()) {
    if (menu == v.page) Engine->SetCameraView(std::string(v.view), v.cut);
  }
  if (track == SceneTrack(TAnswerScene::Attract)) {
    AttractMode(answer, texts);
    return;
  }
  if (track == SceneTrack(TAnswerScene::MenuScene)) {
    MenuSceneViews();
    ActOnAnswer(answer, TAnswerScene::MenuScene);
    return;
  }
  if (track == "credits") {
    for (const TPageView& v : CreditsPageViews()) {
      if (menu == v.page) Engine->SetCameraView(std::string(v.view), v.cut);
    }
  }
}

bool TFormKMain::ActOnAnswer(const std::string& answer, TAnswerScene scene) {
  const TAnswerRow* row = FindAnswer(answer, scene);
  if (row == nullptr) return false;
  (this->*row->Handler)(row->Argument);
  return true;
}

void TFormKMain::GoToMainMenu(int) { SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, ""); }

void TFormKMain::ResumeRace(int) {
  TLevel& level = *Engine->Level;
  if (level.RaceStarted) {
    level.RaceState = kRaceRunning;
    return;
  }
  // Paused before the start: the countdown begins again.
  level.RaceState = kRaceIdle;
  MenuManager->CloseAllMenus();
  MenuManager->OpenMenu(MenuManager->FindMenu("3"));
}

void TFormKMain::ReplayLastRace(int) { SwitchGameMode("Replay", "", kModeReplay, "lastRace"); }

void TFormKMain::ReplayChampionshipRace(int) {
  if (PendingPrize > 0) AcceptRaceResult();
  SwitchGameMode("Replay", "", kModeReplay, "lastRace");
}

void TFormKMain::TypeReplayName(int) {
  TLevel& level = *Engine->Level;
  level.RaceState = kRacePaused;
  InputText = "Replay_" + level.TrackName;
  MenuManager->SetItemText("input", InputText, false);
  TextInputActive = true;
}

void TFormKMain::SaveReplayFile(int) {
  Engine->Level->RaceState = kRaceFinished;
  SaveTypedReplay();
  TextInputActive = false;
  ResultsShown = false;
  ShowRaceResults();
}

void TFormKMain::NextTvRacer(int) {
  TLevel& level = *Engine->Level;
  const int count = Engine->RacerCount();
  if (count <= 0) return;
  level.TvRacerIndex = (level.TvRacerIndex + 1) % count;
  if (const TRacer* racer = level.Racer(level.TvRacerIndex)) {
    MenuManager->SetItemText("Replaying", racer->Setup.DriverName, false);
  }
}

void TFormKMain::ShowResultsAgain(int) {
  ResultsShown = false;
  ShowRaceResults();
}

void TFormKMain::AcceptRaceAndLeave(int) {
  AcceptRaceResult();
  GoToMainMenu(0);
}

void TFormKMain::RestartRace(int) {
  const TRaceConditions* race = CurrentRace(Career);
  // A race started from the test track setting or on the player's own track has no career race
  // behind it: it runs again on the track that is loaded.
  const TRaceConditions* behind = CareerRaceBehind();
  const std::string track = behind != nullptr ? behind->Track : CurrentTrackFile;
  switch (GameKind) {
    case kModeQuickRace: SwitchGameMode("QuickRace", track, kModeQuickRace, ""); break;
    case kModeChampionship:
      if (race != nullptr) SwitchGameMode(race->TrackMenu, race->Track, kModeChampionship, "");
      break;
    case kModeGhostRace: SwitchGameMode("QuickRace", track, kModeGhostRace, ""); break;
    default: break;
  }
}

void TFormKMain::UpkeepByMenu(const TScreenTexts& texts) {
  TLevel& level = *Engine->Level;
  const std::string menu = MenuManager->CurrentMenu;
  if (menu == kRaceStartPage) {
    // Without a career race the race is one lap (the test track setting) or a quick race's
    // laps on the player's own track, with no bottles to collect and no time to beat.
    if (const TRaceConditions* race = CareerRaceBehind()) {
      Engine->StartRace(race->NumberOfLaps, race->NitrosToCollect, race->TimeToBeat);
    } else {
      Engine->StartRace(PlayerTrackRace ? kPlayerTrackLaps : 1, 0, 0);
    }
  }
  if (menu == "PauseMenu") level.RaceState = kRacePaused;
  if (menu == "RaceMenu") ShowRaceTexts();
  if (menu == "GhostMenu") ShowGhostTexts(texts);
}

TFormKMain::TPlayerRaceTexts TFormKMain::PlayerRaceTexts(int seat) const {
  const TScreenTexts& texts = TextsFor(Engine->Config.Language);
  const TLevel& level = *Engine->Level;
  const TRacer* player = level.Racer(level.PlayerSlot(seat));
  double time = level.TimeLimit != 0 ? level.TimeLimit - Engine->RaceTime() : Engine->RaceTime();
  // In a two-player race the race goes on after a player's finish: that player's time stands.
  if (level.TwoPlayers() && player != nullptr && player->FinishTime != 0) {
    time = level.TimeLimit != 0 ? level.TimeLimit - player->FinishTime : player->FinishTime;
  }
  TPlayerRaceTexts shown;
  shown.Time = texts.Time + FormatRaceTime(time);
  shown.Position =
      texts.Position + std::to_string(Engine->PlayerPosition(seat)) + "/" + std::to_string(Engine->RacerCount());
  shown.Lap = texts.Lap + std::to_string(Engine->PlayerLap(seat)) + "/" + std::to_string(Engine->LapCount());
  if (seat == 0 && level.BottleMessageTime > 0) {
    shown.Bottles = texts.TarvinaFull;
  } else if (player != nullptr) {
    shown.Bottles = texts.Tarvina + std::to_string(player->Setup.NitroBottles);
    if (level.BottlesToCollect != 0) {
      shown.Bottles += " (" + std::to_string(player->NitroPickups) + "/" + std::to_string(level.BottlesToCollect) + ")";
    }
  }
  return shown;
}

void TFormKMain::ShowRaceTexts() { ShowRaceTextsOf(0); }

void TFormKMain::ShowRaceTextsOf(int seat) {
  const TPlayerRaceTexts shown = PlayerRaceTexts(seat);
  MenuManager->SetItemText("Time:", shown.Time, false);
  MenuManager->SetItemText("Position:", shown.Position, false);
  MenuManager->SetItemText("Lap:", shown.Lap, false);
  // Without a player's car the bottles line keeps what it shows.
  if (!shown.Bottles.empty()) MenuManager->SetItemText("Nitros:", shown.Bottles, false);
}

void TFormKMain::PrepareSplitView(int view) {
  if (!MenuManager) return;
  const bool pane = view >= 0;
  if (view == 0) {
    overlayCursorShown_ = CursorSprite->Visible;
    overlayCurtainShown_ = CurtainSprite->Visible;
  }
  if (pane || view == kOverlayView) {
    CursorSprite->Visible = !pane && overlayCursorShown_;
    CurtainSprite->Visible = CurtainBackdrop->Visible = !pane && overlayCurtainShown_;
  }
  // The race texts stand in each view's corner, the other menus in the screen's design area.
  const int raceMenu = MenuManager->FindMenu("RaceMenu");
  for (int i = 0; i < static_cast<int>(MenuManager->Menus.size()); ++i) {
    MenuManager->SetMenuShown(i, view == kViewsDone || (i == raceMenu) == pane);
  }
  const DesignArea area = DesignAreaOf(ViewWidth, ViewHeight);
  MenuRoot->SetPosition(pane ? glm::vec3(0.0f) : glm::vec3(area.Left, area.Top, 0));
  // Each view its player's texts; the first player's between frames, as the tick writes them.
  if (view != kOverlayView && MenuManager->CurrentMenu == "RaceMenu") ShowRaceTextsOf(pane ? view : 0);
}

void TFormKMain::ShowGhostTexts(const TScreenTexts& texts) {
  TLevel& level = *Engine->Level;
  MenuManager->SetItemText("Time:", texts.Time + FormatRaceTime(Engine->RaceTime()), false);
  MenuManager->SetItemText("Best lap:", texts.BestLap + FormatRaceTime(level.BestLapTime), false);
  // 0 means there is no lap result to show, 1 a new record, and other values a lap that was too
  // slow.
  if (level.LapResult == 0) return;
  MenuManager->OpenMenu(MenuManager->FindMenu("LapResult"));
  MenuManager->SetItemText("Lap result", level.LapResult == 1 ? texts.NewLapRecord : texts.TooSlow, false);
  // Cleared once shown, so each result opens its page a single time.
  level.LapResult = 0;
  // The ghost texts go on updating while the lap result shows.
  MenuManager->CurrentMenu = "GhostMenu";
}

void TFormKMain::ChooseRandomView() { MaybeGlideToRandomView(*Engine); }

void TFormKMain::AttractMode(const std::string& answer, const TScreenTexts& texts) {
  if (ActOnAnswer(answer, TAnswerScene::Attract)) return;
  TLevel& level = *Engine->Level;
  if (MenuManager->CurrentMenu == "new menu 1") {
    Engine->StartRace(kEndlessLaps, 0, 0);
    level.PlayerIndex = -1;
    // The random views below, not the moving TV camera.
    level.SpectatorRace = false;
    HideRaceHud();
  }
  ChooseRandomView();
  MenuManager->SetItemText("FPS", texts.Fps + std::to_string(static_cast<int>(AverageFPS)), false);
}

void TFormKMain::MenuSceneViews() {
  std::string open;
  MenuManager->GetOpenMenuName(open);
  for (const TPageView& v : MenuScenePageViews()) {
    if (open == v.page) Engine->SetCameraView(std::string(v.view), v.cut);
  }
}

void TFormKMain::StartAttractMode(int) { SwitchGameMode("intro", "intro", kModeIntro, ""); }

void TFormKMain::ShowCredits(int) { SwitchGameMode("credits", "credits", kModeCredits, ""); }

void TFormKMain::Quit(int) {
  SaveCareerAs("AutoSave");
  Closed = true;
  host_.CloseWindow();
}

void TFormKMain::SwitchLanguage(int choice) {
  const TLanguage language = static_cast<TLanguage>(choice);
  const TGraphicsSettings screen{DetailLevel, ScreenWidth, UseFullScreen};
  const TSettingsWrite write =
      WriteGraphicsConfig(GamePath(kConfigFile), Engine->Config, screen, language, Engine->Config.AutoConfig);
  if (!write) {
    // The game goes on in the language the file still holds, and says so in it.
    host_.Warnings().Warn(write.Failure);
    MenuManager->SetItemText("Select language", PageTextsFor(Engine->Config.Language).NotSaved, false);
    return;
  }
  Engine->Config.Language = language;
  MenuManager->Language = LanguageCode(language);
  const TScreenTexts& texts = TextsFor(language);
  MenuManager->SetItemText("Select language", texts.SelectLanguage, false);
  MenuManager->SetItemText("English", "English", language != TLanguage::ENG);
  MenuManager->SetItemText("Česky", "Česky", language == TLanguage::ENG);
}

}  // namespace kvr
