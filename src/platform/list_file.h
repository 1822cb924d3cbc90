// The game's list files: one name a line (cars, drivers, effects, sounds, cursors, opponent
// names), Windows-1250. Every list reads its lines by the same rule, so a name spelt with a stray
// blank is the same name in every list that holds it.
#pragma once

#include <string>
#include <vector>

namespace kvr {

struct ListEntry {
  std::string Name;  // the line with the blanks (spaces, tabs) around it dropped
  int Line = 0;      // from 1, for errors about the entry
};

// What a line that is blank or empty means in a list.
enum class BlankLines {
  Refused,  // line i names entry i: a blank line throws "a blank line names no entry" at its line
  Skipped,  // the list is a set of names: a blank line is left out
};

// The entries of the list file in file order. Throws LoadError(path, 0, reason) when the file is
// missing or unreadable, and at the line of a refused blank line.
std::vector<ListEntry> ReadListFile(const std::string& path, BlankLines blanks);

// The names of the entries, in order.
std::vector<std::string> ListNames(const std::vector<ListEntry>& entries);

}  // namespace kvr
