// Where the game's files are: the shipped ones in the game folder, the player's settings, saves
// and replays beside them or in the player's data folder, seeded from the shipped ones.
#include "platform/game_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/load_error.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnvironment;
using test::TempDir;

TEST(GameFolders, ThePlayersFilesComeFromThePlayerFolderEverythingElseFromTheGame) {
  const GameFolders folders("/usr/share/kvr", "/home/p/.local/share/kvr");
  // The choice goes by whole path components: "save" and whatever lies below it are the player's,
  // but "saved/x" is not. In data only config.ini itself is the player's, so neither the folder
  // "data" nor "data/config.ini.bak" follows it.
  const struct {
    const char* relative;
    const char* path;
  } cases[] = {
      {"data/config.ini", "/home/p/.local/share/kvr/data/config.ini"},
      {"save", "/home/p/.local/share/kvr/save"},
      {"save/start.kvr", "/home/p/.local/share/kvr/save/start.kvr"},
      {"save/lastsave.ini", "/home/p/.local/share/kvr/save/lastsave.ini"},
      {"replays", "/home/p/.local/share/kvr/replays"},
      {"replays/Green ValleyBestGhost.rpl", "/home/p/.local/share/kvr/replays/Green ValleyBestGhost.rpl"},
      {"data", "/usr/share/kvr/data"},
      {"data/cars.ini", "/usr/share/kvr/data/cars.ini"},
      {"data/config.ini.bak", "/usr/share/kvr/data/config.ini.bak"},
      {"tracks/intro.trk", "/usr/share/kvr/tracks/intro.trk"},
      {"saved/x", "/usr/share/kvr/saved/x"},
      {"replaysx", "/usr/share/kvr/replaysx"},
  };
  for (const auto& c : cases) EXPECT_EQ(folders.Path(c.relative), c.path) << c.relative;
  // One folder for both, as the build's game folder and the tests have it; "." adds nothing.
  EXPECT_EQ(GameFolders("game").Path("save/a.kvr"), "game/save/a.kvr");
  EXPECT_EQ(GameFolders(".").Path("data/config.ini"), "data/config.ini");
  // Separate() tells whether the player's files live apart from the shipped ones; with a single
  // folder they do not.
  EXPECT_FALSE(GameFolders("game").Separate());
}

// A track the player made stands in the player's tracks folder and reads the shipped tunes and
// models beside it: a file of tracks/ is the game's when the game folder has it, else the player's
// when the player's tracks folder has it.
TEST(GameFolders, AFileOfTracksTheGameLacksIsThePlayersWhenTheyHaveIt) {
  const TempDir dir;
  const std::string shipped = (dir.Path() / "share").string(), player = (dir.Path() / "home").string();
  for (const std::string& file : {shipped + "/tracks/intro.trk", shipped + "/tracks/tune.mp3",
                                  player + "/tracks/intro.trk", player + "/tracks/Mine.trk"}) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << "x";
  }
  const GameFolders folders(shipped, player);
  EXPECT_EQ(folders.PlayerTracks(), player + "/tracks");
  EXPECT_EQ(folders.Path("tracks/intro.trk"), shipped + "/tracks/intro.trk");  // never shadowed
  EXPECT_EQ(folders.Path("tracks/tune.mp3"), shipped + "/tracks/tune.mp3");
  EXPECT_EQ(folders.Path("tracks/Mine.trk"), player + "/tracks/Mine.trk");
  EXPECT_EQ(folders.Path("tracks/Nobody.trk"), shipped + "/tracks/Nobody.trk");  // missing: the game's
  EXPECT_EQ(folders.Path("data/Mine.trk"), shipped + "/data/Mine.trk");
  EXPECT_EQ(GameFolders("game").PlayerTracks(), "game/tracks");
}

