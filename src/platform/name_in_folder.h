// Names read from data files or typed by the player become paths inside one folder of the game
// (a track's pictures under tracks/, a car's under data/, a ghost file under replays/). These
// checks keep them there, so a downloaded track or a hand-edited file cannot read or write
// anywhere else. Each gives the reason a name is refused, for the caller's error at the record
// that holds the name, or nullopt when the name is fine.
#pragma once

#include <optional>
#include <string>

namespace kvr {

// A name taken relative to folder must stay inside it. Refused: an absolute name, a ".." that
// climbs above the folder ("a/../b" stays inside and is fine), a NUL byte (the system would cut
// the name there), a name longer than any path, and, where the named file or a folder on its way
// exists, a symbolic link that leads outside the folder. Both "/" and "\" count as separators here,
// so a name written the Windows way cannot climb out either.
std::optional<std::string> WhyNameLeavesFolder(const std::string& folder, const std::string& name);

// A name that becomes part of one file's name (a track's name in its ghost file's) holds no path
// separator, "/" or "\", nor a NUL byte.
std::optional<std::string> WhyNameIsNotBare(const std::string& name);

}  // namespace kvr
