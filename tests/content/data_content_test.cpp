// The generated data/, flags/ and music of the game folder: every list and catalogue loads through
// the game's own loaders, every model, picture, sound and tune it names loads, and the content
// keeps the shapes and sizes the game relies on. A contact sheet of the pictures goes to the test
// output folder for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "engine/catalogue.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "fx/fx_manager.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/image.h"
#include "platform/ini_file.h"
#include "platform/model_file.h"
#include "platform/mp3_decoder.h"
#include "platform/sound_file.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

const std::string kGame = KVR_GAME_DIR;
const std::string kInputs = KVR_CONTENT_DATA_DIR;

std::string Data(const std::string& name) { return kGame + "/data/" + name; }

struct Bounds {
  glm::vec3 min{1e9f}, max{-1e9f};
  void Add(const Model& model) {
    for (const ModelMesh& mesh : model.meshes) {
      for (const glm::vec3& p : mesh.positions) {
        min = glm::min(min, p);
        max = glm::max(max, p);
      }
    }
  }
};

Bounds BoundsOf(const Model& model) {
  Bounds b;
  b.Add(model);
  return b;
}

std::vector<TCarConfig> Cars() { return LoadCarCatalogue(Data("CarList.txt"), Data("cars.ini")); }

TEST(DataContent, ConfigHoldsTheDefaultsAndPresetsRiseFromNothingToEverything) {
  const TConfig c = ReadConfig(Data("config.ini"));
  EXPECT_FLOAT_EQ(c.SoundVolume, 0.8f);
  EXPECT_FLOAT_EQ(c.Difficulty, 2.5f);
  EXPECT_TRUE(c.MusicOn);
  EXPECT_EQ(c.Language, TLanguage::ENG);
  EXPECT_FALSE(c.AutoConfig);
  EXPECT_TRUE(c.Recording);
  EXPECT_EQ(c.RecordingInterval, 50);
  EXPECT_EQ(c.RecordingPosition, 5);
  EXPECT_TRUE(c.TestTrack.empty());
  EXPECT_EQ(std::vector<int>({c.Acceleration, c.Break, c.Left, c.Right, c.Handbrake, c.Nitro}),
            std::vector<int>({87, 83, 65, 68, 32, 17}));
  TGraphicsSettings screen;
  TConfig menu;
  ReadGraphicsConfig(Data("config.ini"), screen, menu);
  EXPECT_EQ(screen.DetailLevel, "Medium");
  EXPECT_EQ(screen.ScreenWidth, 800);
  EXPECT_FALSE(screen.UseFullScreen);

  auto switches = [](const TConfig& p) {
    return std::vector<bool>{p.DetailObjects, p.Shadows, p.AnimatedWater, p.PFX, p.SkyBox, p.AnimatedObjects,
                             p.Reflections == 1};
  };
  // ViewDistance 0 is unlimited, the farthest of all.
  auto reach = [](float viewDistance) { return viewDistance == 0 ? 1e9f : viewDistance; };
  const IniFile ini(Data("config.ini"));
  std::vector<TConfig> levels;
  for (const char* level : kDetailLevels) {
    ASSERT_TRUE(ini.SectionExists(level)) << level;
    TConfig p;
    ReadPresetSwitches(Data("config.ini"), level, p);
    levels.push_back(p);
  }
  EXPECT_TRUE(ini.SectionExists("Custom"));
  for (const bool on : switches(levels.front())) EXPECT_FALSE(on);
  EXPECT_FLOAT_EQ(levels.front().ViewDistance, 128);
  for (const bool on : switches(levels.back())) EXPECT_TRUE(on);
  EXPECT_FLOAT_EQ(levels.back().ViewDistance, 0);
  for (size_t i = 1; i < levels.size(); ++i) {
    const auto before = switches(levels[i - 1]), after = switches(levels[i]);
    for (size_t k = 0; k < before.size(); ++k) {
      EXPECT_TRUE(!before[k] || after[k]) << kDetailLevels[i] << " drops switch " << k;
    }
    EXPECT_GE(reach(levels[i].ViewDistance), reach(levels[i - 1].ViewDistance)) << kDetailLevels[i];
  }
}

