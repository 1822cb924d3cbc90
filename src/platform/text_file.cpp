// Line-oriented text files: lines ended by CR LF, CR or LF, and the Windows-1250 code page of the
// game's 8-bit formats (saves, tracks, INI files) converted to and from UTF-8.
#include "platform/text_file.h"

#include "platform/file_system.h"
#include "platform/utf8.h"

namespace kvr {
namespace {

// Converts text between bytes and UTF-8 and cuts it into lines. Reading takes two routes to the
// same lines: TextFile decodes the whole file and then splits it, while TextLineCursor finds one
// line at a time in the raw bytes and converts only that line. Both ask TakenAsUtf8 whether the
// bytes are kept or go through the Windows-1250 table. Writing joins the lines, encodes them once
// and hands the result to one atomic write.
constexpr char kUnknownByte = '?';
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Windows-1250 bytes 0x80..0xFF as Unicode code points (0x00..0x7F are ASCII).
constexpr char16_t kWindows1250High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

bool HasNonAscii(std::string_view bytes) {
  for (char b : bytes) {
    // Where char is signed, bytes from 0x80 up are negative, so the comparison needs the cast.
    if (static_cast<unsigned char>(b) >= 0x80) return true;
  }
  return false;
}

std::string_view WithoutBom(std::string_view text) {
  // substr cuts its count to what is there, so text shorter than the mark just compares unequal.
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  return text;
}

// The Windows-1250 byte of a character, or nullopt when the page lacks it.
std::optional<unsigned char> Windows1250Byte(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  // The table holds 0xFFFD at the bytes the page leaves undefined; a search for it would stop at
  // index 1 and return 0x81.
  if (c == kReplacementCharacter) return std::nullopt;
  for (int i = 0; i < 128; ++i) {
    // U+0141 sits at index 35 (0x23), so it gives byte 0xA3.
    if (kWindows1250High[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

}  // namespace

std::string Windows1250ToUtf8(std::string_view bytes) {
  std::string out;
  // The extra quarter is only an estimate: a high byte grows to two or three bytes, and the string
  // still expands when there are many.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    if (u < 0x80) {
      out += b;
    } else {
      AppendUtf8(&out, kWindows1250High[u - 0x80]);
    }
  }
  return out;
}

std::string Utf8ToWindows1250(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char32_t> c = DecodeNextUtf8(text, &pos);
    const std::optional<unsigned char> b = c ? Windows1250Byte(*c) : std::nullopt;
    // Malformed input and characters the page lacks both end as "?", so this direction can lose
    // text.
    out += b ? static_cast<char>(*b) : kUnknownByte;
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (!DecodeNextUtf8(bytes, &pos)) return false;
  }
  return true;
}

namespace {

// Whether DecodeText keeps the bytes (less a byte order mark) rather than converting each.
bool TakenAsUtf8(std::string_view bytes, TextEncoding encoding) {
  // Utf8 is taken at its word, without validation. For the other encoding the bytes must hold a
  // high byte and be valid UTF-8 throughout: C5 82 is kept as U+0142, while a lone B3 is malformed
  // and becomes U+0142 through the table. Pure ASCII answers false, which changes nothing because
  // it converts to itself.
  return encoding == TextEncoding::Utf8 || (HasNonAscii(bytes) && IsValidUtf8(bytes));
}

}  // namespace

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  if (TakenAsUtf8(bytes, encoding)) return std::string(WithoutBom(bytes));
  return Windows1250ToUtf8(bytes);
}

std::string EncodeText(std::string_view text, TextEncoding encoding) {
  // The text passes through unchecked, and no byte order mark is added.
  if (encoding == TextEncoding::Utf8) return std::string(text);
  return Utf8ToWindows1250(text);
}

std::vector<std::string> TextFile::SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c != '\r' && c != '\n') {
      ++pos;
      continue;
    }
    lines.emplace_back(text.substr(start, pos - start));
    // CR LF must count as one end, or each such line would be followed by an empty one.
    // "a\r\n\r\nb" gives "a", "" and "b".
    pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
    start = pos;
  }
  // Only an unfinished last line is left here: "a\n" gives one line, not a second empty one.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string TextFile::ReadText(const std::string& path, TextEncoding encoding, FileKind kind) {
  return DecodeText(FileSystem::ReadFile(path, kind), encoding);
}

std::vector<std::string> TextFile::ReadLines(const std::string& path, TextEncoding encoding,
                                             FileKind kind) {
  return SplitLines(ReadText(path, encoding, kind));
}

std::optional<std::vector<std::string>> TextFile::TryReadLines(const std::string& path,
                                                               TextEncoding encoding,
                                                               FileKind kind) {
  std::optional<std::string> bytes = FileSystem::TryReadFile(path, kind);
  // nullopt stays distinct from an empty file, which gives an empty list.
  if (!bytes) return std::nullopt;
  return SplitLines(DecodeText(*bytes, encoding));
}

// The encoding is settled once over all the bytes, since a single line may be plain ASCII or valid
// by chance. The cursor keeps a view, so the bytes must outlive it.
TextLineCursor::TextLineCursor(std::string_view bytes, TextEncoding encoding)
    : rest_(bytes), keepBytes_(TakenAsUtf8(bytes, encoding)) {
  if (keepBytes_) rest_ = WithoutBom(rest_);
}

bool TextLineCursor::Next(std::string& line) {
  // Text that ends with a line end yields no extra empty line, as in SplitLines.
  if (rest_.empty()) return false;
  // Line ends are ASCII, the same bytes in both encodings: a line converts on its own as it would
  // within the whole text.
  std::size_t end = 0;
  while (end < rest_.size() && rest_[end] != '\r' && rest_[end] != '\n') ++end;
  const std::string_view bytes = rest_.substr(0, end);
  line = keepBytes_ ? std::string(bytes) : Windows1250ToUtf8(bytes);
  const bool crLf = end + 1 < rest_.size() && rest_[end] == '\r' && rest_[end + 1] == '\n';
  // At the end of the text there is no line end to skip, and the last line is still returned.
  if (end < rest_.size()) end += crLf ? 2 : 1;
  rest_.remove_prefix(end);
  return true;
}

void TextFile::WriteLines(const std::string& path, const std::vector<std::string>& lines,
                          TextEncoding encoding) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    // The last line gets its CR LF too, so SplitLines gives back the same list, provided no line
    // holds a CR or LF itself.
    text += "\r\n";
  }
  FileSystem::WriteFileAtomic(path, EncodeText(text, encoding));
}

}  // namespace kvr
