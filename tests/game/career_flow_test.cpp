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

// Clicks the item with that key on an open page, after a look at the page: the menus take one
// click in a fifth of a second.
void ClickItem(test::PlayedGame& game, const std::string& key) {
  game.Run(0.2);
  int x = 0, y = 0;
  ASSERT_TRUE(game.ItemCentre(key, x, y)) << key << " is not on an open page (" << game.CurrentMenu() << ")";
  game.Click(x, y);
}

std::string Shown(test::PlayedGame& game, const std::string& key) {
  std::string text;
  EXPECT_TRUE(game.ShownText(key, text)) << key;
  std::erase(text, '\r');
  return text;
}

// From the intro, a click anywhere goes on to the main menu.
void ToMainMenu(test::PlayedGame& game) {
  game.Run(0.5);
  game.Click(400, 300);
  ASSERT_EQ(game.Engine().Level->TrackName, "MainMenu");
  ASSERT_EQ(game.CurrentMenu(), "MainMenu");
}

TEST(CareerFlow, AChampionshipRaceWonSavedQuitAndFoundAgain) {
  auto first = std::make_unique<test::PlayedGame>();
  test::PlayedGame& game = *first;
  game.Start();
  ToMainMenu(game);
  const int creditsAtStart = game.Form().Career.Credits;

  // The first race of the first location.
  ClickItem(game, "Play");
  ClickItem(game, "Championship");
  EXPECT_EQ(Shown(game, "Loc1"), "Meadows");
  ClickItem(game, "Loc1");
  EXPECT_EQ(game.CurrentMenu(), "Location");
  EXPECT_EQ(Shown(game, "Next race:"), "Next race: Green Valley");
  EXPECT_EQ(Shown(game, "Laps:"), "Laps: 2");
  ClickItem(game, "Start");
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
  EXPECT_EQ(Shown(game, "Qualified").rfind("Congratulations", 0), 0u) << Shown(game, "Qualified");
  const int prize = game.Form().PendingPrize;
  EXPECT_GE(prize, 100);
  // The prize shown and paid is the prize rule's for this race as it went.
  const std::string placed = Shown(game, "You placed:");
  ASSERT_EQ(placed.rfind("You placed: ", 0), 0u) << placed;
  const TRaceOutcome outcome{std::stoi(placed.substr(12)), engine.RacerCount(), player.NitroPickups,
                             engine.FinalTimes[static_cast<size_t>(engine.Level->PlayerIndex)]};
  ASSERT_NE(CurrentRace(game.Form().Career), nullptr);
  EXPECT_EQ(prize, JudgeRace(*CurrentRace(game.Form().Career), outcome).Prize);
  EXPECT_EQ(Shown(game, "Prize money:"), "Prize money: " + std::to_string(prize));
  ClickItem(game, "Accept");
  ASSERT_EQ(game.Engine().Level->TrackName, "MainMenu");
  const int creditsWon = creditsAtStart + prize;
  EXPECT_EQ(game.Form().Career.Credits, creditsWon);
  EXPECT_TRUE(game.Form().Career.Championships[0][0].Open);

  // Saved under a typed name.
  ClickItem(game, "Save");
  EXPECT_EQ(game.CurrentMenu(), "Save");
  ClickItem(game, "New save");
  for (int key : {'W', 'O', 'N'}) game.Tap(key);
  ClickItem(game, "Save");
  EXPECT_EQ(Shown(game, "slot1"), "2026-01-01_WON");
  ClickItem(game, "Back");

  // Quit: the career is saved on the way out.
  ClickItem(game, "Quit");
  ClickItem(game, "Yes, quit");
  ASSERT_TRUE(game.WindowClosed());
  game.Form().FormDestroy();

  // Started again on the same files.
  test::PlayedGame again({}, game.Folder());
  first.reset();
  again.Start();
  EXPECT_EQ(IniFile(again.File("save/lastsave.ini")).ReadString("LastSave", "LastSave", ""), "AutoSave");
  EXPECT_EQ(again.Form().Career.Credits, creditsWon);
  EXPECT_TRUE(again.Form().Career.Championships[0][0].Open);
  EXPECT_EQ(again.Errors(), "");
  ToMainMenu(again);
  ClickItem(again, "Play");
  ClickItem(again, "Championship");
  ClickItem(again, "Loc1");
  EXPECT_EQ(again.Form().Career.LastTrack, 1) << "the next race is offered";
  EXPECT_EQ(Shown(again, "Credits:"), "Credits: " + std::to_string(creditsWon));
  EXPECT_EQ(Shown(again, "Laps:"), "Laps: 3");
  ClickItem(again, "Back");
  ClickItem(again, "Back");

  // A new career, then the saved game loaded back.
  ClickItem(again, "Play");
  ClickItem(again, "New career");
  ClickItem(again, "Yes, start again");
  EXPECT_EQ(again.Form().Career.Credits, creditsAtStart);
  EXPECT_FALSE(again.Form().Career.Championships[0][0].Open);
  ClickItem(again, "Load");
  EXPECT_EQ(again.CurrentMenu(), "Load");
  EXPECT_EQ(Shown(again, "slot1"), "2026-01-01_WON");
  EXPECT_EQ(Shown(again, "slot2"), "AutoSave");
  ClickItem(again, "slot1");
  EXPECT_EQ(Shown(again, "Game loaded succesfully"), "Game loaded succesfully");
  ClickItem(again, "OK");
  EXPECT_EQ(again.Engine().Level->TrackName, "MainMenu");
  EXPECT_EQ(again.Form().Career.Credits, creditsWon);
  EXPECT_TRUE(again.Form().Career.Championships[0][0].Open);

  // The race's replay, from the replay list.
  ClickItem(again, "Play");
  ClickItem(again, "Replays");
  EXPECT_EQ(Shown(again, "Load game"), "Load replay");
  EXPECT_EQ(Shown(again, "slot1"), "LastRace");
  ClickItem(again, "slot1");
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
  ToMainMenu(game);
  ClickItem(game, "Quit");
  ClickItem(game, "Yes, quit");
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
  ToMainMenu(game);
  ClickItem(game, "Load");
  ASSERT_EQ(Shown(game, "slot1"), "Broken");
  ClickItem(game, "slot1");
  EXPECT_EQ(Shown(game, "Game loaded succesfully"), "Failed to load game !!!");
  EXPECT_EQ(game.Errors(), "KVR: " + broken + ":3: CREDITS: \"many\" is not a whole number; the save is kept as " +
                               broken + ".broken\n");
  EXPECT_EQ(test::TempDir::Read(broken + ".broken"),
            "KVR game save file format by Vorkanest, 2006\r\nCREDITS\r\nmany\r\n");
}

}  // namespace
}  // namespace kvr
