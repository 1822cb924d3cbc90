// kvrtool render: a view of a track of the game folder, with cars on the grid, drawn offscreen
// through the game's renderer into a PNG; with --frames, the frame cost as JSON.
#include <chrono>
#include <cstdio>

#include "command_line.h"
#include "commands.h"
#include "frame_timing.h"
#include "headless_view.h"
#include "platform/image.h"
#include "render/renderer.h"

namespace kvrtool {

int RenderView(const std::vector<std::string>& args) {
  const CommandLine cl(args, {"track", "view", "size", "detail", "cars", "out", "frames", "game-folder"});
  const auto track = cl.Value("track");
  const auto out = cl.Value("out");
  if (!track || !out) throw UsageError("--track and --out are needed");
  const ViewSize size = ParseViewSize(cl.Value("size").value_or("800x600"));
  const auto detail = cl.Value("detail");
  CheckDetailName(detail);
  const int cars = cl.IntValue("cars", 0, 0, kvr::kRacerSlots);
  const int frames = cl.IntValue("frames", 1, 1, 100000);
  const std::string view = cl.Value("view").value_or("VIEW_START");
  kvr::WarningSink warnings;
  const WarningsPrintedAtEnd printed(warnings);
  HeadlessGame game(cl.Value("game-folder"), detail, size, 1, warnings);
  game.LoadTrack(*track);
  game.PlaceCars(cars);
  game.Engine->SetCameraView(view, true);
  game.StartRenderer();
  // A first pass long enough for animated scenery to take its first step (before it, a
  // proxy of an animated object shows every frame at once).
  game.Clock.Advance(0.05);
  game.Engine->Step(0.05);
  FrameTiming timing;
  kvr::Image picture;
  for (int i = 0; i < frames; ++i) {
    // One scene pass puts the camera on the view (and lets water and sprites move).
    game.Clock.Advance(1.0 / 60);
    game.Engine->Step(1.0 / 60);
    const auto start = std::chrono::steady_clock::now();
    picture = game.Renderer().RenderToImage(*game.Engine->Scene, *game.Engine->Viewer);
    timing.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count());
  }
  kvr::SaveImagePng(*out, picture);
  if (cl.Has("frames")) {
    JsonWriter json;
    timing.Write(json);
    std::printf("%s\n", json.Text().c_str());
  }
  return kExitOk;
}

}  // namespace kvrtool
