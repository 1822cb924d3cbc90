// INI files: reading as the Windows profile functions do, and writing that disturbs no other line.
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/load_error.h"
#include "support/memory_limit.h"
#include "support/memory_limit.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

using test::TempDir;
using Names = std::vector<std::string>;

// A settings file with what hand editing leaves behind: comments, blank lines, odd casing, blanks
// around values, quotes, a malformed number, a line that means nothing and a repeated section.
const std::string kFixture =
    "; KVR settings\r\n"
    "\r\n"
    "[General]\r\n"
    "LevelOfDetail = High \r\n"
    "resolution=0x400\r\n"
    "FullScreen=1\r\n"
    "\tLanguage=\"CZE\"\r\n"
    "SoundVolume=80,5\r\n"
    "Difficulty=fast\r\n"
    "Empty=\r\n"
    ";MusicOn=0\r\n"
    "odd line without equals\r\n"
    "\r\n"
    "[ controls ]\r\n"
    "Acceleration=87\r\n"
    "Acceleration=99\r\n"
    "\r\n"
    "[GENERAL]\r\n"
    "LevelOfDetail=Low\r\n"
    "Extra=5\r\n"
    "\r\n"
    "[Custom]\r\n"
    "ViewDistance=128\r\n"
    "; trailing comment\r\n";

class IniFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  IniFile ini_{dir_.Write("config.ini", kFixture)};
};

TEST_F(IniFileTest, ReadsStringsAsWindowsDoes) {
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"General", "LevelOfDetail", "High"},  // blanks trimmed
      {"general", "LEVELOFDETAIL", "High"},  // any case
      {"General", "Language", "CZE"},        // quotes dropped
      {"General", "Empty", ""},              // present but empty: not the default
      {"General", "MusicOn", "default"},     // commented out
      {"General", "Extra", "default"},       // only in a later section of the same name
      {"General", "odd line without equals", "default"},
      {"Controls", "Acceleration", "87"},  // the first key wins
      {"Lowest", "ViewDistance", "default"},
      {"Custom", "ViewDistance", "128"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ini_.ReadString(c.section, c.key, "default"), c.value) << c.section << "/" << c.key;
  }
}

TEST_F(IniFileTest, ReadsNumbersAndFallsBackOnMalformedValues) {
  EXPECT_EQ(ini_.ReadInteger("General", "Resolution", 800), 1024);
  EXPECT_EQ(ini_.ReadInteger("Controls", "Acceleration", 0), 87);
  EXPECT_EQ(ini_.ReadInteger("General", "Difficulty", 3), 3);
  EXPECT_EQ(ini_.ReadInteger("General", "SoundVolume", 80), 80);  // a fraction is no integer
  EXPECT_EQ(ini_.ReadInteger("General", "Empty", 7), 7);
  EXPECT_EQ(ini_.ReadInteger("General", "Missing", -1), -1);

  EXPECT_TRUE(ini_.ReadBool("General", "FullScreen", false));
  EXPECT_TRUE(ini_.ReadBool("General", "Resolution", false));  // non-zero
  EXPECT_TRUE(ini_.ReadBool("General", "Difficulty", true));
  EXPECT_FALSE(ini_.ReadBool("General", "Difficulty", false));

  EXPECT_EQ(ini_.ReadFloat("General", "SoundVolume", 80), 80.5);
  EXPECT_EQ(ini_.ReadFloat("Custom", "ViewDistance", 256), 128.0);  // integer text as a float
  EXPECT_EQ(ini_.ReadFloat("General", "Difficulty", 250), 250.0);
  EXPECT_EQ(ini_.ReadFloat("General", "Empty", 1.5), 1.5);
}

TEST_F(IniFileTest, ListsSectionsAndKeys) {
  EXPECT_EQ(ini_.ReadSections(), (Names{"General", "controls", "Custom"}));
  EXPECT_EQ(ini_.ReadSectionKeys("GENERAL"),
            (Names{"LevelOfDetail", "resolution", "FullScreen", "Language", "SoundVolume",
                   "Difficulty", "Empty"}));
  EXPECT_EQ(ini_.ReadSectionKeys("Controls"), (Names{"Acceleration"}));
  EXPECT_TRUE(ini_.ReadSectionKeys("Lowest").empty());
  EXPECT_TRUE(ini_.SectionExists("custom"));
  EXPECT_FALSE(ini_.SectionExists("Lowest"));
  EXPECT_TRUE(ini_.ValueExists("General", "empty"));
  EXPECT_FALSE(ini_.ValueExists("General", "MusicOn"));
}

TEST_F(IniFileTest, ValueLineIsTheLineTheReadersRead) {
  const struct {
    const char* section;
    const char* key;
    int line;
  } cases[] = {
      {"general", "LEVELOFDETAIL", 4},
      {"Controls", "Acceleration", 15},  // the first key wins
      {"General", "Extra", 0},           // only in a later section of the same name
      {"General", "MusicOn", 0},         // commented out
      {"Lowest", "ViewDistance", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ini_.ValueLine(c.section, c.key), c.line) << c.section << "/" << c.key;
  }
}

