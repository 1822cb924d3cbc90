// The game modes' setup: the track the first scene loads.
#include "shell/game_modes.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/load_error.h"
#include "support/game_folder.h"

namespace kvr {
namespace {

TEST(FirstScene, TheTestTrackIsATrackOfTheTracksFolder) {
  const struct {
    std::string testTrack;
    std::string file;    // under the game folder
    std::string reason;  // or the refusal at line 2 of the configuration
  } cases[] = {
      {"", "tracks/intro.trk", ""},
      {"Green Valley", "tracks/Green Valley.trk", ""},
      {"../../home/x", "", "TestTrack: \"../../home/x.trk\" climbs out of its folder with \"..\""},
      {"/tmp/x", "", "TestTrack: \"/tmp/x.trk\" is an absolute path, not a name inside its folder"},
  };
  for (const auto& c : cases) {
    test::GameFolder folder("[General]\r\nTestTrack=" + c.testTrack + "\r\nSoundVolume=0\r\n");
    ManualClock clock;
    TEngineEnvironment env;
    env.ProgramFolder = folder.Path().string();
    env.WallClock = &clock;
    const TEngine engine(env);
    try {
      EXPECT_EQ(FirstSceneTrackFile(engine), folder.File(c.file)) << c.testTrack;
      EXPECT_EQ(c.reason, "");
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), folder.File("data/config.ini") + ":2: " + c.reason);
    }
  }
}

}  // namespace
}  // namespace kvr
