// The driver catalogue: data/DriverList.txt and data/Drivers.ini, the two parts of the input split
// at the first NUL byte.
#include "engine/catalogue.h"
#include "fuzz_support.h"
#include "platform/load_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr;
  const auto parts = fuzz::SplitParts(fuzz::AsText(data, size), 2);
  const std::string list = fuzz::WriteScratchFile("data/DriverList.txt", parts[0]);
  const std::string ini = fuzz::WriteScratchFile("data/Drivers.ini", parts[1]);
  try {
    const std::vector<TDriverConfig> drivers = LoadDriverCatalogue(list, ini);
    fuzz::Check(!drivers.empty() && drivers.size() <= kMaxCatalogueEntries,
                "a catalogue of no driver or of too many");
  } catch (const LoadError&) {
  }
  return 0;
}
