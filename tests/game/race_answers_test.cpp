// The answers of a race's pages that a playthrough passes by, played in the shipped game: resuming
// a race paused before its start, the restart of each kind of race, the replay of a championship
// race that pays its prize, the start at "go", and the camera view each page of the menu scene and
// the credits chooses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "gameflow/championship_rules.h"
#include "menu/menu_manager.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"

namespace kvr {
namespace {

constexpr int kEscape = 27;
constexpr double kSecond = 1.0 / 86400;  // a second as a day fraction

std::string ViewName(TEngine& engine) { return engine.Level->ViewCameras->Child(engine.Level->ViewIndex)->Name; }

// Only that page open, as after a click on the item that opens it.
void OpenPage(test::PlayedGame& game, const std::string& page) {
  game.Menus().CloseAllMenus();
  const int index = game.Menus().FindMenu(page);
  ASSERT_NE(index, -1) << page;
  game.Menus().OpenMenu(index);
}

// The names of the open pages.
std::vector<std::string> OpenPages(test::PlayedGame& game) {
  std::vector<std::string> open;
  for (const TMenu& menu : game.Menus().Menus) {
    if (!menu.Closed) open.push_back(menu.Name);
  }
  return open;
}

// The game in its menu scene, the intro passed.
void ToMenuScene(test::PlayedGame& game) {
  game.Start();
  game.Form().SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
  ASSERT_EQ(game.Engine().Level->TrackName, "MainMenu");
}

bool CountedDown(test::PlayedGame& game) {
  return game.RunUntil([&] { return game.CurrentMenu() == "RaceMenu" || game.CurrentMenu() == "GhostMenu"; }, 10);
}

TEST(RaceAnswers, ResumingBeforeTheStartCountsDownAgainAndAfterItDrivesOn) {
  test::PlayedGame game({"General/TestTrack=Green Valley"});
  game.Start();
  TLevel& level = *game.Engine().Level;
  ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "2"; }, 5));
  game.Tap(kEscape);
  ASSERT_EQ(game.CurrentMenu(), "PauseMenu");
  game.Run(0.2);
  EXPECT_EQ(level.RaceState, kRacePaused);
  EXPECT_FALSE(level.RaceStarted);

  game.ClickItem("Resume");
  EXPECT_EQ(level.RaceState, kRaceIdle) << "nobody drives before the countdown has run again";
  EXPECT_EQ(OpenPages(game), std::vector<std::string>{"3"});
  std::vector<std::string> countdown;
  ASSERT_TRUE(game.RunUntil([&] {
    const std::string menu = game.CurrentMenu();
    if (countdown.empty() || countdown.back() != menu) countdown.push_back(menu);
    return menu == "RaceMenu";
  }, 10));
  EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1", "go", "RaceMenu"}));
  EXPECT_EQ(level.RaceState, kRaceRunning);

  // Paused after the start, the race goes on where it stood.
  game.Tap(kEscape);
  ASSERT_EQ(game.CurrentMenu(), "PauseMenu");
  game.Run(0.2);
  game.ClickItem("Resume");
  EXPECT_EQ(level.RaceState, kRaceRunning);
  EXPECT_EQ(game.CurrentMenu(), "RaceMenu");
}

// "go" starts the race on its first tick, with the conditions of the race, and the ticks after
// it leave the running race alone.
TEST(RaceAnswers, GoStartsTheRaceOnceWithItsConditions) {
  const struct {
    bool testTrack;
    int laps;
    int bottles;
    double timeLimit;
  } cases[] = {{true, 1, 0, 0}, {false, 3, 2, 600 * kSecond}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.testTrack ? "test track" : "championship race");
    test::PlayedGame game(c.testTrack ? std::vector<std::string>{"General/TestTrack=Green Valley"}
                                      : std::vector<std::string>{});
    if (c.testTrack) {
      game.Start();
    } else {
      ToMenuScene(game);
      ASSERT_EQ(CurrentRace(game.Form().Career), &game.Form().Career.Championships[0][0]);
      TRaceConditions& race = game.Form().Career.Championships[0][0];
      race.NumberOfLaps = c.laps;
      race.NitrosToCollect = static_cast<uint8_t>(c.bottles);
      race.TimeToBeat = c.timeLimit;
      game.Form().DispatchAnswer("Achampionatecontinue");
      ASSERT_EQ(game.Form().GameKind, kModeChampionship);
    }
    TLevel& level = *game.Engine().Level;
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "1"; }, 5));
    EXPECT_NE(level.RaceState, kRaceRunning);
    ASSERT_TRUE(game.RunUntil([&] { return level.RaceState == kRaceRunning; }, 2));
    EXPECT_EQ(game.CurrentMenu(), "go");
    EXPECT_EQ(level.LapsToRace, c.laps);
    EXPECT_EQ(level.BottlesToCollect, c.bottles);
    EXPECT_DOUBLE_EQ(level.TimeLimit, c.timeLimit);
    const double start = level.RaceStartTime;
    int goFrames = 0;
    ASSERT_TRUE(game.RunUntil([&] {
      if (game.CurrentMenu() == "go") ++goFrames;
      return game.CurrentMenu() == "RaceMenu";
    }, 5));
    EXPECT_GT(goFrames, 30) << "the page stays for many ticks";
    EXPECT_EQ(level.RaceStartTime, start) << "the race clock started once";
  }
}

