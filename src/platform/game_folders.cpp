// Where the game's files are: the shipped ones in the game folder, the player's own beside them
// or in the player's data folder.
#include "platform/game_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/file_system.h"
#include "platform/name_in_folder.h"
#include "platform/load_error.h"

// The installed layout's shared data seen from its programs; the build sets it from the install
// folders (lib/kvr and share/kvr).
#ifndef KVR_DATA_FROM_PROGRAMS
#define KVR_DATA_FROM_PROGRAMS "../../share/kvr"
#endif

namespace kvr {
namespace {

namespace fs = std::filesystem;

// The folders the game writes into, named from the game folder.
constexpr const char* kPlayerFolders[] = {"save", "replays"};
// The shipped tracks' folder, which the player's own tracks stand in for where it lacks a file.
constexpr const char* kTracksFolder = "tracks/";

std::string Join(const std::string& folder, const std::string& relative) {
  if (folder.empty() || folder == ".") return relative;
  return folder + "/" + relative;
}

bool IsWritableFolder(const std::string& path) {
  return FileSystem::IsDirectory(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

// data/ takes the settings (written through a file beside them); save/ and replays/ take their
// files, or are made in the game folder when missing.
bool PlayerMayWrite(const std::string& gameFolder) {
  if (!IsWritableFolder(Join(gameFolder, "data"))) return false;
  for (const char* sub : kPlayerFolders) {
    const std::string path = Join(gameFolder, sub);
    if (!(FileSystem::Exists(path) ? IsWritableFolder(path) : IsWritableFolder(gameFolder))) {
      return false;
    }
  }
  return true;
}

bool HoldsGameData(const std::string& folder) { return FileSystem::IsDirectory(Join(folder, "data")); }

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* account = getpwuid(getuid()); account != nullptr && account->pw_dir != nullptr) {
    return account->pw_dir;
  }
  throw std::runtime_error("the player's data folder: HOME is not set and the account has no home");
}

void MakeFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec || !FileSystem::IsDirectory(path)) {
    throw std::runtime_error(path + ": cannot make the folder: " +
                             (ec ? ec.message() : std::string("a file of that name is in the way")));
  }
}

void CopyWhenMissing(const std::string& from, const std::string& to) {
  if (FileSystem::Exists(to) || !FileSystem::IsFile(from)) return;
  // A fresh file of the player's (mode 0644 less the umask), whatever the shipped file's mode.
  FileSystem::WriteFileAtomic(to, FileSystem::ReadFile(from));
}

}  // namespace

GameFolders::GameFolders(std::string folder) : shipped_(folder), player_(std::move(folder)) {}

GameFolders::GameFolders(std::string shipped, std::string player)
    : shipped_(std::move(shipped)), player_(std::move(player)) {}

GameFolders GameFolders::ForProgram(const std::string& programFolder) {
  if (HoldsGameData(programFolder)) {
    if (PlayerMayWrite(programFolder)) return GameFolders(programFolder);
    return GameFolders(programFolder, PlayerDataFolder());
  }
  const std::string installed =
      (fs::path(programFolder) / KVR_DATA_FROM_PROGRAMS).lexically_normal().string();
  if (HoldsGameData(installed)) return GameFolders(installed, PlayerDataFolder());
  return GameFolders(programFolder);
}

GameFolders GameFolders::Open(const std::string& programFolder) {
  GameFolders folders = ForProgram(programFolder);
  folders.SeedPlayerFolder();
  return folders;
}

std::string GameFolders::Path(const std::string& relative) const {
  if (IsPlayerFile(relative)) return Join(player_, relative);
  const std::string shipped = Join(shipped_, relative);
  if (Separate() && relative.rfind(kTracksFolder, 0) == 0 && !FileSystem::Exists(shipped)) {
    const std::string own = Join(player_, relative);
    if (FileSystem::Exists(own)) return own;
  }
  return shipped;
}

std::string GameFolders::PlayerTracks() const { return Join(player_, "tracks"); }

std::string GameFolders::FixedFile(const std::string& relative) const {
  const std::string& folder = IsPlayerFile(relative) ? player_ : shipped_;
  if (const auto why = WhyNameLeavesFolder(folder, relative)) throw LoadError(Path(relative), 0, *why);
  return Path(relative);
}

bool GameFolders::IsPlayerFile(const std::string& relative) {
  if (relative == kSettingsFile) return true;
  for (const std::string sub : kPlayerFolders) {
    if (relative == sub || relative.rfind(sub + "/", 0) == 0) return true;
  }
  return false;
}

void GameFolders::SeedPlayerFolder() const {
  if (!Separate()) return;
  try {
    MakeFolder(Join(player_, "data"));
    CopyWhenMissing(Join(shipped_, kSettingsFile), Join(player_, kSettingsFile));
    for (const char* sub : kPlayerFolders) {
      const std::string shippedSub = Join(shipped_, sub);
      MakeFolder(Join(player_, sub));
      if (!FileSystem::IsDirectory(shippedSub)) continue;
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(shippedSub)) {
        const std::string inside = fs::relative(entry.path(), shippedSub).string();
        const std::string target = Join(player_, std::string(sub) + "/" + inside);
        if (entry.is_directory()) MakeFolder(target);
        else CopyWhenMissing(entry.path().string(), target);
      }
    }
  } catch (const fs::filesystem_error& e) {
    throw std::runtime_error(e.path1().string() + ": " + e.code().message());
  }
}

std::string PlayerDataFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/kvr";
  return HomeFolder() + "/.local/share/kvr";
}

}  // namespace kvr
