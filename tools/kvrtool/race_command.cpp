// kvrtool race: a headless race on a track of the game folder with a manual clock and a fixed
// frame time, reported as JSON: computer cars, or the player's car driven by the test driver
// against them; optionally recorded and drawn every frame; with --spectate how well the TV
// camera films the computer cars' race, and with --attract how well the title screen's random
// views film it.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "attract_camera_measure.h"
#include "command_line.h"
#include "commands.h"
#include "engine/player_controls.h"
#include "frame_timing.h"
#include "fx/fx_manager.h"
#include "gameflow/random_view.h"
#include "headless_view.h"
#include "platform/image.h"
#include "platform/numbers.h"
#include "render/renderer.h"
#include "shell/main_form.h"
#include "tv_camera_measure.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/test_driver.h"

namespace kvrtool {

using namespace kvr;

namespace {

bool EveryCarFinished(const TLevel& level) {
  for (int i = 0; i < level.Racers->Count(); ++i) {
    if (level.Racer(i)->FinishTime == 0) return false;
  }
  return level.Racers->Count() > 0;
}

// A race with the player ends when the player's car finishes, as in the game; a race of computer
// cars when every car has.
bool RaceOver(const TLevel& level) {
  if (level.PlayerIndex >= 0) return level.RaceState == kRaceFinished;
  return EveryCarFinished(level);
}

// Each car's final time: the engine's final times once the player has finished; otherwise the
// cars' own, a car without one after every car with one.
std::vector<double> FinalTimes(const TEngine& engine, const TLevel& level) {
  std::vector<double> times;
  for (int i = 0; i < level.Racers->Count(); ++i) {
    const double own = level.Racer(i)->FinishTime;
    if (level.RaceState == kRaceFinished && level.PlayerIndex >= 0) {
      times.push_back(engine.FinalTimes[static_cast<size_t>(i)]);
    } else {
      times.push_back(own != 0 ? own : kNoFinalTime + i);
    }
  }
  return times;
}

}  // namespace

int Race(const std::vector<std::string>& args) {
  const CommandLine cl(args,
                       {"track", "laps", "cars", "seconds", "dt", "seed", "replay-out", "render",
                        "detail", "game-folder", "difficulty", "shots", "players"},
                       {"player", "spectate", "attract", "fragments"});
  const auto track = cl.Value("track");
  if (!track) throw UsageError("--track is needed");
  // The attract race is endless, as behind the title menus.
  const bool attract = cl.Has("attract");
  const int laps = attract && !cl.Value("laps") ? kEndlessLaps : cl.IntValue("laps", 1, 1, 255);
  const int cars = cl.IntValue("cars", kRacerSlots, 1, kRacerSlots);
  const double seconds = cl.RealValue("seconds", 600);
  const double dt = cl.RealValue("dt", 1.0 / 60);
  const int seed = cl.IntValue("seed", 1, 0, 2147483647);
  if (!(seconds > 0) || !(dt > 0) || dt > 1) throw UsageError("--seconds and --dt must be above 0 (dt at most 1)");
  // Two players: the second player's car beside the first, driven on the second key set.
  const int players = cl.IntValue("players", 1, 1, 2);
  const bool withPlayer = cl.Has("player") || players == 2;
  // The TV camera films only a race without the player's car, as in the game.
  const bool spectate = cl.Has("spectate");
  if ((spectate || attract) && withPlayer) {
    throw UsageError("--spectate and --attract film a race of computer cars: leave out --player");
  }
  if (spectate && attract) throw UsageError("--spectate and --attract are two cameras: choose one");
  // The configured difficulty unless the command line names one.
  const bool setDifficulty = cl.Has("difficulty");
  const double difficulty = cl.RealValue("difficulty", 2.5);
  if (setDifficulty && !(difficulty >= 1 && difficulty <= 5)) {
    throw UsageError("--difficulty takes 1 to 5 (2.5 is normal)");
  }
  const auto detail = cl.Value("detail");
  CheckDetailName(detail);
  std::optional<ViewSize> renderSize;
  if (auto r = cl.Value("render")) renderSize = ParseViewSize(*r);
  // A picture every two seconds of the race, for a look at what the camera shows.
  const auto shots = cl.Value("shots");
  if (shots && !renderSize) throw UsageError("--shots needs --render WxH");
  // Each frame's fragments by kind: the overdraw and what it is drawn for (slows the frames).
  const bool fragments = cl.Has("fragments");
  if (fragments && !renderSize) throw UsageError("--fragments needs --render WxH");
  WarningSink warnings;
  const WarningsPrintedAtEnd printed(warnings);
  HeadlessGame game(cl.Value("game-folder"), detail, renderSize.value_or(ViewSize{}),
                    static_cast<uint64_t>(seed), warnings);
  TEngine& engine = *game.Engine;
  if (setDifficulty) engine.Config.Difficulty = static_cast<float>(difficulty);
  game.LoadTrack(*track);
  game.PlaceCars(cars, withPlayer, players == 2);
  if (renderSize) game.StartRenderer();
  engine.StartRace(laps, 0, 0);
  TLevel& level = *engine.Level;
  // The random views, not the moving TV camera, as the title screen films its race.
  if (attract) {
    level.SpectatorRace = false;
    level.HideRaceHud();
  }
  std::optional<TTestDriver> driver, secondDriver;
  if (withPlayer && level.PlayerIndex >= 0 && !level.AiPaths.empty()) {
    driver.emplace(level, SeatKeys(engine.Config, 0, level.TwoPlayers()), game.Keys);
    if (level.TwoPlayers()) secondDriver.emplace(level, SeatKeys(engine.Config, 1, true), game.Keys);
  }

  // The game draws the scene once behind its loading curtain: the pictures go to the renderer
  // then, not in the race's first frame.
  if (renderSize) {
    std::vector<const TGLMaterialLibrary*> particles;
    if (engine.FXManager) particles.push_back(&engine.FXManager->MaterialLibrary());
    game.Renderer().PrepareEverythingNextFrame(std::move(particles));
    game.Renderer().RenderToImage(*engine.Scene, *engine.Viewer);
  }
  if (fragments) game.Renderer().CountFragments(true);
  std::array<double, kFragmentKindCount> fragmentSums{};
  int programsBuilt = 0;
  double drawCalls = 0, triangles = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  FrameTiming timing;
  TvCameraMeasure filmed;
  AttractCameraMeasure attractFilmed;
  double untilTick = kTickSeconds;
  int frames = 0;
  double simulated = 0;
  while (simulated < seconds - 1e-9 && !RaceOver(level)) {
    if (driver) driver->Drive(*level.Racer(level.PlayerIndex), dt);
    if (secondDriver) secondDriver->Drive(*level.Racer(level.SecondPlayerIndex), dt);
    game.Clock.Advance(dt);
    simulated += dt;
    engine.Step(dt);
    ++frames;
    if (spectate) filmed.AddFrame(engine);
    if (attract) {
      // The title screen's menu ticks choose the views, apart from the frames.
      for (untilTick -= dt; untilTick <= 0; untilTick += kTickSeconds) MaybeGlideToRandomView(engine);
      attractFilmed.AddFrame(engine);
    }
    if (renderSize) {
      const auto start = std::chrono::steady_clock::now();
      const Image picture = game.Renderer().RenderToImage(*engine.Scene, *engine.Viewer);
      if (shots && frames % std::max(1, static_cast<int>(std::lround(2.0 / dt))) == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/race_%04d.png", frames);
        SaveImagePng(*shots + name, picture);
      }
      timing.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
      const RenderFrameStats& stats = game.Renderer().LastFrameStats();
      programsBuilt += stats.programsBuilt;
      drawCalls += stats.drawCalls;
      triangles += stats.triangles;
      for (int k = 0; k < kFragmentKindCount; ++k) fragmentSums[static_cast<size_t>(k)] += static_cast<double>(stats.fragments[static_cast<size_t>(k)]);
    }
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // A replay asked for and not written fails the command, with the reason.
  if (auto replay = cl.Value("replay-out")) level.WriteReplay(*replay);

  const std::vector<int> places = PlacesByTime(FinalTimes(engine, level));
  JsonWriter j;
  j.BeginObject();
  j.Field("track", *track).Field("laps", laps).Field("difficulty", engine.Config.Difficulty);
  j.Field("sim_seconds", simulated).Field("wall_seconds", wall).Field("frames", frames);
  j.Key("cars").BeginArray();
  for (int i = 0; i < level.Racers->Count(); ++i) {
    const TRacer& car = *level.Racer(i);
    j.BeginObject().Field("index", i).Field("car", car.Setup.CarName);
    j.Field("player", i == level.PlayerIndex);
    if (level.TwoPlayers()) j.Field("second_player", i == level.SecondPlayerIndex);
    j.Field("place", places[static_cast<size_t>(i)]);
    j.Field("lap", static_cast<int>(car.Lap)).Field("next_checkpoint", static_cast<int>(car.NextCheckpoint));
    j.Key("finish_time_s");
    if (car.FinishTime != 0) {
      j.Number(car.FinishTime * kSecondsPerDay);
    } else {
      j.Null();
    }
    j.Field("resets", car.ResetCount).Field("nitro_pickups", car.NitroPickups);
    j.Field("ai_power", car.AIPower).EndObject();
  }
  j.EndArray();
  if (renderSize) {
    j.Key("render");
    timing.Write(j);
    // Shaders compiled after the loading curtain: each is a frame that waited.
    j.Field("programs_built_in_race", programsBuilt);
    const double frameCount = std::max(1, timing.Count());
    j.Field("draw_calls", std::round(drawCalls / frameCount)).Field("triangles", std::round(triangles / frameCount));
    if (fragments) {
      // Mean fragments a frame by kind, and all of them over the view's pixels (the overdraw).
      j.Key("fragments").BeginObject();
      double total = 0;
      for (int k = 0; k < kFragmentKindCount; ++k) {
        const double mean = fragmentSums[static_cast<size_t>(k)] / frameCount;
        total += mean;
        j.Field(kFragmentKindNames[static_cast<size_t>(k)], std::round(mean));
      }
      j.Field("overdraw", total / (static_cast<double>(renderSize->width) * renderSize->height));
      j.EndObject();
    }
  }
  if (spectate) {
    j.Key("spectate");
    filmed.Write(j);
  }
  if (attract) {
    j.Key("attract");
    attractFilmed.Write(j);
  }
  j.EndObject();
  std::printf("%s\n", j.Text().c_str());
  return kExitOk;
}

}  // namespace kvrtool
