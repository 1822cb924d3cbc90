// UTF-8 decoding and encoding: characters in and out, and each byte of broken UTF-8 replaced.
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

constexpr char32_t kR = kReplacementCharacter;

// The replacements match the broken bytes in number, not the broken sequences: the cut-off E2 82
// gives two. After a bad byte decoding starts again at the very next one, so the b after the lone
// C3 survives.
TEST(Utf8, DecodesCharactersAndReplacesEachBrokenByte) {
  const struct {
    const char* name;
    std::string bytes;
    std::u32string characters;
  } cases[] = {
      {"Czech text", "Nejrychlejší kolo", U"Nejrychlejší kolo"},
      {"four-byte character", "a😀b", U"a😀b"},
      {"cut-off sequences", std::string("a\xC3") + "b\xE2\x82", {U'a', kR, U'b', kR, kR}},
      {"overlong slash", "\xC0\xAF", {kR, kR}},
      {"overlong three-byte form", "\xE0\x80\xAF", {kR, kR, kR}},
      {"surrogate", "\xED\xA0\x80", {kR, kR, kR}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {kR, kR, kR, kR}},
      {"stray continuation byte", "x\x80y", {U'x', kR, U'y'}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.characters) << c.name;
}

// The values sit on both sides of each change of length: 0x7F takes one byte and 0x80 two, 0x7FF
// two and 0x800 three, 0xFFFF three and 0x10000 four.
TEST(Utf8, EncodedCharactersDecodeBackOnTheSeamsOfEachLength) {
  for (char32_t c : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
    std::string bytes;
    AppendUtf8(&bytes, c);
    std::size_t pos = 0;
    EXPECT_EQ(DecodeNextUtf8(bytes, &pos), c) << std::hex << static_cast<uint32_t>(c);
    EXPECT_EQ(pos, bytes.size()) << std::hex << static_cast<uint32_t>(c);
  }
}

}  // namespace
}  // namespace kvr
