// The game played through its main form as a person plays it: the loading curtain, the intro, a
// click to the main menu, a quick race with its countdown, texts, pause and results, a replay and
// a ghost race, in English and in Czech.
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/config.h"
#include "gameflow/screen_texts.h"
#include "menu/menu_manager.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/input.h"
#include "platform/mp3_player.h"
#include "scene/sprites.h"
#include "shell/full_screen.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/test_driver.h"

namespace kvr {
namespace {


// Where the cars stand now.
std::vector<glm::vec3> CarPositions(TEngine& engine) {
  // The positions are copied in racer order, so a list is a snapshot that later ticks leave alone,
  // and two lists from the same race compare car by car.
  std::vector<glm::vec3> at;
  for (int i = 0; i < engine.Level->Racers->Count(); ++i) at.push_back(engine.Level->Racer(i)->Position());
  return at;
}

// Each car may differ by up to 0.01 units and still count as standing. Lists of different length
// are never the same, while two empty lists are, so a check that the cars moved also fails when
// there are no cars.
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
  // An ASSERT, because the lines below read through Level and would crash without it.
  ASSERT_TRUE(game.Engine().Level && game.Engine().Level->Loaded);
  EXPECT_EQ(game.Engine().Level->TrackName, "intro");
  EXPECT_EQ(game.Form().GameKind, kModeIntro);
  game.Run(1.0);
  EXPECT_EQ(game.CurrentMenu(), "new menu 1");
  EXPECT_EQ(game.Engine().Level->RaceState, kRaceRunning);
  // With -1 no car belongs to a player, so DriveUntil, which takes the car at PlayerIndex, does
  // not fit this scene.
  EXPECT_EQ(game.Engine().Level->PlayerIndex, -1);
  const auto before = CarPositions(game.Engine());
  game.Run(1.0);
  EXPECT_FALSE(SameCarPositions(before, CarPositions(game.Engine()))) << "the attract race runs";
  std::string fps;
  ASSERT_TRUE(game.ShownText("FPS", fps));
  // rfind from position 0 can only match at the start, so this is a prefix test: 0 means the text
  // begins with "FPS: ". The number after it depends on the machine and is left open.
  EXPECT_EQ(fps.rfind("FPS: ", 0), 0u) << fps;
}

// One game is carried through the whole race, so each step starts from the state the step before
// it left: countdown, running race, pause, finish, results, main menu.
TEST(ShellFlow, AQuickRaceCountsDownThenShowsItsTextsPausesAndFinishes) {
  test::PlayedGame game({"General/TestTrack=Green Valley"});
  game.Start();
  TEngine& engine = game.Engine();
  ASSERT_EQ(engine.Level->TrackName, "Green Valley");
  EXPECT_EQ(game.Form().GameKind, kModeQuickRace);

  // "3", "2", "1", "go": nobody moves before "go".
  std::vector<std::string> countdown;
  // Taken before the countdown is run, so every tick of "3", "2" and "1" is compared with the same
  // starting grid and even a slow creep adds up to a failure.
  const auto grid = CarPositions(engine);
  ASSERT_TRUE(game.RunUntil([&] {
    const std::string menu = game.CurrentMenu();
    // A page stays open for many ticks, so it is noted only when it differs from the last one
    // noted. Ticks showing 3, 3, 2, 2, 1 give "3", "2", "1".
    if (countdown.empty() || countdown.back() != menu) countdown.push_back(menu);
    // "go" is left out because the race starts running while that page is still open, so the cars
    // may already move under it.
    if (menu != "go" && menu != "RaceMenu") {
      EXPECT_TRUE(SameCarPositions(grid, CarPositions(engine))) << menu;
    }
    return menu == "RaceMenu";
  }, 10));
  EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1", "go", "RaceMenu"}));
  EXPECT_EQ(engine.Level->RaceState, kRaceRunning);
  EXPECT_EQ(engine.Level->LapsToRace, 1);

  // The player and the driver belong to the level loaded now. Both are last used before the click
  // on "Main menu" changes the track.
  TRacer& player = *engine.Level->Racer(engine.Level->PlayerIndex);
  TTestDriver driver(*engine.Level, engine.Config, game.Keyboard());
  game.Run(2.0);
  std::string text;
  ASSERT_TRUE(game.ShownText("Time:", text));
  // Two seconds of racing give something like 0:00:02. The last digit is left open, so a tick more
  // or less at the start does not matter, but ten seconds or more would fail.
  EXPECT_EQ(text.rfind("Time: 0:00:0", 0), 0u) << text;
  ASSERT_TRUE(game.ShownText("Lap:", text));
  EXPECT_EQ(text, "Lap: 1/1");
  ASSERT_TRUE(game.ShownText("Position:", text));
  EXPECT_EQ(text.rfind("Position: ", 0), 0u);
  // Only the number of cars is fixed here. The place before the slash depends on how the others
  // drive while the player's car gets no keys.
  EXPECT_NE(text.find("/6"), std::string::npos) << text;
  // ShownText finds a text by a fixed key and hands back what is on the screen. The two can
  // differ: the key "Nitros:" gives a text that begins with "Tarvina: ".
  ASSERT_TRUE(game.ShownText("Nitros:", text));
  EXPECT_EQ(text.rfind("Tarvina: ", 0), 0u) << text;

  // Esc pauses: the cars stand; resume goes on.
  game.Tap(kVkEscape);
  EXPECT_EQ(game.CurrentMenu(), "PauseMenu");
  game.Run(0.2);
  EXPECT_EQ(engine.Level->RaceState, kRacePaused);
  // The snapshot is taken once the race is known to be paused, so the second that follows must
  // leave every car where it is.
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
    // The condition does the driving as well: each time it is asked, the driver gets one frame's
    // worth of time before the race state is looked at. A race not finished within 240 seconds
    // fails the test.
    driver.Drive(player, test::PlayedGame::kFrame);
    return engine.Level->RaceState == kRaceFinished;
  }, 240));
  // The driver steers through the game's keyboard, so its keys are let go before the results page
  // is used.
  driver.ReleaseAll();
  game.Run(0.2);
  EXPECT_EQ(game.CurrentMenu(), "RaceFinished");
  ASSERT_TRUE(game.ShownText("You placed:", text));
  EXPECT_EQ(text.rfind("You placed: ", 0), 0u) << text;
  ASSERT_TRUE(game.ShownText("1.", text));
  EXPECT_EQ(text, "1.");
  ASSERT_TRUE(game.ShownText("1time", text));
  // The time itself varies, so a colon is enough to tell a formatted time from an empty text.
  EXPECT_NE(text.find(":"), std::string::npos) << text;

  // Back to the main menu.
  ASSERT_TRUE(game.ItemCentre("Main menu", x, y));
  game.Click(x, y);
  EXPECT_EQ(engine.Level->TrackName, "MainMenu");
  EXPECT_EQ(game.Form().GameKind, kModeMenuScene);
}

