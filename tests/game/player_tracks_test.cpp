// The tracks a player makes with kvrtool make-track, in the game as installed: listed on the quick
// and ghost races' page "Your tracks", raced with nothing paid and the career as it was, and a
// broken one reported and left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "gameflow/career.h"
#include "shell/main_form.h"
#include "shell/game_modes.h"
#include "support/kvrtool_run.h"
#include "support/played_game.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/test_driver.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

// A player's data folder holding the little loop, made as a player makes it.
class PlayerTracks : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::ToolRun made = test::Kvrtool(
        "make-track '" KVR_TEST_FIXTURES "/little_loop.track' --out '" + Tracks() + "'", player_);
    ASSERT_EQ(made.exitCode, 0) << made.err;
  }
  std::string Tracks() const { return player_.File("tracks"); }
  // The game as installed: the shipped files of the build, the player's own in their folder.
  std::unique_ptr<test::PlayedGame> StartGame(const std::vector<std::string>& settings = {}) {
    auto game = std::make_unique<test::PlayedGame>(settings, KVR_GAME_FOLDER, player_.Path().string());
    game->Start();
    game->ClickPastIntro();
    return game;
  }
  // From the main menu to the page of the player's tracks for a kind of race.
  static void OpenYourTracks(test::PlayedGame& game, const char* race) {
    game.ClickItem("Play");
    game.ClickItem(race);
    game.ClickItem("Your tracks");
    ASSERT_EQ(game.CurrentMenu(), "YourTracks");
  }
  // The countdown, then the test driver at the wheel until the condition holds.
  template <class Condition>
  static bool Drive(test::PlayedGame& game, Condition condition, double maxSeconds) {
    if (!game.RunUntil([&] { return game.CurrentMenu() == "RaceMenu" || game.CurrentMenu() == "GhostMenu"; }, 10)) {
      return false;
    }
    TEngine& engine = game.Engine();
    TTestDriver driver(*engine.Level, engine.Config, game.Keyboard());
    TRacer& car = *engine.Level->Racer(engine.Level->PlayerIndex);
    const bool held = game.RunUntil([&] {
      driver.Drive(car, test::PlayedGame::kFrame);
      return condition();
    }, maxSeconds);
    driver.ReleaseAll();
    return held;
  }

  test::TempDir player_;
};

// What of the career a race could change.
struct CareerState {
  int credits;
  std::vector<bool> open;
  bool operator==(const CareerState&) const = default;
};

CareerState StateOf(const TGameInfo& career) {
  CareerState state{career.Credits, {}};
  for (const auto& races : career.Championships) {
    for (const TRaceConditions& race : races) state.open.push_back(race.Open);
  }
  return state;
}

TEST_F(PlayerTracks, AMadeTrackIsRacedFromYourTracksAsAQuickRaceThatPaysNothing) {
  auto game = StartGame();
  OpenYourTracks(*game, "Quick race");
  EXPECT_EQ(game->Shown("Track"), "Little Loop (1/1)");
  EXPECT_EQ(game->Shown("Description"), "Your own track, made from Little Loop.track");
  EXPECT_FALSE(game->ShownSelectable("<<< Last"));
  EXPECT_FALSE(game->ShownSelectable("Next >>>"));
  const CareerState before = StateOf(game->Form().Career);

  game->ClickItem("Select");
  TEngine& engine = game->Engine();
  ASSERT_EQ(engine.Level->TrackName, "Little Loop") << game->Errors();
  EXPECT_EQ(game->Form().GameKind, kModeQuickRace);
  EXPECT_EQ(engine.Level->Racers->Count(), 6);
  ASSERT_TRUE(Drive(*game, [&] { return engine.Level->RaceState == kRaceFinished; }, 300));
  EXPECT_EQ(engine.LapCount(), 3);
  game->Run(0.3);
  ASSERT_EQ(game->CurrentMenu(), "RaceFinished");
  EXPECT_NE(game->Shown("You placed:"), "");
  EXPECT_EQ(game->Shown("Prize money:"), " ");
  EXPECT_FALSE(game->ShownSelectable("Accept"));
  EXPECT_EQ(game->Form().PendingPrize, 0);

  // Raced again to its end on the same track, then back to the main menu: the career is as it was.
  game->ClickItem("Race again");
  TEngine& again = game->Engine();
  ASSERT_EQ(again.Level->TrackName, "Little Loop");
  ASSERT_TRUE(Drive(*game, [&] { return again.Level->RaceState == kRaceFinished; }, 300));
  game->Run(0.3);
  ASSERT_EQ(game->CurrentMenu(), "RaceFinished");
  EXPECT_EQ(game->Shown("Prize money:"), " ");
  game->ClickItem("Main menu");
  ASSERT_TRUE(game->RunUntil([&] { return game->Engine().Level->TrackName == "MainMenu"; }, 5));
  EXPECT_EQ(StateOf(game->Form().Career), before);
  EXPECT_FALSE(game->Form().PlayerTrackRace);
  EXPECT_EQ(game->Errors(), "");
}

