// Changing scene: the loading curtain, the track of the new mode with its cars, its menus and its
// music; the engine restart; the computer opponents.
#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "menu/menu_manager.h"
#include "platform/error_report.h"
#include "platform/file_system.h"
#include "platform/load_error.h"
#include "platform/name_compare.h"
#include "platform/name_in_folder.h"
#include "scene/sprites.h"
#include "shell/form_host.h"
#include "shell/main_form.h"
#include "shell/opponents.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

// The entry of folder whose name matches name without regard to case (the last race is written
// as "LastRace.rpl" and asked for as "lastRace"); name itself when none does.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
  for (const std::string& entry : FileSystem::ListFolder(folder)) {
    if (NamesEqual(entry, name)) return entry;
  }
  return name;
}

// The files a scene is asked for, named by settings, saves and menus, stay in their folders: the
// track and the menu file in tracks/, the replay (as it is found) in replays/.
void CheckSceneNames(const std::string& tracks, const std::string& replays,
                     const std::string& menuName, const std::string& trackName,
                     const std::string& replayFile) {
  const std::pair<const std::string&, std::string> files[] = {
      {tracks, trackName + ".trk"}, {tracks, menuName + ".xml"}, {replays, replayFile}};
  for (const auto& [folder, name] : files) {
    if (const auto why = WhyNameLeavesFolder(folder, name)) throw LoadError(folder, 0, *why);
  }
}

}  // namespace

void TFormKMain::SwitchGameMode(const std::string& menuName, const std::string& trackName,
                                uint8_t mode, const std::string& replayName) {
  if (inSwitch_ || !Engine) return;
  inSwitch_ = true;
  try {
    LoadScene(menuName, trackName, mode, replayName);
  } catch (const LoadError& e) {
    errors_.ReportError("KVR", e.what());
    // A scene that cannot be loaded sends the player back to the main menu; when that is the
    // scene that fails, the game cannot go on.
    const bool toMainMenu = !(menuName == "MainMenu" && trackName == "MainMenu");
    inSwitch_ = false;
    if (toMainMenu && AutoDetectCountdown == 0) {
      SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
    } else {
      Closed = true;
      host_.CloseWindow();
    }
    return;
  }
  inSwitch_ = false;
}

void TFormKMain::ReadDriverNames() {
  try {
    driverNames_ = ReadOpponentNames(GamePath("data/names.txt"));
  } catch (const LoadError& e) {
    // Opponents without names race all the same.
    driverNames_.clear();
    Engine->Warn(std::string(e.what()) + " (the opponents race without names)");
  }
}

void TFormKMain::LoadScene(std::string menuName, std::string trackName, uint8_t mode,
                           std::string replayName) {
  ShowCurtain(true);
  TimerEnabled = false;
  ResizeScreen(ViewWidth, ViewHeight);
  host_.DrawNow(*Engine);
  ReadDriverNames();
  if (AutoDetectCountdown > 0) {
    // While the automatic detail test runs it shows its own screen on the intro track.
    menuName = "AutoConfig";
    trackName = "intro";
    replayName.clear();
    mode = kModeIntro;
    AutoDetectCountdown = 200;
  }
  // A TestTrack that leads elsewhere is an error at its line of the configuration.
  if (TestTrackRace && mode == kModeQuickRace) CheckTestTrack(*Engine);
  const std::string replayFile = FindIgnoringCase(GamePath("replays"), replayName + ".rpl");
  CheckSceneNames(GamePath("tracks"), GamePath("replays"), menuName, trackName, replayFile);
  if (mode != kModeGhostRace && mode != kModeReplay) {
    const std::string track = GamePath("tracks/" + trackName + ".trk");
    Engine->LoadTrack(track);
    if (Engine->Level == nullptr || !Engine->Level->Loaded) {
      throw LoadError(track, 0, "the track file does not exist");
    }
  }
  ResultsShown = false;
  CurrentTrackFile = trackName;
  if (mode != kModeQuickRace) TestTrackRace = false;
  if (mode != kModeQuickRace && mode != kModeGhostRace) PlayerTrackRace = false;
  PlaceRacers(mode, trackName);
  if (mode == kModeReplay) {
    ResultsShown = true;
    Engine->PlayReplay(GamePath("replays/" + replayFile));
  }
  driverNames_.clear();
  if (Engine->Level == nullptr || !Engine->Level->Loaded) {
    throw LoadError(GamePath("tracks/" + trackName + ".trk"), 0, "the track did not load");
  }
  Engine->SetCameraView("VIEW_START", true);
  LoadMenuFile(GamePath("tracks/" + menuName));
  StopMusic();
  StartMusic(Engine->Level->TrackDescription);
  // The scene drawn once more behind the curtain: its pictures reach the renderer now rather than
  // in the first frame the player sees.
  host_.DrawNow(*Engine);
  ShowCurtain(false);
  GameKind = mode;
  Engine->SetCameraView("VIEW_START", true);
  if (mode == kModeReplay) Engine->StartRace(kEndlessLaps, 0, 0);
  host_.ProcessPendingInput();
  // The load took its time: the scene goes on from now, not with one long step.
  Engine->Cadencer->Reset();
  TimerEnabled = true;
}

