// The installed game: cmake --install into a fresh prefix lays out programs, launchers, shipped
// files, menu entries and the icon; a copy of that tree made read-only starts, and the player's
// settings live in the player's data folder, where KVR, KVRSetup and kvrtool all find them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/image.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Runs a shell command; its exit status (128 + the signal when one ended it).
int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Every entry under the folder with what would show a change: kind, size, time and mode.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_status status = entry.symlink_status();
    std::string state = std::to_string(static_cast<int>(status.type())) + " " +
                        std::to_string(static_cast<int>(status.permissions()));
    if (fs::is_regular_file(status)) {
      state += " " + std::to_string(entry.file_size()) + " " +
               std::to_string(entry.last_write_time().time_since_epoch().count());
    }
    entries[fs::relative(entry.path(), folder).string()] = state;
  }
  return entries;
}

// Takes the write permission from everyone on the whole tree, or gives the owner's back.
void SetWritable(const fs::path& folder, bool writable) {
  const fs::perms bits = writable ? fs::perms::owner_write
                                  : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  const fs::perm_options change = writable ? fs::perm_options::add : fs::perm_options::remove;
  fs::permissions(folder, bits, change);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_symlink()) fs::permissions(entry.path(), bits, change);
  }
}

class InstalledGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every install rule is of the default component; naming it makes the install keep its list
    // of files apart, so the build's own install_manifest.txt (for uninstalling) stays as it was.
    ASSERT_EQ(RunShell(std::string(KVR_CMAKE_COMMAND) + " --install " + Quoted(KVR_BUILD_DIR) +
                       " --component Unspecified --prefix " + Quoted(Prefix()) + " > " +
                       Quoted(dir_.File("install.log")) + " 2>&1"),
              0)
        << TempDir::Read(dir_.File("install.log"));
  }
  void TearDown() override {
    if (fs::exists(Copy())) SetWritable(Copy(), true);
  }

  std::string Prefix() const { return dir_.File("prefix"); }
  std::string Copy() const { return dir_.File("copy"); }
  std::string PlayerData() const { return dir_.File("player-data"); }
  // A program of the read-only copy with the player's environment (its own home and data folder,
  // no display or sound card), its output to a file. With seconds it is ended then, and 124 tells
  // that it was still running.
  int RunInstalled(const std::string& program, const std::string& arguments,
                   const std::string& output, int seconds = 0) const {
    const std::string limit = seconds > 0 ? "timeout " + std::to_string(seconds) + " " : "";
    return RunShell("env HOME=" + Quoted(dir_.File("home")) + " XDG_DATA_HOME=" + Quoted(PlayerData()) +
                    " SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null QT_QPA_PLATFORM=offscreen " + limit +
                    Quoted(Copy() + "/bin/" + program) + " " + arguments + " > " + Quoted(output) +
                    " 2>&1");
  }

  TempDir dir_;
};

TEST_F(InstalledGame, LaysOutProgramsLaunchersSharedFilesMenuEntriesAndTheIcon) {
  const fs::path prefix = Prefix();
  for (const auto& [launcher, program] :
       std::map<std::string, std::string>{{"kvr", "KVR"}, {"kvr-setup", "KVRSetup"}, {"kvrtool", "kvrtool"}}) {
    const fs::path link = prefix / "bin" / launcher;
    ASSERT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_TRUE(fs::read_symlink(link).is_relative()) << "the tree can move";
    EXPECT_EQ(fs::canonical(link), fs::canonical(prefix / "lib" / "kvr" / program));
    EXPECT_NE(fs::status(link).permissions() & fs::perms::others_exec, fs::perms::none);
  }
  const fs::path shared = prefix / "share" / "kvr";
  for (const char* file :
       {"data/CarList.txt", "data/cars.ini", "tracks/intro.trk", "tracks/MainMenu.xml", "save/start.kvr"}) {
    EXPECT_TRUE(fs::is_regular_file(shared / file)) << file;
  }
  for (const char* folder : {"flags", "save", "replays"}) EXPECT_TRUE(fs::is_directory(shared / folder)) << folder;
  EXPECT_FALSE(fs::exists(shared / "KVR"));
  EXPECT_FALSE(fs::exists(shared / ".stamps"));
  // The settings ship as written from their source, whatever playing from the build changed.
  EXPECT_EQ(TextFile::ReadLines((shared / "data/config.ini").string(), TextEncoding::Windows1250),
            TextFile::ReadLines(KVR_SOURCE_DIR "/content/data/config.ini", TextEncoding::Utf8));

  for (const auto& [entry, launcher] :
       std::map<std::string, std::string>{{"kvr.desktop", "kvr"}, {"kvr-setup.desktop", "kvr-setup"}}) {
    const std::string path = (prefix / "share" / "applications" / entry).string();
    const IniFile desktop(path);
    EXPECT_EQ(desktop.ReadString("Desktop Entry", "Type", ""), "Application") << entry;
    EXPECT_EQ(desktop.ReadString("Desktop Entry", "Exec", ""), Prefix() + "/bin/" + launcher) << entry;
    EXPECT_EQ(desktop.ReadString("Desktop Entry", "Icon", ""), "kvr") << entry;
  }
  EXPECT_EQ(IniFile((prefix / "share/applications/kvr-setup.desktop").string())
                .ReadString("Desktop Entry", "Name", ""),
            "KVR Setup");
  for (int size : {32, 48, 64, 128, 256}) {
    const std::string side = std::to_string(size);
    const Image icon = LoadImage(
        (prefix / "share/icons/hicolor" / (side + "x" + side) / "apps/kvr.png").string());
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
  }
}

