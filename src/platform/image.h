// Pictures in memory as 8-bit RGBA, loaded from and saved to JPEG, BMP and PNG files.
#pragma once

#include <cstdint>
#include <glm/ext/vector_uint4_sized.hpp>
#include <memory>
#include <string>

namespace kvr {

// The largest picture the game loads, pixels on a side: a picture header claims its size before
// anything is decoded, and a bigger claim would cost gigabytes before failing.
inline constexpr int kMaxImageSide = 4096;

// The bytes of a picture's pixels. A decoded picture keeps the very buffer its decoder filled, so
// a large picture is never held twice while it loads.
class PixelBytes {
 public:
  PixelBytes() = default;
  explicit PixelBytes(size_t size);  // zero bytes
  PixelBytes(const PixelBytes& other);
  PixelBytes& operator=(const PixelBytes& other);
  // A moved-from buffer is empty.
  PixelBytes(PixelBytes&& other) noexcept;
  PixelBytes& operator=(PixelBytes&& other) noexcept;
  // Takes over a buffer of size bytes that release frees.
  static PixelBytes Adopt(uint8_t* bytes, size_t size, void (*release)(void*));

  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t& operator[](size_t i) { return bytes_.get()[i]; }
  const uint8_t& operator[](size_t i) const { return bytes_.get()[i]; }
  // Keeps the first bytes; bytes added are zero.
  void resize(size_t size);
  bool operator==(const PixelBytes& other) const;

 private:
  struct Release {
    void (*release)(void*);
    void operator()(uint8_t* bytes) const { release(bytes); }
  };
  std::unique_ptr<uint8_t, Release> bytes_{nullptr, Release{nullptr}};
  size_t size_ = 0;
};

// One picture: 4 bytes a pixel (red, green, blue, alpha), rows from the top, no padding.
struct Image {
  int width = 0;     // pixels
  int height = 0;    // pixels
  PixelBytes rgba;   // width * height * 4 bytes

  Image() = default;
  // A picture of the given size filled with one colour (transparent black by default).
  Image(int width, int height, glm::u8vec4 fill = glm::u8vec4(0, 0, 0, 0));

  bool Empty() const { return width <= 0 || height <= 0; }
  // x in 0..width-1 from the left, y in 0..height-1 from the top; not range-checked.
  glm::u8vec4 Pixel(int x, int y) const;
  void SetPixel(int x, int y, glm::u8vec4 colour);
  // The first byte of row y (width * 4 bytes).
  uint8_t* Row(int y) { return rgba.data() + static_cast<size_t>(y) * width * 4; }
  const uint8_t* Row(int y) const { return rgba.data() + static_cast<size_t>(y) * width * 4; }
};

// Reads a JPEG, BMP (8-bit palette, 24 and 32 bit) or PNG file, whichever its bytes are. Pictures
// without an alpha channel get alpha 255. Throws LoadError(path, 0, reason) when the file is
// missing, cannot be decoded, or its header claims more than kMaxImageSide pixels on a side (read
// before any pixel is decoded).
Image LoadImage(const std::string& path);
// The same from bytes already in memory; sourceName names them in the error.
Image DecodeImage(const std::string& bytes, const std::string& sourceName);

// Writers. Each writes the whole file under a temporary name in the same folder and renames it, so
// a reader never sees half a picture. They throw std::runtime_error (naming the path) on failure,
// also for an empty picture or one whose rgba size does not match width and height.
void SaveImagePng(const std::string& path, const Image& image);
// quality 1..100 (clamped); JPEG has no alpha, so it is dropped.
void SaveImageJpeg(const std::string& path, const Image& image, int quality = 90);
// 24-bit BMP with alpha dropped: the form our content uses for masks and sprites, where black
// means transparent once the material says so.
void SaveImageBmp(const std::string& path, const Image& image);

}  // namespace kvr
