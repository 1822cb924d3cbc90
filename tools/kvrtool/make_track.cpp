// kvrtool make-track: the content generator's track step for players. One description becomes a
// whole track in the player's tracks folder. The track is built in a staging folder beside its
// place and its files are moved in at the end, the track file last: a description that describes
// no track, or whose files would replace another track's, leaves the folder as it was.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "command_line.h"
#include "commands.h"
#include "common/content_output.h"
#include "json_writer.h"
#include "platform/file_system.h"
#include "platform/game_folders.h"
#include "platform/load_error.h"
#include "platform/name_in_folder.h"
#include "track_gen/track_builder.h"
#include "track_gen/track_description.h"

namespace kvrtool {
namespace {

namespace fs = std::filesystem;
using namespace kvr;
using content::TrackDescription;

// The line of the first of the keys the description has, else the line of its name.
int LineOfKey(const TrackDescription& d, const char* key) {
  if (const auto it = d.keyLines.find(key); it != d.keyLines.end()) return it->second;
  const auto name = d.keyLines.find("name");
  return name != d.keyLines.end() ? name->second : 0;
}

// The staging folder: removed with whatever it holds, however the run ends.
class StagingFolder {
 public:
  explicit StagingFolder(const fs::path& parent) {
    std::string pattern = (parent / ".make-track-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error(parent.string() + ": cannot make a staging folder: " +
                               std::error_code(errno, std::generic_category()).message());
    }
    path_ = pattern;
  }
  ~StagingFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The generated files, relative to the staging tracks folder, the track file last.
std::vector<fs::path> FilesBuilt(const fs::path& built, const fs::path& trackFile) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(built)) {
    const fs::path relative = fs::relative(entry.path(), built);
    if (entry.is_regular_file() && relative != trackFile) files.push_back(relative);
  }
  // In order, so a refusal names the same file on every run.
  std::sort(files.begin(), files.end());
  files.push_back(trackFile);
  return files;
}

// A file the track would put in place must not be another track's: a shipped track's file (the
// game would read it instead of the player's), or one in the tracks folder that no description
// of this name made.
void RefuseOtherTracksFiles(const TrackDescription& d, const std::vector<fs::path>& files,
                            const fs::path& tracks, const fs::path& shippedTracks) {
  const bool ownRemade = FileSystem::IsFile((tracks / (d.file + ".track")).string());
  const bool sameFolder = fs::weakly_canonical(tracks) == fs::weakly_canonical(shippedTracks);
  for (const fs::path& file : files) {
    const bool shipped = !sameFolder && FileSystem::Exists((shippedTracks / file).string());
    const bool another = !ownRemade && FileSystem::Exists((tracks / file).string());
    if (!shipped && !another) continue;
    const bool named = file.filename().string().rfind(d.id + "_", 0) != 0 &&
                       file.parent_path().empty();  // the track and map files carry the file name
    throw LoadError(d.source, LineOfKey(d, named ? "file" : "id"),
                    "tracks/" + file.generic_string() + " is a file of " +
                        (shipped ? "a track of the game" : "another track") +
                        "; give the track another " + (named ? "name or file" : "id"));
  }
}

void MoveInto(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::rename(from, to);
}

// Builds the track in a staging folder of tracks and moves its files in; the description's copy
// beside the track marks it as the player's own and says what it was made from.
content::TrackBuildSummary BuildInto(const TrackDescription& d, const fs::path& tracks, const GameFolders& game,
                                     int& fileCount) {
  const StagingFolder staging(tracks);
  content::ContentOutput out(staging.Path().string());
  const content::TrackBuildSummary summary = content::BuildTrack(d, out, content::kMadeByThePlayer);
  const fs::path built = staging.Path() / "tracks";
  const fs::path trackFile = d.file + ".trk";
  const std::vector<fs::path> files = FilesBuilt(built, trackFile);
  RefuseOtherTracksFiles(d, files, tracks, fs::path(game.Shipped()) / "tracks");
  const fs::path description = d.file + ".track";
  FileSystem::WriteFileAtomic((built / description).string(), FileSystem::ReadFile(d.source));
  for (const fs::path& file : files) {
    if (file == trackFile) MoveInto(built / description, tracks / description);
    MoveInto(built / file, tracks / file);
  }
  fileCount = static_cast<int>(files.size()) + 1;
  return summary;
}

}  // namespace

int MakeTrack(const std::vector<std::string>& args) {
  const CommandLine cl(args, {"out"});
  if (cl.Positional().size() != 1) throw UsageError("give exactly one track description");
  const std::string descriptionFile = cl.Positional()[0];
  const GameFolders game = GameFolders::Open(FileSystem::ProgramFolder());
  const fs::path tracks = cl.Value("out").value_or(game.PlayerTracks());

  const TrackDescription d = content::ReadTrackDescription(descriptionFile);
  // The parser keeps the name and the file bare; the folder's own links are checked here, and a
  // hidden name (".." among them) is no track a player would find again.
  std::optional<std::string> why = WhyNameLeavesFolder(tracks.string(), d.file + ".trk");
  if (!why && d.file.starts_with(".")) why = "\"" + d.file + "\" begins with a dot, as hidden files do";
  if (why) throw LoadError(descriptionFile, LineOfKey(d, "file"), "file: " + *why);
  if (const auto tuneWhy = WhyNameLeavesFolder(game.Path("tracks"), d.music)) {
    throw LoadError(descriptionFile, LineOfKey(d, "music"), "music: " + *tuneWhy);
  }
  if (!FileSystem::IsFile(game.Path("tracks/" + d.music))) {
    throw LoadError(descriptionFile, LineOfKey(d, "music"),
                    "music: the game has no tune tracks/" + d.music);
  }

  // A tracks folder made for a track that fails goes again: nothing is left of the run.
  const bool folderMade = !FileSystem::IsDirectory(tracks.string());
  fs::create_directories(tracks);
  int fileCount = 0;
  content::TrackBuildSummary summary;
  try {
    summary = BuildInto(d, tracks, game, fileCount);
  } catch (...) {
    std::error_code ignored;
    if (folderMade) fs::remove(tracks, ignored);  // only while it is empty
    throw;
  }

  JsonWriter json;
  json.BeginObject();
  json.Field("track", (tracks / (d.file + ".trk")).string()).Field("name", d.name);
  json.Field("lap_length", summary.lapLength).Field("checkpoints", summary.checkpoints);
  json.Field("scenery_objects", summary.sceneryObjects).Field("files", fileCount);
  json.EndObject();
  std::printf("%s\n", json.Text().c_str());
  return kExitOk;
}

}  // namespace kvrtool
