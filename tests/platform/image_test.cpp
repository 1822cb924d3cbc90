// Image: loading and saving PNG, BMP and JPEG, and the errors of broken picture files.
#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/load_error.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

// A picture with every channel varying, so swapped channels, flipped rows or a shifted row show.
// Width 5 makes a 24-bit BMP row 15 bytes, which the format pads to 16.
Image Pattern(int width, int height, bool opaque) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.SetPixel(
          x, y,
          glm::u8vec4(x * 50, y * 80, 255 - x * 20 - y * 10, opaque ? 255 : 40 + x * 30 + y * 5));
    }
  }
  return image;
}

void ExpectSamePixels(const Image& expected, const Image& actual) {
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      EXPECT_EQ(actual.Pixel(x, y), expected.Pixel(x, y)) << "pixel " << x << "," << y;
    }
  }
}

void AppendLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A BMP as Windows writes it: bottom-up rows padded to 4 bytes, BGR(A) or palette indices.
// pixelBytes are the rows from the bottom, without padding.
std::string HandMadeBmp(int width, int height, int bitsPerPixel, const std::string& palette,
                        const std::string& pixelBytes) {
  const int rowBytes = width * bitsPerPixel / 8;
  const int paddedRow = (rowBytes + 3) / 4 * 4;
  const uint32_t dataOffset = 14 + 40 + static_cast<uint32_t>(palette.size());
  std::string bmp = "BM";
  AppendLe(bmp, dataOffset + paddedRow * height, 4);
  AppendLe(bmp, 0, 4);
  AppendLe(bmp, dataOffset, 4);
  AppendLe(bmp, 40, 4);  // BITMAPINFOHEADER
  AppendLe(bmp, width, 4);
  AppendLe(bmp, height, 4);
  AppendLe(bmp, 1, 2);
  AppendLe(bmp, bitsPerPixel, 2);
  AppendLe(bmp, 0, 4);  // BI_RGB
  AppendLe(bmp, paddedRow * height, 4);
  AppendLe(bmp, 2835, 4);
  AppendLe(bmp, 2835, 4);
  AppendLe(bmp, static_cast<uint32_t>(palette.size() / 4), 4);
  AppendLe(bmp, 0, 4);
  bmp += palette;
  for (int row = 0; row < height; ++row) {
    bmp += pixelBytes.substr(row * rowBytes, rowBytes);
    bmp.append(paddedRow - rowBytes, '\0');
  }
  return bmp;
}

TEST(Image, PngKeepsEveryPixelAndAlpha) {
  test::TempDir dir;
  const Image original = Pattern(5, 3, false);
  SaveImagePng(dir.File("pattern.png"), original);
  ExpectSamePixels(original, LoadImage(dir.File("pattern.png")));
}

TEST(Image, BmpKeepsEveryPixelAndLoadsOpaque) {
  test::TempDir dir;
  const Image original = Pattern(5, 3, true);
  SaveImageBmp(dir.File("pattern.bmp"), original);
  ExpectSamePixels(original, LoadImage(dir.File("pattern.bmp")));

  // A 24-bit file has no alpha: what the picture had is dropped and comes back as 255.
  Image translucent = Pattern(5, 3, false);
  SaveImageBmp(dir.File("translucent.bmp"), translucent);
  ExpectSamePixels(original, LoadImage(dir.File("translucent.bmp")));
  const std::string bytes = test::TempDir::Read(dir.File("translucent.bmp"));
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24) << "bits per pixel";
}

TEST(Image, JpegKeepsPixelsNearlyAndLoadsOpaque) {
  test::TempDir dir;
  // JPEG blurs sharp steps, so the picture is a smooth gradient.
  Image gradient(32, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) gradient.SetPixel(x, y, glm::u8vec4(x * 8, y * 16, 128, 77));
  }
  SaveImageJpeg(dir.File("gradient.jpg"), gradient, 95);
  const Image loaded = LoadImage(dir.File("gradient.jpg"));
  ASSERT_EQ(loaded.width, 32);
  ASSERT_EQ(loaded.height, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      const glm::u8vec4 want = gradient.Pixel(x, y);
      const glm::u8vec4 got = loaded.Pixel(x, y);
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], 10) << x << "," << y << " channel " << c;
      EXPECT_EQ(got.a, 255);
    }
  }
}