// Runs the countdown of a race that has just loaded; true once the race menu shows.
bool CountDown(test::PlayedGame& game) {
  // A ghost race ends its countdown on "GhostMenu" and the other races on "RaceMenu", so either
  // one counts. The result is false if neither shows within ten seconds.
  return game.RunUntil([&] { return game.CurrentMenu() == "RaceMenu" || game.CurrentMenu() == "GhostMenu"; }, 10);
}

// Drives the player's car with the test driver until the condition holds.
template <class Condition>
bool DriveUntil(test::PlayedGame& game, Condition condition, double maxSeconds) {
  TEngine& engine = game.Engine();
  // The driver and the car are taken from the level as it is now. Call this only once a race with
  // a player's car has loaded, and with a condition that does not switch the track.
  TTestDriver driver(*engine.Level, engine.Config, game.Keyboard());
  TRacer& player = *engine.Level->Racer(engine.Level->PlayerIndex);
  // The result is kept rather than returned at once, so that the keys are released on a timeout
  // too and do not stay down for the steps that follow.
  const bool held = game.RunUntil([&] {
    driver.Drive(player, test::PlayedGame::kFrame);
    return condition();
  }, maxSeconds);
  driver.ReleaseAll();
  return held;
}

TEST(ShellFlow, TheLastRaceReplaysAndTheMainMenuFollows) {
  test::PlayedGame game({"General/TestTrack=Green Valley"});
  game.Start();
  ASSERT_TRUE(CountDown(game));
  ASSERT_TRUE(DriveUntil(game, [&] { return game.Engine().Level->RaceState == kRaceFinished; }, 240));
  game.Run(0.2);
  ASSERT_EQ(game.CurrentMenu(), "RaceFinished");
  int x = 0, y = 0;
  ASSERT_TRUE(game.ItemCentre("Watch the replay", x, y));
  game.Click(x, y);
  TEngine& engine = game.Engine();
  EXPECT_EQ(game.Form().GameKind, kModeReplay);
  EXPECT_TRUE(engine.PlaybackRunning);
  EXPECT_EQ(engine.Level->RaceState, kRaceRunning);
  EXPECT_EQ(engine.Level->TrackName, "Green Valley");
  // Taken right after the click that starts the replay; the recorded cars must have left these
  // places two seconds later.
  const auto start = CarPositions(engine);
  game.Run(2.0);
  EXPECT_FALSE(SameCarPositions(start, CarPositions(engine))) << "the recorded cars drive";
  EXPECT_NE(game.CurrentMenu(), "RaceFinished") << "a replay shows no results";
  ASSERT_TRUE(game.ItemCentre("Next car", x, y));
  game.Click(x, y);
  std::string shown;
  ASSERT_TRUE(game.ShownText("Replaying", shown));
  // The expected name is read through TvRacerIndex after the click, so it is that of the car the
  // view follows now, whichever that is.
  EXPECT_EQ(shown, engine.Level->Racer(engine.Level->TvRacerIndex)->Setup.DriverName);
}