TEST_F(PlayerTracks, AGhostRaceOnAMadeTrackKeepsItsBestLap) {
  auto game = StartGame();
  OpenYourTracks(*game, "Ghost race");
  game->ClickItem("Select");
  TEngine& engine = game->Engine();
  ASSERT_EQ(engine.Level->TrackName, "Little Loop") << game->Errors();
  ASSERT_TRUE(engine.Level->GhostMode);
  std::string shown;
  ASSERT_TRUE(Drive(*game, [&] { return game->ShownText("Lap result", shown) && !shown.empty(); }, 120));
  EXPECT_EQ(shown, "New lap record time !!!");
  EXPECT_TRUE(fs::is_regular_file(player_.File("replays/Little LoopBestGhost.rpl")));
  EXPECT_EQ(game->Errors(), "");
}

TEST_F(PlayerTracks, ABrokenTrackIsReportedAndLeftOutAndOnlyMadeTracksAreListed) {
  // A track file with its description beside it that does not read, and one without (as the
  // shipped tracks are), which is no track of the player's.
  player_.Write("tracks/Broken.trk", "TRACK_NAME\r\nBroken\r\nCHECKPOINT\r\nC1\r\nten\r\n");
  player_.Write("tracks/Broken.track", "name Broken\n");
  player_.Write("tracks/Loose.trk", "TRACK_NAME\r\nLoose\r\n");
  auto game = StartGame();
  OpenYourTracks(*game, "Quick race");
  EXPECT_EQ(game->Shown("Track"), "Little Loop (1/1)");
  const std::vector<std::string>& warnings = game->Warnings().Messages();
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      Tracks() + "/Broken.trk:3: CHECKPOINT: the record needs 12 value lines but the file ends after 2"),
            warnings.end())
      << ::testing::PrintToString(warnings);
}

// A track that reads but does not load (a model it names is missing) is offered; chosen, it is
// reported with its file and line and the game goes back to the main menu.
TEST_F(PlayerTracks, ATrackThatDoesNotLoadIsReportedAndTheGameGoesBackToTheMainMenu) {
  player_.Write("tracks/Hollow.trk", "TRACK_NAME\r\nHollow\r\nOBJECT\r\nNoSuch\r\nnone.jpg\r\n"
                                     "IS_MASTER\r\nHIGH_DETAIL\r\nOPAQUE\r\n\r\n");
  player_.Write("tracks/Hollow.track", "name Hollow\n");
  auto game = StartGame();
  OpenYourTracks(*game, "Quick race");
  EXPECT_EQ(game->Shown("Track"), "Hollow (1/2)");
  const CareerState before = StateOf(game->Form().Career);
  game->ClickItem("Select");
  // Its model is looked for where the game keeps the models it ships, and is not there either.
  EXPECT_NE(game->Errors().find(Tracks() + "/Hollow.trk:3: OBJECT: model " + game->Folder() + "/tracks/NoSuch.3ds is missing"),
            std::string::npos)
      << game->Errors();
  ASSERT_TRUE(game->RunUntil([&] { return game->Engine().Level->TrackName == "MainMenu"; }, 5));
  EXPECT_FALSE(game->Form().PlayerTrackRace);
  EXPECT_EQ(StateOf(game->Form().Career), before);
}

TEST_F(PlayerTracks, WithoutTracksThePageSaysHowToMakeOneInEitherLanguage) {
  fs::remove_all(Tracks());
  const struct {
    const char* language;
    const char* yours;
    const char* none;
  } cases[] = {
      {"ENG", "Your tracks", "No tracks of your own yet"},
      {"CZE", "Vlastní tratě", "Zatím nemáte vlastní tratě"},
  };
  for (const auto& c : cases) {
    auto game = StartGame({std::string("General/Language=") + c.language});
    game->ClickItem("Play");
    game->ClickItem("Quick race");
    EXPECT_EQ(game->Shown("Your tracks"), c.yours);
    game->ClickItem("Your tracks");
    EXPECT_EQ(game->Shown("Track"), c.none) << c.language;
    EXPECT_FALSE(game->ShownSelectable("Select"));
  }
}

}  // namespace
}  // namespace kvr
