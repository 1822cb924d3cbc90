/*
 * Fills a race with cars and checks the configured test track's name. The driver and flag names go
 * into a pool, which both placing functions draw on for their opponents. The intro gets opponents
 * alone, while the quick race puts the player in slot 0 and opponents in slots 1 to 5.
 */
#include "shell/game_modes.h"

#include "engine/engine.h"
#include "platform/ini_file.h"
#include "platform/load_error.h"
#include "platform/name_in_folder.h"
#include "platform/text_file.h"
#include "shell/opponents.h"
#include "track/level.h"

namespace kvr {

TOpponentPool LoadOpponentPool(const TEngine& engine) {
  TOpponentPool pool;
  pool.DriverNames = TextFile::TryReadLines(engine.GamePath("data/names.txt"),
                                            TextEncoding::Windows1250, FileKind::Settings)
                         .value_or(std::vector<std::string>{});
  pool.FlagNames = ListFlagNames(engine.GamePath("flags"));
  return pool;
}

void CheckTestTrack(const TEngine& engine) {
  const std::string& name = engine.Config.TestTrack;
  // The name is checked with its extension on; the configuration is opened only on failure, to
  // find the line to report.
  if (const auto why = WhyNameLeavesFolder(engine.GamePath("tracks"), name + ".trk")) {
    const std::string config = engine.GamePath(kConfigFile);
    throw LoadError(config, IniFile(config).ValueLine("General", "TestTrack"),
                    "TestTrack: " + *why);
  }
}

void PlaceIntroRacers(TEngine& engine, const TCarSetup& base, const TOpponentPool& pool) {
  for (int slot = 0; slot < kRacerSlots; ++slot) {
    // A car that cannot be placed is left out; the race runs with fewer cars.
    engine.AddRacer(MakeOpponentSetup(base, pool.DriverNames, pool.FlagNames,
                                      engine.Config.Difficulty, 1.0f, engine.Random),
                    static_cast<uint8_t>(slot), false);
  }
  if (engine.Level != nullptr) engine.Level->PlayerIndex = -1;
}

void PlaceQuickRaceRacers(TEngine& engine, const std::vector<TCarSetup>& cars, int playerCarIndex,
                          const TOpponentPool& pool) {
  // With no cars the clamp below would get an upper bound of -1, under its lower bound, which
  // std::clamp does not allow.
  if (cars.empty()) return;
  const int c = std::clamp(playerCarIndex, 0, static_cast<int>(cars.size()) - 1);
  TCarSetup player = cars[static_cast<size_t>(c)];
  player.ControlKind = kControlPlayer;
  engine.AddRacer(player, 0, true);
  for (int slot = 1; slot <= 5; ++slot) {
    // Opponents' cars come from the list up to and including the player's: with c = 2, g is 0, 1
    // or 2.
    const int g = engine.Random.Below(c + 1);
    engine.AddRacer(MakeOpponentSetup(cars[static_cast<size_t>(g)], pool.DriverNames,
                                      pool.FlagNames, engine.Config.Difficulty, 1.0f,
                                      engine.Random),
                    static_cast<uint8_t>(slot), true);
  }
}

}  // namespace kvr
