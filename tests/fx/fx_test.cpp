// Particle effects: the catalogue, self-emitting emitters, particle life, and the cars' emitters.
#include "fx/fx_manager.h"

#include <gtest/gtest.h>

#include "engine/random.h"
#include "platform/load_error.h"
#include "scene/sprites.h"
#include "support/race_fixture.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

// Builds a two-entry catalogue, then runs the two ways particles are born. Flame makes its own as
// time is stepped through EmitterProgress, while Dust makes one only when EmitParticle is called.
// Both files are written before the manager is constructed, because the constructor reads them.
TEST(Effects, CatalogueAndAnEmitterThatLivesItsParticlesOut) {
  test::GameFolder folder;
  folder.Write("data/FXlist.txt", "Dust\r\nFlame\r\n");
  folder.Write("data/FX.ini",
               test::CrLfLines({"[Dust]", "FXName=Dust", "MatLibName=dust.bmp", "NumOfFrames=3",
                                "FrameWidth=8", "PixelRatio=4", "TimePLife=1", "[Flame]",
                                "FXName=Flame", "MatLibName=dust.bmp", "TimePBirth=0",
                                "TimePLife=0.3", "TimeFadeOut=0.5", "MoveVY=2"}));
  TRandom random(3);
  TFXManager fx(folder.Path().string(), random);
  ASSERT_EQ(fx.Catalogue().size(), 2u);
  // Flame is the second entry on purpose: index 0 is also the answer for an unknown name, so only
  // a nonzero index proves that the name was found.
  EXPECT_EQ(fx.FindEffect("Flame"), 1);
  EXPECT_EQ(fx.FindEffect("Nothing"), 0) << "an unknown effect takes the first";
  const TGLMaterial* sheet = fx.MaterialLibrary().Find("dust.bmp");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Blending(), TBlendingMode::Additive);

  TGLDummyCube parent;
  TFXEmmiter* flame = fx.CreateEmitter("Flame", parent, glm::vec3(0, 0, 1.5f), true);
  EXPECT_EQ(flame->Position(), glm::vec3(0, 0, 1.5f));
  // TimePBirth 0: one particle a frame.
  for (int i = 0; i < 3; ++i) flame->EmitterProgress(0.01);
  // The three steps add up to 0.03 s, well below the life of 0.3 s, so no particle has died yet.
  // The assertion also guards the Child(0) access below.
  ASSERT_EQ(flame->Count(), 3);
  auto* first = dynamic_cast<TGLAnimatedSprite*>(flame->Child(0));
  EXPECT_GT(first->Position().y, 0) << "drifts up";
  // A life below TimeFadeOut shrinks the particle to its life.
  EXPECT_NEAR(first->Scale().x, first->TagFloat, 1e-6);
  flame->Emitting = false;
  // 40 steps of 0.01 s make 0.4 s, longer than the 0.3 s life, so even the youngest particle has
  // run out.
  for (int i = 0; i < 40; ++i) flame->EmitterProgress(0.01);
  EXPECT_EQ(flame->Count(), 0) << "no new particles, and the living ones finish their lives";

  TFXEmmiter* dust = fx.CreateEmitter("Dust", parent, glm::vec3(0), false);
  dust->EmitParticle(glm::vec3(5, 0, 5));
  auto* p = dynamic_cast<TGLAnimatedSprite*>(dust->Child(0));
  EXPECT_FLOAT_EQ(p->Width, 2.0f) << "8 pixels at 4 pixels a unit";
  // NumOfFrames is used as the index of the last frame, not as a count, which is why a sheet of 8
  // frames accepts at most 7 in the next test.
  EXPECT_EQ(p->EndFrame, 3);
  EXPECT_EQ(p->AnimationMode, TSpriteAnimationMode::BounceForward);
}

