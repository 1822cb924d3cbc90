// A quick race for two players on the shipped game: chosen on the track page, raced by two test
// drivers (the second on the second key set) against four computer cars to the results, and
// replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/player_controls.h"
#include "gameflow/career.h"
#include "menu/menu_manager.h"
#include "scene/sound_manager.h"
#include "platform/input.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/replay_file.h"
#include "vehicle/test_driver.h"

namespace kvr {
namespace {

// The shipped game on its track page for a quick race on the first circuit, one lap, with the
// first two cars owned.
class TwoPlayerRace : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Start();
    TFormKMain& form = game.Form();
    form.SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
    ASSERT_FALSE(form.Career.Championships.empty());
    ASSERT_FALSE(form.Career.Championships[0].empty());
    TRaceConditions& race = form.Career.Championships[0][0];
    race.Open = true;
    race.Track = "Green Valley";
    race.NumberOfLaps = 1;
    ASSERT_GE(form.Career.CarAvailable.size(), 2u);
    form.Career.CurrentCar = 0;
    std::fill(form.Career.CarAvailable.begin(), form.Career.CarAvailable.end(), 0);
    form.Career.CarAvailable[0] = form.Career.CarAvailable[1] = 1;
    careerBefore = form.Career;
    TMenuManager& menus = game.Menus();
    menus.CloseAllMenus();
    menus.OpenMenu(menus.FindMenu("Track"));
    form.DispatchAnswer("Aquickrace");
    form.DispatchAnswer("Aloc1");
  }

  // The race chosen for two players, the second in car 1, up to the start of the race.
  void StartTwoPlayerRace() {
    EXPECT_EQ(game.Shown("Players:"), "Players: 1");
    EXPECT_EQ(game.Shown("Player 2:"), " ");
    game.ClickItem("Players:");
    EXPECT_EQ(game.Shown("Players:"), "Players: 2");
    EXPECT_EQ(game.Shown("Player 2:"), "Player 2: " + game.Form().CarNames[0]);
    EXPECT_FALSE(game.ShownSelectable("<<<"));
    game.ClickItem(">>>");
    EXPECT_EQ(game.Shown("Player 2:"), "Player 2: " + game.Form().CarNames[1]);
    game.ClickItem("Select");
    ASSERT_EQ(game.Engine().Level->TrackName, "Green Valley");
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "RaceMenu"; }, 10));
  }

  test::PlayedGame game;
  TGameInfo careerBefore;
};

TEST_F(TwoPlayerRace, ThePlayersAreChosenForAQuickRaceOnlyInEitherLanguage) {
  TFormKMain& form = game.Form();
  form.DispatchAnswer("Aquickplayers");
  EXPECT_EQ(game.Shown("Players:"), "Players: 2");
  form.Engine->Config.Language = TLanguage::CZE;
  form.DispatchAnswer("Asecondcarnext");
  EXPECT_EQ(game.Shown("Players:"), "Hráči: 2");
  EXPECT_EQ(game.Shown("Player 2:"), "Hráč 2: " + form.CarNames[1]);
  EXPECT_TRUE(game.ShownSelectable("<<<"));
  EXPECT_FALSE(game.ShownSelectable(">>>")) << "no owned car after the second";
  form.DispatchAnswer("Aquickplayers");
  EXPECT_EQ(game.Shown("Players:"), "Hráči: 1");
  EXPECT_EQ(game.Shown("Player 2:"), " ");
  EXPECT_FALSE(game.ShownSelectable("<<<"));

  // A ghost race is one player's: the page offers no players, and their answers do nothing.
  form.DispatchAnswer("Aghostrace");
  form.DispatchAnswer("Aloc1");
  EXPECT_EQ(game.Shown("Players:"), " ");
  EXPECT_FALSE(game.ShownSelectable("Players:"));
  form.DispatchAnswer("Aquickplayers");
  EXPECT_EQ(form.QuickRacePlayers, 1);
  EXPECT_EQ(game.Shown("Player 2:"), " ");
}

