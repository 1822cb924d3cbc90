/*
 * Checks how load errors are worded: file, line and reason joined into one message, long input
 * lines cut to an excerpt, and one error wrapped in another.
 */
#include "platform/load_error.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

TEST(LoadError, NamesFileLineAndReason) {
  LoadError e("tracks/Coastal.trk", 214, "CHECKPOINT: name \"Rock\" is already used");
  EXPECT_STREQ(e.what(), "tracks/Coastal.trk:214: CHECKPOINT: name \"Rock\" is already used");
  EXPECT_EQ(e.File(), "tracks/Coastal.trk");
  EXPECT_EQ(e.Line(), 214);
  LoadError whole("data/CarList.txt", 0, "file not found");
  EXPECT_STREQ(whole.what(), "data/CarList.txt: file not found");
}

TEST(LoadError, AnExcerptKeepsTheFirst200CharactersOfALine) {
  const std::string czech = "ž";  // two bytes, one character
  const struct {
    std::string line;
    std::string excerpt;
  } cases[] = {
      {"", ""},
      {"short line", "short line"},
      {std::string(200, 'x'), std::string(200, 'x')},
      {std::string(201, 'x'), std::string(200, 'x') + "..."},
      {std::string(1000000, 'x'), std::string(200, 'x') + "..."},
      // Characters are counted, and none is cut in half.
      {std::string(199, 'x') + czech + czech, std::string(199, 'x') + czech + "..."},
  };
  // Prints the length instead of the text, as one case is a million characters long.
  for (const auto& c : cases) EXPECT_EQ(LineExcerpt(c.line), c.excerpt) << c.line.size();
}

TEST(LoadError, ANestedErrorKeepsTheInnerFileWhole) {
  const LoadError inner("tracks/rock.jpg", 0, "picture file not found");
  // The inner message becomes part of the outer reason, while File and Line report the outer
  // place.
  const LoadError outer = NestedLoadError("tracks/a.trk", 7, "OBJECT", inner);
  EXPECT_STREQ(outer.what(), "tracks/a.trk:7: OBJECT: tracks/rock.jpg: picture file not found");
  EXPECT_EQ(outer.File(), "tracks/a.trk");
  EXPECT_EQ(outer.Line(), 7);
}

}  // namespace
}  // namespace kvr
