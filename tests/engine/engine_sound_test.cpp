// The engine's sound operations on the silent device: the sample catalogue and its categories, the
// sample a category picks, the volume setting, and the looping slide sound.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/sound_catalogue.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/load_error.h"
#include "platform/sound_test_util.h"
#include "scene/sound_manager.h"
#include "support/race_fixture.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

// The volume is a percentage: 80 reaches the engine as 0.8, and 0 leaves it without a sound
// manager. Lines end in CRLF, like the game's own text files.
std::string SoundConfig(int soundVolume) {
  return "[General]\r\nSoundVolume=" + std::to_string(soundVolume) + "\r\n";
}

// A category that keeps one name is overwritten by each further entry, so Fire1 then Fire2 leaves
// Fire2. A category that keeps a list holds its entries in file order.
TEST(EngineSound, EverySampleLoadsAndTheLastNitroEntryWins) {
  test::GameFolder folder(SoundConfig(100));
  // A loose sample before any category, two fire entries, and a crash sample listed as a slide too.
  folder.Write("data/Sounds.txt",
               test::CrLfLines({"Loose", "CATEGORY_CRASH", "Crash1", "Crash2", "CATEGORY_FIRE_NITRO",
                                "Fire1", "Fire2", "CATEGORY_SLIDE", "Crash1"}));
  // Only these three waves are written here. Crash1 and Crash2 must already be in the folder that
  // GameFolder builds, or the lookups below would fail.
  for (const char* name : {"Loose", "Fire1", "Fire2"}) folder.WriteSound(std::string("data/") + name + ".wav");
  ManualClock clock;
  // The environment takes plain pointers to the clock and the device. Both are declared before the
  // engine, so they are destroyed after it.
  const auto audio = AudioDevice::OpenSilent(clock);
  TEngineEnvironment env;
  env.ProgramFolder = folder.Path().string();
  env.WallClock = &clock;
  env.Audio = audio.get();
  TEngine engine(env);
  // An assertion and not an expectation, since the library is read through this pointer further
  // down.
  ASSERT_NE(engine.SoundManager, nullptr);
  EXPECT_EQ(engine.FireSound, "Fire2");
  EXPECT_EQ(engine.CrashSounds, (std::vector<std::string>{"Crash1", "Crash2"}));
  EXPECT_EQ(engine.SlideSounds, std::vector<std::string>{"Crash1"});
  EXPECT_EQ(engine.PickUpSound, "") << "a category the file leaves out names nothing";
  const TSoundLibrary& library = engine.SoundManager->Library();
  // Loose belongs to no category and Fire1 lost its place to Fire2, yet both must be loaded,
  // because a sound can also be played by its own name.
  for (const char* name : {"Loose", "Crash1", "Crash2", "Fire1", "Fire2"}) {
    EXPECT_NE(library.Find(name), nullptr) << name;
  }
  EXPECT_EQ(library.Count(), 5) << "Crash1, listed twice, is one sample under its name";
}

TEST(EngineSound, ASampleNameOutsideTheDataFolderFailsAtItsLine) {
  test::GameFolder folder(SoundConfig(100));
  // The wave really exists one level above data, so the failure comes from the check on the name
  // and not from a file that cannot be found.
  folder.WriteSound("secret.wav");
  const std::string list =
      folder.Write("data/Sounds.txt", test::CrLfLines({"CATEGORY_CRASH", "../secret"}));
  ManualClock clock;
  const auto audio = AudioDevice::OpenSilent(clock);
  TEngineEnvironment env;
  env.ProgramFolder = folder.Path().string();
  env.WallClock = &clock;
  env.Audio = audio.get();
  try {
    TEngine engine(env);
    FAIL() << "the engine was built";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()),
              list + ":2: sample \"../secret.wav\" climbs out of its folder with \"..\"");
  }
}

// The sample list reads as every list of the game: a category or sample spelt with blanks around
// it is the same line, and a blank line, which would name the file ".wav", is refused at its line.
TEST(EngineSound, TheSampleListDropsBlanksAroundItsLinesAndRefusesABlankLine) {
  test::TempDir dir;
  // No wave is written to this folder. Reading the list succeeds without them, so a missing sample
  // is a matter for the later loading step.
  const TSoundCatalogue catalogue =
      ReadSoundCatalogue(dir.Write("Sounds.txt", "CATEGORY_CRASH \r\n Crash1\t\r\n"), dir.Path().string());
  EXPECT_EQ(catalogue.CrashSounds, std::vector<std::string>{"Crash1"});
  ASSERT_EQ(catalogue.Samples.size(), 1u);
  // Lines count from 1, category lines included. The number stays with the sample so that a later
  // load error can still name the line in the list.
  EXPECT_EQ(catalogue.Samples[0].Line, 2);
  const std::string list = dir.Write("Blank.txt", "CATEGORY_CRASH\r\nCrash1\r\n\r\n");
  try {
    ReadSoundCatalogue(list, dir.Path().string());
    ADD_FAILURE() << "a blank line was read";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()), list + ":3: a blank line names no entry");
  }
}