TEST(ShellFlow, AGhostRaceShowsItsLapTimesAndTheLapResult) {
  test::PlayedGame game;
  game.Start();
  game.Run(0.5);
  // The track page that starts a ghost race belongs to the career screens; the switch is the same.
  game.Form().SwitchGameMode("GhostRace", "Green Valley", kModeGhostRace, "");
  TEngine& engine = game.Engine();
  ASSERT_TRUE(engine.Level->GhostMode);
  ASSERT_TRUE(CountDown(game));
  EXPECT_EQ(game.CurrentMenu(), "GhostMenu");
  std::string shown;
  bool lapResult = false;
  ASSERT_TRUE(DriveUntil(game, [&] {
    // The text can be on the page while still empty, so finding it is not enough. The first text
    // with content ends the drive, and "shown" still holds it for the check below.
    lapResult = lapResult || (game.ShownText("Lap result", shown) && !shown.empty());
    return lapResult;
  }, 240));
  EXPECT_EQ(shown, "New lap record time !!!");
  EXPECT_EQ(game.CurrentMenu(), "GhostMenu") << "the ghost texts go on while the result shows";
  game.Run(0.5);
  ASSERT_TRUE(game.ShownText("Best lap:", shown));
  EXPECT_EQ(shown, "Best lap: " + FormatRaceTime(engine.Level->BestLapTime));
  // Rules out an unset record: with a BestLapTime of 0 both sides of the check above would read
  // "Best lap: 0:00:00" and agree.
  EXPECT_NE(shown, "Best lap: 0:00:00");
}

