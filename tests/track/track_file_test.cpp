// The track file reader: whole-line keywords, values by distance, defaults, names and errors.
#include "track/track_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

#include "platform/load_error.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

// Ends each line with CR LF, the last one included, so a text from here has exactly as many lines
// as the list has entries. The messages that count value lines depend on that.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* l : lines) text += std::string(l) + "\r\n";
  return text;
}

// Parses text from memory. The path is not opened; it is the name that error messages begin with.
TrackFileContent Parse(const std::string& text) { return ParseTrackFile(text, "tracks/t.trk"); }

// Finds the n-th record of type T, counting from 0 and skipping the other types. The result refers
// into c, so c must outlive it. A missing record throws, which fails the test at that point
// instead of reading past the end.
template <typename T>
const T& Nth(const TrackFileContent& c, size_t n) {
  size_t seen = 0;
  for (const auto& r : c.Records) {
    if (const T* v = std::get_if<T>(&r.Value)) {
      if (seen++ == n) return *v;
    }
  }
  throw std::out_of_range("no such record");
}

// Copies the one-value records in file order, so the result stays valid by itself, even as a
// temporary.
std::vector<TrackSingleRecord> Singles(const TrackFileContent& c) {
  std::vector<TrackSingleRecord> out;
  for (const auto& r : c.Records) {
    if (const auto* s = std::get_if<TrackSingleRecord>(&r.Value)) out.push_back(*s);
  }
  return out;
}

TEST(TrackFile, KeywordsMatchTheWholeLineExactly) {
  const auto c = Parse(Lines({"NITRO ", "nitro", " NITRO", "TRACK_NAME", "Hills", "remark"}));
  ASSERT_FALSE(c.Error);
  ASSERT_EQ(c.Records.size(), 1u);
  EXPECT_EQ(c.Records[0].Keyword, TrackKeyword::TRACK_NAME);
  EXPECT_EQ(c.Records[0].Line, 4);
}

TEST(TrackFile, EveryLineIsTestedValueLinesIncluded) {
  // A TRACK_NAME whose value is a keyword starts a record there as well.
  const auto c = Parse(Lines({"TRACK_NAME", "TRACK_NAME", "Second"}));
  ASSERT_FALSE(c.Error);
  const auto s = Singles(c);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].Text, "TRACK_NAME");
  EXPECT_EQ(s[1].Text, "Second");  // the last record wins where the level applies them
}

TEST(TrackFile, RealsAreLenientAndTakeTheFieldsDefault) {
  struct Case {
    const char* keyword;
    const char* value;
    float expected;
  };
  // A value that is no number takes a default that depends on the field, so the defaults cannot be
  // merged into one. The readable rows show that comma and point both work, blanks around the
  // number are dropped and exponents count: " -3,25E-1 " is -0.325.
  const Case cases[] = {
      {"SLIDE_FACTOR", "abc", 0},      {"WATER_BLUE", "abc", 1},     {"WATER_RED", "abc", 0},
      {"SUN_POS_X", "abc", 600},       {"SUN_POS_Y", "x", 500},      {"SUN_POS_Z", "", 600},
      {"SUN_DIFFUSE_RED", "?", 1},     {"SUN_AMBIENT_BLUE", "?", 0.2f},
      {"GRAVITY", "0,5", 0.5f},        {"GRAVITY", "0.5", 0.5f},     {"BOUNCE_FACTOR", "1e2", 100},
      {"WATER_LEVEL", " -3,25E-1 ", -0.325f},
  };
  for (const Case& k : cases) {
    const auto c = Parse(Lines({k.keyword, k.value}));
    ASSERT_FALSE(c.Error) << k.keyword;
    ASSERT_EQ(Singles(c).size(), 1u);
    EXPECT_FLOAT_EQ(Singles(c)[0].Real, k.expected) << k.keyword << " " << k.value;
  }
}

