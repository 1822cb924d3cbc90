// A game engine on a track of the game folder, headless, with a GL context for drawing it
// offscreen: what kvrtool's render and race subcommands share.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/game_folders.h"
#include "platform/input.h"
#include "platform/warning_sink.h"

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
// Checks a --detail value: Lowest, Low, Medium, High, Highest or Custom.
void CheckDetailName(const std::optional<std::string>& detail);
// The settings of the settings file (the game's data/config.ini) with the switches of the detail
// preset: an engine built with them has every switch decided before anything is built (effects
// included).
kvr::TConfig ConfigAtDetail(const std::string& settingsFile, const std::string& detail);
// Each warning on stderr, one "file:line: reason" a line.
void PrintWarnings(const kvr::WarningSink& warnings);
// Prints the warnings when the subcommand ends, whether it returns or throws: a failed load
// shows what it survived before the error that stopped it.
class WarningsPrintedAtEnd {
 public:
  explicit WarningsPrintedAtEnd(const kvr::WarningSink& warnings) : warnings_(warnings) {}
  ~WarningsPrintedAtEnd() { PrintWarnings(warnings_); }
  WarningsPrintedAtEnd(const WarningsPrintedAtEnd&) = delete;
  WarningsPrintedAtEnd& operator=(const WarningsPrintedAtEnd&) = delete;

 private:
  const kvr::WarningSink& warnings_;
};

// The engine's folders, clock and warnings on a game folder, as every kvrtool command that loads
// a track sets them: the shipped folder, the player's settings folder, a clock, the sink.
kvr::TEngineEnvironment EnvironmentOnGameFolder(const kvr::GameFolders& folders, const kvr::Clock& clock,
                                           kvr::WarningSink& warnings);

class HeadlessGame {
 public:
  // An engine on the game folder (kvrtool's own game unless gameFolder names another; the
  // settings and replays are the player's, as the game finds them) with a manual clock; detail: a preset of data/config.ini, or none for the configured level. What the
  // engine survives goes to warnings, which must outlive the game.
  HeadlessGame(const std::optional<std::string>& gameFolder,
               const std::optional<std::string>& detail, ViewSize size, uint64_t seed,
               kvr::WarningSink& warnings);
  ~HeadlessGame();

  // Loads tracks/<name>.trk; throws LoadError, or std::runtime_error for a name that leads
  // outside tracks/.
  void LoadTrack(const std::string& name);
  // count cars on start points 0 .. count - 1, the catalogue's cars in turn: computer cars made as
  // the game makes a race's opponents, and with withPlayer the first is the player's car (driven
  // by whoever holds Keys); with secondPlayer too, the second is the second player's.
  int PlaceCars(int count, bool withPlayer = false, bool secondPlayer = false);
  // Opens an offscreen window (no display needed) and the renderer.
  void StartRenderer();
  kvr::TRenderer& Renderer() { return *renderer_; }

  kvr::ManualClock Clock;
  kvr::Input Keys;
  std::unique_ptr<kvr::TEngine> Engine;

 private:
  std::unique_ptr<kvr::Window> window_;
  std::unique_ptr<kvr::TRenderer> renderer_;
};

}  // namespace kvrtool