// The game's own start-up reads: configuration, car and driver catalogues, the effect catalogue
// with its sprite sheets and the sound categories with their samples.
TEST(DataContent, AnEngineBuildsOnTheGameFolder) {
  ManualClock clock;
  const auto audio = AudioDevice::OpenSilent(clock);
  TEngineEnvironment env;
  env.ProgramFolder = kGame;
  env.WallClock = &clock;
  env.Audio = audio.get();
  const TEngine engine(env);
  EXPECT_EQ(engine.CarCatalogue.size(), 3u);
  EXPECT_FALSE(engine.DriverCatalogue.empty());
  ASSERT_NE(engine.FXManager, nullptr);  // the Medium preset has particle effects on
  const auto& effects = engine.FXManager->Catalogue();
  ASSERT_GE(effects.size(), 2u);
  EXPECT_EQ(effects[static_cast<size_t>(engine.FXManager->FindEffect("Dust"))].FXName, "Dust");
  EXPECT_EQ(effects[static_cast<size_t>(engine.FXManager->FindEffect("Nitro"))].FXName, "Nitro");
  ASSERT_TRUE(engine.HasSound());
  EXPECT_EQ(engine.CrashSounds.size(), 3u);
  EXPECT_EQ(engine.SlideSounds.size(), 2u);
  EXPECT_FALSE(engine.PickUpSound.empty());
  EXPECT_FALSE(engine.NoPickUpSound.empty());
  EXPECT_FALSE(engine.FireSound.empty());
}

TEST(DataContent, CarCatalogueNamesFilesThatLoad) {
  const auto cars = Cars();
  ASSERT_EQ(cars.size(), 3u);
  std::set<std::string> effects;
  for (const std::string& section : TextFile::ReadLines(Data("FXlist.txt"), TextEncoding::Windows1250)) {
    effects.insert(IniFile(Data("FX.ini")).ReadString(section, "FXName", ""));
  }
  for (const TCarConfig& car : cars) {
    SCOPED_TRACE(car.Name);
    for (const std::string* model : {&car.BodyModel, &car.HoodModel, &car.WindowModel, &car.FlagModel, &car.WheelModel}) {
      ASSERT_NE(*model, kNoData);
      EXPECT_FALSE(LoadModel(Data(*model)).meshes.empty()) << *model;
    }
    for (const std::string* picture : {&car.BodyTexture, &car.WheelTexture}) {
      ASSERT_NE(*picture, kNoData);
      EXPECT_GE(LoadImage(Data(*picture)).width, 128) << *picture;
    }
    // The body and wheel meshes name the textures the catalogue gives them.
    EXPECT_EQ(LoadModel(Data(car.BodyModel)).meshes[0].textureFile, car.BodyTexture);
    EXPECT_EQ(LoadModel(Data(car.WheelModel)).meshes[0].textureFile, car.WheelTexture);
    EXPECT_TRUE(LoadModel(Data(car.HoodModel)).meshes[0].textureFile.empty());
    EXPECT_TRUE(car.HasDriverSeat);
    EXPECT_EQ(effects.count(car.NitroFX), 1u) << car.NitroFX;

    const PcmSound engine = ReadSoundFile(Data(car.SoundEngine + ".wav"));
    EXPECT_EQ(engine.sampleRate, 11025);
    EXPECT_EQ(engine.channels, 1);
    EXPECT_GE(engine.Duration(), 0.5);
    const PcmSound start = ReadSoundFile(Data(car.SoundStart + ".wav"));
    EXPECT_EQ(start.channels, 1);
    EXPECT_GT(start.Duration(), 0.5);
  }
}

