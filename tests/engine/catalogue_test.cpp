// The car and driver catalogues: lenient numbers, defaults, list limits and FindCar.
#include "engine/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/load_error.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

// Cars come back in the order of the list, and the ini section with the same name fills in the
// values. "Missing" has no section, so it shows what an absent key gives: 0 for a number and
// "NODATA" for a string.
TEST(CarCatalogue, NumbersAreLenientAndStringsDefaultToNoData) {
  test::TempDir dir;
  const auto list = dir.Write("CarList.txt", "Comma\r\nDot\r\nBroken\r\nMissing\r\n");
  const auto ini = dir.Write("cars.ini",
                             "[Comma]\r\nTOP_SPEED=1,5\r\nBODY_MODEL=body.3ds\r\n"
                             "HAS_DRIVER_SEAT=1\r\nPRICE=5000\r\n"
                             "[Dot]\r\nTOP_SPEED=1.5\r\nHAS_DRIVER_SEAT=0\r\n"
                             "[Broken]\r\nTOP_SPEED=fast\r\nPRICE=lots\r\n");
  const auto cars = LoadCarCatalogue(list, ini);
  ASSERT_EQ(cars.size(), 4u);
  EXPECT_EQ(cars[0].Name, "Comma");
  EXPECT_FLOAT_EQ(cars[0].TopSpeed, 1.5f);
  EXPECT_FLOAT_EQ(cars[1].TopSpeed, 1.5f);
  EXPECT_FLOAT_EQ(cars[2].TopSpeed, 1.0f) << "a malformed number reads as 1.0";
  EXPECT_FLOAT_EQ(cars[3].TopSpeed, 0.0f) << "an absent number reads as 0";
  EXPECT_EQ(cars[0].BodyModel, "body.3ds");
  EXPECT_EQ(cars[1].BodyModel, "NODATA");
  EXPECT_EQ(cars[3].HoodModel, "NODATA");
  EXPECT_TRUE(cars[0].HasDriverSeat);
  EXPECT_FALSE(cars[1].HasDriverSeat);
  EXPECT_EQ(cars[0].Price, 5000);
  // PRICE=lots reads as 0, unlike the malformed TOP_SPEED of the same car, which reads as 1.0:
  // whole numbers and decimals have different fallbacks.
  EXPECT_EQ(cars[2].Price, 0);
}

TEST(CarCatalogue, MissingIniGivesDefaultsButAMissingListFails) {
  test::TempDir dir;
  const auto list = dir.Write("CarList.txt", "Solo\r\n");
  // No cars.ini was written to this folder, so the path leads nowhere and each value takes its
  // default.
  const auto cars = LoadCarCatalogue(list, dir.File("cars.ini"));
  ASSERT_EQ(cars.size(), 1u);
  EXPECT_EQ(cars[0].SoundEngine, "NODATA");
  EXPECT_FLOAT_EQ(cars[0].Accel, 0);
  EXPECT_THROW(LoadCarCatalogue(dir.File("nothing.txt"), dir.File("cars.ini")), LoadError);
}

TEST(CarCatalogue, ListLimits) {
  test::TempDir dir;
  // An empty list is an error, not a catalogue of no cars.
  EXPECT_THROW(LoadCarCatalogue(dir.Write("empty.txt", ""), dir.File("cars.ini")), LoadError);
  std::string lines;
  for (int i = 0; i < 256; ++i) lines += "Car" + std::to_string(i) + "\r\n";
  EXPECT_EQ(LoadCarCatalogue(dir.Write("full.txt", lines), dir.File("cars.ini")).size(), 256u);
  lines += "OneTooMany\r\n";
  try {
    LoadCarCatalogue(dir.Write("over.txt", lines), dir.File("cars.ini"));
    FAIL() << "257 cars must not load";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.Line(), 257);
  }
}

TEST(CarCatalogue, BlanksAroundANameAreDroppedAndABlankLineIsRefusedAtItsLine) {
  test::TempDir dir;
  const auto cars =
      LoadCarCatalogue(dir.Write("CarList.txt", " Rex\t\r\nMira \r\n"), dir.File("cars.ini"));
  ASSERT_EQ(cars.size(), 2u);
  EXPECT_EQ(cars[0].Name, "Rex");
  EXPECT_EQ(cars[1].Name, "Mira");

  // A line is judged after its blanks are dropped, so a space and a tab alone count as blank. The
  // line break that ends the last name does not open another, blank line.
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"Rex\r\n\r\nMira\r\n", 2},
      {"\r\nRex\r\n", 1},
      {"Rex\r\n \t\r\n", 2},
  };
  for (const auto& c : cases) {
    const std::string list = dir.Write("Blank.txt", c.text);
    const std::string expected =
        list + ":" + std::to_string(c.line) + ": a blank line names no entry";
    try {
      // An absent ini is accepted, so the error caught here can come from the list alone.
      LoadCarCatalogue(list, dir.File("none.ini"));
      ADD_FAILURE() << expected;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    try {
      LoadDriverCatalogue(list, dir.File("none.ini"));
      ADD_FAILURE() << expected;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), expected) << "the driver list reads the same way";
    }
  }
}

