// The track generator's descriptions (content/tracks/*.track).
#include "fuzz_support.h"
#include "platform/load_error.h"
#include "track_gen/track_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    // The parser takes the text itself, so no scratch file is written; a LoadError is an accepted
    // answer.
    kvr::content::ParseTrackDescription(kvr::fuzz::AsText(data, size), "fuzz.track");
  } catch (const kvr::LoadError&) {
  }
  return 0;
}