TEST(ShellFlow, InCzechTheRaceTextsAreCzech) {
  test::PlayedGame game({"General/TestTrack=Green Valley", "General/Language=CZE"});
  game.Start();
  ASSERT_TRUE(CountDown(game));
  game.Run(1.0);
  std::string shown;
  // The lookup keys stay English in every language; only the text handed back is translated.
  ASSERT_TRUE(game.ShownText("Time:", shown));
  EXPECT_EQ(shown.rfind("Čas: 0:00:0", 0), 0u) << shown;
  ASSERT_TRUE(game.ShownText("Lap:", shown));
  EXPECT_EQ(shown, "Kolo: 1/1");
  ASSERT_TRUE(game.ShownText("Position:", shown));
  EXPECT_EQ(shown.rfind("Umístění: ", 0), 0u) << shown;
  game.Tap(kVkEscape);
  EXPECT_EQ(game.CurrentMenu(), "PauseMenu");
}

TEST(ShellFlow, TheLanguageSwitchesByClicksAndIsWritten) {
  test::PlayedGame game;
  game.Start();
  game.Run(0.5);
  game.Form().SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
  game.Run(0.5);  // a new menu takes no click in its first fifth of a second
  int x = 0, y = 0;
  // The order matters, as each click opens the page on which the next item is found. The last
  // click picks the language.
  for (const char* item : {"Options", "Language", "Česky"}) {
    ASSERT_TRUE(game.ItemCentre(item, x, y)) << item << " in " << game.CurrentMenu() << game.Errors();
    game.Click(x, y);
  }
  EXPECT_EQ(game.Engine().Config.Language, TLanguage::CZE);
  // The file is read afresh from the disk, so this shows that the setting was written and not just
  // changed in memory. A missing key would read as empty and fail.
  EXPECT_EQ(IniFile(game.File("data/config.ini")).ReadString("General", "Language", ""), "CZE");
  std::string shown;
  ASSERT_TRUE(game.ShownText("Select language", shown));
  EXPECT_EQ(shown, "Výběr jazyka");
  ASSERT_TRUE(game.ItemCentre("English", x, y));
  game.Click(x, y);
  // Switching back from the same page shows that the items still work after their texts have
  // changed language.
  EXPECT_EQ(game.Engine().Config.Language, TLanguage::ENG);
}

TEST(ShellFlow, AClickPressedAndLetGoBetweenTwoTicksStillClicks) {
  test::PlayedGame game;
  game.Start();
  game.Run(0.5);
  game.Form().SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
  game.Run(0.5);
  int x = 0, y = 0;
  ASSERT_TRUE(game.ItemCentre("Play", x, y));
  // The button is down and up again before the next tick, so a menu that looked only at the
  // button's state on each tick would miss the click.
  game.QuickClick(x, y);
  EXPECT_EQ(game.CurrentMenu(), "Play");
  // Once: the pointer now rests on the new page's Championship, which takes no click from it.
  game.Run(0.5);
  // Half a second outlasts the time in which a new menu takes no click, so a click counted twice
  // would have opened another page by now.
  EXPECT_EQ(game.CurrentMenu(), "Play");
}