// Each kind of race starts again on its track with its own menus; the ghost race comes back with
// the quick race's menus. Elsewhere the answer does nothing.
TEST(RaceAnswers, RestartingARaceStartsItAgainByItsKind) {
  const struct {
    const char* name;
    std::vector<std::string> answers;  // from the main menu to the race
    int kind;
    bool runsFromTheLoad;  // the ghost race runs under its countdown
  } cases[] = {
      {"quick race", {"Aquickrace", "Aloc1", "Aselecttrack"}, kModeQuickRace, false},
      {"championship race", {"ADchampionate", "Aloc1CH", "Achampionatecontinue"}, kModeChampionship, false},
      {"ghost race", {"Aghostrace", "Aloc1", "Aselecttrack"}, kModeGhostRace, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::PlayedGame game;
    ToMenuScene(game);
    for (const std::string& answer : c.answers) game.Form().DispatchAnswer(answer);
    ASSERT_EQ(game.Form().GameKind, c.kind);
    const std::string track = game.Engine().Level->TrackName;
    ASSERT_TRUE(CountedDown(game));
    game.Run(1.0);
    ASSERT_TRUE(game.Engine().Level->RaceStarted);
    game.Form().DispatchAnswer("Arestartrace");
    TLevel& level = *game.Engine().Level;
    EXPECT_EQ(game.Form().GameKind, c.kind);
    EXPECT_EQ(level.TrackName, track);
    EXPECT_NE(game.Menus().FindMenu("RaceMenu"), -1);
    EXPECT_EQ(game.Menus().FindMenu("GhostMenu"), -1) << "a race's menus, not the ghost race's";
    EXPECT_EQ(game.CurrentMenu(), "3") << "the countdown";
    EXPECT_EQ(level.RaceStarted, c.runsFromTheLoad);
    EXPECT_LT(game.Engine().RaceTime(), 0.1 * kSecond) << "the race clock starts again";
  }

  // A race started by the test track setting runs again on that track, with one lap.
  test::PlayedGame tested({"General/TestTrack=Green Valley"});
  tested.Start();
  ASSERT_TRUE(CountedDown(tested));
  tested.Form().DispatchAnswer("Arestartrace");
  EXPECT_EQ(tested.Engine().Level->TrackName, "Green Valley");
  EXPECT_EQ(tested.Form().GameKind, kModeQuickRace);
  EXPECT_FALSE(tested.Engine().Level->RaceStarted);
  ASSERT_TRUE(CountedDown(tested));
  EXPECT_EQ(tested.Engine().Level->LapsToRace, 1);

  // Straight after a switch to the menu scene nothing is restarted.
  tested.Form().SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
  tested.Form().DispatchAnswer("Arestartrace");
  EXPECT_EQ(tested.Engine().Level->TrackName, "MainMenu");
  EXPECT_EQ(tested.Form().GameKind, kModeMenuScene);
}

// "Watch the replay" on the results of a championship race pays the prize of a qualified race and
// marks it won before the replay; a race not qualified is only replayed.
TEST(RaceAnswers, TheReplayOfAChampionshipRacePaysThePrizeOfAQualifiedRace) {
  const struct {
    const char* name;
    double timeToBeat;  // the finish comes a tick after the start: only a tiny time is missed
    bool qualified;
  } cases[] = {{"qualified", 0, true}, {"time missed", 1e-3 * kSecond, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The finish comes as soon as the race starts.
    test::PlayedGame game({"General/CHEAT_AllWin=1"});
    ToMenuScene(game);
    TGameInfo& career = game.Form().Career;
    career.Championships[0][0].TimeToBeat = c.timeToBeat;
    game.Form().DispatchAnswer("Achampionatecontinue");
    ASSERT_EQ(game.Form().GameKind, kModeChampionship);
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "RaceFinished"; }, 10));
    std::string prizeText;
    ASSERT_TRUE(game.ShownText("Prize money:", prizeText));
    const int credits = career.Credits;
    const int prize = game.Form().PendingPrize;
    if (c.qualified) {
      EXPECT_GT(prize, 0);
      EXPECT_EQ(prizeText, "Prize money: " + std::to_string(prize));
    } else {
      EXPECT_EQ(prize, 0);
    }

    game.ClickItem("Watch the replay");
    EXPECT_EQ(game.Form().GameKind, kModeReplay);
    EXPECT_EQ(game.Engine().Level->TrackName, "Green Valley");
    EXPECT_EQ(career.Credits, credits + prize);
    EXPECT_EQ(career.Championships[0][0].Open, c.qualified);
  }
}

TEST(RaceAnswers, EachPageOfTheMenuSceneAndTheCreditsShowsItsView) {
  test::PlayedGame game;
  ToMenuScene(game);
  const struct {
    const char* page;
    const char* view;
  } menuScene[] = {
      {"MainMenu", "VIEW_MAIN_MENU"},
      {"Quit", "VIEW_QUIT"},
      {"Options", "VIEW_OPTIONS"},
      {"Load", "VIEW_LOAD"},
      {"Save", "VIEW_SAVE"},
      {"Play", "VIEW_MAP"},
      {"VideoMaster", "VIEW_OPTIONS_GRAPHICS"},
      {"Sound", "VIEW_OPTIONS_SOUND"},
      {"controls", "VIEW_OPTIONS_CONTROLS"},
      {"Language", "VIEW_OPTIONS_LANGUAGE"},
  };
  for (const auto& c : menuScene) {
    OpenPage(game, c.page);
    game.Run(0.1);
    EXPECT_EQ(ViewName(game.Engine()), c.view) << c.page;
  }

  game.Form().SwitchGameMode("credits", "credits", kModeCredits, "");
  ASSERT_EQ(game.Engine().Level->TrackName, "credits");
  for (const char* page : {"C1", "C2", "C3", "C4"}) {
    OpenPage(game, page);
    game.Run(0.1);
    EXPECT_EQ(ViewName(game.Engine()), std::string("VIEW_") + page);
  }
}

}  // namespace
}  // namespace kvr
