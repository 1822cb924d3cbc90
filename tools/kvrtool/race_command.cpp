// kvrtool race: a headless race of computer cars on a track of the game folder with a manual
// clock and a fixed frame time, reported as JSON; optionally recorded and drawn every frame.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "command_line.h"
#include "commands.h"
#include "frame_timing.h"
#include "headless_view.h"
#include "platform/load_error.h"
#include "platform/numbers.h"
#include "render/renderer.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvrtool {

using namespace kvr;

namespace {

bool EveryCarFinished(const TLevel& level) {
  for (int i = 0; i < level.Racers->Count(); ++i) {
    if (level.Racer(i)->FinishTime == 0) return false;
  }
  return level.Racers->Count() > 0;
}

}  // namespace

int Race(const std::vector<std::string>& args) {
  const CommandLine cl(args, {"track", "laps", "cars", "seconds", "dt", "seed", "replay-out",
                              "render", "detail", "game-folder"});
  const auto track = cl.Value("track");
  if (!track) throw UsageError("--track is needed");
  const int laps = cl.IntValue("laps", 1, 1, 255);
  const int cars = cl.IntValue("cars", kRacerSlots, 1, kRacerSlots);
  const double seconds = cl.RealValue("seconds", 600);
  const double dt = cl.RealValue("dt", 1.0 / 60);
  const int seed = cl.IntValue("seed", 1, 0, 2147483647);
  if (!(seconds > 0) || !(dt > 0) || dt > 1) throw UsageError("--seconds and --dt must be above 0 (dt at most 1)");
  const auto detail = cl.Value("detail");
  CheckDetailName(detail);
  std::optional<ViewSize> renderSize;
  if (auto r = cl.Value("render")) renderSize = ParseViewSize(*r);
  try {
    HeadlessGame game(cl.Value("game-folder"), detail, renderSize.value_or(ViewSize{}), static_cast<uint64_t>(seed));
    TEngine& engine = *game.Engine;
    game.LoadTrack(*track);
    game.PlaceComputerCars(cars);
    if (renderSize) game.StartRenderer();
    engine.StartRace(laps, 0, 0);
    TLevel& level = *engine.Level;

    const auto wallStart = std::chrono::steady_clock::now();
    FrameTiming timing;
    int frames = 0;
    double simulated = 0;
    while (simulated < seconds - 1e-9 && !EveryCarFinished(level)) {
      game.Clock.Advance(dt);
      simulated += dt;
      engine.Timers.Deliver(game.Clock.Seconds());
      engine.Cadencer->Advance(dt);
      ++frames;
      if (renderSize) {
        const auto start = std::chrono::steady_clock::now();
        game.Renderer().RenderToImage(*engine.Scene, *engine.Viewer);
        timing.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                       .count());
      }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (auto replay = cl.Value("replay-out")) level.SaveReplay(*replay);

    JsonWriter j;
    j.BeginObject();
    j.Field("track", *track).Field("laps", laps).Field("sim_seconds", simulated);
    j.Field("wall_seconds", wall).Field("frames", frames);
    j.Key("cars").BeginArray();
    for (int i = 0; i < level.Racers->Count(); ++i) {
      const TRacer& car = *level.Racer(i);
      j.BeginObject().Field("index", i).Field("car", car.Setup.CarName);
      j.Field("lap", static_cast<int>(car.Lap)).Field("next_checkpoint", static_cast<int>(car.NextCheckpoint));
      j.Key("finish_time_s");
      if (car.FinishTime != 0) {
        j.Number(car.FinishTime * kSecondsPerDay);
      } else {
        j.Null();
      }
      j.Field("resets", car.ResetCount).Field("nitro_pickups", car.NitroPickups).EndObject();
    }
    j.EndArray();
    if (renderSize) {
      j.Key("render");
      timing.Write(j);
    }
    j.EndObject();
    std::printf("%s\n", j.Text().c_str());
    return kExitOk;
  } catch (const LoadError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kExitFailed;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kvrtool race: %s\n", e.what());
    return kExitFailed;
  }
}

}  // namespace kvrtool