// Fields are found by their distance from the keyword. For Gate1 that is the name at 1, size at 2
// to 4, position at 5 to 7, turn at 8, camera point at 9 to 11 and the nitro flag at 12. A line
// added or lost inside a record shifts every later field of it.
TEST(TrackFile, ListRecordsReadTheirValuesByDistance) {
  const auto c = Parse(Lines({
      "CHECKPOINT", "Gate1", "12", "4", "2", "100", "5", "200", "90", "0", "5", "7",
      "AI_CAN_GO_NITRO",
      "CHECKPOINT", "", "x", "4", "2", "1", "2", "3", "45", "8", "5", "7", "no",
      "OBJECT", "Fan", "fan.jpg", "IS_MASTER", "HIGH_DETAIL", "OPAQUE", "LOOPED",
      "OBJECT", "Rock", "rock.jpg", "-", "-", "-", "ANIMATED",
      "PROXY", "Fan1", "fan", "2", "2", "2", "10", "0", "20", "30", "HIGH_DETAIL",
      "NITRO", "Bottle", "1", "1", "1", "5", "1", "5", "0", "12,5",
      "START_POINT", "Grid0", "250", "1", "300", "180",
      "COLL_BOX", "Wall", "10", "3", "1", "7", "0", "8", "15",
      "VIEW_POSITION", "VIEW_START", "10", "20", "30", "LookHere", "1", "2", "3",
  }));
  ASSERT_FALSE(c.Error) << c.Error->what();
  const auto& cp = Nth<TrackCheckpoint>(c, 0);
  EXPECT_EQ(cp.Name, "Gate1");
  EXPECT_EQ(cp.Size, glm::vec3(12, 4, 2));
  EXPECT_EQ(cp.Position, glm::vec3(100, 5, 200));
  EXPECT_FLOAT_EQ(cp.Turn, 90);
  EXPECT_EQ(cp.CameraPoint, glm::vec3(0, 5, 7));  // x = 0: no TV camera
  EXPECT_TRUE(cp.AiCanGoNitro);
  const auto& cp2 = Nth<TrackCheckpoint>(c, 1);
  EXPECT_FLOAT_EQ(cp2.Size.x, 1) << "a size that is no number takes 1";
  // A flag is set by its exact word; other text, such as "no" here or "-" in the Rock record,
  // leaves it unset without an error.
  EXPECT_FALSE(cp2.AiCanGoNitro);
  const auto& fan = Nth<TrackObject>(c, 0);
  // LOOPED sets Animated as well, while ANIMATED on the Rock record leaves Looped unset.
  EXPECT_TRUE(fan.IsMaster && fan.HighDetail && fan.Opaque && fan.Animated && fan.Looped);
  const auto& rock = Nth<TrackObject>(c, 1);
  EXPECT_FALSE(rock.IsMaster || rock.HighDetail || rock.Opaque || rock.Looped);
  EXPECT_TRUE(rock.Animated);
  const auto& proxy = Nth<TrackProxy>(c, 0);
  // The reader keeps the spelling of the file. Matching "fan" to Fan without regard to case is
  // left to the level.
  EXPECT_EQ(proxy.MasterName, "fan");
  EXPECT_EQ(proxy.Scale, glm::vec3(2));
  EXPECT_FLOAT_EQ(proxy.Turn, 30);
  EXPECT_TRUE(proxy.HighDetail);
  EXPECT_FLOAT_EQ(Nth<TrackNitro>(c, 0).RespawnTime, 12.5f);
  EXPECT_FLOAT_EQ(Nth<TrackStartPoint>(c, 0).Turn, 180);
  EXPECT_EQ(Nth<TrackCollBox>(c, 0).Size, glm::vec3(10, 3, 1));
  const auto& view = Nth<TrackView>(c, 0);
  EXPECT_EQ(view.CameraName, "VIEW_START");
  EXPECT_EQ(view.TargetName, "LookHere");
  EXPECT_EQ(view.TargetPosition, glm::vec3(1, 2, 3));
}

