// The game's files of fixed names, and the save its last-save note names, replaced by a pipe, a
// link to /dev/zero or a link out of the game folder, as a broken or hostile folder holds them:
// the game says which file and why, never waits on the pipe nor reads the device, and starts the
// starting career when only the last save is at fault.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gameflow/career.h"
#include "platform/ini_file.h"
#include "platform/load_error.h"
#include "platform/text_file.h"
#include "shell/main_form.h"
#include "support/memory_limit.h"
#include "support/played_game.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

enum class Stand { Pipe, LinkToZero, LinkOut };

struct Replaced {
  const char* relative;
  Stand stand;
  const char* reason;
};

// Puts what stands at the game's file in place of it.
void Replace(const test::PlayedGame& game, const Replaced& c, const std::string& outsideFile) {
  const std::string path = game.File(c.relative);
  fs::remove(path);
  switch (c.stand) {
    case Stand::Pipe: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
    case Stand::LinkToZero: fs::create_symlink("/dev/zero", path); break;
    case Stand::LinkOut: fs::create_symlink(outsideFile, path); break;
  }
}

class FilesNotFiles : public ::testing::Test {
 protected:
  FilesNotFiles() { outside_.Write("outside", "[LastSave]\r\nLastSave=start\r\n"); }
  void SetUp() override { alarm(120); }  // a game that waits on a pipe fails instead of hanging
  void TearDown() override { alarm(0); }

  test::TempDir outside_;
};

TEST_F(FilesNotFiles, ALastSaveThatIsNoFileOfTheSaveFolderIsReportedAndTheStartingCareerLoads) {
  const std::string leaves = "\"save/lastsave.ini\" is a link that leads outside its folder";
  const Replaced cases[] = {
      {"save/piped.kvr", Stand::Pipe, "save/piped.kvr: not a regular file"},
      // /dev/zero lies outside the game: the name is refused before anything is opened.
      {"save/piped.kvr", Stand::LinkToZero,
       "save/piped.kvr: the game is not loaded: \"piped.kvr\" is a link that leads outside its folder"},
      {"save/lastsave.ini", Stand::Pipe, "save/lastsave.ini: not a regular file"},
      {"save/lastsave.ini", Stand::LinkOut, leaves.c_str()},
  };
  for (const Replaced& c : cases) {
    test::PlayedGame game;
    IniFile(game.File("save/lastsave.ini")).WriteString("LastSave", "LastSave", "piped");
    const auto start = TextFile::ReadLines(game.File("save/start.kvr"), TextEncoding::Windows1250);
    Replace(game, c, outside_.File("outside"));
    {
      const test::MemoryLimit bounded(1u << 30);
      game.Start();
    }
    EXPECT_NE(game.Errors().find(c.reason), std::string::npos) << c.relative << ": " << game.Errors();
    EXPECT_FALSE(game.Form().Career.Championships.empty()) << "the starting career, not an empty one";
  }
}

TEST_F(FilesNotFiles, SettingsOrACarListThatIsNoFileStopsTheStartWithTheReason) {
  const std::string configLeaves = "\"data/config.ini\" is a link that leads outside its folder";
  const std::string listLeaves = "\"data/CarList.txt\" is a link that leads outside its folder";
  const Replaced cases[] = {
      {"data/config.ini", Stand::Pipe, "data/config.ini: not a regular file"},
      {"data/config.ini", Stand::LinkToZero, configLeaves.c_str()},
      {"data/config.ini", Stand::LinkOut, configLeaves.c_str()},
      {"data/CarList.txt", Stand::Pipe, "data/CarList.txt: not a regular file"},
      {"data/CarList.txt", Stand::LinkOut, listLeaves.c_str()},
  };
  for (const Replaced& c : cases) {
    test::PlayedGame game;
    Replace(game, c, outside_.File("outside"));
    try {
      const test::MemoryLimit bounded(1u << 30);
      game.Start();
      ADD_FAILURE() << c.relative << " was read";
    } catch (const LoadError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace kvr
