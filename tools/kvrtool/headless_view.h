// A game engine on a track of the game folder, headless, with a GL context for drawing it
// offscreen: what kvrtool's render and race subcommands share.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "platform/clock.h"

namespace kvr {
class Window;
class TRenderer;
}  // namespace kvr

namespace kvrtool {

struct ViewSize {
  int width = 800;
  int height = 600;
};

// "800x600"; a UsageError otherwise.
ViewSize ParseViewSize(const std::string& text);
// Checks a --detail value: Lowest, Low, Medium, High or Highest.
void CheckDetailName(const std::optional<std::string>& detail);

class HeadlessGame {
 public:
  // An engine on the game folder (kvrtool's own folder unless gameFolder names another) with a
  // manual clock; detail: a preset of data/config.ini, or none for the configured level.
  HeadlessGame(const std::optional<std::string>& gameFolder,
               const std::optional<std::string>& detail, ViewSize size, uint64_t seed);
  ~HeadlessGame();

  // Loads tracks/<name>.trk; throws LoadError.
  void LoadTrack(const std::string& name);
  // count computer cars on start points 0 .. count - 1, the catalogue's cars in turn.
  int PlaceComputerCars(int count);
  // Opens an offscreen window (no display needed) and the renderer.
  void StartRenderer();
  kvr::TRenderer& Renderer() { return *renderer_; }

  kvr::ManualClock Clock;
  std::unique_ptr<kvr::TEngine> Engine;

 private:
  std::unique_ptr<kvr::Window> window_;
  std::unique_ptr<kvr::TRenderer> renderer_;
};

}  // namespace kvrtool
