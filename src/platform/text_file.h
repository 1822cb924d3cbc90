// Line-oriented text files: lines ended by CR LF, CR or LF, and the Windows-1250 code page of the
// game's 8-bit formats (saves, tracks, INI files) converted to and from UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace kvr {

// How a file's bytes hold its characters. In memory text is always UTF-8.
enum class TextEncoding { Utf8, Windows1250 };

// Each byte through the Windows-1250 code page; the five bytes that page leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) become U+FFFD.
std::string Windows1250ToUtf8(std::string_view bytes);
// Back to Windows-1250; a character the page lacks, and each byte of broken UTF-8, becomes "?".
std::string Utf8ToWindows1250(std::string_view text);

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing above
// U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// A file's bytes as UTF-8 text. Utf8 keeps the bytes as they are. Windows1250 converts them, except
// that a file which is valid UTF-8 and holds a non-ASCII byte is taken as UTF-8: track makers save
// with editors that write UTF-8, and a Czech text in Windows-1250 is practically never valid UTF-8.
// A UTF-8 byte order mark at the start is dropped whenever the text is taken as UTF-8.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);
// UTF-8 text as the bytes of the encoding.
std::string EncodeText(std::string_view text, TextEncoding encoding);

class TextFile {
 public:
  // The lines of a text already in memory: CR LF, a lone CR and a lone LF each end a line
  // ("A\r\nB\rC\nD" is four lines); a terminator at the very end adds no empty line ("A\r\n" is
  // one line, "" none, "\n" one empty line).
  static std::vector<std::string> SplitLines(std::string_view text);

  // The whole file as UTF-8 text (see DecodeText). Throws LoadError(path, 0, reason) when the file
  // is missing or unreadable, or is refused as FileSystem::ReadFile refuses it.
  static std::string ReadText(const std::string& path, TextEncoding encoding,
                              FileKind kind = FileKind::Any);
  // The file's lines as UTF-8. Throws LoadError as ReadText.
  static std::vector<std::string> ReadLines(const std::string& path, TextEncoding encoding,
                                            FileKind kind = FileKind::Any);
  // The same for callers that fall back: nullopt where ReadLines throws.
  static std::optional<std::vector<std::string>> TryReadLines(const std::string& path,
                                                              TextEncoding encoding,
                                                              FileKind kind = FileKind::Any);

  // Replaces the file with the lines, each followed by CR LF, converted to the encoding, through
  // FileSystem::WriteFileAtomic (which throws std::runtime_error and keeps the old file on
  // failure).
  static void WriteLines(const std::string& path, const std::vector<std::string>& lines,
                         TextEncoding encoding);
};

// The lines of a text's bytes one at a time, each as UTF-8: the lines SplitLines(DecodeText(bytes,
// encoding)) gives, without a string for every line of a long file at once. The bytes must outlive
// the cursor.
class TextLineCursor {
 public:
  TextLineCursor(std::string_view bytes, TextEncoding encoding);

  // Puts the next line into line; false when there is none.
  bool Next(std::string& line);

 private:
  std::string_view rest_;
  bool keepBytes_;  // the text is taken as UTF-8: its bytes are its characters
};

}  // namespace kvr