// Each case swaps one key of an otherwise valid section, so a failure can come only from that key.
// The full message is compared, including the file and line.
TEST(Effects, FramesMustFitTheirSheetAndSheetsStayInData) {
  test::GameFolder folder;
  folder.WritePicture("data/sheet.bmp", 32, 16);  // 4 x 2 frames of 8 pixels
  folder.Write("data/FXlist.txt", "Smoke\r\n");
  // Starts with a closing quote because the case's reason opens the quote before the value.
  const std::string climbs = "\" climbs out of its folder with \"..\"";
  const std::string eight = ": the sheet sheet.bmp (32 x 16) holds 8 frames of 8 pixels";
  const struct {
    std::string key, value;
    std::string reason;  // "" loads
  } cases[] = {
      {"NumOfFrames", "7", ""},
      {"NumOfFrames", "8", "NumOfFrames 8 is outside 0..7" + eight},
      {"NumOfFrames", "2147483647", "NumOfFrames 2147483647 is outside 0..7" + eight},
      {"NumOfFrames", "-1", "NumOfFrames -1 is outside 0..7" + eight},
      {"FrameWidth", "17", "FrameWidth 17 is outside 0..16: the sheet sheet.bmp is 32 x 16 pixels"},
      {"FrameWidth", "-8", "FrameWidth -8 is outside 0..16: the sheet sheet.bmp is 32 x 16 pixels"},
      {"MatLibName", "../sheet.bmp", "MatLibName \"../sheet.bmp" + climbs},
  };
  for (const auto& c : cases) {
    // The case's key on line 2, and the keys it leaves out after it.
    std::vector<std::string> keys = {"MatLibName=sheet.bmp", "NumOfFrames=7", "FrameWidth=8"};
    // Drops the default for the key under test, so the section holds that key once. The "=" in the
    // prefix keeps a longer key with the same beginning from matching.
    std::erase_if(keys, [&](const std::string& k) { return k.starts_with(c.key + "="); });
    std::string text = "[Smoke]\r\n" + c.key + "=" + c.value + "\r\n";
    for (const std::string& k : keys) text += k + "\r\n";
    const std::string ini = folder.Write("data/FX.ini", text);
    TRandom random(3);
    try {
      TFXManager fx(folder.Path().string(), random);
      // Reached only when loading succeeds, so a case that expects an error fails here instead of
      // passing silently.
      EXPECT_EQ(c.reason, "") << "loaded with " << c.key << "=" << c.value;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), ini + ":2: [Smoke] " + c.reason);
    }
  }
}

// The effect list reads as every list of the game, and an entry it cannot use fails at its line.
TEST(Effects, TheEffectListFailsAtItsOwnLine) {
  test::GameFolder folder;
  folder.WritePicture("data/sheet.bmp", 32, 16);
  const std::string ini = folder.Write("data/FX.ini", test::CrLfLines({"[Smoke]", "FXName=Smoke", "MatLibName=sheet.bmp"}));
  const struct {
    const char* list;
    std::string error;  // after the list's path; "" loads
  } cases[] = {
      {" Smoke \r\n", ""},
      {"Smoke\r\n\r\nSmoke\r\n", ":2: a blank line names no entry"},
      {"Smoke\r\nDust\r\n", ":2: [Dust] is not a section of " + ini},
  };
  for (const auto& c : cases) {
    // Only the list changes between cases; FX.ini stays as written above. The padded " Smoke "
    // must load as "Smoke", and the other two lists must fail at their second line.
    const std::string list = folder.Write("data/FXlist.txt", c.list);
    TRandom random(3);
    try {
      TFXManager fx(folder.Path().string(), random);
      EXPECT_EQ(c.error, "") << c.list;
      ASSERT_EQ(fx.Catalogue().size(), 1u);
      EXPECT_EQ(fx.Catalogue()[0].FXName, "Smoke");
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), list + c.error);
    }
  }
}

// Runs the same short race with effects off and on. With PFX=0 the manager and both emitters are
// null, so the emitters are dereferenced only in the pfx branch.
TEST(Effects, CarsGetNitroFlamesAndTheLevelDustOnlyWithEffectsOn) {
  for (bool pfx : {false, true}) {
    test::RaceFixture f(std::string("[General]\r\nSoundVolume=0\r\n[Medium]\r\nPFX=") +
                        (pfx ? "1" : "0") + "\r\n");
    TLevel& level = f.LoadStraight(3);
    TRacer& car = f.AddCar(kControlPlayer, 0);
    EXPECT_EQ(f.Engine->FXManager != nullptr, pfx);
    EXPECT_EQ(level.DustEmitter != nullptr, pfx);
    EXPECT_EQ(car.NitroEmitter != nullptr, pfx);
    // Starting from one bottle makes the later check for 0 prove that nitro was spent.
    car.Setup.NitroBottles = 1;
    f.Engine->StartRace(3, 0, 0);
    f.Hold(f.Engine->Config.Nitro, true);
    // Handbrake and throttle held together make the car slide, which is what raises the dust
    // checked below.
    f.Hold(f.Engine->Config.Handbrake, true);
    f.Hold(f.Engine->Config.Acceleration, true);
    // Half a second is enough to use up the bottle, yet the flame emitter must still be emitting
    // at the end of it.
    f.Run(0.5);
    EXPECT_EQ(car.Setup.NitroBottles, 0) << "nitro works with or without flames";
    if (pfx) {
      EXPECT_TRUE(car.NitroEmitter->Emitting);
      EXPECT_GT(level.DustEmitter->Count(), 0) << "tyre smoke while sliding";
    }
  }
}

}  // namespace
}  // namespace kvr
