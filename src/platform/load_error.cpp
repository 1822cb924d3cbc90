/*
 * Builds the text of load errors: the constructor formats file, line and reason into what(), and
 * NestedLoadError uses an inner error's what() as part of an outer reason.
 */
#include "platform/load_error.h"

namespace kvr {

std::string LineExcerpt(std::string_view line) {
  size_t characters = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a character.
    const bool startsCharacter = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    // Compares before incrementing, so 200 characters pass whole and the 201st triggers the cut.
    if (startsCharacter && characters++ == kMaxQuotedCharacters) {
      return std::string(line.substr(0, i)) + "...";
    }
  }
  return std::string(line);
}

std::string FormatLoadError(const std::string& file, int line, const std::string& reason) {
  if (line > 0) return file + ":" + std::to_string(line) + ": " + reason;
  return file + ": " + reason;
}

LoadError::LoadError(std::string file, int line, std::string reason)
    : std::runtime_error(FormatLoadError(file, line, reason)),
      file_(std::move(file)),
      line_(line),
      reason_(std::move(reason)) {}

LoadError NestedLoadError(const std::string& file, int line, const std::string& record,
                          const LoadError& inner) {
  return LoadError(file, line, record + ": " + inner.what());
}

}  // namespace kvr
