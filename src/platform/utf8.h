// UTF-8, the encoding of all text in memory: code points out of it and into it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kvr {

// What broken UTF-8 decodes to (drawn as the font's "?").
constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character that starts at *pos, and *pos moved past it. Broken UTF-8 (a stray continuation
// byte, a cut-off or overlong sequence, a surrogate, anything above U+10FFFF) gives nullopt and
// moves *pos by one byte, so the caller can replace that byte and go on.
std::optional<char32_t> DecodeNextUtf8(std::string_view text, std::size_t* pos);

// Every character of the text; each byte of broken UTF-8 gives one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Appends the character's UTF-8 bytes.
void AppendUtf8(std::string* out, char32_t c);

}  // namespace kvr
