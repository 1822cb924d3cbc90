// The car catalogue: data/CarList.txt and data/cars.ini, the two parts of the input split at the
// first NUL byte.
#include "engine/catalogue.h"
#include "fuzz_support.h"
#include "platform/load_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr;
  const auto parts = fuzz::SplitParts(fuzz::AsText(data, size), 2);
  const std::string list = fuzz::WriteScratchFile("data/CarList.txt", parts[0]);
  const std::string ini = fuzz::WriteScratchFile("data/cars.ini", parts[1]);
  try {
    const std::vector<TCarConfig> cars = LoadCarCatalogue(list, ini);
    fuzz::Check(!cars.empty() && cars.size() <= kMaxCatalogueEntries,
                "a catalogue of no car or of too many");
    FindCar(cars, cars.back().Name);
  } catch (const LoadError&) {
  }
  return 0;
}
