// The generated cars and bottle as the game draws them: a copy of the game folder's data/ and
// flags/ with a small flat track, the three catalogue cars parked on its grid and a bottle before
// them, drawn offscreen through the renderer into the test output folder for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/car_setup.h"
#include "engine/engine.h"
#include "platform/image.h"
#include "platform/ini_file.h"
#include "platform/model_file.h"
#include "render/gl_test.h"
#include "scene/cadencer.h"
#include "support/game_folder.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

const std::string kGame = KVR_GAME_DIR;

// The showroom: a flat ground, three start points side by side facing -Z, a bottle ahead of the
// middle car, and the camera in front of them to the left, looking back at the cars; and a view
// from behind and above the middle car, looking down on it.
std::string ShowroomTrack() {
  const std::vector<std::string> lines = {
      "TRACK_NAME", "Showroom", "GROUND_FILE", "ground.3ds", "GROUND_TEXTURE", "ground.jpg",
      "TRACK_MAP", "road.bmp", "GRAVITY", "10", "BOUNCE_FACTOR", "0.1",
      "FOG_RED", "150", "FOG_GREEN", "190", "FOG_BLUE", "230",
      "SUN_POS_X", "150", "SUN_POS_Y", "400", "SUN_POS_Z", "60",
      "SUN_AMBIENT_RED", "0.45", "SUN_AMBIENT_GREEN", "0.45", "SUN_AMBIENT_BLUE", "0.45",
      "START_POINT", "S0", "249.5", "0", "256", "0",
      "START_POINT", "S1", "256", "0", "256", "0",
      "START_POINT", "S2", "262.5", "0", "256", "0",
      "NITRO", "B1", "1.5", "1.5", "1.5", "256", "0.75", "250.5", "0", "0",
      "VIEW_POSITION", "VIEW_START", "249.5", "3.3", "245.5", "VIEW_START_T", "255", "0.6", "256",
      "VIEW_POSITION", "VIEW_ABOVE", "256", "6", "262", "VIEW_ABOVE_T", "256", "0", "254.5"};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The game folder's data/ and flags/ copied beside the showroom track; returns the track's path.
std::string WriteShowroom(const test::TempDir& folder) {
  std::filesystem::copy(kGame + "/data", folder.Path() / "data", std::filesystem::copy_options::recursive);
  std::filesystem::copy(kGame + "/flags", folder.Path() / "flags", std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(folder.Path() / "tracks");
  IniFile(folder.File("data/config.ini")).WriteString("General", "SoundVolume", "0");
  SaveModel(folder.File("tracks/ground.3ds"), test::FlatGroundModel(612, 0, -50));
  SaveImageJpeg(folder.File("tracks/ground.jpg"), Image(16, 16, glm::u8vec4(96, 104, 92, 255)));
  SaveImageBmp(folder.File("tracks/road.bmp"), Image(512, 512, glm::u8vec4(255, 255, 255, 255)));
  return folder.Write("tracks/Showroom.trk", ShowroomTrack());
}

class DataRender : public test::GlTest {};

TEST_F(DataRender, ThreeCarsAndABottleOnTheGrid) {
  if (IsSkipped()) return;
  const test::TempDir folder;
  const std::string track = WriteShowroom(folder);

  TEngineEnvironment env;
  env.ProgramFolder = folder.Path().string();
  env.WallClock = &clock_;
  TEngine engine(env);
  engine.Cadencer->Mode = TGLCadencerMode::Manual;
  engine.LoadTrack(track);
  ASSERT_EQ(engine.CarCatalogue.size(), 3u);
  const glm::vec3 hoods[3] = {{0.25f, 0.3f, 0.2f}, {0.95f, 0.95f, 0.95f}, {0.95f, 0.8f, 0.1f}};
  const char* flags[3] = {"Alvaria.bmp", "Corvinia.bmp", "Estavia.bmp"};
  for (uint8_t i = 0; i < 3; ++i) {
    TCarSetup setup;
    setup.CarName = engine.CarCatalogue[i].Name;
    setup.DriverName = "Pilot";
    setup.ControlKind = 1;
    setup.HoodRed = hoods[i].r;
    setup.HoodGreen = hoods[i].g;
    setup.HoodBlue = hoods[i].b;
    setup.Flag = flags[i];
    ASSERT_TRUE(engine.AddRacer(setup, i, false)) << setup.CarName;
  }
  engine.SetCameraView("VIEW_START", true);
  for (int i = 0; i < 3; ++i) {
    clock_.Advance(1.0 / 60);
    engine.Step(1.0 / 60);
  }
  const Image picture = renderer_->RenderToImage(*engine.Scene, *engine.Viewer);
  SaveImagePng((test::TestOutputDir() / "data_cars.png").string(), picture);

  // Each car's paint and the green bottle show.
  int orange = 0, blue = 0, red = 0, green = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const glm::u8vec4 p = picture.Pixel(x, y);
      const int r = p.r, g = p.g, b = p.b;
      if (r > 130 && g > r / 3 && g < r * 4 / 5 && b < g / 2) ++orange;
      if (b > 120 && b > 2 * r && b > g + 30) ++blue;
      if (r > 100 && r > 3 * g && r > 3 * b) ++red;
      if (g > 100 && g > 2 * r && g > 2 * b) ++green;
    }
  }
  EXPECT_GT(orange, 500);
  EXPECT_GT(blue, 500);
  EXPECT_GT(red, 500);
  EXPECT_GT(green, 50);
}

