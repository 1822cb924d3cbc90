// kvrtool make-track as a player runs it: a description becomes a track the checks pass, and a
// description that cannot become one, or would replace another track's files, writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/kvrtool_run.h"
#include "support/game_folder.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using test::Kvrtool;
using test::ToolRun;

// A small loop: about 600 units a lap, built in a second or two.
constexpr const char* kLoopPoints =
    "point  250 200\n"
    "point  360 200  radius 40\n"
    "point  360 330  radius 40\n"
    "point  150 330  radius 40\n"
    "point  150 200  radius 40\n";

std::string LoopDescription(const std::string& head) {
  return head + "theme meadow\nmusic tune_meadow.mp3\nseed 7\n" + kLoopPoints;
}

// What a folder holds, hidden staging folders included.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(MakeTrack, ADescriptionBecomesATrackThatCheckTrackAndCheckViewsPass) {
  const test::GameFolder folder;
  const std::string description = folder.Write("loop.track", LoopDescription("name Little Loop\n"));
  const std::string tracks = folder.File("tracks");
  const ToolRun made = Kvrtool("make-track " + description + " --out " + tracks, folder);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_EQ(made.err, "");
  const std::string track = tracks + "/Little Loop.trk";
  EXPECT_NE(made.out.find("{\"track\":\"" + track + "\",\"name\":\"Little Loop\""), std::string::npos) << made.out;
  // The description stands beside its track: the game lists it among the player's tracks.
  EXPECT_EQ(test::TempDir::Read(tracks + "/Little Loop.track"), test::TempDir::Read(description));
  for (const std::string& name : Entries(tracks)) EXPECT_NE(name[0], '.') << "a staging folder is left: " << name;

  const ToolRun checked = Kvrtool("check-track '" + track + "'", folder);
  ASSERT_EQ(checked.exitCode, 0) << checked.err;
  for (const char* expected : {"\"track_name\":\"Little Loop\"", "\"track_description\":\"tune_meadow.mp3\"",
                               "\"ground_file\":\"LL_ground.3ds\"", "\"warnings\":[]"}) {
    EXPECT_NE(checked.out.find(expected), std::string::npos) << expected;
  }
  EXPECT_NE(checked.out.find("\"ai_paths\":[["), std::string::npos);
  EXPECT_NE(checked.out.find("\"camera\":\"VIEW_START\""), std::string::npos);
  const ToolRun views = Kvrtool("check-views '" + track + "' --menu '" KVR_GAME_DIR "/tracks/QuickRace.xml'", folder);
  EXPECT_EQ(views.exitCode, 0) << views.err;
  // By its name, in the game folder named.
  const ToolRun byName = Kvrtool("check-track 'Little Loop' --game-folder " + folder.Path().string(), folder);
  EXPECT_EQ(byName.exitCode, 0) << byName.err;
  EXPECT_NE(byName.out.find("\"track_name\":\"Little Loop\""), std::string::npos);
}

TEST(MakeTrack, ABadDescriptionIsNamedAtItsLineAndWritesNothing) {
  const struct {
    std::string text;
    std::string error;  // after "<file>:"
  } cases[] = {
      {LoopDescription("name ../Escape\n"), "1: name: \"../Escape\" holds a path separator"},
      {LoopDescription("name Escape/Here\n"), "1: name: \"Escape/Here\" holds a path separator"},
      {LoopDescription("name Fine\nfile ../Escape\n"), "2: file: \"../Escape\" must be a bare name without folders"},
      {LoopDescription("name ..\n"), "1: file: \"..\" begins with a dot, as hidden files do"},
      {"name Tuneless\ntheme meadow\nmusic nope.mp3\n" + std::string(kLoopPoints),
       "3: music: the game has no tune tracks/nope.mp3"},
      {"name Climber\ntheme meadow\nmusic ../tracks/tune_meadow.mp3\n" + std::string(kLoopPoints),
       "3: music: \"../tracks/tune_meadow.mp3\" climbs out of its folder with \"..\""},
      {"name Sharp\ntheme meadow\nmusic tune_meadow.mp3\npoint 150 200\npoint 360 200 radius 40\n"
       "point 360 330 radius 40\npoint 150 330 radius 40\n",
       "4: the bend after this point is too tight: radius 3 units, at least 20"},
  };
  for (const auto& c : cases) {
    const test::GameFolder folder;
    const std::string description = folder.Write("bad.track", c.text);
    const ToolRun run = Kvrtool("make-track " + description + " --out " + folder.File("tracks"), folder);
    EXPECT_EQ(run.exitCode, 1) << c.text;
    EXPECT_EQ(run.err, description + ":" + c.error + "\n") << c.text;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(folder.File("tracks"))) << c.text;
  }
}

TEST(MakeTrack, ATrackMayBeMadeAgainButNeverReplacesAnotherTracksFiles) {
  const test::GameFolder folder;
  const std::string tracks = folder.File("tracks");
  const std::string loop = folder.Write("loop.track", LoopDescription("name Little Loop\n"));
  ASSERT_EQ(Kvrtool("make-track " + loop + " --out " + tracks, folder).exitCode, 0);
  const std::string before = test::TempDir::Read(tracks + "/LL_ground.jpg");

  // Another name with the same id would write over the loop's ground and scenery.
  const std::string twin = folder.Write("twin.track", LoopDescription("name Other\nid LL\n"));
  const ToolRun refused = Kvrtool("make-track " + twin + " --out " + tracks, folder);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, twin + ":2: tracks/LL_Barrier.3ds is a file of another track; give the track another id\n");
  EXPECT_FALSE(fs::exists(tracks + "/Other.trk"));
  // A shipped track's files are not written over (nor shadowed) either.
  const std::string coastal = folder.Write("coastal.track", LoopDescription("name Coastal\nid Mine\n"));
  const ToolRun shipped = Kvrtool("make-track " + coastal + " --out " + tracks, folder);
  EXPECT_EQ(shipped.exitCode, 1);
  EXPECT_EQ(shipped.err, coastal + ":1: tracks/Coastal.jpg is a file of a track of the game; give the track another name or file\n");
  EXPECT_EQ(test::TempDir::Read(tracks + "/LL_ground.jpg"), before);

  // The same description again makes the same track in place.
  const ToolRun again = Kvrtool("make-track " + loop + " --out " + tracks, folder);
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(test::TempDir::Read(tracks + "/LL_ground.jpg"), before);
}

}  // namespace
}  // namespace kvr
