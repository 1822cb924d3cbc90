// Track files as the level reads them (Windows-1250 or UTF-8 bytes, then the records). What the
// reader accepted, written out again, must read back as records that write the same text (a
// single record keeps the line it was read from, which the writer writes from its value).
#include "fuzz_support.h"
#include "track/track_file.h"
#include "track/track_file_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr;
  const std::string path = fuzz::WriteScratchFile("tracks/fuzz.trk", fuzz::AsText(data, size));
  const std::optional<TrackFileContent> content = ReadTrackFile(path);
  fuzz::Check(content.has_value(), "a track file that exists reads as missing");
  const std::string text = TrackFileText(content->Records);
  // Reals that are not finite cannot be written (they read back as the field's default).
  if (text.find("nan") != std::string::npos || text.find("inf") != std::string::npos) return 0;
  const TrackFileContent again = ParseTrackFile(text, "again");
  fuzz::Check(!again.Error.has_value(),
              "the written records do not read back: " +
                  std::string(again.Error ? again.Error->what() : ""));
  fuzz::Check(TrackFileText(again.Records) == text, "the records changed in the round trip");
  return 0;
}
