// Menu files (tracks/*.xml) as the menu manager reads them, at the two screen sizes the game
// scales menus between most.
#include "fuzz_support.h"
#include "menu/menu_file.h"
#include "platform/load_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(kvr::fuzz::AsText(data, size));
  for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1600, 1200}}) {
    try {
      kvr::ParseMenuFile(bytes, "tracks/fuzz.xml", width, height);
    } catch (const kvr::LoadError&) {
    }
  }
  return 0;
}