TEST_F(TwoPlayerRace, TwoDriversRaceFourComputerCarsToTheResultsAndNothingIsPaid) {
  StartTwoPlayerRace();
  TEngine& engine = game.Engine();
  TLevel& level = *engine.Level;
  ASSERT_EQ(level.Racers->Count(), 6);
  ASSERT_EQ(level.PlayerIndex, 0);
  ASSERT_EQ(level.SecondPlayerIndex, 1);
  TRacer& first = *level.Racer(0);
  TRacer& second = *level.Racer(1);
  EXPECT_EQ(second.Setup.CarName, careerBefore.Cars[1].CarName);
  EXPECT_EQ(second.Setup.Flag, careerBefore.Cars[1].Flag);
  EXPECT_EQ(second.Setup.ControlKind, kControlPlayer);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(level.Racer(i)->Setup.ControlKind, kControlComputer) << i;

  // The second key set drives the second car alone, and its right Ctrl is no nitro of the first.
  const TKeySet secondKeys = engine.Config.Controls2;
  game.Hold(secondKeys.Acceleration, true);
  game.Hold(secondKeys.Nitro, true);
  game.Run(1.0);
  EXPECT_LT(second.Speed, -1.0f);
  EXPECT_TRUE(second.KeyAccelerate);
  EXPECT_FALSE(first.KeyAccelerate);
  EXPECT_FALSE(first.KeyNitro);
  EXPECT_TRUE(second.KeyNitro);
  game.Hold(secondKeys.Acceleration, false);
  game.Hold(secondKeys.Nitro, false);

  // Each player's race texts.
  const TFormKMain::TPlayerRaceTexts texts = game.Form().PlayerRaceTexts(1);
  EXPECT_EQ(texts.Lap, "Lap: 1/1");
  EXPECT_EQ(texts.Position.rfind("Position: ", 0), 0u) << texts.Position;
  EXPECT_NE(texts.Position.find("/6"), std::string::npos) << texts.Position;
  EXPECT_EQ(texts.Bottles.rfind("Tarvina: ", 0), 0u) << texts.Bottles;
  EXPECT_EQ(game.Shown("Lap:"), game.Form().PlayerRaceTexts(0).Lap);

  TTestDriver firstDriver(level, SeatKeys(engine.Config, 0, true), game.Keyboard());
  TTestDriver secondDriver(level, SeatKeys(engine.Config, 1, true), game.Keyboard());
  bool finishedAlone = false;
  ASSERT_TRUE(game.RunUntil([&] {
    firstDriver.Drive(first, test::PlayedGame::kFrame);
    secondDriver.Drive(second, test::PlayedGame::kFrame);
    // The race goes on while only one of the two has finished.
    finishedAlone = finishedAlone || ((first.FinishTime != 0) != (second.FinishTime != 0) &&
                                      level.RaceState == kRaceRunning);
    return level.RaceState == kRaceFinished;
  }, 300));
  firstDriver.ReleaseAll();
  secondDriver.ReleaseAll();
  EXPECT_NE(first.FinishTime, 0);
  EXPECT_NE(second.FinishTime, 0);
  EXPECT_TRUE(finishedAlone);
  game.Run(0.2);
  ASSERT_EQ(game.CurrentMenu(), "RaceFinished");

  // Every car ranked, both players marked with their times.
  int marked1 = 0, marked2 = 0;
  for (int r = 1; r <= 6; ++r) {
    const std::string name = game.Shown(std::to_string(r) + "name");
    EXPECT_NE(name, " ") << r;
    if (name.find("(Player 1)") != std::string::npos) ++marked1;
    if (name.find("(Player 2)") != std::string::npos) {
      ++marked2;
      EXPECT_NE(game.Shown(std::to_string(r) + "time"), "DNF");
    }
  }
  EXPECT_EQ(marked1, 1);
  EXPECT_EQ(marked2, 1);
  EXPECT_NE(game.Shown("You placed:").find("Player 2: "), std::string::npos) << game.Shown("You placed:");

  // A quick race pays nothing, its Accept only leaves, and the career is as it was.
  game.ClickItem(game.ShownSelectable("Accept") ? "Accept" : "Main menu");
  EXPECT_EQ(game.Engine().Level->TrackName, "MainMenu");
  const TGameInfo& career = game.Form().Career;
  EXPECT_EQ(career.Credits, careerBefore.Credits);
  EXPECT_EQ(career.CarAvailable, careerBefore.CarAvailable);
  EXPECT_EQ(career.CurrentCar, careerBefore.CurrentCar);
  EXPECT_EQ(career.Championships.size(), careerBefore.Championships.size());
  for (size_t i = 0; i < career.Championships[0].size(); ++i) {
    EXPECT_EQ(career.Championships[0][i].Open, careerBefore.Championships[0][i].Open) << i;
  }
}