TEST_F(InstalledGame, AReadOnlyCopyStartsAndThePlayersSettingsLiveInTheirDataFolder) {
  ASSERT_EQ(RunShell("cp -a " + Quoted(Prefix()) + " " + Quoted(Copy())), 0);
  SetWritable(Copy(), false);
  const auto before = Snapshot(Copy());
  const std::string shippedSettings = Copy() + "/share/kvr/data/config.ini";

  // The settings dialog starts on the player's settings, copied from the shipped ones.
  EXPECT_EQ(RunInstalled("kvr-setup", "", dir_.File("setup.log"), 2), 124)
      << TempDir::Read(dir_.File("setup.log"));
  const std::string settings = PlayerData() + "/kvr/data/config.ini";
  ASSERT_TRUE(fs::is_regular_file(settings));
  EXPECT_EQ(TempDir::Read(settings), TempDir::Read(shippedSettings));
  EXPECT_TRUE(fs::is_directory(PlayerData() + "/kvr/replays"));
  // The starting career is the player's now, and kvrtool checks it against the installed game.
  const std::string start = PlayerData() + "/kvr/save/start.kvr";
  EXPECT_EQ(TempDir::Read(start), TempDir::Read(Copy() + "/share/kvr/save/start.kvr"));
  EXPECT_EQ(RunInstalled("kvrtool", "check-save " + Quoted(start), dir_.File("save.json")), 0)
      << TempDir::Read(dir_.File("save.json"));
  EXPECT_NE(TempDir::Read(dir_.File("save.json")).find("\"championships\":"), std::string::npos)
      << TempDir::Read(dir_.File("save.json"));

  // The game starts and runs on the shipped files without an error.
  EXPECT_EQ(RunInstalled("kvr", "", dir_.File("game.log"), 3), 124) << TempDir::Read(dir_.File("game.log"));
  EXPECT_EQ(TempDir::Read(dir_.File("game.log")).find("KVR: "), std::string::npos)
      << TempDir::Read(dir_.File("game.log"));

  // kvrtool reads the player's settings too.
  IniFile(settings).WriteString("General", "Difficulty", "300");
  ASSERT_EQ(RunInstalled("kvrtool", "race --track 'Green Valley' --cars 1 --seconds 1",
                         dir_.File("race.json")),
            0)
      << TempDir::Read(dir_.File("race.json"));
  EXPECT_NE(TempDir::Read(dir_.File("race.json")).find("\"difficulty\":3,"), std::string::npos)
      << TempDir::Read(dir_.File("race.json"));

  EXPECT_EQ(Snapshot(Copy()), before) << "nothing of the installed game changed";
}

// The installed examples copied and made by the installed kvrtool: each becomes a track in the
// player's tracks folder that the checks find by name and the installed game races.
TEST_F(InstalledGame, TheExampleDescriptionsBecomeTracksInThePlayersFolder) {
  ASSERT_EQ(RunShell("cp -a " + Quoted(Prefix()) + " " + Quoted(Copy())), 0);
  SetWritable(Copy(), false);
  const auto before = Snapshot(Copy());
  const std::string examples = Copy() + "/share/kvr/examples";
  for (const auto& [file, track] : std::map<std::string, std::string>{
           {"meadow_loop.track", "Meadow Loop"}, {"seaside_sprint.track", "Seaside Sprint"}}) {
    const std::string copied = dir_.File(file);
    fs::copy_file(examples + "/" + file, copied);
    ASSERT_EQ(RunInstalled("kvrtool", "make-track " + Quoted(copied), dir_.File("make.json")), 0)
        << TempDir::Read(dir_.File("make.json"));
    const std::string made = PlayerData() + "/kvr/tracks/" + track + ".trk";
    EXPECT_TRUE(fs::is_regular_file(made)) << made;
    EXPECT_TRUE(fs::is_regular_file(PlayerData() + "/kvr/tracks/" + track + ".track"));
    ASSERT_EQ(RunInstalled("kvrtool", "check-track " + Quoted(track), dir_.File("check.json")), 0)
        << TempDir::Read(dir_.File("check.json"));
    EXPECT_NE(TempDir::Read(dir_.File("check.json")).find("\"warnings\":[]"), std::string::npos)
        << TempDir::Read(dir_.File("check.json"));
    EXPECT_EQ(RunInstalled("kvrtool", "check-views " + Quoted(track) + " --menu " +
                                          Quoted(Copy() + "/share/kvr/tracks/QuickRace.xml"),
                           dir_.File("views.json")),
              0)
        << TempDir::Read(dir_.File("views.json"));
    EXPECT_EQ(RunInstalled("kvrtool", "race --track " + Quoted(track) + " --cars 2 --seconds 2",
                           dir_.File("race.json")),
              0)
        << TempDir::Read(dir_.File("race.json"));
  }
  EXPECT_EQ(Snapshot(Copy()), before) << "the tracks are the player's: nothing of the installed game changed";
}

}  // namespace
}  // namespace kvr
