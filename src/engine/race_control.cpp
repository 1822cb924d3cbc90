// The engine's race operations: cars onto the start grid, the start of a race, the race queries,
// camera views, replays and the ghost race.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "platform/file_system.h"
#include "platform/load_error.h"
#include "platform/name_in_folder.h"
#include "platform/numbers.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/replay_file.h"

namespace kvr {

// The first player's car must already be there. ControlKind is forced to the player's on a copy,
// so the caller may pass any kind.
bool TEngine::AddSecondPlayer(const TCarSetup& setup, uint8_t slot) {
  if (Level == nullptr || Level->Racer(Level->PlayerIndex) == nullptr || Level->TwoPlayers()) return false;
  TCarSetup second = setup;
  second.ControlKind = kControlPlayer;
  if (!SeatRacer(second, slot, false, 1)) return false;
  // Splits the screen at once instead of waiting for the next step.
  LayOutViews();
  return true;
}

bool TEngine::AddRacer(const TCarSetup& setup, uint8_t slot, bool randomSlot) {
  return SeatRacer(setup, slot, randomSlot, 0);
}

// Every refusal comes before the racer is created, so a false result leaves the level's cars and
// start points as they were. An exception from AssembleCar is passed on after the half-built car
// is removed.
bool TEngine::SeatRacer(const TCarSetup& setup, uint8_t slot, bool randomSlot, uint8_t seat) {
  if (Level == nullptr || !Level->Loaded) return false;
  TLevel& level = *Level;
  // Six slots: replay inputs and final times have no room for a seventh car.
  if (level.Racers->Count() >= kRacerSlots) return false;
  // Only seat 0 is checked for an existing player car. Seat 1 joins a race that already has one,
  // and AddSecondPlayer has made its own checks.
  if (setup.ControlKind == kControlPlayer && seat == 0) {
    for (int i = 0; i < level.Racers->Count(); ++i) {
      const TRacer* r = level.Racer(i);
      if (r != nullptr && r->Setup.ControlKind == kControlPlayer) return false;
    }
  }
  TGLSceneObject* point = nullptr;
  const int points = level.StartPoints->Count();
  if (randomSlot) {
    // Tag 0 marks a free point. A taken one is simply drawn again, up to 101 times, so a full grid
    // ends in a refusal instead of an endless loop. Without points the loop is skipped and Below
    // is not asked for a number below 0.
    for (int attempt = 0; attempt < 101 && points > 0; ++attempt) {
      TGLSceneObject* candidate = level.StartPoints->Child(Random.Below(points));
      if (candidate->Tag == 0) {
        point = candidate;
        break;
      }
    }
  } else if (slot < points && level.StartPoints->Child(slot)->Tag == 0) {
    point = level.StartPoints->Child(slot);
  }
  if (point == nullptr) return false;
  if (!FindCar(setup.CarName)) return false;

  auto* racer = level.Racers->AddChild(std::make_unique<TRacer>(*this, level));
  // The new car is the last child, so its index is the count less one: the third car gets 2.
  racer->RacerIndex = static_cast<uint8_t>(level.Racers->Count() - 1);
  racer->PlayerSeat = seat;
  try {
    racer->AssembleCar(setup);
  } catch (...) {
    level.Racers->DeleteChild(racer);
    // The removed car was the last one, so a player index at or past the new count can only have
    // meant it. With two cars left, an index of 2 goes back to -1 while 0 and 1 stay valid.
    if (level.PlayerIndex >= level.Racers->Count()) level.PlayerIndex = -1;
    if (level.SecondPlayerIndex >= level.Racers->Count()) level.SecondPlayerIndex = -1;
    throw;
  }
  // Scales the racer's own setup by the track's factor; the caller's setup is unchanged and can be
  // used again on another track.
  racer->Setup.UpgradeTyres *= level.SlideFactor;
  glm::vec3 p = point->Position();
  p.y += racer->Car().WheelRadius;
  racer->SetPosition(p);
  racer->ResetMotion();
  racer->SetTurnAngle(point->TurnAngle());
  // The point is taken only now, so a car that failed to assemble leaves it free.
  point->Tag = 1;
  return true;
}

int TEngine::StartRace(int laps, uint8_t bottles, double timeLimit) {
  if (Level == nullptr || !Level->Loaded || Level->RaceState == kRaceRunning || Level->Racers->Count() == 0) {
    return 0;
  }
  TLevel& level = *Level;
  level.RaceState = kRaceRunning;
  level.RaceStartTime = Now();
  RecordingRace = Config.Recording;
  level.LapsToRace = laps;
  // Assumed to be a race without players until the loop below finds a car under player control.
  level.SpectatorRace = true;
  level.BottlesToCollect = bottles;
  level.TimeLimit = timeLimit;
  for (int i = 0; i < level.Racers->Count(); ++i) {
    if (level.Racer(i)->Setup.ControlKind == kControlPlayer) level.SpectatorRace = false;
  }
  FinalTimes.fill(0);
  level.ArrowSprite->Visible = true;
  level.HudSprite->Visible = true;
  level.OpponentSpeedCap = 1.0f;
  if (const TRacer* player = level.Racer(level.PlayerIndex)) {
    // The cap rises with the first player's upgrades and the difficulty: upgrades of 1 and 1 at
    // Difficulty 1 give 0 + 4 = 4. Without a first player's car it stays at 1.
    level.OpponentSpeedCap = (player->Setup.UpgradeTopSpeed + player->Setup.UpgradeAcceleration - 2) +
                             (2 * Config.Difficulty + 2);
    PlaySound(player->Car().SoundStart, player->BodyProxy, 1.0f, 1);
  }
  level.RaceStarted = true;
  return level.Racers->Count();
}

// Sorts racer indices by time, then turns that order round into a place per racer. Times 30, 10,
// 10 give the order 1, 2, 0 and so the places 3, 1, 2; the stable sort keeps racer 1 before racer
// 2.
std::vector<int> PlacesByTime(const std::vector<double>& finalTimes) {
  std::vector<int> order(finalTimes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return finalTimes[static_cast<size_t>(a)] < finalTimes[static_cast<size_t>(b)];
  });
  std::vector<int> places(finalTimes.size());
  for (size_t r = 0; r < order.size(); ++r) places[static_cast<size_t>(order[r])] = static_cast<int>(r) + 1;
  return places;
}

