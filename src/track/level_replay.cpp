// Recording and playing races on the level: the replay timer's tick, replay files, and the ghost
// race's best lap.
#include <limits>

#include "engine/engine.h"
#include <filesystem>

#include "platform/file_system.h"
#include "platform/load_error.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/replay_file.h"

namespace kvr {

bool TLevel::GetRacerState(int index, bool withPosition, ReplaySample& sample) const {
  const TRacer* r = Racer(index);
  if (r == nullptr) return false;
  sample = ReplaySample{};
  sample.Accelerate = r->KeyAccelerate;
  sample.Brake = r->KeyBrake;
  sample.Left = r->KeyLeft;
  sample.Right = r->KeyRight;
  sample.Nitro = r->KeyNitro;
  sample.Handbrake = r->KeyHandbrake;
  sample.HasPosition = withPosition;
  if (withPosition) {
    sample.Position = r->Position();
    sample.Direction = r->Direction();
    sample.Speed = r->Speed;
    sample.Steer = r->Steer;
  }
  return true;
}

void TLevel::RecordTick() {
  TEngine& e = OwnerEngine;
  const int count = std::min(Racers->Count(), static_cast<int>(SampleLists.size()));
  // Recording: controls on every tick, the position on every FullSampleEvery-th.
  if (e.RecordingRace && RaceState == kRaceRunning) {
    ++RecordTickCounter;
    for (int i = 0; i < count; ++i) {
      ReplaySample sample;
      if (GetRacerState(i, RecordTickCounter == FullSampleEvery, sample)) {
        SampleLists[i].push_back(sample);
      }
    }
    if (RecordTickCounter == FullSampleEvery) RecordTickCounter = 0;
  }
  // Playback: the first tick feeds sample 1.
  if (e.PlaybackRunning && Racers->Count() > 0) {
    if (PlaybackIndex < std::numeric_limits<int>::max()) ++PlaybackIndex;
    for (int i = 0; i < count; ++i) {
      if (static_cast<int>(SampleLists[i].size()) > PlaybackIndex) {
        e.SetRacerInput(i, SampleLists[i][static_cast<size_t>(PlaybackIndex)]);
      }
    }
  }
  // Ghost race: the player's lap is recorded, the ghost shows the best lap at the same tick.
  if (GhostMode) {
    ++RecordTickCounter;
    ReplaySample sample;
    const bool withPosition = RecordTickCounter == FullSampleEvery;
    if (withPosition) RecordTickCounter = 0;
    if (GetRacerState(0, withPosition, sample)) SampleLists[0].push_back(sample);
    if (SampleLists[0].size() < SampleLists[1].size()) {
      e.SetRacerInput(1, SampleLists[1][SampleLists[0].size()]);
    }
  }
}

void TLevel::WriteReplay(const std::string& path) const {
  ReplayFile replay;
  replay.TrackName = TrackName;
  replay.Interval = ReplayTimer ? ReplayTimer->Interval() : 50;
  replay.PositionEvery = FullSampleEvery;
  replay.PlayerIndex = PlayerIndex;
  for (int i = 0; i < std::min(Racers->Count(), kRacerSlots); ++i) {
    const TRacer* r = Racer(i);
    if (r == nullptr) continue;
    replay.Cars.push_back(ReplayCar{i, r->Setup, 0, SampleLists[i]});
  }
  FileSystem::CreateFolders(std::filesystem::path(path).parent_path().string());
  WriteReplayFile(path, replay);
}

void TLevel::SaveReplay(const std::string& path) const {
  try {
    WriteReplay(path);
  } catch (const std::exception& e) {
    // A replay that cannot be written is lost; the race goes on.
    OwnerEngine.Warn(e.what());
  }
}

void TLevel::LoadReplay(const ReplayFile& replay) {
  TEngine& e = OwnerEngine;
  ReplayTimer->SetInterval(replay.Interval > 0 ? replay.Interval : 1);
  FullSampleEvery = replay.PositionEvery;
  TvRacerIndex = replay.PlayerIndex;
  for (const ReplayCar& car : replay.Cars) {
    // The car goes on the start point of its block's index. Its samples follow the racer it
    // became (slots are given in order), so a file whose blocks skip an index still plays; a car
    // that cannot be placed (unknown car, taken start point) is left out with its samples.
    const int racerIndex = Racers->Count();
    if (!e.AddRacer(car.Setup, static_cast<uint8_t>(car.Index), false)) continue;
    // k stored samples and one all-zero sample after them; samples beyond k are not the car's.
    auto& list = SampleLists[static_cast<size_t>(racerIndex)];
    list.assign(static_cast<size_t>(car.DeclaredCount) + 1, ReplaySample{});
    for (size_t j = 0; j < car.Samples.size() && j < static_cast<size_t>(car.DeclaredCount); ++j) {
      list[j] = car.Samples[j];
    }
  }
  if (TvRacerIndex == -1) TvRacerIndex = 0;
  ArrowSprite->Visible = false;
  if (ViewCameras->Count() > 0) {
    e.Camera->SetPosition(ViewCameras->Child(0)->Position());
    e.CameraTarget->SetPosition(ViewTargets->Child(0)->Position());
  }
  LapsToRace = kEndlessLaps;
  e.RecordingRace = false;
  e.PlaybackRunning = true;
  PlaybackIndex = 0;
  RaceState = kRaceFinished;
}

void TLevel::CloseGhostLap() {
  TEngine& e = OwnerEngine;
  const double now = e.Now();
  if (SampleLists[0].size() < SampleLists[1].size()) {
    // Fewer samples is a faster lap: the new best.
    BestLapTime = now - RaceStartTime;
    SaveReplay(e.GamePath("replays/" + TrackName + "BestGhost.rpl"));
    const size_t length = SampleLists[0].size() + 1;
    std::vector<ReplaySample> best = SampleLists[0];
    best.resize(length, length <= SampleLists[1].size() ? SampleLists[1][length - 1] : ReplaySample{});
    SampleLists[1] = std::move(best);
    LapResult = 1;
  } else {
    LapResult = 2;
  }
  RaceStartTime = now;  // in a ghost race the clock times the lap
  SampleLists[0].clear();
}

}  // namespace kvr
