// data/config.ini: defaults, presets, lenient values and what the game writes back.
#include "engine/config.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "platform/input.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

// The temporary folder starts empty, so ReadConfig is handed a path with no file behind it and
// must answer with a complete set of defaults instead of failing. Sound volume and difficulty are
// already in the units the game uses, 0.8 and 2.5, while the file holds them as whole hundredths.
TEST(Config, MissingFileGivesTheGameDefaults) {
  test::TempDir dir;
  const TConfig c = ReadConfig(dir.File("config.ini"));
  EXPECT_FALSE(c.DetailObjects);
  EXPECT_FALSE(c.PFX);
  EXPECT_FLOAT_EQ(c.ViewDistance, 256);
  EXPECT_FLOAT_EQ(c.SoundVolume, 0.8f);
  EXPECT_FLOAT_EQ(c.Difficulty, 2.5f);
  EXPECT_TRUE(c.MusicOn);
  EXPECT_TRUE(c.AIadapt);
  EXPECT_TRUE(c.Recording);
  EXPECT_EQ(c.RecordingInterval, 50);
  EXPECT_EQ(c.RecordingPosition, 5);
  EXPECT_EQ(c.Acceleration, 87);
  EXPECT_EQ(c.Break, 83);
  EXPECT_EQ(c.Left, 65);
  EXPECT_EQ(c.Right, 68);
  EXPECT_EQ(c.Handbrake, 32);
  EXPECT_EQ(c.Nitro, 17);
  EXPECT_EQ(c.KeyReset, 82);
  EXPECT_EQ(c.Language, TLanguage::ENG);
  EXPECT_EQ(c.TestTrack, "");

  TGraphicsSettings screen;
  TConfig menu;
  // Set to the opposite of the default beforehand, so the last check of this test shows that
  // ReadGraphicsConfig overwrites the switch even without a file and does not leave the caller's
  // value standing.
  menu.PFX = true;
  ReadGraphicsConfig(dir.File("config.ini"), screen, menu);
  EXPECT_EQ(screen.DetailLevel, "Medium");
  EXPECT_EQ(screen.ScreenWidth, 800);
  EXPECT_FALSE(screen.UseFullScreen);
  EXPECT_FALSE(menu.PFX);
}

// The match is exact and case-sensitive: only "CZE" selects Czech. An unknown code, lower case, an
// empty value and a missing key all end as English, so no text in this field can make the read
// fail.
TEST(Config, ALanguageOtherThanCzechReadsAsEnglish) {
  const struct {
    const char* line;
    TLanguage language;
  } cases[] = {
      {"Language=CZE", TLanguage::CZE}, {"Language=ENG", TLanguage::ENG}, {"Language=GER", TLanguage::ENG},
      {"Language=cze", TLanguage::ENG}, {"Language=", TLanguage::ENG},    {"", TLanguage::ENG},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const std::string path = dir.Write("config.ini", std::string("[General]\r\n") + c.line + "\r\n");
    EXPECT_EQ(ReadConfig(path).Language, c.language) << c.line;
  }
}

