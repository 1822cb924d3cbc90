/*
 * Reads a text file into its trimmed, non-blank lines, each paired with its line number, and can
 * reduce such entries to their names alone.
 */
#include "platform/list_file.h"

#include "platform/load_error.h"
#include "platform/numbers.h"
#include "platform/text_file.h"

namespace kvr {

std::vector<ListEntry> ReadListFile(const std::string& path, BlankLines blanks) {
  const std::vector<std::string> lines = TextFile::ReadLines(path, TextEncoding::Windows1250, FileKind::Settings);
  std::vector<ListEntry> entries;
  entries.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    std::string name(TrimBlanks(lines[i]));
    if (name.empty()) {
      if (blanks == BlankLines::Refused) throw LoadError(path, line, "a blank line names no entry");
      continue;
    }
    entries.push_back({std::move(name), line});
  }
  return entries;
}

std::vector<std::string> ListNames(const std::vector<ListEntry>& entries) {
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const ListEntry& entry : entries) names.push_back(entry.Name);
  return names;
}

}  // namespace kvr
