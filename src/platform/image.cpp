// Image files through stb_image (decoding) and stb_image_write (encoding into memory).
#include "platform/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/load_error.h"

namespace kvr {

// Growing from the empty default does the work: resize zero-fills the new bytes, and a size of 0
// returns at once, leaving data() null.
PixelBytes::PixelBytes(size_t size) { resize(size); }

// The member initialisers first make this an empty buffer, so the assignment has a valid object to
// replace.
PixelBytes::PixelBytes(const PixelBytes& other) { *this = other; }

// The bytes are copied into a separate buffer that is moved in last. If its allocation throws,
// this object still holds its old pixels.
PixelBytes& PixelBytes::operator=(const PixelBytes& other) {
  if (this == &other) return *this;
  PixelBytes copy;
  copy.resize(other.size_);
  if (other.size_ > 0) std::memcpy(copy.data(), other.data(), other.size_);
  return *this = std::move(copy);
}

// Moving the unique_ptr nulls the source's pointer but not its size_, so the exchange zeroes that
// too; otherwise size() would promise bytes that data() no longer has.
PixelBytes::PixelBytes(PixelBytes&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}

// The unique_ptr frees the old buffer with its old release function before taking over the new
// one, so buffers from different allocators can replace each other.
PixelBytes& PixelBytes::operator=(PixelBytes&& other) noexcept {
  bytes_ = std::move(other.bytes_);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

// The release function travels with the pointer, so it must match the allocator that made bytes:
// std::free for calloc, stbi_image_free for a decoded picture.
PixelBytes PixelBytes::Adopt(uint8_t* bytes, size_t size, void (*release)(void*)) {
  PixelBytes adopted;
  adopted.bytes_ = std::unique_ptr<uint8_t, Release>(bytes, Release{release});
  adopted.size_ = size;
  return adopted;
}

// Any change of size, even a smaller one, moves to a new buffer, so pointers from data() or Row()
// go stale. From 8 to 12 bytes, 8 are copied and the last 4 stay zero from calloc; from 12 to 8,
// the first 8 are copied. Size 0 frees the buffer.
void PixelBytes::resize(size_t size) {
  if (size == size_) return;
  PixelBytes grown;
  if (size > 0) {
    auto* bytes = static_cast<uint8_t*>(std::calloc(size, 1));
    // Thrown before anything is replaced, so the old bytes survive a failed allocation.
    if (bytes == nullptr) throw std::bad_alloc();
    grown = Adopt(bytes, size, std::free);
    if (size_ > 0) std::memcpy(bytes, data(), std::min(size, size_));
  }
  *this = std::move(grown);
}

// Empty buffers compare equal without memcmp, which must not be given their null pointers.
bool PixelBytes::operator==(const PixelBytes& other) const {
  return size_ == other.size_ && (size_ == 0 || std::memcmp(data(), other.data(), size_) == 0);
}

Image::Image(int width, int height, glm::u8vec4 fill) : width(width), height(height) {
  // A side of zero or less gives no pixels, though width and height keep the values passed. The
  // cast makes the product size_t; 2 x 3 gives 6 pixels, 24 bytes.
  const size_t pixels = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
  rgba.resize(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) std::memcpy(&rgba[i * 4], &fill[0], 4);
}

glm::u8vec4 Image::Pixel(int x, int y) const {
  const uint8_t* p = Row(y) + static_cast<size_t>(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, glm::u8vec4 colour) {
  uint8_t* p = Row(y) + static_cast<size_t>(x) * 4;
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  p[3] = colour.a;
}

namespace {

// stb_image keeps only its latest failure reason, so this has to be called right after the failing
// call.
LoadError CannotDecode(const std::string& sourceName) {
  const char* why = stbi_failure_reason();
  return LoadError(sourceName, 0,
                   std::string("cannot decode picture (") + (why ? why : "unknown format") + ")");
}

// stb_image_write hands the encoded bytes over in pieces.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

// The encoders and DropAlpha read width * height pixels without knowing the buffer's length, so a
// mismatch has to stop here, before they run.
void CheckWritable(const std::string& path, const Image& image) {
  if (image.Empty()) throw std::runtime_error(path + ": cannot save an empty picture");
  if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    throw std::runtime_error(path + ": picture data does not match its size " +
                             std::to_string(image.width) + "x" + std::to_string(image.height));
  }
}

// The picture's RGB bytes, for formats without alpha.
std::vector<uint8_t> DropAlpha(const Image& image) {
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  std::vector<uint8_t> rgb(pixels * 3);
  // Pixel 2, for example, goes from bytes 8..10 to bytes 6..8; byte 11, its alpha, is skipped.
  for (size_t i = 0; i < pixels; ++i) std::memcpy(&rgb[i * 3], &image.rgba[i * 4], 3);
  return rgb;
}

// Empty bytes are the savers' sign of a failed encoding. Throwing before the write leaves a file
// already at path as it was.
void WriteEncoded(const std::string& path, const std::string& bytes, const char* format) {
  if (bytes.empty()) throw std::runtime_error(path + ": cannot encode the picture as " + format);
  FileSystem::WriteFileAtomic(path, bytes);
}

}  // namespace

Image DecodeImage(const std::string& bytes, const std::string& sourceName) {
  if (bytes.empty()) throw LoadError(sourceName, 0, "empty picture file");
  // stb_image takes the length as an int, so this check keeps the cast below from changing the
  // value.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    throw LoadError(sourceName, 0, "picture file too large");
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channelsInFile = 0;
  // The size first, from the header alone.
  if (!stbi_info_from_memory(data, length, &width, &height, &channelsInFile)) {
    throw CannotDecode(sourceName);
  }
  // A header may claim no pixels at all, which the decoder then "decodes" into nothing.
  if (width <= 0 || height <= 0) {
    throw LoadError(sourceName, 0,
                    "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels; it has no pixels");
  }
  if (width > kMaxImageSide || height > kMaxImageSide) {
    throw LoadError(sourceName, 0,
                    "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels; at most " + std::to_string(kMaxImageSide) + " on a side load");
  }
  // The final 4 asks for RGBA whatever the file holds; channelsInFile still reports the file's own
  // count, which is not used.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channelsInFile, 4);
  if (pixels == nullptr) throw CannotDecode(sourceName);
  Image image;
  image.width = width;
  image.height = height;
  image.rgba =
      PixelBytes::Adopt(pixels, static_cast<size_t>(width) * height * 4, stbi_image_free);
  return image;
}

Image LoadImage(const std::string& path) {
  if (!FileSystem::Exists(path)) throw LoadError(path, 0, "picture file not found");
  return DecodeImage(FileSystem::ReadFile(path, FileKind::Picture), path);
}

void SaveImagePng(const std::string& path, const Image& image) {
  CheckWritable(path, image);
  std::string bytes;
  if (!stbi_write_png_to_func(AppendBytes, &bytes, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
    // A failed encoder may already have appended some pieces; clearing them makes WriteEncoded
    // report the failure instead of saving a partial picture.
    bytes.clear();
  }
  WriteEncoded(path, bytes, "PNG");
}

void SaveImageJpeg(const std::string& path, const Image& image, int quality) {
  CheckWritable(path, image);
  const std::vector<uint8_t> rgb = DropAlpha(image);
  std::string bytes;
  if (!stbi_write_jpg_to_func(AppendBytes, &bytes, image.width, image.height, 3, rgb.data(),
                              std::clamp(quality, 1, 100))) {
    bytes.clear();
  }
  WriteEncoded(path, bytes, "JPEG");
}

void SaveImageBmp(const std::string& path, const Image& image) {
  CheckWritable(path, image);
  const std::vector<uint8_t> rgb = DropAlpha(image);
  std::string bytes;
  if (!stbi_write_bmp_to_func(AppendBytes, &bytes, image.width, image.height, 3, rgb.data())) {
    bytes.clear();
  }
  WriteEncoded(path, bytes, "BMP");
}

}  // namespace kvr
