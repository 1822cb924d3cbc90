// kvrtool check-replay: reads a replay file as the game does and reports its header and cars.
#include <cstdio>
#include <filesystem>

#include "checked_files.h"
#include "command_line.h"
#include "commands.h"
#include "json_writer.h"
#include "vehicle/replay_file.h"

namespace kvrtool {

int CheckReplay(const std::vector<std::string>& args) {
  const CommandLine cl(args, {"game-folder"});
  if (cl.Positional().size() != 1) throw UsageError("give exactly one replay file");
  const std::string file = cl.Positional()[0];
  RequireFile(file, "replay");
  const kvr::ReplayFile replay = kvr::ReadReplayFile(file);
  // The track is looked for as the game looks for it: in the tracks folder of the replay's game
  // folder, or beside the replay when it stands in none.
  const auto gameFolder = FindGameFolder(file, cl.Value("game-folder"), "replays");
  const std::filesystem::path tracks =
      gameFolder ? *gameFolder / "tracks" : std::filesystem::path(file).parent_path();
  kvr::CheckReplayTrackName(replay, tracks.string(), file);
  JsonWriter j;
  j.BeginObject();
  j.Field("track", replay.TrackName).Field("interval", replay.Interval);
  j.Field("position_every", replay.PositionEvery).Field("player_index", replay.PlayerIndex);
  j.Key("cars").BeginArray();
  for (const kvr::ReplayCar& car : replay.Cars) {
    const kvr::TCarSetup& s = car.Setup;
    j.BeginObject().Field("index", car.Index).Field("driver", s.DriverName);
    j.Field("car", s.CarName).Field("hood", glm::vec3(s.HoodRed, s.HoodGreen, s.HoodBlue));
    j.Key("upgrades").BeginArray();
    for (float v : {s.UpgradeAcceleration, s.UpgradeTopSpeed, s.UpgradeBrakes, s.UpgradeTyres,
                    s.UpgradeSteering, s.UpgradeNitro}) {
      j.Number(v);
    }
    j.EndArray();
    j.Field("nitro_bottles", static_cast<int>(s.NitroBottles));
    j.Field("max_nitro_bottles", static_cast<int>(s.MaxNitroBottles));
    j.Field("samples", car.DeclaredCount);
    int withPosition = 0;
    for (const auto& sample : car.Samples) withPosition += sample.HasPosition ? 1 : 0;
    j.Field("position_samples", withPosition).EndObject();
  }
  j.EndArray().EndObject();
  std::printf("%s\n", j.Text().c_str());
  return kExitOk;
}

}  // namespace kvrtool
