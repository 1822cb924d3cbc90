// The sample catalogue data/Sounds.txt.
#include "engine/sound_catalogue.h"
#include "fuzz_support.h"
#include "platform/load_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr;
  const std::string list =
      fuzz::WriteScratchFile("data/Sounds.txt", fuzz::AsText(data, size));
  try {
    // The result is dropped: a run passes when the reader returns or throws LoadError, and another
    // exception would leave the target uncaught.
    ReadSoundCatalogue(list, fuzz::ScratchFolder() + "/data");
  } catch (const LoadError&) {
  }
  return 0;
}
