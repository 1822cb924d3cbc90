// Names the player types become one file of one folder of the game: a save under save/, a replay
// under replays/.
#pragma once

#include <optional>
#include <string>

namespace kvr {

// Why the typed name cannot stand as the file name + extension of folder (nothing typed, a path
// separator, a NUL byte, a link that leads out of the folder), or nullopt when it can.
std::optional<std::string> WhyNotATypedFileName(const std::string& folder, const std::string& name,
                                                const std::string& extension);

}  // namespace kvr
