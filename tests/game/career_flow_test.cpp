// A career played as a person plays it, by clicks from the main menu: the first championship race
// driven to the finish and accepted, the game saved under a typed name, quit, started again, and
// found as it was; then the saved game loaded and the race's replay watched.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "gameflow/prize_rules.h"
#include "platform/ini_file.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "support/temp_dir.h"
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
  // The prize shown and paid is the prize rule's for this race as it went.
  const std::string placed = game.Shown("You placed:");
  ASSERT_EQ(placed.rfind("You placed: ", 0), 0u) << placed;
  const TRaceOutcome outcome{std::stoi(placed.substr(12)), engine.RacerCount(), player.NitroPickups,
                             engine.FinalTimes[static_cast<size_t>(engine.Level->PlayerIndex)]};
  ASSERT_NE(CurrentRace(game.Form().Career), nullptr);
  EXPECT_EQ(prize, JudgeRace(*CurrentRace(game.Form().Career), outcome).Prize);
  EXPECT_EQ(game.Shown("Prize money:"), "Prize money: " + std::to_string(prize));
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

// A career whose save has one bad byte is not lost: the game starts from the starting career,
// says where the save went, and quitting writes the new autosave beside it, not over it. An
// earlier kept save stays too.
TEST(CareerFlow, ASaveThatDoesNotLoadIsKeptBesideItselfAndNeverWrittenOver) {
  test::PlayedGame game;
  std::string bytes = test::TempDir::Read(game.File("save/start.kvr"));
  const size_t credits = bytes.find("CREDITS\r\n500\r\n");
  ASSERT_NE(credits, std::string::npos);
  bytes.replace(credits, 14, "CREDITS\r\n4321\r\n");
  bytes.replace(bytes.find("CURRENT_CAR\r\n0"), 14, "CURRENT_CAR\r\n\x01");  // line 3
  const std::string autoSave = game.File("save/AutoSave.kvr");
  std::ofstream(autoSave, std::ios::binary) << bytes;
  std::ofstream(autoSave + ".broken", std::ios::binary) << "kept from before";
  IniFile(game.File("save/lastsave.ini")).WriteString("LastSave", "LastSave", "AutoSave");

  game.Start();
  EXPECT_EQ(game.Errors(), "KVR: " + autoSave + ":3: CURRENT_CAR: \"\x01\" is not a whole number; the save is kept as " +
                               autoSave + ".broken2\n");
  EXPECT_EQ(game.Form().Career.Credits, 500) << "the starting career";
  game.ClickPastIntro();
  game.ClickItem("Quit");
  game.ClickItem("Yes, quit");
  ASSERT_TRUE(game.WindowClosed());

  EXPECT_EQ(test::TempDir::Read(autoSave + ".broken2"), bytes);
  EXPECT_EQ(test::TempDir::Read(autoSave + ".broken"), "kept from before");
  EXPECT_NE(test::TempDir::Read(autoSave).find("CREDITS\r\n500\r\n"), std::string::npos);
}

// The car list is read alike by the catalogue and by the career: a name with a blank after it is
// the same car in both, and the starting career keeps its car.
TEST(CareerFlow, ACarNameWithABlankAfterItIsTheSameCarForTheCareer) {
  test::PlayedGame game;
  std::string list = test::TempDir::Read(game.File("data/CarList.txt"));
  ASSERT_EQ(list.rfind("Mammut\r\n", 0), 0u);
  list.insert(6, " ");
  std::ofstream(game.File("data/CarList.txt"), std::ios::binary) << list;
  game.Start();
  EXPECT_EQ(game.Errors(), "");
  ASSERT_FALSE(game.Form().CarNames.empty());
  EXPECT_EQ(game.Form().CarNames[0], "Mammut");
  EXPECT_EQ(game.Form().Career.CarAvailable[0], 1) << "the starting career owns its car";
  EXPECT_FALSE(game.Form().Career.Championships.empty());
}

// A save that does not read, picked from the load page, is kept aside too, and the player is told
// where.
TEST(CareerFlow, ASaveThatDoesNotLoadFromItsSlotIsKeptAsideToo) {
  test::PlayedGame game;
  const std::string broken = game.File("save/Broken.kvr");
  std::ofstream(broken, std::ios::binary) << "KVR game save file format by Vorkanest, 2006\r\nCREDITS\r\nmany\r\n";
  game.Start();
  game.ClickPastIntro();
  game.ClickItem("Load");
  ASSERT_EQ(game.Shown("slot1"), "Broken");
  game.ClickItem("slot1");
  EXPECT_EQ(game.Shown("Game loaded succesfully"), "Failed to load game !!!");
  EXPECT_EQ(game.Errors(), "KVR: " + broken + ":3: CREDITS: \"many\" is not a whole number; the save is kept as " +
                               broken + ".broken\n");
  EXPECT_EQ(test::TempDir::Read(broken + ".broken"),
            "KVR game save file format by Vorkanest, 2006\r\nCREDITS\r\nmany\r\n");
}

}  // namespace
}  // namespace kvr