// The middle car alone on the flat ground, seen from above and behind, drawn with the Shadows
// switch as given.
Image MiddleCarFromAbove(const std::string& folder, const std::string& track, bool shadows, ManualClock& clock,
                         TRenderer& renderer) {
  TEngineEnvironment env;
  env.ProgramFolder = folder;
  env.WallClock = &clock;
  TEngine engine(env);
  engine.Config.Shadows = shadows;
  engine.Cadencer->Mode = TGLCadencerMode::Manual;
  engine.LoadTrack(track);
  TCarSetup setup;
  setup.CarName = engine.CarCatalogue[1].Name;
  setup.DriverName = "Pilot";
  setup.ControlKind = 1;
  if (!engine.AddRacer(setup, 1, false)) return Image();
  engine.SetCameraView("VIEW_ABOVE", true);
  for (int i = 0; i < 3; ++i) {
    clock.Advance(1.0 / 60);
    engine.Step(1.0 / 60);
  }
  return renderer.RenderToImage(*engine.Scene, *engine.Viewer);
}

TEST_F(DataRender, ACarCastsASoftShadowOnTheGroundUnderIt) {
  if (IsSkipped()) return;
  const test::TempDir folder;
  const std::string track = WriteShowroom(folder);
  const Image plain = MiddleCarFromAbove(folder.Path().string(), track, false, clock_, *renderer_);
  const Image shaded = MiddleCarFromAbove(folder.Path().string(), track, true, clock_, *renderer_);
  ASSERT_FALSE(plain.Empty());
  ASSERT_EQ(shaded.width, plain.width);
  SaveImagePng((test::TestOutputDir() / "data_car_shadow.png").string(), shaded);
  // The shadow darkens the ground round the car's foot, softly: some of it a little, some of it
  // much; it never lightens anything, and the ground far from the car is as it was.
  int darker = 0, muchDarker = 0, lighter = 0, farChanged = 0;
  for (int y = 0; y < plain.height; ++y) {
    for (int x = 0; x < plain.width; ++x) {
      const glm::u8vec4 a = plain.Pixel(x, y), b = shaded.Pixel(x, y);
      const int change = (b.r + b.g + b.b) - (a.r + a.g + a.b);
      darker += change < -9;
      muchDarker += change < -90;
      lighter += change > 9;
      const bool far = y < plain.height / 5 || x < plain.width / 8 || x > plain.width * 7 / 8;
      farChanged += far && change != 0;
    }
  }
  EXPECT_GT(darker, 1500);
  EXPECT_GT(muchDarker, 200);
  EXPECT_GT(darker, 3 * muchDarker) << "the edge fades";
  EXPECT_EQ(lighter, 0);
  EXPECT_EQ(farChanged, 0);
}

}  // namespace
}  // namespace kvr