uint8_t TEngine::PlayerPosition(int seat) const {
  if (Level == nullptr) return 0;
  const TRacer* player = Level->Racer(Level->PlayerSlot(seat));
  if (player == nullptr) return 0;
  int ahead = 0;
  for (int i = 0; i < Level->Racers->Count(); ++i) {
    // Equal progress does not count as ahead, so level cars share a place: with progress 5, 5 and
    // 3 the places are 1, 1 and 3.
    if (Level->Racer(i)->Progress > player->Progress) ++ahead;
  }
  return static_cast<uint8_t>(1 + ahead);
}

double TEngine::RaceTime() const {
  if (Level == nullptr || Level->RaceState != kRaceRunning) return 0;
  return Now() - Level->RaceStartTime;
}

uint8_t TEngine::PlayerLap(int seat) const {
  if (Level == nullptr) return 0;
  const TRacer* player = Level->Racer(Level->PlayerSlot(seat));
  return player != nullptr ? player->Lap : 0;
}

uint8_t TEngine::LapCount() const {
  return Level != nullptr ? static_cast<uint8_t>(Level->LapsToRace) : 0;
}

uint8_t TEngine::RacerCount() const {
  return Level != nullptr ? static_cast<uint8_t>(Level->Racers->Count()) : 0;
}

void TEngine::SetCameraView(const std::string& name, bool cut) {
  if (Level == nullptr) return;
  TGLSceneObject* view = Level->ViewCameras->FindChild(name);
  Level->ViewIndex = view != nullptr ? Level->ViewCameras->IndexOf(view) : 0;
  Level->CutToView = cut;
  // A cut is there at once: a glide asked for before the next frame (the countdown's, when a
  // track has just loaded) starts from the view, not from where the last scene left the camera.
  if (cut) Level->IdleCamera(0);
}

bool TEngine::SetRacerInput(int index, const ReplaySample& sample) {
  if (Level == nullptr || index < 0 || index >= kRacerSlots || index >= Level->Racers->Count()) {
    return false;
  }
  const TRacer* racer = Level->Racer(index);
  if (racer == nullptr || racer->Setup.ControlKind != kControlReplay) return false;
  ReplaySample& slot = ReplayInput[index];
  slot.Accelerate = sample.Accelerate;
  slot.Brake = sample.Brake;
  slot.Left = sample.Left;
  slot.Right = sample.Right;
  slot.Nitro = sample.Nitro;
  slot.Handbrake = sample.Handbrake;
  slot.HasPosition = sample.HasPosition;
  // A sample without a position leaves the old position fields in the slot; HasPosition, now
  // false, tells that they are not to be used.
  if (sample.HasPosition) {
    slot.Position = sample.Position;
    slot.Direction = sample.Direction;
    slot.Speed = sample.Speed;
    slot.Steer = sample.Steer;
  }
  return true;
}