TEST(DataContent, CarsHandleAsTheGarageDescribesThem) {
  const auto cars = Cars();
  ASSERT_EQ(cars.size(), 3u);
  const TCarConfig &offRoader = cars[0], &balanced = cars[1], &speeder = cars[2];
  // Slow and heavy with big wheels and good grip.
  EXPECT_LT(offRoader.TopSpeed, balanced.TopSpeed);
  EXPECT_GT(offRoader.WheelRadius, balanced.WheelRadius);
  EXPECT_GT(offRoader.SlideFactor, balanced.SlideFactor);
  EXPECT_GT(offRoader.Weight, balanced.Weight);
  // Fast, slides easily, reverses slowly.
  EXPECT_GT(speeder.TopSpeed, balanced.TopSpeed);
  EXPECT_LT(speeder.SlideFactor, balanced.SlideFactor);
  EXPECT_LT(speeder.TopReverseSpeed, balanced.TopReverseSpeed);
  EXPECT_LT(speeder.TopReverseSpeed, offRoader.TopReverseSpeed);
  for (const TCarConfig& car : cars) {
    SCOPED_TRACE(car.Name);
    // Rolling drag takes a tenth of the speed a tenth of a second, so speed settles at ACCEL;
    // below TOP_SPEED the car would never reach its top speed.
    EXPECT_GT(car.Accel, car.TopSpeed);
    EXPECT_GT(car.SteerSpeed, 45.0f);
    EXPECT_GT(car.TopReverseSpeed, 0.0f);
    // The body is about 4 units long, the wheelbase inside it.
    EXPECT_NEAR(car.BodyLength, 4.0f, 0.6f);
    EXPECT_LT(car.WheelFrontPosZ + car.WheelRearPosZ, car.BodyLength);
  }
  // Car 0 is the one the career starts with; the others cost a few prizes (a prize is at most 1000).
  EXPECT_LT(cars[0].Price, cars[1].Price);
  EXPECT_LT(cars[1].Price, cars[2].Price);
  EXPECT_GE(cars[1].Price, 1000);
  EXPECT_LE(cars[2].Price, 6000);
}

TEST(DataContent, ModelsStandInTheCarFrame) {
  for (const TCarConfig& car : Cars()) {
    SCOPED_TRACE(car.Name);
    // The wheel: a tyre of WHEEL_RADIUS round the local Y axis, WHEEL_WIDTH wide, centred.
    const Model wheel = LoadModel(Data(car.WheelModel));
    const Bounds w = BoundsOf(wheel);
    float radius = 0;
    for (const ModelMesh& mesh : wheel.meshes) {
      for (const glm::vec3& p : mesh.positions) radius = std::max(radius, std::hypot(p.x, p.z));
    }
    EXPECT_NEAR(radius, car.WheelRadius, 0.01f);
    EXPECT_NEAR(w.max.y - w.min.y, car.WheelWidth, 0.01f);
    EXPECT_NEAR(w.max.y + w.min.y, 0.0f, 0.01f);

    // The body fills its catalogue box: about -L/2 .. L/2 along the car and 0 .. H up, with
    // bars, wings and the underside standing out a little.
    const Bounds b = BoundsOf(LoadModel(Data(car.BodyModel)));
    EXPECT_NEAR(b.min.z, -car.BodyLength / 2, 0.25f);
    EXPECT_NEAR(b.max.z, car.BodyLength / 2, 0.25f);
    EXPECT_NEAR(b.max.x, car.BodyWidth / 2, 0.25f);
    EXPECT_NEAR(b.min.x, -car.BodyWidth / 2, 0.25f);
    EXPECT_GT(b.min.y, -0.3f);
    EXPECT_GT(b.max.y, car.BodyHeight * 0.8f);
    EXPECT_LT(b.max.y, car.BodyHeight + 0.35f);

    // The glass, hood and flag lie on or over the body.
    for (const std::string* part : {&car.HoodModel, &car.WindowModel, &car.FlagModel}) {
      const Bounds p = BoundsOf(LoadModel(Data(*part)));
      EXPECT_GT(p.min.y, b.min.y) << *part;
      EXPECT_LT(p.max.y, car.BodyHeight + 0.4f) << *part;
    }
    // The hood covers the front, ahead of the seat.
    const Bounds hood = BoundsOf(LoadModel(Data(car.HoodModel)));
    EXPECT_LT(hood.max.z, car.SeatPosZ);
    EXPECT_LT(hood.min.z, -car.BodyLength / 2 + 0.3f);
  }
  // The driver sits on the seat (origin) with the head well above it.
  const Bounds driver = BoundsOf(LoadModel(Data("Driver.3ds")));
  EXPECT_NEAR(driver.max.y, 1.0f, 0.1f);
  EXPECT_LT(driver.max.x - driver.min.x, 0.8f);
  EXPECT_GE(LoadImage(Data("Driver.jpg")).width, 64);
  // The bottle stands a unit tall round its origin (a pick-up box's size scales it); its label
  // wraps it a little proud.
  const Model bottle = LoadModel(Data("Tarvina.3ds"));
  EXPECT_TRUE(bottle.meshes[0].textureFile.empty());
  const Bounds glass = BoundsOf(bottle);
  EXPECT_NEAR(glass.min.y, -0.5f, 0.01f);
  EXPECT_NEAR(glass.max.y, 0.5f, 0.01f);
  const Model label = LoadModel(Data("TarvinaB.3ds"));
  EXPECT_EQ(label.meshes[0].textureFile, "Tarvina.jpg");
  EXPECT_GT(BoundsOf(label).max.x, glass.max.x);
  EXPECT_GE(LoadImage(Data("Tarvina.jpg")).width, 64);
}