TEST(ShellFlow, FullScreenTakesTheConfiguredModeAndAnUnsupportedOneFallsBackToAWindow) {
  {
    test::PlayedGame game({"General/FullScreen=1", "General/Resolution=1024"});
    game.Start();
    EXPECT_TRUE(game.Screen().fullScreen);
    EXPECT_EQ(game.Form().ScreenWidth, 1024);
    EXPECT_EQ(game.Form().ScreenHeight, 768);
    EXPECT_EQ(game.Engine().Viewer->Width, 1024);
    // Called by hand so that the screen can still be looked at after the form has shut down.
    game.Form().FormDestroy();
    EXPECT_FALSE(game.Screen().fullScreen) << "the desktop comes back at exit";
  }
  {
    test::PlayedGame game({"General/FullScreen=1", "General/Resolution=1280"});
    // The list is set before Start, which chooses the mode. It has no 1280 wide mode, so the
    // configured one cannot be had.
    game.Screen().modes = {{800, 600}, {1920, 1080}};
    game.Start();
    EXPECT_FALSE(game.Screen().fullScreen);
    EXPECT_FALSE(game.Form().UseFullScreen);
    EXPECT_NE(game.Errors().find(kUnsupportedModeMessage), std::string::npos) << game.Errors();
    EXPECT_EQ(game.Engine().Level->TrackName, "intro") << "the game goes on in a window";
  }
  // A width the game does not offer reads as 800, in a window or full screen; none asks for a
  // window or a viewer of its own size, nor overflows on the way.
  for (const char* width : {"1000", "99999", "16384", "2147483647", "-1024"}) {
    // Each width is tried both ways. 2147483647 is the largest 32-bit signed number, which any
    // multiplication would overflow, and -1024 is an offered width with its sign turned.
    for (const char* fullScreen : {"0", "1"}) {
      test::PlayedGame game({std::string("General/Resolution=") + width,
                             std::string("General/FullScreen=") + fullScreen});
      game.Start();
      EXPECT_EQ(game.Form().ScreenWidth, 800) << width;
      EXPECT_EQ(game.Form().ScreenHeight, 600) << width;
      EXPECT_EQ(game.Engine().Viewer->Width, 800) << width;
      // A refused width changes the size only: whether the game runs full screen still follows its
      // own setting.
      EXPECT_EQ(game.Screen().fullScreen, std::string(fullScreen) == "1") << width;
      if (!game.Screen().fullScreen) {
        EXPECT_EQ(game.Screen().geometry.width, 800) << width;
        EXPECT_EQ(game.Screen().geometry.height, 600) << width;
      }
    }
  }
}

// Resolution=0 is the desktop's own size: full screen covers it with no mode change, a window
// takes the largest size that fits. Either way the window has its size before full screen, which
// no window manager gives it otherwise.
TEST(ShellFlow, TheDesktopResolutionAndTheWindowSizedBeforeFullScreen) {
  struct Case {
    const char* resolution;
    const char* fullScreen;
    int width, height;  // the game draws at
    bool desktopFullScreen;
  };
  // The first two rows share a size and differ in how it is reached. The last one is 5:4 and not
  // 4:3: a width of 1280 goes with a height of 1024, not 960.
  const Case cases[] = {
      {"0", "1", 1920, 1080, true},
      {"0", "0", 1920, 1080, false},
      {"1024", "1", 1024, 768, false},
      {"1280", "1", 1280, 1024, false},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.resolution) + (c.fullScreen[0] == '1' ? " full screen" : " window");
    test::PlayedGame game({std::string("General/Resolution=") + c.resolution,
                           std::string("General/FullScreen=") + c.fullScreen});
    game.Start();
    EXPECT_EQ(game.Engine().Viewer->Width, c.width) << name;
    EXPECT_EQ(game.Engine().Viewer->Height, c.height) << name;
    EXPECT_EQ(game.Screen().desktopFullScreen, c.desktopFullScreen) << name;
    if (c.fullScreen[0] == '1') {
      EXPECT_TRUE(game.Screen().fullScreen) << name;
      // This is the window's geometry at the moment of the switch, not after it, so a window
      // resized only once full screen was on would fail here.
      EXPECT_EQ(game.Screen().geometryAtSwitch, (WindowGeometry{0, 0, c.width, c.height})) << name;
    } else {
      EXPECT_EQ(game.Screen().geometry.width, c.width) << name;
      EXPECT_EQ(game.Screen().geometry.height, c.height) << name;
    }
  }
}

