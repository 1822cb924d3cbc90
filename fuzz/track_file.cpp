// Track files as the level reads them (Windows-1250 or UTF-8 bytes, then the records). What the
// reader accepted, written out again, must read back as records that write the same text (a
// single record keeps the line it was read from, which the writer writes from its value).
#include <algorithm>

#include "fuzz_support.h"
#include "platform/text_file.h"
#include "track/track_file.h"
#include "track/track_file_writer.h"

namespace {

// Every line is tested as a keyword, value lines included, so a name or text that spells a keyword
// ("PROXY") starts a record of its own wherever the writer puts it: the format's own limit, kept
// apart from real faults. The written text then holds more keyword lines than records.
bool AValueSpellsAKeyword(const std::string& text, size_t records) {
  const std::vector<std::string> lines = kvr::TextFile::SplitLines(text);
  const auto keywordLines = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    for (int k = 0; k <= static_cast<int>(kvr::TrackKeyword::VIEW_POSITION); ++k) {
      if (line == kvr::TrackKeywordName(static_cast<kvr::TrackKeyword>(k))) return true;
    }
    return false;
  });
  return static_cast<size_t>(keywordLines) > records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr;
  const std::string path = fuzz::WriteScratchFile("tracks/fuzz.trk", fuzz::AsText(data, size));
  const std::optional<TrackFileContent> content = ReadTrackFile(path);
  fuzz::Check(content.has_value(), "a track file that exists reads as missing");
  const std::string text = TrackFileText(content->Records);
  // Reals beyond a float's range are infinities (an endless respawn time), which the writer cannot
  // write: they read back as the field's default.
  if (text.find("inf") != std::string::npos) return 0;
  if (AValueSpellsAKeyword(text, content->Records.size())) return 0;
  const TrackFileContent again = ParseTrackFile(text, "again");
  fuzz::Check(!again.Error.has_value(),
              "the written records do not read back: " +
                  std::string(again.Error ? again.Error->what() : ""));
  fuzz::Check(TrackFileText(again.Records) == text, "the records changed in the round trip");
  return 0;
}
