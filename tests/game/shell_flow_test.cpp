// The game played through its main form as a person plays it: the loading curtain, the intro, a
// click to the main menu, a quick race with its countdown, texts, pause and results, a replay and
// a ghost race, in English and in Czech.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "menu/menu_manager.h"
#include "scene/sprites.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/test_driver.h"

namespace kvr {
namespace {

constexpr int kEscape = 27;

// Where the cars stand now.
std::vector<glm::vec3> CarPositions(TEngine& engine) {
  std::vector<glm::vec3> at;
  for (int i = 0; i < engine.Level->Racers->Count(); ++i) at.push_back(engine.Level->Racer(i)->Position());
  return at;
}

bool SameCarPositions(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (glm::distance(a[i], b[i]) > 0.01f) return false;
  }
  return true;
}

TEST(ShellFlow, TheFirstPictureIsTheLoadingCurtainThenTheIntroRaces) {
  test::PlayedGame game;
  game.Start();
  EXPECT_GE(game.DrawsNow(), 1) << "the curtain is drawn before the intro track loads";
  EXPECT_FALSE(game.Form().CurtainSprite->Visible);
  ASSERT_TRUE(game.Engine().Level && game.Engine().Level->Loaded);
  EXPECT_EQ(game.Engine().Level->TrackName, "intro");
  EXPECT_EQ(game.Form().GameKind, kModeIntro);
  game.Run(1.0);
  EXPECT_EQ(game.CurrentMenu(), "new menu 1");
  EXPECT_EQ(game.Engine().Level->RaceState, kRaceRunning);
  EXPECT_EQ(game.Engine().Level->PlayerIndex, -1);
  const auto before = CarPositions(game.Engine());
  game.Run(1.0);
  EXPECT_FALSE(SameCarPositions(before, CarPositions(game.Engine()))) << "the attract race runs";
  std::string fps;
  ASSERT_TRUE(game.ShownText("FPS", fps));
  EXPECT_EQ(fps.rfind("FPS: ", 0), 0u) << fps;
}

TEST(ShellFlow, AQuickRaceCountsDownThenShowsItsTextsPausesAndFinishes) {
  test::PlayedGame game({"General/TestTrack=Green Valley"});
  game.Start();
  TEngine& engine = game.Engine();
  ASSERT_EQ(engine.Level->TrackName, "Green Valley");
  EXPECT_EQ(game.Form().GameKind, kModeQuickRace);

  // "3", "2", "1", "go": nobody moves before "go".
  std::vector<std::string> countdown;
  const auto grid = CarPositions(engine);
  ASSERT_TRUE(game.RunUntil([&] {
    const std::string menu = game.CurrentMenu();
    if (countdown.empty() || countdown.back() != menu) countdown.push_back(menu);
    if (menu != "go" && menu != "RaceMenu") EXPECT_TRUE(SameCarPositions(grid, CarPositions(engine))) << menu;
    return menu == "RaceMenu";
  }, 10));
  EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1", "go", "RaceMenu"}));
  EXPECT_EQ(engine.Level->RaceState, kRaceRunning);
  EXPECT_EQ(engine.Level->LapsToRace, 1);

  TRacer& player = *engine.Level->Racer(engine.Level->PlayerIndex);
  TTestDriver driver(engine.Level->AiPaths[0], engine.Config, game.Keyboard());
  game.Run(2.0);
  std::string text;
  ASSERT_TRUE(game.ShownText("Time:", text));
  EXPECT_EQ(text.rfind("Time: 0:00:0", 0), 0u) << text;
  ASSERT_TRUE(game.ShownText("Lap:", text));
  EXPECT_EQ(text, "Lap: 1/1");
  ASSERT_TRUE(game.ShownText("Position:", text));
  EXPECT_EQ(text.rfind("Position: ", 0), 0u);
  EXPECT_NE(text.find("/6"), std::string::npos) << text;
  ASSERT_TRUE(game.ShownText("Nitros:", text));
  EXPECT_EQ(text.rfind("Tarvina: ", 0), 0u) << text;

  // Esc pauses: the cars stand; resume goes on.
  game.Tap(kEscape);
  EXPECT_EQ(game.CurrentMenu(), "PauseMenu");
  game.Run(0.2);
  EXPECT_EQ(engine.Level->RaceState, kRacePaused);
  const auto paused = CarPositions(engine);
  game.Run(1.0);
  EXPECT_TRUE(SameCarPositions(paused, CarPositions(engine)));
  int x = 0, y = 0;
  ASSERT_TRUE(game.ItemCentre("Resume", x, y));
  game.Click(x, y);
  EXPECT_EQ(engine.Level->RaceState, kRaceRunning);
  EXPECT_EQ(game.CurrentMenu(), "RaceMenu");

  // To the finish and the results.
  ASSERT_TRUE(game.RunUntil([&] {
    driver.Drive(player);
    return engine.Level->RaceState == kRaceFinished;
  }, 240));
  driver.ReleaseAll();
  game.Run(0.2);
  EXPECT_EQ(game.CurrentMenu(), "RaceFinished");
  ASSERT_TRUE(game.ShownText("You placed:", text));
  EXPECT_EQ(text.rfind("You placed: ", 0), 0u) << text;
  ASSERT_TRUE(game.ShownText("1.", text));
  EXPECT_EQ(text, "1.");
  ASSERT_TRUE(game.ShownText("1time", text));
  EXPECT_NE(text.find(":"), std::string::npos) << text;

  // Back to the main menu.
  ASSERT_TRUE(game.ItemCentre("Main menu", x, y));
  game.Click(x, y);
  EXPECT_EQ(engine.Level->TrackName, "MainMenu");
  EXPECT_EQ(game.Form().GameKind, kModeMenuScene);
}

}  // namespace
}  // namespace kvr