TEST(ShellFlow, TheAutomaticDetailTestEndsInTheMainMenuWhenTheFrameRateIsLow) {
  test::PlayedGame game({"General/AutoConfig=1", "General/LevelOfDetail=Low"});
  game.Start();
  game.Run(0.5);
  EXPECT_EQ(game.Engine().Level->TrackName, "intro");
  EXPECT_EQ(game.CurrentMenu(), "new menu 1");
  // A countdown above 0 means that the test is still running; the wait below ends when it reaches
  // 0.
  EXPECT_GT(game.Form().AutoDetectCountdown, 0);
  // Nothing is drawn headless, so the frame rate stays far below 60: the level stays as it is.
  ASSERT_TRUE(game.RunUntil([&] { return game.Form().AutoDetectCountdown == 0; }, 15));
  game.Run(0.2);
  EXPECT_EQ(game.Engine().Level->TrackName, "MainMenu");
  EXPECT_EQ(game.Form().DetailLevel, "Low");
  const IniFile ini(game.File("data/config.ini"));
  // The default of -1 tells a missing key from a written 0. With 0 stored, the detail test does
  // not run again at the next start.
  EXPECT_EQ(ini.ReadInteger("General", "AutoConfig", -1), 0);
}

TEST(ShellFlow, EachSceneLoopsItsOwnTuneAndTheMusicSwitchSilencesIt) {
  {
    test::PlayedGame game;
    // The sound is opened before Start, because the intro's tune is expected to be playing as soon
    // as Start returns.
    game.OpenSound();
    game.Start();
    ASSERT_NE(game.Form().MusicPlayer, nullptr);
    EXPECT_NE(game.Form().MusicPlayer->Path().find("tune_intro.mp3"), std::string::npos);
    EXPECT_TRUE(game.Form().MusicPlayer->IsPlaying());
    game.Form().SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
    // The player is fetched from the form again after each switch or long run, and checked for
    // null before it is used.
    ASSERT_NE(game.Form().MusicPlayer, nullptr);
    EXPECT_NE(game.Form().MusicPlayer->Path().find(game.Engine().Level->TrackDescription), std::string::npos);
    // A tune that ends starts again from its beginning.
    const double length = game.Form().MusicPlayer->Length();
    // Runs about a second past the end. A tune of 60 seconds is run for 61 and should then stand
    // near 1, which the limit of 2.0 below allows.
    game.Run(length + 1.0);
    ASSERT_NE(game.Form().MusicPlayer, nullptr);
    EXPECT_TRUE(game.Form().MusicPlayer->IsPlaying());
    EXPECT_LT(game.Form().MusicPlayer->Position(), 2.0);
  }
  {
    test::PlayedGame game({"General/MusicOn=0"});
    // Sound is open here too, so the missing player comes from the music setting and not from a
    // missing sound device.
    game.OpenSound();
    game.Start();
    EXPECT_EQ(game.Form().MusicPlayer, nullptr);
  }
}

TEST(ShellFlow, ATestTrackOutsideTheTracksFolderIsReportedAtItsLineAndTheMainMenuFollows) {
  test::PlayedGame game({"General/TestTrack=../../home/race"});
  game.Start();
  game.Run(0.5);
  // The line is looked up in the file, so the expected message stays right when settings are added
  // to the file or moved.
  const int line = IniFile(game.File("data/config.ini")).ValueLine("General", "TestTrack");
  EXPECT_NE(game.Errors().find(game.File("data/config.ini") + ":" + std::to_string(line) +
                               ": TestTrack: \"../../home/race.trk\" climbs out of its folder "
                               "with \"..\""),
            std::string::npos)
      << game.Errors();
  EXPECT_EQ(game.CurrentMenu(), "MainMenu");
}

