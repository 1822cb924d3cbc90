// What kvrtool's checks share before they read: the file they were given, and the game folder it
// belongs to, found the same way by each and refused with the same messages.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/game_folders.h"

namespace kvrtool {

// A subcommand that cannot do its work for a reason of its own (no game folder): main prints the
// message on stderr and exits 1, as for a file that does not load.
class CommandFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws LoadError "the <what> file does not exist" when nothing is at file, or the reason it
// cannot be read (a link to itself, a pipe, a folder) when it is not a file a reader opens.
void RequireFile(const std::string& file, const std::string& what);

// The game folder of a file: the one named with --game-folder, or the folder above the file's
// own folder when that is called folderName ("tracks", "save", "replays"); nullopt when neither.
// Throws CommandFailed when that folder has no data folder.
std::optional<std::filesystem::path> FindGameFolder(const std::string& file,
                                                    const std::optional<std::string>& named,
                                                    const std::string& folderName);
// The same for a check that needs one: throws CommandFailed "<file>: the <what> is not in the
// <folderName> folder of a game folder; ..." when there is none.
std::filesystem::path GameFolderOf(const std::string& file, const std::optional<std::string>& named,
                                   const std::string& folderName, const std::string& what);

// The folders of the game a checked file belongs to, seeded as the game seeds them. A file in the
// player's folder of kvrtool's own installed game (a save, a track the player made) is read with
// that game's shipped files and the player's settings.
kvr::GameFolders FoldersOfGame(const std::filesystem::path& gameFolder);

// The track file a check is given: a path as it is, or a track's name (no folder, no ".trk"),
// which names tracks/<name>.trk of the game named with --game-folder or of kvrtool's own, the
// player's tracks among them.
std::string TrackFileOf(const std::string& argument, const std::optional<std::string>& namedGameFolder);

}  // namespace kvrtool
