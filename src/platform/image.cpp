// Image files through stb_image (decoding) and stb_image_write (encoding into memory).
#include "platform/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/file_system.h"
#include "platform/load_error.h"

namespace kvr {

Image::Image(int width, int height, glm::u8vec4 fill) : width(width), height(height) {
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

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// stb_image_write hands the encoded bytes over in pieces.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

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
  for (size_t i = 0; i < pixels; ++i) std::memcpy(&rgb[i * 3], &image.rgba[i * 4], 3);
  return rgb;
}

void WriteEncoded(const std::string& path, const std::string& bytes, const char* format) {
  if (bytes.empty()) throw std::runtime_error(path + ": cannot encode the picture as " + format);
  FileSystem::WriteFileAtomic(path, bytes);
}

}  // namespace

Image DecodeImage(const std::string& bytes, const std::string& sourceName) {
  if (bytes.empty()) throw LoadError(sourceName, 0, "empty picture file");
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    throw LoadError(sourceName, 0, "picture file too large");
  }
  int width = 0;
  int height = 0;
  int channelsInFile = 0;
  std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                            static_cast<int>(bytes.size()), &width, &height, &channelsInFile, 4));
  if (!pixels) {
    const char* why = stbi_failure_reason();
    throw LoadError(sourceName, 0,
                    std::string("cannot decode picture (") + (why ? why : "unknown format") + ")");
  }
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 4);
  return image;
}

Image LoadImage(const std::string& path) {
  if (!FileSystem::Exists(path)) throw LoadError(path, 0, "picture file not found");
  return DecodeImage(FileSystem::ReadFile(path), path);
}

void SaveImagePng(const std::string& path, const Image& image) {
  CheckWritable(path, image);
  std::string bytes;
  if (!stbi_write_png_to_func(AppendBytes, &bytes, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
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