TEST(ShellFlow, AnInstalledGameKeepsItsSettingsSavesAndReplaysInThePlayersFolder) {
  // Declared before the game, so it is destroyed after it and the folder outlives the game that
  // writes into it.
  test::TempDir player;
  // The copy of the game folder stands for the installed files; the race to play is set in the
  // player's settings only, so the race itself shows which settings the game read.
  test::PlayedGame game({"General/TestTrack=Green Valley"}, KVR_GAME_FOLDER, player.File("kvr"));
  // Kept from before the start, to be compared with the same file after the language has been
  // changed.
  const std::string shippedSettings = test::TempDir::Read(game.File("data/config.ini"));
  game.Start();
  ASSERT_EQ(game.Engine().Level->TrackName, "Green Valley");
  ASSERT_TRUE(CountDown(game));
  ASSERT_TRUE(DriveUntil(game, [&] { return game.Engine().Level->RaceState == kRaceFinished; }, 240));
  game.Run(0.2);
  EXPECT_TRUE(std::filesystem::is_regular_file(player.File("kvr/replays/LastRace.rpl")));
  // Each write is checked from both sides: it must be in the player's folder and must not be in
  // the installed one.
  EXPECT_FALSE(std::filesystem::exists(game.File("replays/LastRace.rpl")));
  int x = 0, y = 0;
  ASSERT_TRUE(game.ItemCentre("Watch the replay", x, y));
  game.Click(x, y);
  EXPECT_EQ(game.Form().GameKind, kModeReplay);
  EXPECT_TRUE(game.Engine().PlaybackRunning) << "the replay plays from the player's folder";

  game.Form().SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
  game.Run(0.5);
  for (const char* item : {"Options", "Language", "Česky"}) {
    ASSERT_TRUE(game.ItemCentre(item, x, y)) << item << " in " << game.CurrentMenu();
    game.Click(x, y);
  }
  EXPECT_EQ(IniFile(player.File("kvr/data/config.ini")).ReadString("General", "Language", ""), "CZE");
  // The whole text is compared, so a change to any setting in the installed file would show, not
  // just one to the language.
  EXPECT_EQ(test::TempDir::Read(game.File("data/config.ini")), shippedSettings);

  // Quitting saves the career beside the player's starting one.
  game.Form().SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
  game.Run(0.5);
  for (const char* item : {"Quit", "Yes, quit"}) {
    ASSERT_TRUE(game.ItemCentre(item, x, y)) << item << " in " << game.CurrentMenu();
    game.Click(x, y);
  }
  // The checks below need the quit to be complete, as it is the quit that writes the automatic
  // save.
  ASSERT_TRUE(game.WindowClosed());
  EXPECT_TRUE(std::filesystem::is_regular_file(player.File("kvr/save/AutoSave.kvr")));
  EXPECT_EQ(IniFile(player.File("kvr/save/lastsave.ini")).ReadString("LastSave", "LastSave", ""), "AutoSave");
  EXPECT_TRUE(std::filesystem::is_regular_file(player.File("kvr/save/start.kvr")));
  // The full listing is compared, so an extra save or a leftover temporary in the installed folder
  // fails as well.
  EXPECT_EQ(FileSystem::ListFolder(game.File("save")), std::vector<std::string>{"start.kvr"});
  EXPECT_EQ(FileSystem::ListFolder(game.File("replays")), std::vector<std::string>{});
}

TEST(RaceClock, TimesShowAsHoursMinutesSecondsAndAnExceededLimitAsNegative) {
  EXPECT_EQ(FormatRaceTime(0), "0:00:00");
  // Times are fractions of a day, so seconds are divided by 86400.0; the decimal point matters,
  // since whole-number division would give 0. 90 seconds are 1 minute 30, and 3725 are 3600 + 120
  // + 5, so 1:02:05.
  EXPECT_EQ(FormatRaceTime(90 / 86400.0), "0:01:30");
  EXPECT_EQ(FormatRaceTime(3725 / 86400.0), "1:02:05");
  // The sign stands once in front, and the fields are those of the plain 12 seconds.
  EXPECT_EQ(FormatRaceTime(-12 / 86400.0), "-0:00:12");
}

}  // namespace
}  // namespace kvr
