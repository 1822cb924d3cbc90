// UTF-8 decoding and encoding, strict about what counts as a character.
#include "platform/utf8.h"

namespace kvr {

// Sorts the lead byte by range, gathers six bits from each continuation byte, then checks the
// finished value. *pos must be below text.size() on entry, since the lead byte is read before the
// length is looked at.
std::optional<char32_t> DecodeNextUtf8(std::string_view text, std::size_t* pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*pos);
  if (lead < 0x80) {
    ++*pos;
    return lead;
  }
  // 0xC0 and 0xC1 could only start overlong forms, 0xF5 and up only characters beyond U+10FFFF.
  int length = 0;
  char32_t c = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, smallest = 0x10000;
  } else {
    ++*pos;
    return std::nullopt;
  }
  // A sequence cut off by the end of the text is refused here, before the loop reads its
  // continuation bytes.
  if (*pos + static_cast<std::size_t>(length) > text.size()) {
    ++*pos;
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(*pos + static_cast<std::size_t>(i));
    // Moving on by one byte lets the byte that broke the sequence be tried as a lead: 0xC3 0x41
    // gives nullopt, then "A".
    if ((next & 0xC0) != 0x80) {
      ++*pos;
      return std::nullopt;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // The lead byte alone cannot rule these out: 0xE0 0x80 0x80 decodes to 0, below 0x800, and 0xED
  // 0xA0 0x80 to the surrogate 0xD800.
  if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++*pos;
    return std::nullopt;
  }
  *pos += static_cast<std::size_t>(length);
  return c;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  // A character takes at least one byte, so the byte count is enough room.
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) out += DecodeNextUtf8(text, &pos).value_or(kReplacementCharacter);
  return out;
}

// U+010D takes the two-byte branch: 0x10D >> 6 is 4, giving 0xC4, and the low six bits, 0x0D, give
// 0x8D.
void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace kvr