TEST(Image, LoadsPaletteAnd32BitBmpsWithBottomUpRows) {
  test::TempDir dir;
  // Palette entries are B, G, R, 0.
  const std::string palette = std::string("\x00\x00\xFF\x00", 4) +
                              std::string("\xFF\x00\x00\x00", 4) +
                              std::string("\x00\x00\x00\x00", 4);
  // 3 x 2 picture; the bottom row (first in the file) is red, blue, black.
  const std::string indices = std::string("\x00\x01\x02", 3) + std::string("\x02\x02\x01", 3);
  const Image paletted =
      LoadImage(dir.Write("paletted.bmp", HandMadeBmp(3, 2, 8, palette, indices)));
  ASSERT_EQ(paletted.width, 3);
  ASSERT_EQ(paletted.height, 2);
  EXPECT_EQ(paletted.Pixel(0, 0), glm::u8vec4(0, 0, 0, 255));
  EXPECT_EQ(paletted.Pixel(2, 0), glm::u8vec4(0, 0, 255, 255));
  EXPECT_EQ(paletted.Pixel(0, 1), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(paletted.Pixel(1, 1), glm::u8vec4(0, 0, 255, 255));

  // 32-bit pixels B, G, R, X with the fourth byte zero everywhere: an opaque picture.
  const std::string bgrx = std::string("\x10\x20\x30\x00\x40\x50\x60\x00", 8) +
                           std::string("\x70\x80\x90\x00\xA0\xB0\xC0\x00", 8);
  const Image wide = LoadImage(dir.Write("wide.bmp", HandMadeBmp(2, 2, 32, "", bgrx)));
  EXPECT_EQ(wide.Pixel(0, 1), glm::u8vec4(0x30, 0x20, 0x10, 255));
  EXPECT_EQ(wide.Pixel(1, 0), glm::u8vec4(0xC0, 0xB0, 0xA0, 255));
}

TEST(Image, BrokenFilesThrowLoadErrorNamingThePath) {
  test::TempDir dir;
  const std::string missing = dir.File("missing.png");
  try {
    LoadImage(missing);
    FAIL() << "no error for a missing file";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()), missing + ": picture file not found");
    EXPECT_EQ(e.Line(), 0);
  }

  const std::string pngHeaderThenJunk =
      std::string("\x89PNG\r\n\x1a\n", 8) + "not really a picture";
  for (const std::string& bytes :
       {std::string("garbage, not a picture"), pngHeaderThenJunk, std::string()}) {
    const std::string path = dir.Write("broken.png", bytes);
    try {
      LoadImage(path);
      FAIL() << "no error for " << bytes.size() << " bytes of junk";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), path);
      EXPECT_FALSE(e.Reason().empty());
    }
  }
}

TEST(Image, APictureClaimingNoPixelsIsRefused) {
  // A BMP header of width 0, which the decoder turned into an empty picture without a word.
  const std::string path = KVR_FOUND_FIXTURES "/picture_no_width.bmp";
  try {
    LoadImage(path);
    FAIL() << "a picture of no pixels loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()), path + ": the picture is 0 x 8 pixels; it has no pixels");
  }
}

TEST(Image, APictureClaimingMoreThan4096OnASideIsRefusedFromItsHeader) {
  test::TempDir dir;
  // Real pictures at and just over the limit.
  const std::string edge = HandMadeBmp(4096, 1, 24, "", std::string(4096 * 3, 'x'));
  EXPECT_EQ(LoadImage(dir.Write("edge.bmp", edge)).width, 4096);
  // Headers alone: claiming 16384 x 16384 would cost a gigabyte if it were decoded first.
  auto claiming = [](int width, int height) {
    std::string bmp = HandMadeBmp(1, 1, 24, "", "abc");
    std::string size;
    AppendLe(size, static_cast<uint32_t>(width), 4);
    AppendLe(size, static_cast<uint32_t>(height), 4);
    return bmp.replace(18, 8, size);
  };
  std::string png = test::TempDir::Read(
      (SaveImagePng(dir.File("small.png"), Pattern(2, 2, true)), dir.File("small.png")));
  png.replace(16, 8, std::string("\0\0\x40\0\0\0\x40\0", 8));  // IHDR: 16384 x 16384
  const struct {
    std::string name;
    std::string bytes;
    std::string size;
  } cases[] = {
      {"wide.bmp", HandMadeBmp(4097, 1, 24, "", std::string(4097 * 3, 'x')), "4097 x 1"},
      {"tall.bmp", HandMadeBmp(1, 4097, 24, "", std::string(4097 * 3, 'x')), "1 x 4097"},
      {"huge.bmp", claiming(16384, 16384), "16384 x 16384"},
      {"huge.png", png, "16384 x 16384"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write(c.name, c.bytes);
    try {
      LoadImage(path);
      FAIL() << c.name << " loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()),
                path + ": the picture is " + c.size + " pixels; at most 4096 on a side load");
    }
  }
}

TEST(Image, PixelBytesCopyCompareAndResize) {
  Image original = Pattern(3, 2, false);
  Image copy = original;
  EXPECT_EQ(copy.rgba, original.rgba);
  EXPECT_NE(copy.rgba.data(), original.rgba.data());
  copy.SetPixel(0, 0, glm::u8vec4(1, 2, 3, 4));
  EXPECT_FALSE(copy.rgba == original.rgba);
  copy.rgba.resize(30);
  EXPECT_EQ(copy.rgba.size(), 30u);
  EXPECT_EQ(copy.rgba[29], 0) << "bytes added are zero";
  EXPECT_EQ(copy.rgba[4], original.rgba[4]) << "the first bytes stay";
  const PixelBytes moved = std::move(copy.rgba);
  EXPECT_EQ(moved.size(), 30u);
  EXPECT_TRUE(copy.rgba.empty()) << "a moved-from buffer is empty";
  copy.rgba.resize(0);
  EXPECT_TRUE(copy.rgba.empty());
}

TEST(Image, SavingReplacesWholeFilesAndReportsFailures) {
  test::TempDir dir;
  const std::string path = dir.File("sprite.bmp");
  SaveImageBmp(path, Pattern(5, 3, true));
  SaveImageBmp(path, Image(2, 2, glm::u8vec4(9, 8, 7, 255)));
  ExpectSamePixels(Image(2, 2, glm::u8vec4(9, 8, 7, 255)), LoadImage(path));
  // Only the picture itself is left in the folder: no temporary files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);

  EXPECT_THROW(SaveImagePng(dir.File("no-folder/x.png"), Pattern(2, 2, true)), std::runtime_error);
  EXPECT_THROW(SaveImagePng(dir.File("empty.png"), Image()), std::runtime_error);
  Image mismatched(4, 4);
  mismatched.rgba.resize(10);
  EXPECT_THROW(SaveImageJpeg(dir.File("short.jpg"), mismatched), std::runtime_error);
}

}  // namespace
}  // namespace kvr