TEST(CarCatalogue, FilesACarNamesStayInItsFolderAndFailAtTheirLine) {
  test::TempDir dir;
  dir.Write("secret.jpg", "beside the game, not part of it");
  std::filesystem::create_directories(dir.Path() / "data");
  // The link's own name stays inside data, but its target lies one folder up. A check of the text
  // alone would pass it, so this case needs the link to be resolved.
  std::filesystem::create_symlink(dir.Path() / "secret.jpg", dir.Path() / "data/leak.jpg");
  const std::string list = dir.Write("data/CarList.txt", "Rex\r\n");
  const std::string climbs = "\" climbs out of its folder with \"..\"";
  // Folders are dropped from a model's name before it is checked: "models/.." is refused as "..",
  // while "C:\cars\rex.3ds" loads. A sound gets its ".wav" before the check, so the message shows
  // "engine.wav". No rex.jpg or rex.3ds exists here, so loading the catalogue does not require the
  // files it names.
  const struct {
    std::string line;    // line 2 of cars.ini, below [Rex]
    std::string reason;  // "" loads
  } cases[] = {
      {"BODY_TEXTURE=rex.jpg", ""},
      {"BODY_MODEL=C:\\cars\\rex.3ds", ""},  // a model's folders are dropped where it loads
      {"BODY_TEXTURE=../../rex.jpg", "BODY_TEXTURE: \"../../rex.jpg" + climbs},
      {"WHEEL_TEXTURE=/etc/wheel.jpg",
       "WHEEL_TEXTURE: \"/etc/wheel.jpg\" is an absolute path, not a name inside its folder"},
      {"BODY_TEXTURE=leak.jpg",
       "BODY_TEXTURE: \"leak.jpg\" is a link that leads outside its folder"},
      {"HOOD_MODEL=models/..", "HOOD_MODEL: \".." + climbs},
      {"SOUND_ENGINE=../../engine", "SOUND_ENGINE: \"../../engine.wav" + climbs},
  };
  for (const auto& c : cases) {
    const std::string ini = dir.Write("data/cars.ini", "[Rex]\r\n" + c.line + "\r\n");
    try {
      LoadCarCatalogue(list, ini);
      // Reaching this line means the load succeeded, which is right just for an empty reason; a
      // refused name must arrive in the catch below with its full text.
      EXPECT_EQ(c.reason, "") << c.line << " loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), ini + ":2: [Rex] " + c.reason);
    }
  }
}

// A list may repeat a name. Rex stands at 0 and 2 and the search gives 2, an index into the
// catalogue counted from 0; an unknown name gives an empty optional instead of throwing.
TEST(CarCatalogue, FindCarTakesTheLastEqualNameAndFailsClearlyOnAnUnknownOne) {
  test::TempDir dir;
  const auto cars = LoadCarCatalogue(dir.Write("CarList.txt", "Rex\r\nMira\r\nRex\r\n"),
                                     dir.File("cars.ini"));
  EXPECT_EQ(FindCar(cars, "Rex"), 2);
  EXPECT_EQ(FindCar(cars, "Mira"), 1);
  EXPECT_EQ(FindCar(cars, "mira"), std::nullopt) << "names compare with case";
  EXPECT_EQ(FindCar(cars, "Nobody"), std::nullopt);
}

TEST(DriverCatalogue, FramesDefaultToOneAndMustFitAByte) {
  test::TempDir dir;
  const auto list = dir.Write("DriverList.txt", "Bandit\r\nPlain\r\n");
  auto drivers = LoadDriverCatalogue(
      list, dir.Write("Drivers.ini", "[Bandit]\r\nMODEL_HIGH=Driver.3ds\r\nANIM_FRAMES=12\r\n"));
  EXPECT_EQ(drivers[0].ModelHigh, "Driver.3ds");
  EXPECT_EQ(drivers[0].AnimFrames, 12);
  EXPECT_EQ(drivers[1].AnimFrames, 1);
  EXPECT_EQ(drivers[1].Texture, "NODATA");
  const std::string bad = dir.Write("Bad.ini", "[Bandit]\r\n\r\n[Plain]\r\nANIM_FRAMES=300\r\n");
  try {
    LoadDriverCatalogue(list, bad);
    FAIL() << "300 frames must not load";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()), bad + ":4: [Plain] ANIM_FRAMES 300 is outside 0..255");
  }
}

}  // namespace
}  // namespace kvr
