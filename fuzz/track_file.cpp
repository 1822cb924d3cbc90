// Track files as the level reads them (Windows-1250 or UTF-8 bytes, then the records). What the
// reader accepted, written out again, must read back as the same records.
#include <cmath>

#include "fuzz_support.h"
#include "track/track_file.h"
#include "track/track_file_writer.h"

namespace {

// Reals that are not finite cannot be written (they read back as the field's default).
bool AllFinite(const std::vector<kvr::TrackRecord>& records) {
  const std::string text = kvr::TrackFileText(records);
  return text.find("nan") == std::string::npos && text.find("inf") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr;
  const std::string path = fuzz::WriteScratchFile("tracks/fuzz.trk", fuzz::AsText(data, size));
  const std::optional<TrackFileContent> content = ReadTrackFile(path);
  fuzz::Check(content.has_value(), "a track file that exists reads as missing");
  if (!AllFinite(content->Records)) return 0;
  const TrackFileContent again = ParseTrackFile(TrackFileText(content->Records), "again");
  fuzz::Check(!again.Error.has_value(), "the written records do not read back");
  fuzz::Check(again.Records.size() == content->Records.size(), "records lost in the round trip");
  for (size_t i = 0; i < again.Records.size(); ++i) {
    fuzz::Check(again.Records[i].Value == content->Records[i].Value,
                "a record changed in the round trip");
  }
  return 0;
}
