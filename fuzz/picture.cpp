// Pictures (JPEG, BMP, PNG) as the game loads them, through our picture layer. A decoded picture
// has the size it claims, within the largest the game loads.
#include "fuzz_support.h"
#include "platform/image.h"
#include "platform/load_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr;
  Image image;
  try {
    image = DecodeImage(std::string(fuzz::AsText(data, size)), "fuzz.jpg");
  } catch (const LoadError&) {
    return 0;
  }
  fuzz::Check(image.width > 0 && image.height > 0 && image.width <= kMaxImageSide &&
                  image.height <= kMaxImageSide,
              "a picture of an impossible size");
  fuzz::Check(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4,
              "pixels that do not match the size");
  return 0;
}
