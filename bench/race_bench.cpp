// The game's own figures on the shipped game folder: a whole six-car frame of the simulation on
// the first circuit, a track load of each shipped track, and the collision pass among the first
// circuit's boxes with six cars moving. Run: build/bench/kvr_game_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "shell/opponents.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

constexpr const char* kFirstCircuit = "Green Valley";
constexpr double kFrameSeconds = 1.0 / 60;

// An engine on the shipped game folder with a manual clock, as kvrtool race runs it.
class ShippedGame {
 public:
  ShippedGame() {
    TEngineEnvironment env;
    env.ProgramFolder = KVR_GAME_FOLDER;
    env.WallClock = &clock_;
    env.Warnings = &warnings_;
    engine_ = std::make_unique<TEngine>(env);
  }

  TEngine& Engine() { return *engine_; }
  std::string TrackPath(const std::string& name) const { return engine_->GamePath("tracks/" + name + ".trk"); }

  // Six computer cars made as the game makes a race's opponents, racing lap after lap.
  void StartSixCarRace(const std::string& track) {
    engine_->LoadTrack(TrackPath(track));
    const std::vector<std::string> names = ReadOpponentNames(engine_->GamePath("data/names.txt"));
    const std::vector<std::string> flags = ListFlagNames(engine_->GamePath("flags"));
    for (int slot = 0; slot < kRacerSlots; ++slot) {
      TCarSetup base;
      base.CarName = engine_->CarCatalogue[static_cast<size_t>(slot) % engine_->CarCatalogue.size()].Name;
      const TCarSetup setup = MakeOpponentSetup(base, names, flags,
                                                engine_->Config.Difficulty, 1.0f, engine_->Random);
      engine_->AddRacer(setup, static_cast<uint8_t>(slot), false);
    }
    engine_->Level->PlayerIndex = -1;
    engine_->StartRace(kEndlessLaps, 0, 0);
  }

  void Frame() {
    clock_.Advance(kFrameSeconds);
    engine_->Step(kFrameSeconds);
  }

 private:
  ManualClock clock_;
  WarningSink warnings_;
  std::unique_ptr<TEngine> engine_;
};

// One frame of a six-car race on the first circuit: the cars, the level and its collision pass.
// The cars are well under way first, past the start and into the field's spread.
void BM_SixCarRaceFrame(benchmark::State& state) {
  ShippedGame game;
  game.StartSixCarRace(kFirstCircuit);
  for (int i = 0; i < 20 * 60; ++i) game.Frame();
  for (auto _ : state) game.Frame();
  state.counters["sim_x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SixCarRaceFrame)->Unit(benchmark::kMicrosecond);

// Loading a shipped track, from its file to a level ready to race.
void BM_TrackLoad(benchmark::State& state, const std::string& track) {
  ShippedGame game;
  for (auto _ : state) game.Engine().LoadTrack(game.TrackPath(track));
  state.counters["objects"] = static_cast<double>(game.Engine().Level->TrackObjects->Count());
}

// The collision pass among the first circuit's boxes (checkpoints, blocks round the scenery,
// bottles) with six cars: each pass the cars move on a little, as they do from frame to frame.
void BM_CollisionPassFirstCircuit(benchmark::State& state) {
  ShippedGame game;
  game.StartSixCarRace(kFirstCircuit);
  for (int i = 0; i < 20 * 60; ++i) game.Frame();
  TLevel& level = *game.Engine().Level;
  std::vector<TRacer*> cars;
  for (int i = 0; i < level.Racers->Count(); ++i) cars.push_back(level.Racer(i));
  float step = 0.3f;
  for (auto _ : state) {
    for (TRacer* car : cars) {
      car->Move(step);
      car->Turn(0.5f);
    }
    step = -step;
    level.CollisionManager->CheckCollisions();
  }
  state.counters["boxes"] = level.CollisionManager->Count();
}
BENCHMARK(BM_CollisionPassFirstCircuit)->Unit(benchmark::kMicrosecond);

// One load benchmark for each track the game folder ships.
const bool kTrackLoadsRegistered = [] {
  std::vector<std::string> tracks;
  for (const std::string& entry : FileSystem::ListFolder(std::string(KVR_GAME_FOLDER) + "/tracks")) {
    const std::filesystem::path path(entry);
    if (path.extension() == ".trk") tracks.push_back(path.stem().string());
  }
  for (const std::string& track : tracks) {
    benchmark::RegisterBenchmark(("BM_TrackLoad/" + track).c_str(), BM_TrackLoad, track)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace kvr
