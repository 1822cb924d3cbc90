// The effect catalogue: data/FXlist.txt and data/FX.ini, the two parts of the input split at the
// first NUL byte, with two sprite sheets of the shipped names and size beside them.
#include "engine/random.h"
#include "fuzz_support.h"
#include "fx/fx_manager.h"
#include "platform/image.h"
#include "platform/load_error.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const kvr::Image sheet(256, 256, glm::u8vec4(200, 120, 40, 255));
  for (const char* name : {"data/Smoke.bmp", "data/Flame.bmp"}) {
    kvr::SaveImageBmp(kvr::fuzz::WriteScratchFile(name, ""), sheet);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr;
  const auto parts = fuzz::SplitParts(fuzz::AsText(data, size), 2);
  fuzz::WriteScratchFile("data/FXlist.txt", parts[0]);
  fuzz::WriteScratchFile("data/FX.ini", parts[1]);
  TRandom random;
  try {
    TFXManager effects(fuzz::ScratchFolder(), random);
    fuzz::Check(!effects.Catalogue().empty(), "a catalogue of no effect");
  } catch (const LoadError&) {
  }
  return 0;
}
