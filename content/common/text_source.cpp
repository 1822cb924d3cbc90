/*
 * Loads a UTF-8 text and stops at the first line that Windows-1250 cannot hold.
 */
#include "common/text_source.h"

#include <stdexcept>

#include "platform/text_file.h"

namespace kvr::content {

std::vector<std::string> ReadWindows1250Source(const std::string& source) {
  std::vector<std::string> lines = TextFile::ReadLines(source, TextEncoding::Utf8);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string where = source + ":" + std::to_string(i + 1) + ": ";
    if (!IsValidUtf8(line)) throw std::runtime_error(where + "the line is not UTF-8");
    // A character missing from Windows-1250 does not survive the trip there and back, so the
    // strings differ.
    if (Windows1250ToUtf8(Utf8ToWindows1250(line)) != line) {
      throw std::runtime_error(where + "the line holds a character Windows-1250 cannot write");
    }
  }
  return lines;
}

}  // namespace kvr::content
