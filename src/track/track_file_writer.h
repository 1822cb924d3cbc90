// Writing track files: the reader's records back to the text of tracks/<name>.trk, so a tool that
// makes or edits a track speaks the same format the game reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "track/track_file.h"

namespace kvr {

// How the writer lays out a file beyond its records.
struct TrackFileLayout {
  // A first line the reader skips (no keyword, no line break), e.g. where the file comes from,
  // followed by a blank line; nothing when empty.
  std::string Heading;
  // Reals rounded to this many decimals, for files people read and compare; unset writes every
  // real so that it reads back as the same single.
  std::optional<int> Decimals;
};

// The text of a track file holding the records in their order, every line ended by CR LF. The
// records' Line is not used; a blank line sets the list records apart from the single values
// before them. Every value is written from its field (a single record's from the field its keyword
// reads), so reading the text gives the same records back. Non-finite reals cannot be written and
// read back as the field's default. Names, order and the other rules are the reader's: the writer
// writes what it is given.
std::string TrackFileText(const std::vector<TrackRecord>& records, const TrackFileLayout& layout = {});

// A real as the writer puts it on its line: fixed notation, "." as the mark, no more digits than
// needed to read back as the same single ("0.1", "600", "-2.375"); rounded first to `decimals`
// when set, with no sign on a zero.
std::string TrackRealText(float value, std::optional<int> decimals = std::nullopt);

}  // namespace kvr