// The first value is the last index, so a path has one point more than it says: "3" takes 4
// points, or 12 numbers. "-1" gives an empty path that takes no further lines, and "0" gives one
// point, whose unreadable numbers become 0.
TEST(TrackFile, AiPathCountsTheLastIndex) {
  const auto c = Parse(Lines({"AIPATH", "3", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                              "11", "12", "AIPATH", "-1", "AIPATH", "0", "a", "b", "c"}));
  ASSERT_FALSE(c.Error);
  EXPECT_EQ(Nth<TrackAiPath>(c, 0).Points.size(), 4u);
  EXPECT_EQ(Nth<TrackAiPath>(c, 0).Points[3], glm::vec4(10, 11, 12, 0));
  EXPECT_TRUE(Nth<TrackAiPath>(c, 1).Points.empty());
  EXPECT_EQ(Nth<TrackAiPath>(c, 2).Points[0], glm::vec4(0, 0, 0, 0));
}

TEST(TrackFile, ErrorsNameTheLineAndStopAtTheRecord) {
  struct Case {
    std::string text;
    std::string message;
    size_t recordsBefore;
  };
  // Value lines are counted from 1 after the keyword. AIPATH "2" needs its count line and 3 points
  // of 3 numbers, 10 in all, and the file has 4. For 999999 it is 1 + 3 * 1000000 = 3000001. The
  // largest 64-bit count must be refused before 1 is added to it, since signed overflow is
  // undefined.
  const Case cases[] = {
      {Lines({"TRACK_NAME", "T", "PROXY", "P", "M", "1"}),
       "tracks/t.trk:3: PROXY: the record needs 10 value lines but the file ends after 3", 1},
      {Lines({"FOG_RED", "128", "FOG_GREEN", "1.5"}),
       "tracks/t.trk:3: FOG_GREEN: value line 1 \"1.5\" is not a whole number", 1},
      {Lines({"FOG_RED", "255", "FOG_BLUE", "256"}),
       "tracks/t.trk:3: FOG_BLUE: value line 1 \"256\" is outside 0..255", 1},
      {Lines({"FOG_GREEN", "-1"}),
       "tracks/t.trk:1: FOG_GREEN: value line 1 \"-1\" is outside 0..255", 0},
      {Lines({"AIPATH", "three"}),
       "tracks/t.trk:1: AIPATH: value line 1 \"three\" is not a whole number", 0},
      {Lines({"AIPATH", "2", "1", "2", "3"}),
       "tracks/t.trk:1: AIPATH: the record needs 10 value lines but the file ends after 4", 0},
      // Counts are checked against the file before any point is reserved or any sum overflows.
      {Lines({"AIPATH", "999999", "1", "2", "3"}),
       "tracks/t.trk:1: AIPATH: the record needs 3000001 value lines but the file ends after 4", 0},
      {Lines({"AIPATH", "9223372036854775807", "1", "2", "3"}),
       "tracks/t.trk:1: AIPATH: a path of 9223372036854775808 points is too long", 0},
      // An error quotes the first 200 characters of a huge line.
      {Lines({"AIPATH"}) + std::string(100000, '7') + "x\r\n",
       "tracks/t.trk:1: AIPATH: value line 1 \"" + std::string(200, '7') +
           "...\" is not a whole number",
       0},
      // The track's name is part of its ghost file's name: no folders.
      {Lines({"TRACK_NAME", "Hills", "TRACK_NAME", "..\\..\\save\\x"}),
       "tracks/t.trk:3: TRACK_NAME: the name \"..\\..\\save\\x\" holds a path separator", 1},
      {Lines({"START_POINT", "3rd", "0", "0", "0", "0"}),
       "tracks/t.trk:1: START_POINT: name \"3rd\" is not an identifier", 0},
      {Lines({"OBJECT", "Rock", "r.jpg", "", "", "", "", "CHECKPOINT", "ROCK", "1", "1", "1",
              "0", "0", "0", "0", "0", "0", "0", ""}),
       "tracks/t.trk:8: CHECKPOINT: name \"ROCK\" is already used by OBJECT (line 1)", 1},
      {Lines({"VIEW_POSITION", "View", "0", "0", "0", "view", "0", "0", "0"}),
       "tracks/t.trk:1: VIEW_POSITION: name \"view\" is already used by VIEW_POSITION (line 1)", 0},
  };
  for (const Case& k : cases) {
    const auto c = Parse(k.text);
    ASSERT_TRUE(c.Error) << k.message;
    EXPECT_EQ(std::string(c.Error->what()), k.message);
    // An error does not discard what came before: the result carries both the error and the
    // complete records ahead of it. The failing record itself is not among them.
    EXPECT_EQ(c.Records.size(), k.recordsBefore) << k.message;
  }
}