TEST_F(TwoPlayerRace, TheReplayOfATwoPlayerRacePlaysBothPlayersCars) {
  StartTwoPlayerRace();
  TEngine& engine = game.Engine();
  TLevel& level = *engine.Level;
  TTestDriver firstDriver(level, SeatKeys(engine.Config, 0, true), game.Keyboard());
  TTestDriver secondDriver(level, SeatKeys(engine.Config, 1, true), game.Keyboard());
  ASSERT_TRUE(game.RunUntil([&] {
    firstDriver.Drive(*level.Racer(0), test::PlayedGame::kFrame);
    secondDriver.Drive(*level.Racer(1), test::PlayedGame::kFrame);
    return level.RaceState == kRaceFinished;
  }, 300));
  firstDriver.ReleaseAll();
  secondDriver.ReleaseAll();
  game.Run(0.2);

  // The file keeps one player's index; the second player's car is a car like the others.
  const ReplayFile replay = ReadReplayFile(game.File("replays/LastRace.rpl"));
  EXPECT_EQ(replay.PlayerIndex, 0);
  ASSERT_EQ(replay.Cars.size(), 6u);
  EXPECT_EQ(replay.Cars[1].Setup.CarName, careerBefore.Cars[1].CarName);
  EXPECT_GT(replay.Cars[1].DeclaredCount, 0);

  game.ClickItem("Watch the replay");
  TLevel& replayed = *game.Engine().Level;
  ASSERT_TRUE(game.Engine().PlaybackRunning);
  ASSERT_EQ(replayed.Racers->Count(), 6);
  EXPECT_EQ(replayed.SecondPlayerIndex, -1) << "a replay has no second player";
  const glm::vec3 firstAt = replayed.Racer(0)->Position(), secondAt = replayed.Racer(1)->Position();
  game.Run(3.0);
  EXPECT_GT(glm::distance(firstAt, replayed.Racer(0)->Position()), 5.0f);
  EXPECT_GT(glm::distance(secondAt, replayed.Racer(1)->Position()), 5.0f);
}

// The same game with sound on the silent device.
class TwoPlayerRaceWithSound : public TwoPlayerRace {
 protected:
  void SetUp() override {
    game.OpenSound();
    TwoPlayerRace::SetUp();
  }
};

TEST_F(TwoPlayerRaceWithSound, BothPlayersEnginesSoundAndTheListenerRidesWithTheFirst) {
  StartTwoPlayerRace();
  TEngine& engine = game.Engine();
  TLevel& level = *engine.Level;
  ASSERT_NE(engine.SoundManager, nullptr);
  TTestDriver firstDriver(level, SeatKeys(engine.Config, 0, true), game.Keyboard());
  TTestDriver secondDriver(level, SeatKeys(engine.Config, 1, true), game.Keyboard());
  game.RunUntil([&] {
    firstDriver.Drive(*level.Racer(0), test::PlayedGame::kFrame);
    secondDriver.Drive(*level.Racer(1), test::PlayedGame::kFrame);
    return false;
  }, 5);
  for (const int seat : {0, 1}) {
    EXPECT_NE(engine.SoundManager->FindEmitter(level.Racer(level.PlayerSlot(seat))), nullptr) << seat;
  }
  // The one listener is behind the first player's car, as the chase camera follows it.
  EXPECT_LT(glm::distance(engine.Listener->AbsolutePosition(), level.Racer(0)->AbsolutePosition()), 8.0f);
}

}  // namespace
}  // namespace kvr
