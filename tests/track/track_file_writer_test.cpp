// The track file writer: the reader's records back to text that reads as the same records, laid
// out as the game's own track files are.
#include "track/track_file_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kvr {
namespace {

// Builds track records by hand and checks the text made from them in three ways. EveryKind feeds
// the round trip, where TrackFileText writes the records and ParseTrackFile must give equal ones
// back. The layout test compares the text byte for byte, so line ends, blank lines and the heading
// count too. The last test calls TrackRealText alone, for the digits of a real. Record and Single
// only shorten the lists; the first member of a record is set to 0 and takes no part in the
// comparisons.
TrackRecord Record(TrackKeyword keyword, TrackRecordValue value) { return {0, keyword, std::move(value)}; }

// A single record as the reader gives it: the value line in Text, and the real or whole number
// read from it.
TrackRecord Single(TrackKeyword keyword, const std::string& line, float real = 0, int whole = 0) {
  return Record(keyword, TrackSingleRecord{keyword, line, real, whole});
}

// Every keyword once or more, with flags set and unset, reals that need many digits, and an
// AIPATH with no points.
std::vector<TrackRecord> EveryKind() {
  using K = TrackKeyword;
  // The reader keeps a value line as text, so each real stands beside the digits it should be
  // written with: 1.0f / 3 goes with 0.33333334, and 123456.789f with 123456.79. The fog colours
  // are whole numbers, so they leave the real at 0.
  return {
      Single(K::TRACK_NAME, "Hills"),
      Single(K::TRACK_DESCRIPTION, "tune_hills.mp3"),
      Single(K::TRACK_MAP, "H_map.bmp"),
      Single(K::GROUND_FILE, "H_ground.3ds"),
      Single(K::GROUND_TEXTURE, "H_ground.jpg"),
      Single(K::SUN_POS_X, "600", 600),
      Single(K::SUN_POS_Y, "0.1", 0.1f),
      Single(K::SUN_POS_Z, "-0.0000001", -1e-7f),
      Single(K::SUN_DIFFUSE_RED, "1.1", 1.1f),
      Single(K::SUN_DIFFUSE_GREEN, "0.33333334", 1.0f / 3),
      Single(K::SUN_DIFFUSE_BLUE, "16777216", 16777216.0f),
      Single(K::SUN_AMBIENT_RED, "0.2", 0.2f),
      Single(K::SUN_AMBIENT_GREEN, "0.25", 0.25f),
      Single(K::SUN_AMBIENT_BLUE, "3.1415927", 3.14159265f),
      Single(K::FOG_RED, "0", 0, 0),
      Single(K::FOG_GREEN, "128", 0, 128),
      Single(K::FOG_BLUE, "7", 0, 7),
      Single(K::CUBEMAPS, "H_sky"),
      Single(K::WATER_LEVEL, "12.5", 12.5f),
      Single(K::WATER_RED, "0", 0),
      Single(K::WATER_GREEN, "0.4", 0.4f),
      Single(K::WATER_BLUE, "1", 1),
      Single(K::GRAVITY, "-9.81", -9.81f),
      Single(K::BOUNCE_FACTOR, "123456.79", 123456.789f),
      Single(K::SLIDE_FACTOR, "0.75", 0.75f),
      Record(K::START_POINT, TrackStartPoint{"Grid1", {250.125f, 1, -300}, 180}),
      Record(K::CHECKPOINT, TrackCheckpoint{"Gate1", {12, 4, 2}, {100, 5, 200}, 90, {0.5f, 2, -4}, true}),
      Record(K::CHECKPOINT, TrackCheckpoint{"Gate2", {1, 1, 1}, {0, 0, 0}, 0, {0, 0, 0}, false}),
      Record(K::OBJECT, TrackObject{"Fan", "fan.jpg", true, true, true, true, true}),
      Record(K::OBJECT, TrackObject{"Mill", "mill.jpg", false, true, false, true, false}),
      Record(K::OBJECT, TrackObject{"Rock", "", false, false, false, false, false}),
      Record(K::PROXY, TrackProxy{"Fan1", "Fan", {2, 2.5f, 2}, {10, 0, 20}, 30, true}),
      Record(K::PROXY, TrackProxy{"Fan2", "Fan", {1, 1, 1}, {-10, 0, -20}, -45.5f, false}),
      Record(K::COLL_BOX, TrackCollBox{"", {10, 3, 1}, {7, 0, 8}, 15}),
      Record(K::COLL_BOX, TrackCollBox{"", {1, 1, 1}, {0, 0, 0}, 0}),
      Record(K::NITRO, TrackNitro{"Bottle", {1, 1, 1}, {5, 1, 5}, 0, 12.5f}),
      Record(K::AIPATH, TrackAiPath{{{1, 2, 3, 0}, {4.5f, 5, 6, 0}, {-7, 8, 9.25f, 0}}}),
      Record(K::AIPATH, TrackAiPath{}),
      Record(K::VIEW_POSITION, TrackView{"VIEW_START", {10, 20, 30}, "VIEW_START_AT", {1, 2, 3}}),
  };
}

TEST(TrackFileWriter, RecordsReadBackAsTheSameRecords) {
  const std::vector<TrackRecord> records = EveryKind();
  // The heading goes out ahead of the records, and the reader has to pass over it without making a
  // record of it.
  const TrackFileContent read = ParseTrackFile(TrackFileText(records, {"A remark", std::nullopt}), "t.trk");
  ASSERT_FALSE(read.Error) << read.Error->what();
  // The loop indexes both lists by the same i, so a difference in length must stop the test here.
  ASSERT_EQ(read.Records.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(read.Records[i].Keyword, records[i].Keyword) << "record " << i;
    EXPECT_TRUE(read.Records[i].Value == records[i].Value) << "record " << i << ", "
                                                           << TrackKeywordName(records[i].Keyword);
  }
}

TEST(TrackFileWriter, LaysOutTheFileAsTheGameReadsIt) {
  using K = TrackKeyword;
  // FOG_RED has an empty text beside 64, which shows that a whole number is also written from its
  // value.
  const std::vector<TrackRecord> records = {
      Single(K::TRACK_NAME, "Hills"),
      // A real is written from its value: a line read as "0,75" goes back with a ".".
      Single(K::SLIDE_FACTOR, "0,75", 0.75f),
      Single(K::FOG_RED, "", 0, 64),
      Record(K::OBJECT, TrackObject{"Mill", "mill.jpg", true, false, true, true, false}),
      Record(K::AIPATH, TrackAiPath{{{1, 2, 3, 0}, {4, 5, 6, 0}}}),
      Record(K::AIPATH, TrackAiPath{}),
  };
  // A path opens with the index of its last point, one less than the count: two points give 1 and
  // none give -1. The fourth number of a point is not written. Of the object's two unset flags,
  // one leaves a blank line and the other no line.
  const std::string expected =
      "Hills: written by a test\r\n"
      "\r\n"
      "TRACK_NAME\r\nHills\r\n"
      "SLIDE_FACTOR\r\n0.75\r\n"
      "FOG_RED\r\n64\r\n"
      "\r\n"
      "OBJECT\r\nMill\r\nmill.jpg\r\nIS_MASTER\r\n\r\nOPAQUE\r\nANIMATED\r\n"
      "AIPATH\r\n1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"
      "AIPATH\r\n-1\r\n";
  EXPECT_EQ(TrackFileText(records, {"Hills: written by a test", std::nullopt}), expected);
  EXPECT_EQ(TrackFileText({records[3]}), "OBJECT\r\nMill\r\nmill.jpg\r\nIS_MASTER\r\n\r\nOPAQUE\r\nANIMATED\r\n")
      << "no heading, and no blank line before a list that comes first";
}

TEST(TrackFileWriter, RealsTakeTheShortestTextThatReadsBack) {
  struct Case {
    float value;
    // Unset asks for the shortest text that reads back as the same float; a number rounds to at
    // most that many decimals and drops trailing zeros, so -1.2f with 3 stays "-1.2".
    std::optional<int> decimals;
    const char* text;
  };
  // No exponent appears at either end of the scale: 1e20f comes out as the whole number the float
  // really holds. A half rounds away from zero, so 2.5 with no decimals gives 3.
  const Case cases[] = {
      {600, std::nullopt, "600"},
      {0.1f, std::nullopt, "0.1"},
      {-2.375f, std::nullopt, "-2.375"},
      {1e-7f, std::nullopt, "0.0000001"},
      {1e20f, std::nullopt, "100000002004087734272"},
      {1.23456f, 3, "1.235"},
      {-1.2f, 3, "-1.2"},
      {-0.0004f, 3, "0"},  // rounded to nothing: no "-0"
      {0.0004f, 3, "0"},
      {2.5f, 0, "3"},
      {std::numeric_limits<float>::infinity(), std::nullopt, "inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrackRealText(c.value, c.decimals), c.text) << c.value;
}

}  // namespace
}  // namespace kvr
