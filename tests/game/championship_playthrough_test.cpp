// The whole championship of the shipped game, played as a player plays it: a new career from
// save/start.kvr, every race of every location in order, chosen and started by clicks in the
// menus and driven by the test driver with the keys, with the cheats off; the prize money spent in
// the garage (a faster car as soon as it is enough, and the first steps of top speed for each car
// driven); each special race's bonus taken; and at the end of the final, the trophy scene. Each
// race must be won outright and its conditions met.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "gameflow/garage_rules.h"
#include "menu/menu_manager.h"
#include "platform/numbers.h"
#include "scene/free_form.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/test_driver.h"

namespace kvr {
namespace {

// Enough for the longest race driven badly; a race still running then has gone wrong.
constexpr double kLongestRace = 900;
// The first steps of top speed are cheap, and they give a car the edge over the pack that the
// opponents' catching up takes away from a car as it came from the shop.
constexpr int kTopSpeedSteps = 2;

// What a player picks on the page a special race opens after its results: something for the car
// (or, after the desert, the penalty that costs least), by the race's menu set.
const struct {
  const char* menuSet;
  const char* page;
  const char* choice;
} kBonusChoices[] = {
    {"Tarvina hunt", "Bonus", "Stronger Tarvina"},
    {"Serpentine", "Bonus", "Higher top speed"},
    {"Coastal", "Bonus", "1000 credits"},
    {"Desert crossing", "Penalty", "The tyre upgrades"},
    {"Maze", "Bonus", "A bigger Tarvina rack"},
};

struct RaceResult {
  std::string track;
  int place = 0;
  double seconds = 0;
  int bottles = 0;
  int resets = 0;
  int lead = 0;     // checkpoints between the player and the nearest opponent at the finish
  int credits = 0;  // after the race's prize and bonus
  std::string car;
};

class ChampionshipPlaythrough : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Start();
    game.ClickPastIntro();
    const TConfig& config = game.Engine().Config;
    ASSERT_FALSE(config.CHEAT_AllWin);
    ASSERT_FALSE(config.CHEAT_AllGo);
    ASSERT_EQ(config.CHEAT_Money, 0);
  }

  TFormKMain& Form() { return game.Form(); }
  TGameInfo& Career() { return game.Form().Career; }


  // In the garage, the best car the money buys, when it is better than the one driven: the list
  // goes from the slowest car to the fastest.
  void BuyBestAffordableCar() {
    const std::vector<TCarConfig>& cars = game.Engine().CarCatalogue;
    int best = -1;
    for (int c = Career().CurrentCar + 1; c < static_cast<int>(cars.size()); ++c) {
      if (!Career().CarAvailable[static_cast<size_t>(c)] && cars[static_cast<size_t>(c)].Price <= Career().Credits) {
        best = c;
      }
    }
    if (best < 0) return;
    const int credits = Career().Credits;
    game.ClickItem("Garage");
    while (Career().CurrentCar < best) game.ClickItem("Next");
    ASSERT_EQ(game.Shown("Car"), Form().CarNames[static_cast<size_t>(best)]);
    game.ClickItem("Buy new car");
    ASSERT_EQ(game.Shown("Purchase"), "Purchase");
    game.ClickItem("Purchase");
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "MainMenu"; }, 5));
    EXPECT_TRUE(Career().CarAvailable[static_cast<size_t>(best)]);
    EXPECT_EQ(Career().CurrentCar, best) << "the car bought is the one driven";
    EXPECT_EQ(Career().Credits, credits - cars[static_cast<size_t>(best)].Price);
  }

  // In the garage, the car driven gets its first steps of top speed when the money pays for them.
  void RaiseTopSpeed() {
    const TCarSetup& car = Career().Cars[static_cast<size_t>(Career().CurrentCar)];
    const float wanted = static_cast<float>(1 + kTopSpeedSteps * kUpgradeStep) - 1e-3f;
    const auto affordable = [&] { return Career().Credits > FactorStepPrice(car.UpgradeTopSpeed); };
    if (car.UpgradeTopSpeed >= wanted || !affordable()) return;
    game.ClickItem("Garage");
    game.ClickItem("Upgrade");
    ASSERT_EQ(game.CurrentMenu(), "Upgrade");
    while (car.UpgradeTopSpeed < wanted && affordable()) {
      const int credits = Career().Credits;
      game.ClickItem("UPTOPSPEED");
      ASSERT_LT(Career().Credits, credits) << "a step of top speed is bought";
    }
    game.ClickItem("Back");
    game.ClickItem("OK");
    ASSERT_EQ(game.CurrentMenu(), "MainMenu");
  }

  // From the main menu: the location's next race started, driven to the finish, and its result
  // accepted (with the bonus a special race offers). Back in the main menu, or in the trophy
  // scene after the final.
  void PlayRace(int location, int index, RaceResult& result) {
    const TRaceConditions race = Career().Championships[static_cast<size_t>(location)][static_cast<size_t>(index)];
    result.track = race.Track;
    result.car = Form().CarNames[static_cast<size_t>(Career().CurrentCar)];
    game.ClickItem("Play");
    game.ClickItem("Championship");
    game.ClickItem("Loc" + std::to_string(location + 1));
    ASSERT_EQ(game.CurrentMenu(), "Location");
    ASSERT_EQ(game.Shown("Next race:"), "Next race: " + race.Track) << "the races come in order";
    game.ClickItem("Start");

    TEngine& engine = game.Engine();
    ASSERT_EQ(engine.Level->TrackName, race.Track);
    ASSERT_EQ(engine.Level->Racers->Count(), race.Opponents + 1);
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "RaceMenu"; }, 10)) << "the countdown ends";
    TRacer& player = *engine.Level->Racer(engine.Level->PlayerIndex);
    TTestDriver driver(*engine.Level, engine.Config, game.Keyboard());
    const bool finished = game.RunUntil([&] {
      driver.Drive(player, test::PlayedGame::kFrame);
      return engine.Level->RaceState == kRaceFinished;
    }, kLongestRace);
    driver.ReleaseAll();
    ASSERT_TRUE(finished) << race.Track << ": the player's car never finished";
    game.Run(0.3);
    ASSERT_EQ(game.CurrentMenu(), "RaceFinished");

    result.seconds = engine.FinalTimes[static_cast<size_t>(engine.Level->PlayerIndex)] * kSecondsPerDay;
    result.bottles = player.NitroPickups;
    result.resets = player.ResetCount;
    const int checkpoints = engine.Level->Checkpoints->Count();
    result.lead = checkpoints * 100;
    for (int i = 0; i < engine.Level->Racers->Count(); ++i) {
      const TRacer& other = *engine.Level->Racer(i);
      if (i == engine.Level->PlayerIndex) continue;
      result.lead = std::min(result.lead, (player.Lap - other.Lap) * checkpoints + player.NextCheckpoint - other.NextCheckpoint);
    }
    const std::string placed = game.Shown("You placed:");
    result.place = std::stoi(placed.substr(placed.find_first_of("0123456789")));
    EXPECT_EQ(result.place, 1) << race.Track << ": " << placed;
    EXPECT_GE(result.bottles, race.NitrosToCollect) << race.Track;
    if (race.TimeToBeat != 0) {
      EXPECT_LE(result.seconds, race.TimeToBeat * kSecondsPerDay) << race.Track;
    }
    ASSERT_EQ(game.Shown("Qualified").rfind("Congratulations", 0), 0u) << race.Track << ": " << game.Shown("Qualified");

    game.ClickItem("Accept");
    for (const auto& bonus : kBonusChoices) {
      if (race.TrackMenu != bonus.menuSet) continue;
      ASSERT_EQ(game.CurrentMenu(), bonus.page) << race.Track;
      game.ClickItem(bonus.choice);
    }
    ASSERT_TRUE(game.RunUntil([&] {
      const std::string& track = game.Engine().Level->TrackName;
      return track == "MainMenu" || track == "GameOver";
    }, 5)) << race.Track << ": accepting the result leaves the race";
    EXPECT_TRUE(Career().Championships[static_cast<size_t>(location)][static_cast<size_t>(index)].Open)
        << race.Track << " is won";
    result.credits = Career().Credits;
  }

  test::PlayedGame game;
};