// The files of fixed names are refused, as any name from a file is, when they are links that lead
// out of their folder; a link that stays inside is fine.
TEST(GameFolders, AFileOfFixedNameThatLinksOutOfItsFolderIsRefused) {
  TempDir game;
  TempDir player;
  TempDir outside;
  const std::string secret = outside.Write("secret.ini", "[General]");
  const GameFolders folders(game.Path().string(), player.Path().string());
  std::filesystem::create_directories(game.Path() / "data");
  std::filesystem::create_directories(player.Path() / "data");
  std::filesystem::create_directories(player.Path() / "save");
  const struct {
    const char* relative;
    const std::filesystem::path& folder;
  } cases[] = {
      {"data/config.ini", player.Path()},
      {"save/lastsave.ini", player.Path()},
      {"data/CarList.txt", game.Path()},
  };
  for (const auto& c : cases) {
    const std::filesystem::path link = c.folder / c.relative;
    std::filesystem::create_symlink(secret, link);
    try {
      folders.FixedFile(c.relative);
      ADD_FAILURE() << c.relative << " was taken";
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), link.string() + ": \"" + c.relative +
                                           "\" is a link that leads outside its folder");
    }
    std::filesystem::remove(link);
    const std::string inside = std::string(c.relative) + ".real";
    std::filesystem::create_symlink(std::filesystem::path(inside).filename(), link);
    EXPECT_EQ(folders.FixedFile(c.relative), link.string());
  }
}

TEST(GameFolders, ThePlayerDataFolderFollowsTheXdgRules) {
  const struct {
    const char* dataHome;  // nullptr: unset
    const char* folder;
  } cases[] = {
      {"/data/p", "/data/p/kvr"},
      {nullptr, "/home/p/.local/share/kvr"},
      {"", "/home/p/.local/share/kvr"},
      {"relative/data", "/home/p/.local/share/kvr"},  // only an absolute path counts
  };
  // HOME is pinned so that the fallback has a known value whoever runs the test.
  const ScopedEnvironment home("HOME", "/home/p");
  for (const auto& c : cases) {
    // An empty or relative value must act like an unset one. Otherwise the player's files would
    // land in a place that depends on the current directory.
    const ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
    EXPECT_EQ(PlayerDataFolder(), c.folder) << (c.dataHome ? c.dataHome : "unset");
  }
}

// A game's files: the settings, a shipped save, the other folders.
void MakeGameFolder(const fs::path& folder) {
  // Four empty folders are enough for ForProgram to take the place for a game folder; no file has
  // to be in them.
  for (const char* sub : {"data", "tracks", "save", "replays"}) fs::create_directories(folder / sub);
}

TEST(GameFolders, AWritableGameFolderKeepsItsPlayersFilesItself) {
  TempDir dir;
  MakeGameFolder(dir.Path());
  const GameFolders folders = GameFolders::ForProgram(dir.Path().string());
  EXPECT_EQ(folders.Shipped(), dir.Path().string());
  EXPECT_EQ(folders.Player(), dir.Path().string());
}

