// Finding the player's own tracks: the track files beside their descriptions, each read through
// the track file reader, so one that would not load is reported rather than offered.
#include "gameflow/player_tracks.h"

#include "platform/file_system.h"
#include "platform/load_error.h"
#include "track/track_file.h"

namespace kvr {
namespace {

constexpr std::string_view kTrackExtension = ".trk";
constexpr std::string_view kDescriptionExtension = ".track";

// The TRACK_NAME of a read track file; a LoadError at the file's end when it has none.
std::string NameOf(const TrackFileContent& content, const std::string& path) {
  if (content.Error) throw *content.Error;
  for (const TrackRecord& record : content.Records) {
    if (record.Keyword != TrackKeyword::TRACK_NAME) continue;
    const auto& single = std::get<TrackSingleRecord>(record.Value);
    if (!single.Text.empty()) return single.Text;
  }
  throw LoadError(path, 0, "the track has no TRACK_NAME");
}

}  // namespace

TPlayerTrackList ListPlayerTracks(const std::string& folder) {
  TPlayerTrackList list;
  for (const std::string& entry : FileSystem::ListFolder(folder)) {
    if (!entry.ends_with(kTrackExtension) || entry.starts_with(".")) continue;
    const std::string file = entry.substr(0, entry.size() - kTrackExtension.size());
    if (!FileSystem::IsFile(folder + "/" + file + std::string(kDescriptionExtension))) continue;
    const std::string path = folder + "/" + entry;
    try {
      const std::optional<TrackFileContent> content = ReadTrackFile(path);
      if (!content) continue;
      list.Tracks.push_back({file, NameOf(*content, path)});
    } catch (const LoadError& e) {
      list.Errors.push_back(e.what());
    }
  }
  return list;
}

}  // namespace kvr
