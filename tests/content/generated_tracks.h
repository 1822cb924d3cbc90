// The tracks our generator made, as the content tests find them: each description in
// content/tracks and the track file it became in the game folder.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvr {

// A generated track and the description it was made from.
struct TrackCase {
  std::string name;         // tracks/<name>.trk
  std::string description;  // path of the description
};
void PrintTo(const TrackCase& c, std::ostream* os);

std::vector<TrackCase> GeneratedTracks();

// A file of the game folder, by its path under it.
std::string GameFile(const std::string& relative);

}  // namespace kvr
