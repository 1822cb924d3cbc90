// gen_tracks: builds tracks from their descriptions into the game folder.
//   gen_tracks --out GAME_FOLDER [--stamp FILE] DESCRIPTION...
// A description that describes no drivable track stops the run with "file:line: reason" and exit
// code 1; the stamp file is touched only when every track was built.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/load_error.h"
#include "common/content_output.h"
#include "track_gen/track_builder.h"
#include "track_gen/track_description.h"

// Reads the options, then builds the tracks one after another in the order given, all through one
// shared ContentOutput whose counts make up the closing line. The first failure ends the run, so
// later descriptions are not tried. Exit code 2 means a wrong command line, 1 a failed build and 0
// success.
int main(int argc, char** argv) {
  using namespace kvr;
  std::string outFolder, stamp;
  std::vector<std::string> descriptions;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without its value, fails this test and is reported below as unknown.
    // When an option is repeated, the last value wins.
    if ((arg == "--out" || arg == "--stamp") && i + 1 < argc) {
      (arg == "--out" ? outFolder : stamp) = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "gen_tracks: unknown option %s\n", arg.c_str());
      return 2;
    } else {
      descriptions.push_back(arg);
    }
  }
  if (outFolder.empty() || descriptions.empty()) {
    std::fprintf(stderr, "usage: gen_tracks --out GAME_FOLDER [--stamp FILE] DESCRIPTION...\n");
    return 2;
  }
  // Declared outside the try block because its counts are still needed after the loop.
  content::ContentOutput out(outFolder);
  try {
    for (const std::string& path : descriptions) {
      const auto start = std::chrono::steady_clock::now();
      const content::TrackDescription description = content::ReadTrackDescription(path);
      const content::TrackBuildSummary s = content::BuildTrack(description, out);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("gen_tracks: %s: lap %.0f units, %d checkpoints, ground %d triangles, %d objects, "
                  "%d proxies, %d collision blocks (%.1f s)\n",
                  s.trackFile.c_str(), s.lapLength, s.checkpoints, s.groundTriangles, s.sceneryObjects,
                  s.proxies, s.collisionBlocks, seconds);
    }
  } catch (const LoadError& e) {
    // Printed without the program's name, so that the message starts with the file and line it
    // carries.
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_tracks: %s\n", e.what());
    return 1;
  }
  std::printf("gen_tracks: %d files written, %d unchanged\n", out.Written(), out.Unchanged());
  // Both handlers return before this point, so a failed run leaves an earlier stamp as it was and
  // a build system will try again.
  if (!stamp.empty()) {
    std::filesystem::create_directories(std::filesystem::path(stamp).parent_path());
    FileSystem::WriteFileAtomic(stamp, "tracks\n");
  }
  return 0;
}