// True when the trophy scene shows its cup.
bool CupShown(const TLevel& level) {
  for (int i = 0; i < level.MasterMeshes->Count(); ++i) {
    const TGLSceneObject* master = level.MasterMeshes->Child(i);
    if (master->Visible && master->Name.find("Cup") != std::string::npos) return true;
  }
  return false;
}

TEST_F(ChampionshipPlaythrough, EveryRaceWonInOrderFromTheFirstToTheTrophy) {
  std::vector<RaceResult> results;
  const size_t locations = Career().Championships.size();
  ASSERT_GT(locations, 0u);
  for (size_t location = 0; location < locations; ++location) {
    const size_t races = Career().Championships[location].size();
    for (size_t index = 0; index < races; ++index) {
      ASSERT_EQ(game.Engine().Level->TrackName, "MainMenu");
      BuyBestAffordableCar();
      RaiseTopSpeed();
      results.emplace_back();
      PlayRace(static_cast<int>(location), static_cast<int>(index), results.back());
      if (HasFatalFailure()) break;
    }
    if (HasFatalFailure()) break;
  }

  // The results, race by race, as the report of the run.
  std::printf("%-18s %-7s %5s %8s %7s %6s %5s %8s\n", "track", "car", "place", "seconds", "bottles", "resets", "lead",
              "credits");
  for (size_t i = 0; i < results.size(); ++i) {
    const RaceResult& r = results[i];
    std::printf("%-18s %-7s %5d %8.1f %7d %6d %5d %8d\n", r.track.c_str(), r.car.c_str(), r.place, r.seconds,
                r.bottles, r.resets, r.lead, r.credits);
    char line[160];
    std::snprintf(line, sizeof line, "%s, %s: place %d, %.1f s, %d credits", r.track.c_str(), r.car.c_str(), r.place,
                  r.seconds, r.credits);
    RecordProperty("race_" + std::to_string(i + 1), line);
  }
  ASSERT_FALSE(HasFatalFailure());

  // The final won: the trophy scene with its cup, and a championship with nothing left to win.
  TLevel& scene = *game.Engine().Level;
  EXPECT_EQ(scene.TrackName, "GameOver");
  EXPECT_TRUE(CupShown(scene));
  for (const auto& location : Career().Championships) {
    for (const TRaceConditions& race : location) EXPECT_TRUE(race.Open) << race.Track;
  }
  EXPECT_EQ(game.Errors(), "");
}

}  // namespace
}  // namespace kvr