// Both presets stand in the file with different PFX and ViewDistance values, so a read from the
// wrong section would show. SoundVolume and Difficulty come from [General] whatever the preset,
// and are divided by 100: 50 gives 0.5 and 275 gives 2.75.
TEST(Config, ReadsThePresetNamedByLevelOfDetail) {
  test::TempDir dir;
  const std::string path = dir.Write("config.ini",
                                     "[General]\r\nLevelOfDetail=High\r\nSoundVolume=50\r\n"
                                     "Difficulty=275\r\nLanguage=CZE\r\n"
                                     "[Medium]\r\nPFX=0\r\nViewDistance=256\r\n"
                                     "[High]\r\nPFX=1\r\nSkyBox=1\r\nViewDistance=128\r\n"
                                     "ColorDepth=16\r\nReflections=1\r\n");
  const TConfig c = ReadConfig(path);
  EXPECT_TRUE(c.PFX);
  EXPECT_TRUE(c.SkyBox);
  EXPECT_FLOAT_EQ(c.ViewDistance, 128);
  EXPECT_EQ(c.ColorDepth, 16);
  EXPECT_EQ(c.Reflections, 1);
  EXPECT_FLOAT_EQ(c.SoundVolume, 0.5f);
  EXPECT_FLOAT_EQ(c.Difficulty, 2.75f);  // not one of the option screen's three values
  EXPECT_EQ(c.Language, TLanguage::CZE);

  // ReadGraphicsConfig splits its result: the preset's name goes into the screen settings and its
  // switches into the config. ColorDepth keeps its initial 0 here, although ReadConfig takes 16
  // from the same section.
  TGraphicsSettings screen;
  TConfig menu;
  ReadGraphicsConfig(path, screen, menu);
  EXPECT_EQ(screen.DetailLevel, "High");
  EXPECT_TRUE(menu.SkyBox);
  EXPECT_EQ(menu.ColorDepth, 0) << "the main form does not read the colour depth";
}

// Each bad value falls back by itself and does not disturb its neighbours. Key codes outside a
// byte are refused, not wrapped: 300 cut to eight bits would be 44 and -1 would be 255, yet the
// defaults 87 and 17 come back. Hexadecimal is a valid spelling, so Left=0x25 reads as 2 * 16 + 5
// = 37.
TEST(Config, MalformedAndOutOfRangeValuesTakeTheirDefaults) {
  test::TempDir dir;
  const std::string path = dir.Write("config.ini",
                                     "[General]\r\nLevelOfDetail=Custom\r\nSoundVolume=loud\r\n"
                                     "Difficulty=275x\r\nRecordingInterval=fast\r\n"
                                     "MusicOn=yes\r\n"
                                     "[Controls]\r\nAcceleration=300\r\nNitro=-1\r\nLeft=0x25\r\n");
  const TConfig c = ReadConfig(path);
  EXPECT_FLOAT_EQ(c.SoundVolume, 0.8f);
  EXPECT_FLOAT_EQ(c.Difficulty, 2.5f) << "a number with text after it is refused, not read as 2.75";
  EXPECT_EQ(c.RecordingInterval, 50);
  EXPECT_TRUE(c.MusicOn);
  EXPECT_EQ(c.Acceleration, 87);
  EXPECT_EQ(c.Nitro, 17);
  EXPECT_EQ(c.Left, 37);
  // Custom without a Custom section: every switch off, ViewDistance 256.
  EXPECT_FALSE(c.DetailObjects);
  EXPECT_FLOAT_EQ(c.ViewDistance, 256);
}

TEST(Config, TheSecondPlayersKeysComeFromControls2OrTheirDefaults) {
  test::TempDir dir;
  const TKeySet defaults = ReadConfig(dir.File("config.ini")).Controls2;
  // TKeySet is filled by position here, so this line also depends on the order of its fields:
  // accelerate, brake, left, right, handbrake, nitro, reset.
  EXPECT_EQ(defaults, (TKeySet{kVkUp, kVkDown, kVkLeft, kVkRight, kVkRShift, kVkRControl, kVkBack}));
  // None of them is one of the first player's keys.
  const TConfig first;
  // Compares all 49 pairs of the two default key sets, since a key in both would act for both
  // players at once. A default-constructed TConfig supplies the first player's side.
  for (const uint8_t key : {first.Acceleration, first.Break, first.Left, first.Right, first.Handbrake, first.Nitro,
                            first.KeyReset}) {
    for (const uint8_t second : {defaults.Acceleration, defaults.Break, defaults.Left, defaults.Right,
                                 defaults.Handbrake, defaults.Nitro, defaults.KeyReset}) {
      EXPECT_NE(key, second);
    }
  }
  // Acceleration differs between the two sections, 38 against 73, so a mix-up of the players would
  // be seen. Break is left out of [Controls2] to show that a missing key takes the second player's
  // default, not the first player's value.
  const std::string path = dir.Write("config.ini",
                                     "[Controls]\r\nAcceleration=38\r\n"
                                     "[Controls2]\r\nAcceleration=73\r\nNitro=300\r\nLeft=x\r\nKeyReset=46\r\n");
  const TConfig c = ReadConfig(path);
  EXPECT_EQ(c.Acceleration, 38) << "[Controls] stays the first player's";
  EXPECT_EQ(c.Controls2.Acceleration, 73);
  EXPECT_EQ(c.Controls2.KeyReset, kVkDelete);
  EXPECT_EQ(c.Controls2.Nitro, kVkRControl) << "out of range: the default";
  EXPECT_EQ(c.Controls2.Left, kVkLeft) << "not a number: the default";
  EXPECT_EQ(c.Controls2.Break, kVkDown);
}

