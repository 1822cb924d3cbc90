// The tracks the player made with kvrtool make-track: each track file of the player's tracks
// folder with its description (<file>.track) beside it. The shipped tracks have none, so a game
// folder that is its own player folder lists only the player's own.
#pragma once

#include <string>
#include <vector>

namespace kvr {

struct TPlayerTrack {
  std::string File;  // tracks/<File>.trk
  std::string Name;  // its TRACK_NAME, shown to the player
};

struct TPlayerTrackList {
  std::vector<TPlayerTrack> Tracks;  // in the order of their file names
  std::vector<std::string> Errors;   // "file:line: reason" of each track left out
};

// The player's tracks of the folder. A track file that does not read, or names no TRACK_NAME, is
// left out with its error.
TPlayerTrackList ListPlayerTracks(const std::string& folder);

}  // namespace kvr
