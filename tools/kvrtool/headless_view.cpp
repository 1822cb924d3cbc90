/*
 * Turns option text into a view size and engine settings, and builds a game engine that runs with
 * no display and a clock moved by hand. The constructor makes the engine; LoadTrack and PlaceCars
 * then fill it, and StartRenderer is needed only to draw. The game object owns the clock and the
 * keys and gives the engine their addresses, so both have to outlive it. Warnings go to a sink the
 * caller owns and prints.
 */
#include "headless_view.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "command_line.h"
#include "platform/file_system.h"
#include "platform/game_folders.h"
#include "platform/load_error.h"
#include "platform/name_in_folder.h"
#include "platform/numbers.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "shell/game_modes.h"
#include "shell/opponents.h"
#include "track/level.h"

namespace kvrtool {

using namespace kvr;

// The text is cut at its first 'x': "800x600" gives x = 3, then "800" and "600". Both sides must
// parse and lie in 16 to 4096, ends included, so "15x600" falls through to the usage error. The
// range also means the casts to int lose nothing.
ViewSize ParseViewSize(const std::string& text) {
  const auto x = text.find('x');
  if (x != std::string::npos) {
    const auto w = ParseInteger(text.substr(0, x));
    const auto h = ParseInteger(text.substr(x + 1));
    if (w && h && *w >= 16 && *h >= 16 && *w <= 4096 && *h <= 4096) {
      return {static_cast<int>(*w), static_cast<int>(*h)};
    }
  }
  throw UsageError("--size takes WIDTHxHEIGHT such as 800x600, not \"" + text + "\"");
}

// An absent option passes, leaving the configured level in force. The comparison is exact, so
// letter case counts.
void CheckDetailName(const std::optional<std::string>& detail) {
  if (!detail) return;
  // Custom is the preset the option screens write.
  if (*detail == "Custom") return;
  for (const char* level : kDetailLevels) {
    if (*detail == level) return;
  }
  throw UsageError("--detail takes Lowest, Low, Medium, High, Highest or Custom");
}

TConfig ConfigAtDetail(const std::string& settingsFile, const std::string& detail) {
  TConfig config = ReadConfig(settingsFile);
  // Read second, into the settings already loaded: the other way round, the assignment from
  // ReadConfig would wipe out the preset's switches.
  ReadPresetSwitches(settingsFile, detail, config);
  return config;
}

// Goes to stderr so that stdout holds nothing but the report.
void PrintWarnings(const WarningSink& warnings) {
  for (const std::string& message : warnings.Messages()) {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

// The environment keeps the addresses of clock and warnings, not copies, so both must outlive it
// and an engine that uses them.
TEngineEnvironment EnvironmentOnGameFolder(const GameFolders& folders, const Clock& clock,
                                           WarningSink& warnings) {
  TEngineEnvironment env;
  env.ProgramFolder = folders.Shipped();
  env.PlayerFolder = folders.Player();
  env.WallClock = &clock;
  env.Warnings = &warnings;
  return env;
}

HeadlessGame::HeadlessGame(const std::optional<std::string>& gameFolder,
                           const std::optional<std::string>& detail, ViewSize size,
                           uint64_t seed, WarningSink& warnings) {
  const GameFolders folders = GameFolders::Open(gameFolder.value_or(FileSystem::ProgramFolder()));
  TEngineEnvironment env = EnvironmentOnGameFolder(folders, Clock, warnings);
  // The engine gets the address of this object's own Keys, so whoever fills Keys from outside
  // drives the player's car.
  env.Keys = &Keys;
  env.ViewerWidth = size.width;
  env.ViewerHeight = size.height;
  env.RandomSeed = seed;
  if (detail) env.Config = ConfigAtDetail(folders.FixedFile(kConfigFile), *detail);
  Engine = std::make_unique<TEngine>(env);
  // Nothing here plays sound or listens to keys, and the engine's cadencer is driven by hand.
  Engine->Cadencer->Mode = TGLCadencerMode::Manual;
}

// Defined here, not in the header, because unique_ptr needs the complete Window and TRenderer to
// delete them and the header only declares their names.
HeadlessGame::~HeadlessGame() {
  // The renderer frees its GL objects while the window's context still exists; the engine's
  // scene goes last, after the renderer no longer holds its objects.
  renderer_.reset();
  window_.reset();
}

void HeadlessGame::LoadTrack(const std::string& name) {
  // The name is checked before it is joined to a path that gets opened.
  if (const auto why = WhyNameLeavesFolder(Engine->GamePath("tracks"), name + ".trk")) {
    throw std::runtime_error("--track: " + *why);
  }
  const std::string path = Engine->GamePath("tracks/" + name + ".trk");
  if (!FileSystem::IsFile(path)) throw LoadError(path, 0, "the track file does not exist");
  Engine->LoadTrack(path);
}

// Returns how many cars the engine accepted, which can be fewer than count. secondPlayer has no
// effect without withPlayer.
int HeadlessGame::PlaceCars(int count, bool withPlayer, bool secondPlayer) {
  // The opponents race without names when the list does not read, as in the game.
  std::vector<std::string> names;
  try {
    names = ReadOpponentNames(Engine->GamePath("data/names.txt"));
  } catch (const LoadError&) {
  }
  const std::vector<std::string> flags = ListFlagNames(Engine->GamePath("flags"));
  int placed = 0;
  for (int slot = 0; slot < count; ++slot) {
    TCarSetup base;
    // The remainder wraps round the catalogue: with three cars, slots 0 to 4 take cars 0, 1, 2, 0,
    // 1.
    base.CarName = Engine->CarCatalogue[static_cast<size_t>(slot) % Engine->CarCatalogue.size()].Name;
    if (withPlayer && slot == 0) {
      base.ControlKind = kControlPlayer;
      if (Engine->AddRacer(base, 0, false)) ++placed;
      continue;
    }
    if (withPlayer && secondPlayer && slot == 1) {
      if (Engine->AddSecondPlayer(base, 1)) ++placed;
      continue;
    }
    // As the game makes a race's opponents: their upgrades grow with the difficulty.
    const TCarSetup setup = MakeOpponentSetup(base, names, flags,
                                              Engine->Config.Difficulty, 1.0f, Engine->Random);
    // The start point is the slot, not the number placed, so a refused car leaves its place empty
    // and later cars keep theirs.
    if (Engine->AddRacer(setup, static_cast<uint8_t>(slot), false)) ++placed;
  }
  // With no player's car, -1 is an index that matches no car. Level is null until a track is
  // loaded.
  if (Engine->Level != nullptr && !withPlayer) Engine->Level->PlayerIndex = -1;
  return placed;
}

// Must run before Renderer() is used, which dereferences the pointer set here. The size comes from
// the engine's viewer, so the window and the engine's view agree.
void HeadlessGame::StartRenderer() {
  WindowOptions options;
  options.width = Engine->Viewer->Width;
  options.height = Engine->Viewer->Height;
  options.title = "kvrtool";
  options.offscreen = true;  // kvrtool draws pictures, never a window on the desktop
  // The window comes first, since its GL context has to exist before the renderer works with GL
  // objects.
  window_ = std::make_unique<Window>(options);
  renderer_ = std::make_unique<TRenderer>(Clock);
}

}  // namespace kvrtool