TEST(DataContent, DriverCatalogueAndNamesLoad) {
  const auto drivers = LoadDriverCatalogue(Data("DriverList.txt"), Data("Drivers.ini"));
  ASSERT_FALSE(drivers.empty());
  for (const TDriverConfig& d : drivers) EXPECT_TRUE(FileSystem::IsFile(Data(d.ModelHigh))) << d.ModelHigh;
  // The game's 8-bit files: Windows-1250 with CR LF, Czech letters as single bytes.
  const std::string bytes = FileSystem::ReadFile(Data("names.txt"));
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);
  EXPECT_FALSE(IsValidUtf8(bytes));
  const auto names = TextFile::ReadLines(Data("names.txt"), TextEncoding::Windows1250);
  EXPECT_GE(names.size(), 30u);
  EXPECT_NE(std::find(names.begin(), names.end(), "Tomáš Krejčí"), names.end());
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

// Whether the sound runs on from its last sample into its first without a jump bigger than the
// ones inside it.
bool LoopsSmoothly(const PcmSound& sound) {
  int largestStep = 0;
  for (size_t i = 1; i < sound.samples.size(); ++i) {
    largestStep = std::max(largestStep, std::abs(sound.samples[i] - sound.samples[i - 1]));
  }
  return std::abs(sound.samples.front() - sound.samples.back()) <= largestStep;
}

TEST(DataContent, SoundCategoriesNameWavesThatLoad) {
  std::map<std::string, int> perCategory;
  std::string category;
  for (const std::string& line : TextFile::ReadLines(Data("Sounds.txt"), TextEncoding::Windows1250)) {
    if (line.rfind("CATEGORY_", 0) == 0) {
      category = line;
      continue;
    }
    SCOPED_TRACE(line);
    ASSERT_FALSE(category.empty());
    ++perCategory[category];
    const PcmSound sound = ReadSoundFile(Data(line + ".wav"));
    EXPECT_EQ(sound.channels, 1);
    EXPECT_GT(sound.Duration(), 0.1);
    int peak = 0;
    for (const int16_t s : sound.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000);
    if (category == "CATEGORY_SLIDE") {
      EXPECT_TRUE(LoopsSmoothly(sound));
    }
  }
  EXPECT_EQ(perCategory["CATEGORY_CRASH"], 3);
  EXPECT_EQ(perCategory["CATEGORY_SLIDE"], 2);
  EXPECT_EQ(perCategory["CATEGORY_PICK_UP_NITRO"], 1);
  EXPECT_EQ(perCategory["CATEGORY_NO_PICK_UP_NITRO"], 1);
  EXPECT_EQ(perCategory["CATEGORY_FIRE_NITRO"], 1);
  for (const TCarConfig& car : Cars()) {
    EXPECT_TRUE(LoopsSmoothly(ReadSoundFile(Data(car.SoundEngine + ".wav")))) << car.SoundEngine;
  }
}

TEST(DataContent, TunesDecodeToWholeBars) {
  const IniFile tunes(kInputs + "/tunes.ini");
  const std::vector<std::string> expected = {"tune_meadow", "tune_coast", "tune_desert", "tune_finale", "tune_intro"};
  EXPECT_EQ(tunes.ReadSections(), expected);
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    const PcmSound tune = DecodeMp3(kGame + "/tracks/" + name + ".mp3");
    const double bpm = tunes.ReadFloat(name, "Bpm", 0);
    const int beats = tunes.ReadInteger(name, "BeatsPerBar", 0);
    const int bars = tunes.ReadInteger(name, "Bars", 0);
    const double framesPerBar = tune.sampleRate * beats * 60.0 / bpm;
    // A bar is a whole number of frames, and the loop exactly the tune's bars.
    EXPECT_DOUBLE_EQ(framesPerBar, std::round(framesPerBar));
    EXPECT_EQ(tune.Frames(), static_cast<size_t>(framesPerBar) * static_cast<size_t>(bars));
    EXPECT_GE(tune.Duration(), 40.0);
    EXPECT_LE(tune.Duration(), 90.0);
  }
}