TEST(GameFolders, AGameFolderThatCannotBeWrittenKeepsItsPlayersFilesInTheirDataFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  MakeGameFolder(dir.Path() / "game");
  // Only save loses its write permission while the rest stays writable: one folder the game cannot
  // write into is enough to move all the player's files elsewhere.
  fs::permissions(dir.Path() / "game" / "save", fs::perms::owner_write, fs::perm_options::remove);
  // Pointing the data folder into the temporary one keeps the test away from the real files of
  // whoever runs it.
  const ScopedEnvironment dataHome("XDG_DATA_HOME", dir.File("player").c_str());
  const GameFolders folders = GameFolders::ForProgram(dir.File("game"));
  // ForProgram has already made its choice, so the permission can be restored before the checks,
  // and the temporary folder can be cleared even if one of them fails.
  fs::permissions(dir.Path() / "game" / "save", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(folders.Shipped(), dir.File("game"));
  EXPECT_EQ(folders.Player(), dir.File("player/kvr"));
}

TEST(GameFolders, AnInstalledGameReadsShareKvrAndKeepsThePlayersFilesInTheirDataFolder) {
  TempDir dir;
  // The installed layout puts the program in prefix/lib/kvr and its data in prefix/share/kvr, so
  // the data is found by going up from the program's folder and down again.
  fs::create_directories(dir.Path() / "prefix" / "lib" / "kvr");
  MakeGameFolder(dir.Path() / "prefix" / "share" / "kvr");
  const ScopedEnvironment dataHome("XDG_DATA_HOME", dir.File("player").c_str());
  // Whoever runs it, even one allowed to write there: the installed files are not a player's.
  const GameFolders folders = GameFolders::ForProgram(dir.File("prefix/lib/kvr"));
  EXPECT_EQ(folders.Shipped(), dir.File("prefix/share/kvr"));
  EXPECT_EQ(folders.Player(), dir.File("player/kvr"));
  // ForProgram only works out the paths; folders are made later, by SeedPlayerFolder.
  EXPECT_FALSE(fs::exists(dir.Path() / "player")) << "finding the folders makes nothing";
}

TEST(GameFolders, AProgramWithNoGameAroundItKeepsItsOwnFolder) {
  TempDir dir;
  // With neither the game's folders here nor a share/kvr to go with it, both paths fall back to
  // the program's own folder.
  const GameFolders folders = GameFolders::ForProgram(dir.Path().string());
  EXPECT_EQ(folders.Shipped(), dir.Path().string());
  EXPECT_EQ(folders.Player(), dir.Path().string());
}

TEST(GameFolders, SeedingCopiesTheShippedSettingsSavesAndReplaysThePlayerLacks) {
  TempDir dir;
  // The "\r\n" line ends show that files are copied byte for byte.
  dir.Write("game/data/config.ini", "[General]\r\nLanguage=ENG\r\n");
  dir.Write("game/data/cars.ini", "[Mammut]\r\n");
  dir.Write("game/save/start.kvr", "shipped start");
  dir.Write("game/replays/demo/intro.rpl", "shipped replay");
  // This file is there before the seeding and differs from the shipped one, so an overwrite would
  // show.
  dir.Write("player/save/start.kvr", "the player's own start");
  // The shipped settings are made read-only, as in an installed game. A copy that took over this
  // mode would leave the player with settings the game could not save.
  fs::permissions(dir.Path() / "game" / "data" / "config.ini", fs::perms::owner_write,
                  fs::perm_options::remove);
  // Giving both folders directly bypasses ForProgram, which would choose a single one here because
  // the game folder is writable.
  const GameFolders folders(dir.File("game"), dir.File("player"));
  folders.SeedPlayerFolder();
  EXPECT_EQ(TempDir::Read(dir.File("player/data/config.ini")), "[General]\r\nLanguage=ENG\r\n");
  EXPECT_EQ(TempDir::Read(dir.File("player/save/start.kvr")), "the player's own start");
  // The replay lies one level down, in demo, so copying has to descend into subfolders and create
  // them on the player's side.
  EXPECT_EQ(TempDir::Read(dir.File("player/replays/demo/intro.rpl")), "shipped replay");
  EXPECT_FALSE(fs::exists(dir.Path() / "player" / "data" / "cars.ini")) << "only the player's files";
  // The copy is the player's to change, whatever the shipped file's mode.
  const fs::perms mode = fs::status(dir.Path() / "player" / "data" / "config.ini").permissions();
  EXPECT_NE(mode & fs::perms::owner_write, fs::perms::none);

  // Later starts keep what the player changed.
  dir.Write("player/data/config.ini", "[General]\r\nLanguage=CZE\r\n");
  // Seeding only fills gaps, so it can run at every start. A second run that copied again would
  // put Language=ENG back over the player's CZE.
  folders.SeedPlayerFolder();
  EXPECT_EQ(TempDir::Read(dir.File("player/data/config.ini")), "[General]\r\nLanguage=CZE\r\n");
}

TEST(GameFolders, SeedingMakesTheFoldersTheGameWritesInto) {
  TempDir dir;
  fs::create_directories(dir.Path() / "game" / "data");  // no settings, saves or replays shipped
  // The player folder itself does not exist yet, so seeding has to create it along with the three
  // subfolders.
  GameFolders(dir.File("game"), dir.File("player")).SeedPlayerFolder();
  for (const char* sub : {"data", "save", "replays"}) {
    EXPECT_TRUE(fs::is_directory(dir.Path() / "player" / sub)) << sub;
  }
  // When no settings are shipped, none are made up: an empty config.ini would look like the
  // player's own file and keep a later shipped one from being copied.
  EXPECT_FALSE(fs::exists(dir.Path() / "player" / "data" / "config.ini"));
}

TEST(GameFolders, APlayerFolderThatCannotBeMadeIsReportedWithItsPath) {
  TempDir dir;
  fs::create_directories(dir.Path() / "game" / "data");
  // A regular file in place of a parent folder makes the creation fail for root too, so this test
  // needs no skip as the permission test does.
  dir.Write("home", "a file where the folder should be");
  const GameFolders folders(dir.File("game"), dir.File("home/kvr"));
  try {
    folders.SeedPlayerFolder();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The text has to name the very folder that could not be made, down to data, so that the
    // player can see where the obstacle is. Only the path is looked for, which leaves the wording
    // free to change.
    EXPECT_NE(std::string(e.what()).find(dir.File("home/kvr/data")), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace kvr
