// Sounds the game cannot play, as a broken install hands them over: a car's engine sound that does
// not decode, an opponent name list that cannot be read, and a track tune that is a link out of
// the tracks folder. Each is told once, and the game plays on without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "shell/game_modes.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "support/temp_dir.h"
#include "track/level.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

TEST(BrokenSounds, EachIsToldOnceAndTheGamePlaysOnWithoutIt) {
  const test::TempDir outside;
  const std::string tune = outside.Write("tune.mp3", "beside the game, not one of its files");
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    std::function<void(test::PlayedGame&)> spoil;
    std::string firstTrack;  // where the game starts
    // The warnings after the start and a switch to the menu scene, from the file names.
    std::function<std::vector<std::string>(test::PlayedGame&)> warnings;
  };
  const std::vector<Case> cases = {
      {"an engine sound that does not decode",
       {},
       [](test::PlayedGame& game) {
         std::mt19937 random(3);
         std::string noise(2048, '\0');
         for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
         std::ofstream(game.File("data/EngineMammut.wav"), std::ios::binary) << noise;
       },
       "intro",
       [](test::PlayedGame& game) {
         return std::vector<std::string>{game.File("data/EngineMammut.wav") +
                                         ": cannot read the sound: Format not recognised. (the game goes on "
                                         "without the sound)"};
       }},
      {"a list of opponent names that is a folder",
       {},
       [](test::PlayedGame& game) {
         fs::remove(game.File("data/names.txt"));
         fs::create_directory(game.File("data/names.txt"));
       },
       "intro",
       [](test::PlayedGame& game) {
         return std::vector<std::string>{game.File("data/names.txt") +
                                         ": is a folder, not a file (the opponents race without names)"};
       }},
      {"a test track's tune that leads out of the tracks folder",
       {"General/TestTrack=Green Valley"},
       [&](test::PlayedGame& game) {
         fs::remove(game.File("tracks/tune_meadow.mp3"));
         fs::create_symlink(tune, game.File("tracks/tune_meadow.mp3"));
       },
       "Green Valley",
       [](test::PlayedGame& game) {
         // The menu scene plays the same tune: its track says so too, at its own line.
         std::vector<std::string> told;
         for (const char* track : {"tracks/Green Valley.trk", "tracks/MainMenu.trk"}) {
           told.push_back(game.File(track) +
                          ":5: TRACK_DESCRIPTION: \"tune_meadow.mp3\" is a link that leads outside its folder "
                          "(the track plays without music)");
         }
         return told;
       }},
  };
  for (const Case& c : cases) {
    test::PlayedGame game(c.settings);
    c.spoil(game);
    game.OpenSound();
    game.Start();
    game.Run(1.0);
    EXPECT_EQ(game.Engine().Level->TrackName, c.firstTrack) << c.what;
    game.Form().SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
    game.Run(1.0);
    game.Form().SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
    game.Run(0.5);
    EXPECT_EQ(game.Engine().Level->TrackName, "MainMenu") << c.what;
    EXPECT_FALSE(game.WindowClosed()) << c.what;
    EXPECT_EQ(game.Errors(), "") << c.what;
    EXPECT_EQ(game.Warnings().Messages(), c.warnings(game)) << c.what;
  }
}

}  // namespace
}  // namespace kvr