// Names must be unique without regard to case, but bottles are compared just with bottles, so a
// bottle may share the name Rock with an object. An empty name counts as no name and may repeat. B
// and b are both bottles and clash.
TEST(TrackFile, NitroNamesHaveTheirOwnSpaceAndEmptyNamesRepeat) {
  const auto c = Parse(Lines({"OBJECT", "Rock", "r.jpg", "", "", "", "",
                              "NITRO", "Rock", "1", "1", "1", "0", "0", "0", "0", "0",
                              "COLL_BOX", "", "1", "1", "1", "0", "0", "0", "0",
                              "COLL_BOX", "", "1", "1", "1", "0", "0", "0", "0"}));
  EXPECT_FALSE(c.Error);
  EXPECT_EQ(c.Records.size(), 4u);
  const auto twice = Parse(Lines({"NITRO", "B", "1", "1", "1", "0", "0", "0", "0", "0",
                                  "NITRO", "b", "1", "1", "1", "0", "0", "0", "0", "0"}));
  ASSERT_TRUE(twice.Error);
}

TEST(TrackFile, LineEndingsAndIdentifiers) {
  // CR alone, LF alone and CR LF each end one line, and the last line needs no ending. Were CR LF
  // taken as two ends, the value of TRACK_MAP would be an empty line instead of map.bmp.
  const auto c = Parse("TRACK_NAME\rA\nTRACK_MAP\r\nmap.bmp");
  ASSERT_FALSE(c.Error);
  EXPECT_EQ(Singles(c)[1].Text, "map.bmp");
  for (const char* good : {"", "_", "a1", "Rock_2", "VIEW_START"}) EXPECT_TRUE(IsTrackName(good));
  // An identifier starts with a letter or underscore and goes on with letters, digits and
  // underscores. Letters outside ASCII are refused.
  for (const char* bad : {"1a", "a-b", "a b", "Ž"}) EXPECT_FALSE(IsTrackName(bad));
}

TEST(TrackFile, APipeInPlaceOfTheTrackIsAnErrorAndAMissingTrackNone) {
  alarm(20);  // a read that waits on the pipe fails the test instead of hanging it
  test::TempDir dir;
  const std::string pipe = dir.File("Pipe.trk");
  // Opening a pipe for reading normally waits until someone opens it for writing, and nobody does
  // here. The reader must therefore find out the file's kind without such a wait.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  try {
    ReadTrackFile(pipe);
    ADD_FAILURE() << "the pipe was read";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()), pipe + ": not a regular file");
  }
  // A missing file gives an empty result and no exception, so callers can tell "no such track"
  // from a track that cannot be read.
  EXPECT_FALSE(ReadTrackFile(dir.File("Missing.trk")).has_value());
  // Cancels the pending alarm, whose signal would otherwise end the whole test program during a
  // later test.
  alarm(0);
}

}  // namespace
}  // namespace kvr