TEST(EngineSound, ACategoryPlaysARandomSampleOfItAndANamePlaysItself) {
  test::RaceFixture f(SoundConfig(100));
  TEngine& engine = *f.Engine;
  TGLSceneObject* box = engine.TrackRoot->AddNewChild<TGLDummyCube>();
  // Plays the name 40 times and collects which samples were heard. With two samples picked evenly,
  // the chance that one of them never turns up is 2 in 2^40, so the exact sets below do not fail
  // by luck.
  auto samplesPlayed = [&](const std::string& name) {
    std::set<std::string> played;
    for (int i = 0; i < 40; ++i) {
      engine.PlaySound(name, box, 1.0f, 1);
      // The emitter is looked up again after each call, because a pointer kept from an earlier
      // round may not outlive the sound that replaces it.
      const TSoundEmitter* emitter = engine.SoundManager->FindEmitter(box);
      if (emitter != nullptr && emitter->IsPlaying()) played.insert(emitter->SampleName());
    }
    return played;
  };
  EXPECT_EQ(samplesPlayed("CATEGORY_CRASH"), (std::set<std::string>{"Crash1", "Crash2"}));
  EXPECT_EQ(samplesPlayed("CATEGORY_SLIDE"), (std::set<std::string>{"Slide1", "Slide2"}));
  EXPECT_EQ(samplesPlayed("PickUp"), std::set<std::string>{"PickUp"});
  // The three calls above made 120 sounds on the same box.
  EXPECT_EQ(engine.SoundManager->EmitterCount(), 1) << "one emitter per object, each sound replacing the last";
}

TEST(EngineSound, TheVolumeSettingScalesEveryVolumeGiven) {
  struct Case {
    int setting;
    float scale;
  };
  // The full setting has to stay first: its loudness is the divisor for the other rows, and is
  // still 0 before that row has run.
  const Case cases[] = {{100, 1.0f}, {80, 0.8f}, {50, 0.5f}};
  double loudnessAtFull = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.setting);
    test::RaceFixture f(SoundConfig(k.setting));
    TEngine& engine = *f.Engine;
    TGLSceneObject* body = engine.TrackRoot->AddNewChild<TGLDummyCube>();
    TGLSceneObject* chassis = engine.TrackRoot->AddNewChild<TGLDummyCube>();
    // Recording starts before either sound does, so the mix holds both from their first frame.
    f.Audio->RecordMix(true);
    engine.PlaySound("Fire", body, 0.8f, 1);
    engine.SetSlideSound(chassis, 0.6f);
    // The setting multiplies the volume the caller gives: at 50, the 0.8 of the fire sound becomes
    // 0.4 and the 0.6 of the slide becomes 0.3.
    EXPECT_FLOAT_EQ(engine.SoundManager->FindEmitter(body)->Volume(), 0.8f * k.scale);
    EXPECT_FLOAT_EQ(engine.SoundManager->FindEmitter(chassis)->Volume(), 0.6f * k.scale);
    // What is heard, both sounds together, within reach of the listener (no fall-off).
    f.Run(0.1);
    const PcmSound mix = f.Audio->TakeRecordedMix();
    ASSERT_GT(mix.Frames(), 0u);
    // Root mean square grows in step with the gain, so the ratio to the full setting should equal
    // the scale itself, 0.5 at setting 50.
    const double loudness = test::Rms(mix, 0, 0, mix.Frames()) + test::Rms(mix, 1, 0, mix.Frames());
    if (k.setting == 100) loudnessAtFull = loudness;
    EXPECT_NEAR(loudness / loudnessAtFull, k.scale, 0.02);
  }
}

TEST(EngineSound, TheSlideLoopStartsWhenMissingFollowsItsVolumeAndIsFreedAtZero) {
  test::RaceFixture f(SoundConfig(100));
  TEngine& engine = *f.Engine;
  TSoundManager& sound = *engine.SoundManager;
  TGLSceneObject* chassis = engine.TrackRoot->AddNewChild<TGLDummyCube>();

  engine.SetSlideSound(chassis, 0.4f);
  TSoundEmitter* loop = sound.FindEmitter(chassis);
  ASSERT_NE(loop, nullptr);
  // The slide sample is drawn at random when the loop starts. The name is kept to show that a
  // later change of volume does not draw again.
  const std::string sample = loop->SampleName();
  EXPECT_TRUE(sample == "Slide1" || sample == "Slide2") << sample;
  EXPECT_FLOAT_EQ(loop->Volume(), 0.4f);
  // One second is five times the length of the sample, so a sound played once would have ended
  // long before.
  f.Run(1.0);
  EXPECT_TRUE(loop->IsPlaying()) << "it loops on past its 0.2 s sample";

  engine.SetSlideSound(chassis, 0.2f);
  EXPECT_EQ(sound.FindEmitter(chassis), loop) << "the same loop, not a new one";
  EXPECT_EQ(loop->SampleName(), sample);
  EXPECT_FLOAT_EQ(loop->Volume(), 0.2f);

  // From here on the old loop pointer is dead, which is why the rest of the test goes through
  // FindEmitter.
  engine.SetSlideSound(chassis, 0.0f);
  EXPECT_EQ(sound.FindEmitter(chassis), nullptr) << "freed at volume 0";

  // At volume 0 with no loop, a silent loop starts, and the next frame at 0 frees it.
  engine.SetSlideSound(chassis, 0.0f);
  ASSERT_NE(sound.FindEmitter(chassis), nullptr);
  EXPECT_FLOAT_EQ(sound.FindEmitter(chassis)->Volume(), 0.0f);
  engine.SetSlideSound(chassis, 0.0f);
  EXPECT_EQ(sound.FindEmitter(chassis), nullptr);
}

}  // namespace
}  // namespace kvr