// Luminance of a pixel, 0..255.
int Luma(glm::u8vec4 p) { return (299 * p.r + 587 * p.g + 114 * p.b) / 1000; }

TEST(DataContent, InterfacePicturesLoadWithTheirTransparentParts) {
  const Image loading = LoadImage(Data("Loading.jpg"));
  EXPECT_EQ(loading.width, 800);
  EXPECT_EQ(loading.height, 600);
  for (const std::string& cursor : TextFile::ReadLines(Data("CURList.txt"), TextEncoding::Windows1250)) {
    SCOPED_TRACE(cursor);
    const Image image = LoadImage(Data(cursor + ".bmp"));
    // Black (transparent) round the pointer, whose tip, the hot spot, is the picture's centre.
    EXPECT_EQ(image.Pixel(0, 0), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(image.Pixel(image.width - 1, image.height - 1), glm::u8vec4(0, 0, 0, 255));
    EXPECT_GT(Luma(image.Pixel(image.width / 2 + 1, image.height / 2 + 3)), 100);
    EXPECT_EQ(Luma(image.Pixel(image.width / 2 - 14, image.height / 2 - 14)), 0);
  }
  // The arrow points up: bright at the top middle, dark at the top corners.
  const Image arrow = LoadImage(Data("arrow.bmp"));
  EXPECT_GT(Luma(arrow.Pixel(arrow.width / 2, arrow.height / 4)), 200);
  EXPECT_EQ(Luma(arrow.Pixel(arrow.width / 8, arrow.height / 8)), 0);
  EXPECT_EQ(Luma(arrow.Pixel(arrow.width / 2, arrow.height - 4)), 0);
  const Image hud = LoadImage(Data("HUDhud.bmp"));
  EXPECT_EQ(hud.width, hud.height);
  EXPECT_EQ(Luma(hud.Pixel(0, 0)), 0);
  EXPECT_GT(Luma(hud.Pixel(hud.width / 2, 6)), 100);

  // Four frame skins of seven pieces each; corners and edges 32 high.
  for (int n = 0; n < 4; ++n) {
    for (const char* part : {"TL", "TR", "BL", "BR", "T", "B", "Plane"}) {
      const std::string file = "Layout" + std::to_string(n) + part + ".bmp";
      SCOPED_TRACE(file);
      const Image piece = LoadImage(Data(file));
      if (std::string(part) != "Plane") {
        EXPECT_EQ(piece.height, 32);
      }
    }
    // The top-left corner is see-through outside its rim and solid inside the panel.
    const Image tl = LoadImage(Data("Layout" + std::to_string(n) + "TL.bmp"));
    EXPECT_EQ(Luma(tl.Pixel(0, 0)), 0);
    EXPECT_GT(Luma(tl.Pixel(31, 31)), 15);
  }
}

TEST(DataContent, EffectSheetsMatchTheirCatalogue) {
  const IniFile fx(Data("FX.ini"));
  std::set<std::string> names;
  for (const std::string& section : TextFile::ReadLines(Data("FXlist.txt"), TextEncoding::Windows1250)) {
    SCOPED_TRACE(section);
    names.insert(fx.ReadString(section, "FXName", ""));
    const Image sheet = LoadImage(Data(fx.ReadString(section, "MatLibName", "")));
    const int frame = fx.ReadInteger(section, "FrameWidth", 0);
    ASSERT_GT(frame, 0);
    EXPECT_EQ(sheet.width % frame, 0);
    EXPECT_EQ(sheet.height % frame, 0);
    EXPECT_GE((sheet.width / frame) * (sheet.height / frame), fx.ReadInteger(section, "NumOfFrames", 0) + 1);
    EXPECT_GT(fx.ReadFloat(section, "TimePLife", 0), 0);
    // Additive with brightness as opacity: every frame fades to black at its border.
    for (int y = 0; y < sheet.height; y += frame) {
      for (int x = 0; x < sheet.width; x += frame) EXPECT_LT(Luma(sheet.Pixel(x, y + frame / 2)), 8);
    }
  }
  EXPECT_EQ(names.count("Dust"), 1u);
  EXPECT_EQ(names.count("Nitro"), 1u);
  // The water tiles: its left and right columns (and top and bottom rows) meet smoothly.
  const Image water = LoadImage(Data("water.jpg"));
  long long seam = 0, inside = 0;
  for (int y = 0; y < water.height; ++y) {
    seam += std::abs(Luma(water.Pixel(0, y)) - Luma(water.Pixel(water.width - 1, y)));
    inside += std::abs(Luma(water.Pixel(water.width / 2, y)) - Luma(water.Pixel(water.width / 2 + 1, y)));
  }
  EXPECT_LT(seam, inside * 3 + water.height * 4);
}

TEST(DataContent, TyreDustIsASmallThinPuff) {
  // The dust is added to what lies behind it, its brightness its opacity: a big bright puff turns
  // the grass it rises from into a pale green cloud. Kept to about a car's width, it adds at most
  // a quarter of full white anywhere, and little on average.
  const IniFile fx(Data("FX.ini"));
  const float size = static_cast<float>(fx.ReadInteger("Dust", "FrameWidth", 0)) /
                     static_cast<float>(fx.ReadInteger("Dust", "PixelRatio", 1));
  EXPECT_LE(size, 1.6f) << "units across";
  const Image sheet = LoadImage(Data(fx.ReadString("Dust", "MatLibName", "")));
  double added = 0.0, most = 0.0;
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      // What additive blending with luminance as alpha adds: the colour times its brightness.
      const double luma = Luma(sheet.Pixel(x, y)) / 255.0;
      added += luma * luma;
      most = std::max(most, luma * luma);
    }
  }
  EXPECT_LT(most, 0.25);
  EXPECT_LT(added / (static_cast<double>(sheet.width) * sheet.height), 0.015) << "on average over the sheet";
}