void TEngine::PlayReplay(const std::string& replayFile) {
  // The whole file is read before anything changes: a broken replay leaves the race as it was.
  const ReplayFile replay = ReadReplayFile(replayFile);
  // Checked before the name is used to build a path or to touch the level.
  CheckReplayTrackName(replay, GamePath("tracks"), replayFile);
  if (Level != nullptr && Level->TrackName == replay.TrackName && Level->Loaded) {
    Level->ResetForReplay();
  } else {
    const std::string track = GamePath("tracks/" + replay.TrackName + ".trk");
    // LoadTrack frees the current level first, so a missing file has to be caught here to keep the
    // running race.
    if (!FileSystem::IsFile(track)) throw LoadError(track, 0, "the replay's track file is missing");
    LoadTrack(track);
  }
  Level->LoadReplay(replay);
}

}  // namespace kvr

namespace kvr {

// Builds a race of two cars, the player as racer 0 and the ghost as racer 1, and fills the ghost's
// samples before the replay timer starts. The order in which the cars are added matters, because
// SampleLists[1] and PlayerIndex rely on these indices.
void TEngine::StartGhostRace(const std::string& trackFile, const TCarSetup& setup) {
  Cadencer->Enabled = false;
  LoadTrack(trackFile);
  if (Level == nullptr || !Level->Loaded) return;
  TLevel& level = *Level;
  level.GhostMode = true;
  TCarSetup player = setup;
  player.ControlKind = kControlPlayer;
  player.NitroBottles = 0;
  AddRacer(player, 0, false);
  TCarSetup ghost = setup;
  ghost.ControlKind = kControlReplay;
  ghost.NitroBottles = 0;
  ghost.HoodRed = ghost.HoodGreen = ghost.HoodBlue = 1;
  AddRacer(ghost, 1, false);
  if (level.ViewCameras->Count() > 0) {
    Camera->SetPosition(level.ViewCameras->Child(0)->Position());
    CameraTarget->SetPosition(level.ViewTargets->Child(0)->Position());
  }
  // An empty ghost stands still: any first lap shorter than 10000 ticks beats it.
  level.SampleLists[1].assign(10000, ReplaySample{});
  // The tick length in milliseconds when no stored lap replaces it; the 10000 blank ticks then
  // last 500 seconds.
  level.ReplayTimer->SetInterval(50);
  const std::string ghostName = level.TrackName + "BestGhost.rpl";
  const std::string ghostFile = GamePath("replays/" + ghostName);
  if (FileSystem::IsFile(ghostFile)) {
    try {
      // A ghost file that is a link out of the replays folder is not read.
      if (const auto why = WhyNameLeavesFolder(GamePath("replays"), ghostName)) {
        throw LoadError(ghostFile, 0, "the ghost file " + *why);
      }
      const ReplayFile best = ReadReplayFile(ghostFile);
      // An interval of zero or less in the file becomes 1, so the timer gets a positive one.
      level.ReplayTimer->SetInterval(best.Interval > 0 ? best.Interval : 1);
      level.FullSampleEvery = best.PositionEvery;
      for (const ReplayCar& car : best.Cars) {
        // Only the best lap of the same car counts.
        if (car.Index != 0 || car.Setup.CarName != setup.CarName) continue;
        auto& list = level.SampleLists[1];
        // Car 0 of the file drives the ghost, car 1 here. The list is one longer than the declared
        // count and its last entry stays blank: a count of 3 makes 4 entries, of which at most 3
        // are copied. Samples missing from the file stay blank too, and surplus ones are dropped.
        list.assign(static_cast<size_t>(car.DeclaredCount) + 1, ReplaySample{});
        for (size_t j = 0; j < car.Samples.size() && j < list.size() - 1; ++j) list[j] = car.Samples[j];
        // Lap times are day fractions, like Now(): 1200 ticks of 50 ms are 60000 ms, or 1/1440 of
        // a day.
        level.BestLapTime = car.DeclaredCount * static_cast<double>(best.Interval) / kMillisecondsPerDay;
      }
    } catch (const LoadError& e) {
      // A broken ghost file is no ghost: the ghost stands still.
      Warn(e.what());
    }
  }
  // Set before StartRace, which reads it for the opponents' speed cap and the start sound.
  level.PlayerIndex = 0;
  StartRace(kEndlessLaps, 0, 0);
  level.ReplayTimer->SetEnabled(true);
  // Has to follow StartRace, which copies Config.Recording into this flag.
  RecordingRace = false;
  PlaybackRunning = false;
  // Scene passes resume only once cars, samples and race state are all in place.
  Cadencer->Enabled = true;
}

}  // namespace kvr
