// The replay file replays/<name>.rpl: a header and one block per racer slot with the car's setup
// and its samples, one value per line, CR LF, "-1"/"0" for yes/no.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/car_setup.h"
#include "vehicle/replay_sample.h"

namespace kvr {

struct ReplayCar {
  int Index = 0;  // racer slot 0 .. 5
  TCarSetup Setup;  // ControlKind and Flag are not stored
  int DeclaredCount = 0;  // the sample count the block names
  std::vector<ReplaySample> Samples;  // as found; a player takes at most DeclaredCount of them
};

struct ReplayFile {
  std::string TrackName;
  int Interval = 50;        // milliseconds between samples, 0 .. 65535
  int PositionEvery = 5;    // every this many samples carries a position
  int PlayerIndex = -1;     // -1: no player car
  std::vector<ReplayCar> Cars;  // in file order
};

// The file's lines. Reals are written with up to 15 significant digits.
std::vector<std::string> FormatReplay(const ReplayFile& replay);

// Reads a replay's lines; sourceName names them in errors. Throws LoadError for a racer index
// above 5, a player's index outside -1..5, a bottle count above 255, an interval above 65535, a
// sample count larger than the lines after it can hold, or a malformed whole number.
ReplayFile ParseReplay(const std::vector<std::string>& lines, const std::string& sourceName);

// The file from disk (at most the 256 MB of a replay), parsed a line at a time into its samples,
// or a LoadError.
ReplayFile ReadReplayFile(const std::string& path);
// The track the replay names (its line 2) must be a track of tracksFolder and nothing outside it:
// throws LoadError(sourceName, 2, "the track " + the reason WhyNameLeavesFolder gives) otherwise.
void CheckReplayTrackName(const ReplayFile& replay, const std::string& tracksFolder,
                          const std::string& sourceName);

// Writes the file (replacing it); throws std::runtime_error when it cannot be written.
void WriteReplayFile(const std::string& path, const ReplayFile& replay);

}  // namespace kvr
