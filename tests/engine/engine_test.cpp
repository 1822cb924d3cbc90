// The engine object: what the configuration decides at creation, and a clean teardown.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/load_error.h"
#include "scene/async_timer.h"
#include "support/game_folder.h"
#include "track/level.h"

namespace kvr {
namespace {

// The engine hears through the silent device, so an engine with sound really makes its sound
// manager and loads its samples.
TEngineEnvironment Environment(const test::GameFolder& folder, const Clock& clock, AudioDevice& audio,
                               int desktopBits = 32) {
  // The clock and the device are stored by address. A caller must declare both before the engine
  // and keep them until it is gone.
  TEngineEnvironment env;
  env.ProgramFolder = folder.Path().string();
  env.WallClock = &clock;
  env.DesktopBitsPerPixel = desktopBits;
  env.Audio = &audio;
  return env;
}

TEST(Engine, BuildsTheSceneFromTheDefaults) {
  test::GameFolder folder("");
  ManualClock clock;
  const auto audio = AudioDevice::OpenSilent(clock);
  TEngine engine(Environment(folder, clock, *audio));
  EXPECT_TRUE(engine.HasSound()) << "SoundVolume 80 by default";
  ASSERT_NE(engine.SoundManager, nullptr);
  EXPECT_FLOAT_EQ(engine.Config.SoundVolume, 0.8f);
  EXPECT_FALSE(engine.HasEffects());
  // Scene time stands still until a track is loaded, which switches the cadencer on.
  EXPECT_FALSE(engine.Cadencer->Enabled);
  EXPECT_EQ(engine.Level, nullptr);
  EXPECT_FLOAT_EQ(engine.Camera->DepthOfView, 256);
  EXPECT_TRUE(engine.Viewer->FogEnabled);
  // Fog begins at three quarters of the view distance: 256 gives 192, and the 128 in the next test
  // gives 96.
  EXPECT_FLOAT_EQ(engine.Viewer->FogStart, 192);
  EXPECT_FLOAT_EQ(engine.Camera->FocalLength, 50);
  EXPECT_EQ(engine.Camera->TargetObject.Get(), engine.CameraTarget);
  EXPECT_EQ(engine.Listener->Parent(), engine.CameraTarget);
  // The listener is a child of the camera target, so this is an offset from the target and moves
  // along with it.
  EXPECT_EQ(engine.Listener->Position(), glm::vec3(0, 3, 4));
  EXPECT_EQ(engine.Light->LightStyle, TLightStyle::Parallel);
  EXPECT_NEAR(glm::length(engine.Light->SpotDirection), 1.0f, 1e-6);
  // Root objects in creation order: light, track root, camera target.
  EXPECT_EQ(engine.Scene->Objects()->Child(0), engine.Light);
  EXPECT_EQ(engine.Scene->Objects()->Child(1), engine.TrackRoot);
  EXPECT_EQ(engine.Scene->Objects()->Child(2), engine.CameraTarget);
  ASSERT_EQ(engine.CarCatalogue.size(), 1u);
  // FindCar returns an optional index. The first car has index 0, so a caller must test whether
  // there is a value, not whether it is nonzero.
  EXPECT_EQ(engine.FindCar("Tester"), 0);
  EXPECT_EQ(engine.FindCar("Nobody"), std::nullopt);
  engine.ResizeViewer(1024, 768);
  // The focal length follows the size of the viewer, so a resize must update the camera too.
  EXPECT_FLOAT_EQ(engine.Camera->FocalLength, 64);
}

TEST(Engine, ConfigurationDecidesFogSoundEffectsDepthAndFrameCap) {
  struct Case {
    const char* config;
    int desktopBits;
    bool fog;
    float depth, fogStart;
    bool sound, effects;
    // 0 means no depth is forced. 16 appears just in the row that has both a 16-bit desktop and
    // ColorDepth=0; asking for 32 on the same desktop gives 0.
    int colorDepth;
    // The shortest time step in seconds, from the simulated frame rate: SimulateLowFPS=10 gives 1
    // / 10 = 0.1, and 0 means no cap.
    double minDelta;
  };
  // ViewDistance=0 does not mean seeing nothing: it turns the fog off and sets the depth to 2000.
  // The fog start of 0 in that row is a filler that is not compared.
  const Case cases[] = {
      {"[Medium]\r\nViewDistance=0\r\n", 32, false, 2000, 0, true, false, 0, 0},
      {"[Medium]\r\nViewDistance=128\r\nPFX=1\r\n", 32, true, 128, 96, true, true, 0, 0},
      {"[General]\r\nSoundVolume=0\r\nSimulateLowFPS=10\r\n", 32, true, 256, 192, false, false,
       0, 0.1},
      {"[Medium]\r\nColorDepth=0\r\n", 16, true, 256, 192, true, false, 16, 0},
      {"[Medium]\r\nColorDepth=32\r\n", 16, true, 256, 192, true, false, 0, 0},
  };
  for (const Case& k : cases) {
    test::GameFolder folder(k.config);
    ManualClock clock;
    const auto audio = AudioDevice::OpenSilent(clock);
    TEngine engine(Environment(folder, clock, *audio, k.desktopBits));
    EXPECT_EQ(engine.Viewer->FogEnabled, k.fog) << k.config;
    EXPECT_FLOAT_EQ(engine.Camera->DepthOfView, k.depth) << k.config;
    if (k.fog) {
      EXPECT_FLOAT_EQ(engine.Viewer->FogStart, k.fogStart) << k.config;
    }
    EXPECT_EQ(engine.HasSound(), k.sound) << k.config;
    EXPECT_EQ(engine.SoundManager != nullptr, k.sound) << k.config;
    // With sound off the catalogue stays empty as well, so code that picks a crash sound must cope
    // with an empty list.
    EXPECT_EQ(engine.CrashSounds.size(), k.sound ? 2u : 0u) << k.config;
    EXPECT_EQ(engine.HasEffects(), k.effects) << k.config;
    EXPECT_EQ(engine.Viewer->ColorDepth, k.colorDepth) << k.config;
    EXPECT_DOUBLE_EQ(engine.Cadencer->MinDeltaTime, k.minDelta) << k.config;
  }
}

TEST(Engine, ThePlayersSettingsAndReplaysComeFromThePlayerFolderTheCataloguesFromTheGame) {
  // An installed game: the shipped settings say one thing, the player's copy another.
  test::GameFolder game("[General]\r\nDifficulty=250\r\nSoundVolume=0\r\n");
  test::TempDir player;
  // Both copies turn the sound off, so the engine needs no audio device here. The difficulty is a
  // percentage: 300 reads as 3.0, where the game's own copy would give 2.5.
  player.Write("data/config.ini", "[General]\r\nDifficulty=300\r\nSoundVolume=0\r\n");
  ManualClock clock;
  TEngineEnvironment env;
  env.ProgramFolder = game.Path().string();
  env.PlayerFolder = player.Path().string();
  env.WallClock = &clock;
  TEngine engine(env);
  EXPECT_FLOAT_EQ(engine.Config.Difficulty, 3.0f);
  EXPECT_EQ(engine.FindCar("Tester"), 0) << "the catalogue of the game folder";
  // The first part of the path picks the folder: replays and save go to the player, tracks to the
  // game. The player's folder holds nothing but config.ini, so the choice does not depend on the
  // file being there.
  EXPECT_EQ(engine.GamePath("replays/LastRace.rpl"), player.File("replays/LastRace.rpl"));
  EXPECT_EQ(engine.GamePath("save/start.kvr"), player.File("save/start.kvr"));
  EXPECT_EQ(engine.GamePath("tracks/intro.trk"), game.File("tracks/intro.trk"));
}

TEST(Engine, AMissingCarListFailsTheEngineWithTheFileNamed) {
  test::GameFolder folder;
  // The folder starts out complete, so taking away one file leaves that file as the sole reason
  // for the failure.
  std::filesystem::remove(folder.File("data/CarList.txt"));
  ManualClock clock;
  const auto audio = AudioDevice::OpenSilent(clock);
  try {
    TEngine engine(Environment(folder, clock, *audio));
    FAIL();
  } catch (const LoadError& e) {
    // The folder is a temporary one, so only the end of the path is known beforehand.
    EXPECT_NE(e.File().find("data/CarList.txt"), std::string::npos);
  }
}

TEST(Engine, CatalogueErrorsNameTheLineThatNamedTheFailingFile) {
  struct Case {
    const char* config;
    const char* file;
    const char* text;
    // The braces stand for the folder, whose path is known only once the case runs.
    std::string expected;  // the start of the message, after the folder
  };
  const Case cases[] = {
      {"[Medium]\r\nPFX=1\r\n[General]\r\nSoundVolume=0\r\n", "data/FX.ini",
       "[Dust]\r\nFXName=Dust\r\nMatLibName=nosheet.bmp\r\n",
       "data/FX.ini:3: [Dust] MatLibName: {}data/nosheet.bmp: picture file not found"},
      {"", "data/Sounds.txt", "CATEGORY_CRASH\r\ncrash1\r\n",
       "data/Sounds.txt:2: sample: {}data/crash1.wav: "},
  };
  for (const Case& k : cases) {
    test::GameFolder folder(k.config);
    folder.Write(k.file, k.text);
    ManualClock clock;
    const auto audio = AudioDevice::OpenSilent(clock);
    TEngineEnvironment env = Environment(folder, clock, *audio);
    // File puts the folder in front of the list's name, and the next line fills in the braces for
    // the inner file. Each expected text needs its braces: without them find returns npos and
    // replace throws.
    std::string expected = folder.File(k.expected);
    expected.replace(expected.find("{}"), 2, folder.Path().string() + "/");
    try {
      TEngine engine(env);
      ADD_FAILURE() << expected;
    } catch (const LoadError& e) {
      // Just the start is compared. The second case stops after "crash1.wav: ", leaving the reason
      // that follows open.
      EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
    }
  }
}

TEST(Engine, LoadsReplacesAndUnloadsLevels) {
  test::GameFolder folder;
  const auto track = folder.WriteTrack("t", {"TRACK_NAME", "T"});
  ManualClock clock;
  const auto audio = AudioDevice::OpenSilent(clock);
  TEngine engine(Environment(folder, clock, *audio));
  engine.LoadTrack(track);
  ASSERT_NE(engine.Level, nullptr);
  EXPECT_TRUE(engine.Level->Loaded);
  EXPECT_TRUE(engine.Cadencer->Enabled);
  // The level is the one child of the track root, so the count shows whether an old level was left
  // behind.
  EXPECT_EQ(engine.TrackRoot->Count(), 1);
  engine.LoadTrack(track);
  EXPECT_EQ(engine.TrackRoot->Count(), 1) << "the old level is freed first";
  // A missing track does not throw, and Level is not null afterwards. Code that needs a usable
  // track must look at Loaded, not at the pointer.
  engine.LoadTrack(folder.File("tracks/none.trk"));
  ASSERT_NE(engine.Level, nullptr);
  EXPECT_FALSE(engine.Level->Loaded) << "a missing file leaves an empty level";
  engine.UnloadTrack();
  EXPECT_EQ(engine.Level, nullptr);
  EXPECT_EQ(engine.TrackRoot->Count(), 0);
  engine.LoadTrack(track);  // and the engine frees a loaded level when it goes
}

// A frame step: the replay timers' ticks due by the wall clock come before the scene pass, which
// lasts the dt given, or the time since the last pass when none is given (the first such step
// only notes the time, as the game's loop starts).
TEST(Engine, AStepRunsTheDueTimerTicksThenOneScenePass) {
  struct Case {
    const char* name;
    std::optional<double> dt;
    std::vector<double> sceneTimesAtTicks;  // the scene time each tick saw
    double sceneTime;                       // after three steps 0.05 s apart
  };
  // The steps fall at 0, 0.05 and 0.10 s and the timer is due every 40 ms, so the first step has
  // no tick and the other two have one each. With dt given, the first pass already takes the scene
  // to 0.05, which is what the first tick sees. Measured, that pass lasts 0, so each value is 0.05
  // lower.
  const Case cases[] = {
      {"passes of dt", 0.05, {0.05, 0.10}, 0.15},
      {"measured passes", std::nullopt, {0.0, 0.05}, 0.10},
  };
  for (const Case& c : cases) {
    test::GameFolder folder("[General]\r\nSoundVolume=0\r\n");
    ManualClock clock;
    TEngineEnvironment env;
    env.ProgramFolder = folder.Path().string();
    env.WallClock = &clock;
    TEngine engine(env);
    // No track is loaded here, so the cadencer has to be switched on by hand or scene time would
    // stay at 0.
    engine.Cadencer->Enabled = true;
    // The timer is tied to the engine's timer list. Declared after the engine, it is destroyed
    // first, while that list still exists.
    TAsyncTimer timer(&engine.Timers);
    timer.SetInterval(40);
    timer.SetEnabled(true);
    std::vector<double> sceneTimesAtTicks;
    timer.OnTimer = [&] { sceneTimesAtTicks.push_back(engine.Cadencer->CurrentTime()); };
    for (int step = 0; step < 3; ++step) {
      // The clock does not move before the first step, which therefore happens at time 0.
      if (step > 0) clock.Advance(0.05);
      engine.Step(c.dt);
    }
    // The loop below indexes both lists by the same counter, so a difference in length must end
    // the test here.
    ASSERT_EQ(sceneTimesAtTicks.size(), c.sceneTimesAtTicks.size()) << c.name;
    for (size_t i = 0; i < sceneTimesAtTicks.size(); ++i) {
      EXPECT_NEAR(sceneTimesAtTicks[i], c.sceneTimesAtTicks[i], 1e-9) << c.name << ", tick " << i;
    }
    EXPECT_NEAR(engine.Cadencer->CurrentTime(), c.sceneTime, 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace kvr