TEST(DataContent, FlagsAreFramedInTransparentBlack) {
  std::vector<std::string> flags;
  for (const std::string& name : FileSystem::ListFolder(kGame + "/flags")) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".bmp") flags.push_back(name);
  }
  EXPECT_GE(flags.size(), 8u);
  for (const std::string& name : flags) {
    SCOPED_TRACE(name);
    const Image flag = LoadImage(kGame + "/flags/" + name);
    EXPECT_EQ(flag.Pixel(0, 0), glm::u8vec4(0, 0, 0, 255));
    EXPECT_NE(flag.Pixel(flag.width / 2, flag.height / 2), glm::u8vec4(0, 0, 0, 255));
  }
}

// Every picture of data/ and flags/ on one sheet, for a person to look at.
TEST(DataContent, ContactSheet) {
  std::vector<std::string> files;
  for (const std::string& name : FileSystem::ListFolder(kGame + "/data")) {
    const std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : "";
    if ((ext == ".jpg" || ext == ".bmp") && name != "Loading.jpg") files.push_back(kGame + "/data/" + name);
  }
  for (const std::string& name : FileSystem::ListFolder(kGame + "/flags")) files.push_back(kGame + "/flags/" + name);
  files.push_back(Data("Loading.jpg"));
  constexpr int kCell = 132, kColumns = 8;
  const int rows = static_cast<int>((files.size() - 1 + kColumns - 1) / kColumns) + 5;
  Image sheet(kCell * kColumns, kCell * rows, glm::u8vec4(90, 90, 110, 255));
  for (size_t i = 0; i + 1 < files.size(); ++i) {
    const Image picture = LoadImage(files[i]);
    const int scale = std::max({1, (picture.width + 127) / 128, (picture.height + 127) / 128});
    const int ox = static_cast<int>(i % kColumns) * kCell + 2, oy = static_cast<int>(i / kColumns) * kCell + 2;
    for (int y = 0; y < picture.height / scale; ++y) {
      for (int x = 0; x < picture.width / scale; ++x) sheet.SetPixel(ox + x, oy + y, picture.Pixel(x * scale, y * scale));
    }
  }
  const Image loading = LoadImage(files.back());
  const int top = (rows - 5) * kCell;
  for (int y = 0; y < loading.height * 5 * kCell / 600 && y + top < sheet.height; ++y) {
    for (int x = 0; x < loading.width * 5 * kCell / 600 && x < sheet.width; ++x) {
      sheet.SetPixel(x, top + y, loading.Pixel(x * 600 / (5 * kCell), y * 600 / (5 * kCell)));
    }
  }
  const std::string out = (test::TestOutputDir() / "data_content_sheet.png").string();
  SaveImagePng(out, sheet);
  EXPECT_TRUE(FileSystem::IsFile(out));
}

}  // namespace
}  // namespace kvr