// Pins the whole file byte for byte. Keys already present are changed where they stand, new keys
// go to the end of their section ahead of the blank line, and a section that does not exist yet is
// appended after a blank line. The leading remark and the unused [Low] preset must come through
// untouched.
TEST(Config, GraphicsWriteKeepsTheRestOfTheFileAndWritesWholeDistances) {
  test::TempDir dir;
  const std::string path = dir.Write("config.ini",
                                     "; KVR settings\r\n[General]\r\nLevelOfDetail=Low\r\n"
                                     "Resolution=800\r\n\r\n[Low]\r\nPFX=0\r\n");
  TConfig c;
  c.PFX = true;
  c.ViewDistance = 128;
  c.Reflections = 1;
  // The level name also chooses the section the switches are written to, hence the new [Custom] at
  // the end of the file.
  TGraphicsSettings screen{"Custom", 1024, true};
  ASSERT_TRUE(WriteGraphicsConfig(path, c, screen, TLanguage::CZE, true));
  EXPECT_EQ(test::TempDir::Read(path),
            "; KVR settings\r\n[General]\r\nLevelOfDetail=Custom\r\nResolution=1024\r\n"
            "Language=CZE\r\nAutoConfig=1\r\nFullScreen=1\r\n\r\n[Low]\r\nPFX=0\r\n\r\n"
            "[Custom]\r\nDetailObjects=0\r\nShadows=0\r\nAnimatedWater=0\r\nPFX=1\r\n"
            "SkyBox=0\r\nViewDistance=128\r\nAnimatedObjects=0\r\nReflections=1\r\n");
  // Reading back finds the new values because LevelOfDetail now names [Custom]; had it stayed at
  // Low, PFX would come from [Low] as 0.
  const TConfig back = ReadConfig(path);
  EXPECT_TRUE(back.PFX);
  EXPECT_FLOAT_EQ(back.ViewDistance, 128);
}

// Names match without regard to case. An unknown name, an empty value and a missing key each give
// that action's own default. Two actions may share a button: accelerate is set to RightShoulder,
// and nitro falls back to the same one.
TEST(Config, ControllerButtonsAreReadByNameAndAnUnknownNameTakesItsDefault) {
  test::TempDir dir;
  const std::string path = dir.Write("config.ini",
                                     "[Gamepad]\r\nAcceleration=rightshoulder\r\nBreak=Trigger\r\n"
                                     "Nitro=\r\nKeyReset=Y\r\n");
  const GamepadBindings pad = ReadConfig(path).PadButtons;
  EXPECT_EQ(pad.accelerate, GamepadButton::RightShoulder);
  EXPECT_EQ(pad.brake, GamepadButton::B);
  EXPECT_EQ(pad.nitro, GamepadButton::RightShoulder);
  EXPECT_EQ(pad.reset, GamepadButton::Y);
  EXPECT_EQ(pad.left, GamepadButton::DpadLeft);
}