TEST_F(IniFileTest, ReadsTheFileOnceAndSeesItsOwnWrites) {
  EXPECT_EQ(ini_.ReadString("General", "LevelOfDetail", ""), "High");
  // Another program rewrites the file: this object answers from its one reading, a new one sees
  // the change.
  dir_.Write("config.ini", "[General]\r\nLevelOfDetail=Low\r\n");
  EXPECT_EQ(ini_.ReadString("General", "LevelOfDetail", ""), "High");
  EXPECT_EQ(ini_.ReadSectionKeys("General").size(), 7u);
  EXPECT_EQ(IniFile(ini_.Path()).ReadString("General", "LevelOfDetail", ""), "Low");
  // A write starts from the file as it is now, and the reads after it see the file it wrote.
  ini_.WriteInteger("General", "Resolution", 640);
  EXPECT_EQ(TempDir::Read(ini_.Path()), "[General]\r\nLevelOfDetail=Low\r\nResolution=640\r\n");
  EXPECT_EQ(ini_.ReadString("General", "LevelOfDetail", ""), "Low");
  EXPECT_EQ(ini_.ReadInteger("General", "Resolution", 0), 640);
  EXPECT_EQ(ini_.ReadSectionKeys("General"), (Names{"LevelOfDetail", "Resolution"}));
}

TEST(IniFile, MissingFileGivesDefaultsEverywhere) {
  TempDir dir;
  const IniFile ini(dir.File("none.ini"));
  EXPECT_EQ(ini.ReadString("General", "Language", "ENG"), "ENG");
  EXPECT_EQ(ini.ReadInteger("General", "Resolution", 800), 800);
  EXPECT_FALSE(ini.ReadBool("General", "FullScreen", false));
  EXPECT_EQ(ini.ReadFloat("Medium", "ViewDistance", 256), 256.0);
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_FALSE(ini.SectionExists("General"));
}

// A pipe would block the game before its window opens, and /dev/zero fill its memory: both are
// errors naming the file, for reads and writes alike, while a missing file still reads as empty.
TEST(IniFile, APipeOrADeviceInPlaceOfTheFileIsAnError) {
  alarm(20);  // a read that waits on the pipe fails the test instead of hanging it
  const test::MemoryLimit bounded(256u << 20);  // and one that reads /dev/zero runs out
  TempDir dir;
  const std::string pipe = dir.File("config.ini");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string zero = dir.File("zero.ini");
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const std::string& path : {pipe, zero}) {
    IniFile ini(path);
    try {
      ini.ReadString("General", "Language", "ENG");
      ADD_FAILURE() << "no error for " << path;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": not a regular file");
    }
    EXPECT_THROW(ini.WriteString("General", "Language", "CZE"), LoadError);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  alarm(0);
}

TEST_F(IniFileTest, WritingChangesOnlyWhatItMust) {
  ini_.WriteBool("general", "FULLSCREEN", false);    // existing key: replaced in place
  ini_.WriteInteger("General", "Resolution", 1280);  // keeps its own spelling
  ini_.WriteBool("General", "MusicOn", true);        // new key after the section's last key
  ini_.WriteInteger("Controls", "Nitro", 17);        // new key before the blank line
  ini_.WriteFloat("Lowest", "ViewDistance", 128.0);  // new section at the end
  const std::string expected =
      "; KVR settings\r\n"
      "\r\n"
      "[General]\r\n"
      "LevelOfDetail = High \r\n"
      "resolution=1280\r\n"
      "FullScreen=0\r\n"
      "\tLanguage=\"CZE\"\r\n"
      "SoundVolume=80,5\r\n"
      "Difficulty=fast\r\n"
      "Empty=\r\n"
      "MusicOn=1\r\n"
      ";MusicOn=0\r\n"
      "odd line without equals\r\n"
      "\r\n"
      "[ controls ]\r\n"
      "Acceleration=87\r\n"
      "Acceleration=99\r\n"
      "Nitro=17\r\n"
      "\r\n"
      "[GENERAL]\r\n"
      "LevelOfDetail=Low\r\n"
      "Extra=5\r\n"
      "\r\n"
      "[Custom]\r\n"
      "ViewDistance=128\r\n"
      "; trailing comment\r\n"
      "\r\n"
      "[Lowest]\r\n"
      "ViewDistance=128\r\n";
  EXPECT_EQ(TempDir::Read(ini_.Path()), expected);
  EXPECT_FALSE(ini_.ReadBool("General", "FullScreen", true));
  EXPECT_EQ(ini_.ReadFloat("Lowest", "ViewDistance", 0), 128.0);
}

TEST(IniFile, WritingCreatesFileAndSections) {
  TempDir dir;
  IniFile ini(dir.File("lastsave.ini"));
  ini.WriteString("LastSave", "LastSave", "AutoSave");
  EXPECT_EQ(TempDir::Read(ini.Path()), "[LastSave]\r\nLastSave=AutoSave\r\n");

  // A section with no keys yet takes its first key right below the header; a file that already
  // ends with a blank line gets no second one.
  IniFile other(dir.Write("other.ini", "[Empty]\n; note\n\n"));
  other.WriteFloat("Empty", "Volume", 0.5);
  other.WriteFloat("New", "Factor", static_cast<double>(1.033f));
  EXPECT_EQ(TempDir::Read(other.Path()),
            "[Empty]\r\nVolume=0.5\r\n; note\r\n\r\n[New]\r\nFactor=1.03299999237061\r\n");

  EXPECT_THROW(IniFile(dir.File("missing/config.ini")).WriteBool("General", "FullScreen", true),
               std::runtime_error);
}

TEST(IniFile, TextIsWindows1250OnDiskAndUtf8IsTolerated) {
  TempDir dir;
  IniFile ini(dir.File("Drivers.ini"));
  ini.WriteString("Řidič", "Jméno", "Žluťoučký kůň");
  EXPECT_EQ(TempDir::Read(ini.Path()),
            "[\xD8idi\xE8]\r\nJm\xE9no=\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n");
  EXPECT_EQ(ini.ReadString("Řidič", "Jméno", ""), "Žluťoučký kůň");

  const IniFile edited(dir.Write("edited.ini", "[Trať]\nNázev=Pobřeží\n"));
  EXPECT_EQ(edited.ReadString("Trať", "Název", ""), "Pobřeží");
}

}  // namespace
}  // namespace kvr
