// Names that become one file's name inside one folder of the game: a save under save/, a replay
// under replays/, a race's track, menu set and picture under tracks/, a car's flag under flags/.
// They come from the keyboard or from a save someone may have edited, so they are checked before
// a path is made of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvr {

// Why the name cannot stand as a file name in its folder (a "/" or "\" would reach another
// folder, a NUL would cut the name short), or nullopt when it can.
std::optional<std::string> WhyNotAFileName(std::string_view name);

// The same for a name the player typed, which must also not be empty.
std::optional<std::string> WhyNotATypedFileName(std::string_view name);

}  // namespace kvr