void TFormKMain::PlaceRacers(uint8_t mode, const std::string& trackName) {
  TEngine& e = *Engine;
  const int carCount = static_cast<int>(Career.Cars.size());
  const int c = std::clamp(Career.CurrentCar, 0, std::max(carCount - 1, 0));
  switch (mode) {
    case kModeIntro:
      if (carCount == 0) break;
      for (int slot = 0; slot < kRacerSlots; ++slot) {
        // A car that cannot be placed is left out; the race runs with fewer cars.
        e.AddRacer(MakeOpponentSetup(Career.Cars[0]), static_cast<uint8_t>(slot), false);
      }
      e.Level->PlayerIndex = -1;
      break;
    case kModeMenuScene:
      for (int i = 0; i < carCount; ++i) {
        TCarSetup& car = Career.Cars[static_cast<size_t>(i)];
        car.ControlKind = kControlReplay;
        if (!Career.CarAvailable[static_cast<size_t>(i)]) continue;
        const int before = e.Level->Racers->Count();
        if (e.AddRacer(car, static_cast<uint8_t>(i), false) && e.Level->Racers->Count() > before) {
          // Parked in the showroom: nobody at the wheel.
          TRacer* parked = e.Level->Racer(before);
          if (parked != nullptr && parked->DriverProxy != nullptr) parked->DriverProxy->Visible = false;
        }
      }
      break;
    case kModeQuickRace: {
      if (carCount == 0) break;
      Career.Cars[static_cast<size_t>(c)].ControlKind = kControlPlayer;
      e.AddRacer(Career.Cars[static_cast<size_t>(c)], 0, true);
      const bool second = QuickRacePlayers == 2 && PlaceSecondPlayer();
      for (int slot = second ? 2 : 1; slot < kRacerSlots; ++slot) {
        const int g = e.Random.Below(c + 1);
        e.AddRacer(MakeOpponentSetup(Career.Cars[static_cast<size_t>(g)]), static_cast<uint8_t>(slot), true);
      }
      break;
    }
    case kModeChampionship: {
      if (carCount == 0) break;
      TCarSetup& player = Career.Cars[static_cast<size_t>(c)];
      player.ControlKind = kControlPlayer;
      e.AddRacer(player, 0, false);
      const TRaceConditions* race = CurrentRace(Career);
      const int opponents = race != nullptr ? race->Opponents : 0;
      for (int slot = 1; slot <= opponents; ++slot) {
        e.AddRacer(MakeChampionshipOpponentSetup(player), static_cast<uint8_t>(slot), false);
      }
      break;
    }
    case kModeGhostRace:
      if (carCount == 0) break;
      Career.Cars[static_cast<size_t>(c)].ControlKind = kControlPlayer;
      e.StartGhostRace(GamePath("tracks/" + trackName + ".trk"), Career.Cars[static_cast<size_t>(c)]);
      break;
    default: break;
  }
}

void TFormKMain::HideRaceHud() {
  if (!Engine || Engine->Level == nullptr) return;
  Engine->Level->HideRaceHud();
}

void TFormKMain::RestartEngine() {
  TimerEnabled = false;
  DestroyEngine();
  CreateEngine();
  SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
  TimerEnabled = true;
}

bool TFormKMain::PlaceSecondPlayer() {
  TLevel& level = *Engine->Level;
  const TRacer* first = level.Racer(level.PlayerIndex);
  const int points = level.StartPoints->Count();
  if (first == nullptr || points == 0) return false;
  // The first player's point is the only one taken so far; the second takes the next free one.
  int firstPoint = 0;
  for (int i = 0; i < points; ++i) {
    if (level.StartPoints->Child(i)->Tag != 0) firstPoint = i;
  }
  for (int k = 1; k < points; ++k) {
    const int point = (firstPoint + k) % points;
    if (level.StartPoints->Child(point)->Tag == 0) {
      return Engine->AddSecondPlayer(SecondPlayerSetup(), static_cast<uint8_t>(point));
    }
  }
  return false;
}

TCarSetup TFormKMain::MakeOpponentSetup(const TCarSetup& base) {
  return kvr::MakeOpponentSetup(base, driverNames_, FlagNames, Engine->Config.Difficulty, 1.0f,
                                Engine->Random);
}

TCarSetup TFormKMain::MakeChampionshipOpponentSetup(const TCarSetup& base) {
  const TRaceConditions* race = CurrentRace(Career);
  return kvr::MakeOpponentSetup(base, driverNames_, FlagNames, Engine->Config.Difficulty,
                                race != nullptr ? race->DifficultyFactor : 1.0f, Engine->Random);
}

}  // namespace kvr
