// Replay files (replays/<name>.rpl) as a replay or a ghost race reads them. What the reader
// accepted must write out and read back to the same lines.
#include "fuzz_support.h"
#include "platform/load_error.h"
#include "vehicle/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr;
  const std::string path = fuzz::WriteScratchFile("replays/fuzz.rpl", fuzz::AsText(data, size));
  ReplayFile replay;
  try {
    replay = ReadReplayFile(path);
  } catch (const LoadError&) {
    return 0;
  }
  const std::vector<std::string> lines = FormatReplay(replay);
  try {
    const std::vector<std::string> again = FormatReplay(ParseReplay(lines, "again"));
    size_t same = 0;
    while (same < lines.size() && same < again.size() && lines[same] == again[same]) ++same;
    fuzz::Check(again == lines, "a replay changed in the round trip at line " +
                                    std::to_string(same + 1) + ": \"" +
                                    (same < lines.size() ? lines[same] : "") + "\" became \"" +
                                    (same < again.size() ? again[same] : "") + "\"");
  } catch (const LoadError& e) {
    fuzz::Check(false, std::string("the written replay does not read back: ") + e.what());
  }
  return 0;
}
