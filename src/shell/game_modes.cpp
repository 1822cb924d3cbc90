#include "shell/game_modes.h"

#include "engine/engine.h"
#include "platform/ini_file.h"
#include "platform/load_error.h"
#include "platform/name_in_folder.h"

namespace kvr {

void CheckTestTrack(const TEngine& engine) {
  const std::string& name = engine.Config.TestTrack;
  if (const auto why = WhyNameLeavesFolder(engine.GamePath("tracks"), name + ".trk")) {
    const std::string config = engine.GamePath(kConfigFile);
    throw LoadError(config, IniFile(config).ValueLine("General", "TestTrack"),
                    "TestTrack: " + *why);
  }
}

}  // namespace kvr
