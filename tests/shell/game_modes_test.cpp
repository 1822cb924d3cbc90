// The game modes' setup: the test track the configuration names.
#include "shell/game_modes.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/load_error.h"
#include "support/game_folder.h"

namespace kvr {
namespace {

TEST(TestTrack, NamesATrackOfTheTracksFolder) {
  const struct {
    std::string testTrack;
    std::string reason;  // the refusal at line 2 of the configuration, or "" when fine
  } cases[] = {
      {"Green Valley", ""},
      {"rally/stage1", ""},
      {"../../home/x", "TestTrack: \"../../home/x.trk\" climbs out of its folder with \"..\""},
      {"/tmp/x", "TestTrack: \"/tmp/x.trk\" is an absolute path, not a name inside its folder"},
  };
  for (const auto& c : cases) {
    test::GameFolder folder("[General]\r\nTestTrack=" + c.testTrack + "\r\nSoundVolume=0\r\n");
    ManualClock clock;
    TEngineEnvironment env;
    env.ProgramFolder = folder.Path().string();
    env.WallClock = &clock;
    const TEngine engine(env);
    try {
      CheckTestTrack(engine);
      EXPECT_EQ(c.reason, "") << c.testTrack << " passed";
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), folder.File("data/config.ini") + ":2: " + c.reason);
    }
  }
}

}  // namespace
}  // namespace kvr
