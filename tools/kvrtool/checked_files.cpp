// The checked file and its game folder, looked up without a filesystem error escaping: a link to
// itself or a pipe is a reason on stderr, not an abort.
#include "checked_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/file_system.h"
#include "platform/load_error.h"

namespace kvrtool {

void RequireFile(const std::string& file, const std::string& what) {
  // Nothing there at all; any other failure (a loop of links on the way) is said by the open.
  struct stat status {};
  if (lstat(file.c_str(), &status) != 0 && errno == ENOENT) {
    throw kvr::LoadError(file, 0, "the " + what + " file does not exist");
  }
  close(kvr::FileSystem::OpenRegularFile(file, kvr::FileKind::Any));
}

std::optional<std::filesystem::path> FindGameFolder(const std::string& file,
                                                    const std::optional<std::string>& named,
                                                    const std::string& folderName) {
  std::filesystem::path folder;
  if (named) {
    folder = *named;
  } else {
    std::error_code ec;
    const auto ownFolder = std::filesystem::absolute(file, ec).lexically_normal().parent_path();
    if (ec || ownFolder.filename() != folderName) return std::nullopt;
    folder = ownFolder.parent_path();
  }
  if (!kvr::FileSystem::IsDirectory((folder / "data").string())) {
    throw CommandFailed(folder.string() + ": not a game folder: it has no data folder");
  }
  return folder;
}

std::filesystem::path GameFolderOf(const std::string& file, const std::optional<std::string>& named,
                                   const std::string& folderName, const std::string& what) {
  if (auto folder = FindGameFolder(file, named, folderName)) return *folder;
  throw CommandFailed(file + ": the " + what + " is not in the " + folderName +
                      " folder of a game folder; name the game folder with --game-folder DIR");
}

kvr::GameFolders FoldersOfGame(const std::filesystem::path& gameFolder) {
  const kvr::GameFolders own = kvr::GameFolders::ForProgram(kvr::FileSystem::ProgramFolder());
  std::error_code ec;
  if (own.Separate() && std::filesystem::equivalent(gameFolder, own.Player(), ec)) return own;
  return kvr::GameFolders::Open(gameFolder.string());
}

std::string TrackFileOf(const std::string& argument, const std::optional<std::string>& namedGameFolder) {
  const bool aName = argument.find('/') == std::string::npos &&
                     !argument.ends_with(".trk") && !kvr::FileSystem::Exists(argument);
  if (!aName) return argument;
  const kvr::GameFolders game =
      kvr::GameFolders::ForProgram(namedGameFolder.value_or(kvr::FileSystem::ProgramFolder()));
  return game.Path("tracks/" + argument + ".trk");
}

}  // namespace kvrtool