// An existing [Controls] is updated in place with its remark kept, while a missing [Gamepad] is
// written out in full, defaults included. No [Controls2] appears, because the second player's keys
// still equal what the file already gives.
TEST(Config, ControlsWriteTheirKeysAndAddTheGamepadSectionKeepingTheRest) {
  test::TempDir dir;
  const std::string path = dir.Write("config.ini",
                                     "[General]\r\nLanguage=CZE\r\n\r\n; the keys\r\n[Controls]\r\n"
                                     "Acceleration=87\r\nBreak=83\r\nLeft=65\r\nRight=68\r\nHandbrake=32\r\n"
                                     "Nitro=17\r\nKeyReset=82\r\n");
  TConfig c;
  c.Acceleration = 38;
  c.PadButtons.handbrake = GamepadButton::LeftShoulder;
  ASSERT_TRUE(WriteControls(path, c));
  EXPECT_EQ(test::TempDir::Read(path),
            "[General]\r\nLanguage=CZE\r\n\r\n; the keys\r\n[Controls]\r\n"
            "Acceleration=38\r\nBreak=83\r\nLeft=65\r\nRight=68\r\nHandbrake=32\r\n"
            "Nitro=17\r\nKeyReset=82\r\n\r\n[Gamepad]\r\nAcceleration=A\r\nBreak=B\r\nLeft=DpadLeft\r\n"
            "Right=DpadRight\r\nHandbrake=LeftShoulder\r\nNitro=RightShoulder\r\nKeyReset=Back\r\n");
  EXPECT_EQ(ReadConfig(path).PadButtons, c.PadButtons);
}

TEST(Config, TheSecondPlayersKeysAreWrittenOnlyOnceTheyDifferFromTheFiles) {
  test::TempDir dir;
  const std::string before = "[General]\r\nLanguage=CZE\r\n\r\n[Controls2]\r\n; arrows\r\nAcceleration=38\r\n";
  const std::string path = dir.Write("config.ini", before);
  TConfig c = ReadConfig(path);
  // Unchanged: no line of [Controls2] is added or rewritten.
  ASSERT_TRUE(WriteControls(path, c));
  // Only the opening of the file is compared, as WriteControls may add the sections it lacks
  // further down. The key list on the next line covers what this cannot see: a [Controls2] key
  // added after the old text.
  EXPECT_EQ(test::TempDir::Read(path).substr(0, before.size()), before);
  EXPECT_EQ(IniFile(path).ReadSectionKeys("Controls2"), std::vector<std::string>{"Acceleration"});
  // One changed key is enough to have the rest of the set written too: Break=40 appears below
  // although nobody touched it. The character 'I' is stored as its code, 73.
  c.Controls2.Acceleration = 'I';
  ASSERT_TRUE(WriteControls(path, c));
  const std::string after = test::TempDir::Read(path);
  EXPECT_EQ(after.rfind("[General]\r\nLanguage=CZE\r\n\r\n[Controls2]\r\n; arrows\r\nAcceleration=73\r\nBreak=40\r\n", 0), 0u)
      << after;
  EXPECT_EQ(ReadConfig(path).Controls2, c.Controls2);
  EXPECT_EQ(ReadConfig(path).Acceleration, c.Acceleration);
}

// Hundredths must be rounded on writing, not cut off. The float nearest to 0.29 lies slightly
// below it, so a hundred times its exact value is about 28.9999992, and truncation would store 28.
TEST(Config, PercentagesAreWrittenWithoutLosingAPercent) {
  test::TempDir dir;
  const std::string path = dir.File("config.ini");
  for (int percent : {0, 10, 29, 57, 70, 80, 100}) {
    ASSERT_TRUE(WriteSoundConfig(path, static_cast<float>(percent / 100.0), false));
    // The fallback of -1 tells a missing key from a stored 0, which is one of the percentages
    // tried.
    EXPECT_EQ(IniFile(path).ReadInteger("General", "SoundVolume", -1), percent);
    EXPECT_FLOAT_EQ(ReadConfig(path).SoundVolume, static_cast<float>(percent / 100.0));
  }
  EXPECT_FALSE(ReadConfig(path).MusicOn);
  for (float difficulty : {2.0f, 2.5f, 2.75f, 3.0f}) {
    ASSERT_TRUE(WriteDifficulty(path, difficulty));
    EXPECT_FLOAT_EQ(ReadConfig(path).Difficulty, difficulty);
  }
}

