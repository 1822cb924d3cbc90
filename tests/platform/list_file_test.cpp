// The rule every list file of the game reads by: blanks around a name dropped, a blank line
// refused at its line where line i names entry i, left out where the list is a set of names.
#include "platform/list_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/load_error.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;  // name, line

Entries Read(const std::string& path, BlankLines blanks) {
  Entries entries;
  for (const ListEntry& e : ReadListFile(path, blanks)) entries.emplace_back(e.Name, e.Line);
  return entries;
}

TEST(ListFile, NamesAreTrimmedAndABlankLineIsRefusedOrLeftOutAtItsLine) {
  struct Case {
    const char* text;
    Entries entries;      // either way, when no line is refused
    int refusedLine;      // 0: nothing refused
    Entries whenSkipped;  // the entries with blank lines left out
  };
  const std::vector<Case> cases = {
      {"Mammut \r\n\tTempo\r\nStrela", {{"Mammut", 1}, {"Tempo", 2}, {"Strela", 3}}, 0, {}},
      {"", {}, 0, {}},
      {"Mammut\r\n\r\nTempo\r\n", {}, 2, {{"Mammut", 1}, {"Tempo", 3}}},
      {" \t\r\nMammut\n", {}, 1, {{"Mammut", 2}}},
      {"Mammut\r\n \r\n", {}, 2, {{"Mammut", 1}}},
  };
  const test::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("List.txt", c.text);
    if (c.refusedLine == 0) {
      EXPECT_EQ(Read(path, BlankLines::Refused), c.entries) << c.text;
      EXPECT_EQ(Read(path, BlankLines::Skipped), c.entries) << c.text;
      continue;
    }
    try {
      Read(path, BlankLines::Refused);
      ADD_FAILURE() << c.text << " read";
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), path + ":" + std::to_string(c.refusedLine) + ": a blank line names no entry");
    }
    EXPECT_EQ(Read(path, BlankLines::Skipped), c.whenSkipped) << c.text;
  }
  EXPECT_THROW(ReadListFile(dir.File("missing.txt"), BlankLines::Skipped), LoadError);
}

}  // namespace
}  // namespace kvr
