// A career played as a person plays it, by clicks from the main menu: the first championship race
// driven to the finish and accepted, the game saved under a typed name, quit, started again, and
// found as it was; then the saved game loaded and the race's replay watched.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/test_driver.h"

namespace kvr {
namespace {

TEST(CareerFlow, AChampionshipRaceWonSavedQuitAndFoundAgain) {
  auto first = std::make_unique<test::PlayedGame>();
  test::PlayedGame& game = *first;
  game.Start();
  game.ClickPastIntro();
  const int creditsAtStart = game.Form().Career.Credits;

  // The first race of the first location.
  game.ClickItem("Play");
  game.ClickItem("Championship");
  EXPECT_EQ(game.Shown("Loc1"), "Meadows");
  game.ClickItem("Loc1");
  EXPECT_EQ(game.CurrentMenu(), "Location");
  EXPECT_EQ(game.Shown("Next race:"), "Next race: Green Valley");
  EXPECT_EQ(game.Shown("Laps:"), "Laps: 2");
  game.ClickItem("Start");
  TEngine& engine = game.Engine();
  ASSERT_EQ(engine.Level->TrackName, "Green Valley");
  EXPECT_EQ(game.Form().GameKind, kModeChampionship);
  EXPECT_EQ(engine.Level->Racers->Count(), 2) << "the player and one opponent";

  // Driven to the finish.
  ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "RaceMenu"; }, 10));
  EXPECT_EQ(engine.Level->LapsToRace, 2);
  TRacer& player = *engine.Level->Racer(engine.Level->PlayerIndex);
  TTestDriver driver(*engine.Level, engine.Config, game.Keyboard());
  ASSERT_TRUE(game.RunUntil([&] {
    driver.Drive(player, test::PlayedGame::kFrame);
    return engine.Level->RaceState == kRaceFinished;
  }, 400));
  driver.ReleaseAll();
  game.Run(0.2);
  ASSERT_EQ(game.CurrentMenu(), "RaceFinished");
  EXPECT_EQ(game.Shown("Qualified").rfind("Congratulations", 0), 0u) << game.Shown("Qualified");
  const int prize = game.Form().PendingPrize;
  EXPECT_GE(prize, 100);
  game.ClickItem("Accept");
  ASSERT_EQ(game.Engine().Level->TrackName, "MainMenu");
  const int creditsWon = creditsAtStart + prize;
  EXPECT_EQ(game.Form().Career.Credits, creditsWon);
  EXPECT_TRUE(game.Form().Career.Championships[0][0].Open);

  // Saved under a typed name.
  game.ClickItem("Save");
  EXPECT_EQ(game.CurrentMenu(), "Save");
  game.ClickItem("New save");
  for (int key : {'W', 'O', 'N'}) game.Tap(key);
  game.ClickItem("Save");
  EXPECT_EQ(game.Shown("slot1"), "2026-01-01_WON");
  game.ClickItem("Back");

  // Quit: the career is saved on the way out.
  game.ClickItem("Quit");
  game.ClickItem("Yes, quit");
  ASSERT_TRUE(game.WindowClosed());
  game.Form().FormDestroy();

  // Started again on the same files.
  test::PlayedGame again({}, game.Folder());
  first.reset();
  again.Start();
  EXPECT_EQ(again.LastSave(), "AutoSave");
  EXPECT_EQ(again.Form().Career.Credits, creditsWon);
  EXPECT_TRUE(again.Form().Career.Championships[0][0].Open);
  EXPECT_EQ(again.Errors(), "");
  again.ClickPastIntro();
  again.ClickItem("Play");
  again.ClickItem("Championship");
  again.ClickItem("Loc1");
  EXPECT_EQ(again.Form().Career.LastTrack, 1) << "the next race is offered";
  EXPECT_EQ(again.Shown("Credits:"), "Credits: " + std::to_string(creditsWon));
  EXPECT_EQ(again.Shown("Laps:"), "Laps: 3");
  again.ClickItem("Back");
  again.ClickItem("Back");

  // A new career, then the saved game loaded back.
  again.ClickItem("Play");
  again.ClickItem("New career");
  again.ClickItem("Yes, start again");
  EXPECT_EQ(again.Form().Career.Credits, creditsAtStart);
  EXPECT_FALSE(again.Form().Career.Championships[0][0].Open);
  again.ClickItem("Load");
  EXPECT_EQ(again.CurrentMenu(), "Load");
  EXPECT_EQ(again.Shown("slot1"), "2026-01-01_WON");
  EXPECT_EQ(again.Shown("slot2"), "AutoSave");
  again.ClickItem("slot1");
  EXPECT_EQ(again.Shown("Game loaded succesfully"), "Game loaded succesfully");
  again.ClickItem("OK");
  EXPECT_EQ(again.Engine().Level->TrackName, "MainMenu");
  EXPECT_EQ(again.Form().Career.Credits, creditsWon);
  EXPECT_TRUE(again.Form().Career.Championships[0][0].Open);

  // The race's replay, from the replay list.
  again.ClickItem("Play");
  again.ClickItem("Replays");
  EXPECT_EQ(again.Shown("Load game"), "Load replay");
  EXPECT_EQ(again.Shown("slot1"), "LastRace");
  again.ClickItem("slot1");
  EXPECT_EQ(again.Form().GameKind, kModeReplay);
  EXPECT_EQ(again.Engine().Level->TrackName, "Green Valley");
}

}  // namespace
}  // namespace kvr
