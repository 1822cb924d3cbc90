/*
 * Finds the track descriptions in their folder and pairs each path with the track file name read
 * from it, for the content tests.
 */
#include "content/generated_tracks.h"

#include "platform/file_system.h"
#include "track_gen/track_description.h"

namespace kvr {

std::vector<TrackCase> GeneratedTracks() {
  std::vector<TrackCase> cases;
  for (const std::string& file : FileSystem::ListFolder(KVR_TRACK_DESCRIPTIONS)) {
    // Seven characters leave one before the extension; testing the size first keeps the substr
    // start from wrapping below zero.
    if (file.size() < 7 || file.substr(file.size() - 6) != ".track") continue;
    const std::string path = std::string(KVR_TRACK_DESCRIPTIONS) + "/" + file;
    cases.push_back({content::ReadTrackDescription(path).file, path});
  }
  return cases;
}

std::string GameFile(const std::string& relative) { return std::string(KVR_GAME_DIR) + "/" + relative; }

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

}  // namespace kvr
