// The warning sink: kept for a tool to list, or written to the game's error log at once.
#include "platform/warning_sink.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kvr {
namespace {

TEST(WarningSink, KeepsWarningsInOrderOrWritesThemToTheLog) {
  WarningSink kept;
  kept.Warn("tracks/a.trk:3: GROUND_FILE: model tracks/g.3ds is missing");
  kept.Warn("flags/x.bmp: picture file not found");
  EXPECT_EQ(kept.Messages(), (std::vector<std::string>{
                                 "tracks/a.trk:3: GROUND_FILE: model tracks/g.3ds is missing",
                                 "flags/x.bmp: picture file not found"}));

  std::ostringstream log;
  WarningSink logged(log);
  logged.Warn("replays/LastRace.rpl: cannot write the file: Permission denied");
  EXPECT_EQ(log.str(), "warning: replays/LastRace.rpl: cannot write the file: Permission denied\n");
  EXPECT_TRUE(logged.Messages().empty());
}

}  // namespace
}  // namespace kvr