// Failure is reported through the return value, not by an exception. The two paths fail for
// different reasons, and a writer that created missing folders would break the first case.
TEST(Config, AFailedWriteReportsFalseAndKeepsNothingHalfWritten) {
  test::TempDir dir;
  // The file cannot be made: its folder is missing, or a folder has taken its name.
  std::filesystem::create_directories(dir.Path() / "taken/config.ini");
  for (const char* relative : {"missing-folder/config.ini", "taken/config.ini"}) {
    EXPECT_FALSE(WriteDifficulty(dir.File(relative), 2.75f)) << relative;
  }
  // Nothing is left on disk: no folder made, no temporary file beside the name, the folder in the
  // way untouched.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing-folder"));
  std::vector<std::string> beside;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "taken")) {
    beside.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(beside, std::vector<std::string>{"config.ini"});
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "taken/config.ini"));
}

// A disk with room for a few lines more than the file holds, as a size limit on the files this
// process writes; the limit goes with the object.
class ShortOfRoom {
 public:
  // The limit holds for the whole process, so any other file written while the object lives is
  // subject to it too. SIGXFSZ would by default end the process, so it is ignored before the limit
  // is lowered. Only the soft limit changes; lowering the hard one could not be undone without
  // privileges.
  explicit ShortOfRoom(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes the constructor in the reverse order: the limit is lifted before the signal gets its
  // old handler back, so no moment is left in which a large write could kill the process.
  ~ShortOfRoom() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  // A copy would restore the limit and the handler a second time, possibly in the middle of
  // another object's life.
  ShortOfRoom(const ShortOfRoom&) = delete;
  ShortOfRoom& operator=(const ShortOfRoom&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = nullptr;
};

// The old text is 46 bytes, so the cases run under limits of 86 and 66 bytes. The old content
// itself would fit, which leaves the added lines as the cause of the failure.
TEST(Config, AWriteThatRunsOutOfRoomKeepsTheOldSettingsWhole) {
  const std::string before = "[General]\r\nLevelOfDetail=Low\r\nResolution=800\r\n";
  struct Case {
    const char* name;
    size_t room;  // bytes more than the file holds: a few of the new lines fit, not all
    std::function<TSettingsWrite(const std::string&)> write;
  };
  const Case cases[] = {
      {"graphics", 40,
       [](const std::string& path) {
         return WriteGraphicsConfig(path, TConfig{}, {"Custom", 1024, true}, TLanguage::CZE, true);
       }},
      {"sound", 20, [](const std::string& path) { return WriteSoundConfig(path, 0.5f, false); }},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string path = dir.Write("config.ini", before);
    TSettingsWrite write;
    {
      // The inner block ends the limit straight after the write, before the checks read the file
      // or report anything. The result is declared outside so that it outlives the block.
      const ShortOfRoom room(before.size() + c.room);
      write = c.write(path);
    }
    EXPECT_FALSE(write) << c.name;
    // A rfind from position 0 asks whether the message starts with this text; the reason after the
    // colon is left open.
    EXPECT_EQ(write.Failure.rfind(path + ": cannot write the file: ", 0), 0u) << write.Failure;
    EXPECT_EQ(test::TempDir::Read(path), before) << c.name << ": no setting of a failed write is kept";
  }
}

}  // namespace
}  // namespace kvr
