// Text files: line ends, Windows-1250 and UTF-8, reading and writing whole files.
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/load_error.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

using test::TempDir;
using Lines = std::vector<std::string>;

// Czech letters in UTF-8 and the same text in Windows-1250 bytes.
const std::string kCzechUtf8 = "ř ě č ů ž Š ť ď ň Ř Ž á í é ý ú";
// One byte per letter where the UTF-8 string has two. The space after each escape also ends it,
// since a hex escape takes in every hex digit that follows.
const std::string kCzech1250 =
    "\xF8 \xEC \xE8 \xF9 \x9E \x8A \x9D \xEF \xF2 \xD8 \x8E \xE1 \xED \xE9 \xFD \xFA";

// CR LF counts as one end, a lone CR or LF as one each. Text after the last end is a line only if
// there is some, so "A\r\n" and "A" both give one line, "" gives none and "\n" gives one empty
// line.
TEST(SplitLines, EveryKindOfLineEndEndsALine) {
  const struct {
    const char* text;
    Lines lines;
  } cases[] = {
      {"A\r\nB\rC\nD", {"A", "B", "C", "D"}},
      {"A\r\n", {"A"}},
      {"A", {"A"}},
      {"", {}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"A\n\rB", {"A", "", "B"}},  // LF then a lone CR: two ends
      {"A\r\r\nB\r", {"A", "", "B"}},
      {"  spaced  \r\n\tTAB", {"  spaced  ", "\tTAB"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextFile::SplitLines(c.text), c.lines) << "\"" << c.text << "\"";
}

TEST(Windows1250, CzechTextRoundTripsWithExactBytes) {
  EXPECT_EQ(Utf8ToWindows1250(kCzechUtf8), kCzech1250);
  EXPECT_EQ(Windows1250ToUtf8(kCzech1250), kCzechUtf8);
}

TEST(Windows1250, EveryDefinedByteRoundTrips) {
  // These bytes have no character in the page. They decode to the replacement character, which the
  // page lacks too, so the way back gives "?" and not the byte.
  const std::string undefined = "\x81\x83\x88\x90\x98";
  // An int counter can pass 0xFF and end the loop; an unsigned char would wrap to 0.
  for (int b = 0x01; b <= 0xFF; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Windows1250ToUtf8(byte);
    if (undefined.find(byte) != std::string::npos) {
      EXPECT_EQ(utf8, "\xEF\xBF\xBD") << std::hex << b;  // U+FFFD
      EXPECT_EQ(Utf8ToWindows1250(utf8), "?");
    } else {
      EXPECT_TRUE(IsValidUtf8(utf8)) << std::hex << b;
      EXPECT_EQ(Utf8ToWindows1250(utf8), byte) << std::hex << b;
    }
  }
  // Fixed expectations, because a round trip alone would also pass if two characters were swapped
  // in both directions.
  EXPECT_EQ(Windows1250ToUtf8("\x80\x96\xA0"), "€–\u00A0");
}

TEST(Windows1250, CharactersThePageLacksBecomeQuestionMarks) {
  // One mark per character, not per byte: the three replaced here take two, three and four bytes
  // in UTF-8.
  EXPECT_EQ(Utf8ToWindows1250("añb日c😀"), "a?b?c?");
  // Broken UTF-8 loses each stray byte, not the text after it.
  EXPECT_EQ(Utf8ToWindows1250("x\xC5y\xFFz"), "x?y?z");
}

// Among the refused: C0 AF is an overlong "/", ED A0 80 the surrogate U+D800, F4 90 80 80 is
// U+110000, one past the last code point, and E2 82 is a euro sign cut short.
TEST(Utf8, ValidityFollowsTheStandard) {
  const struct {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"ř", true},
      {"€", true},
      {"😀", true},
      {"\xC5", false},
      {"\xC0\xAF", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"\x80", false},
      {"\xE2\x82", false},
      {"\xF8", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << "\"" << c.bytes << "\"";
}

TEST(DecodeText, Windows1250FilesSavedAsUtf8AreTakenAsUtf8) {
  EXPECT_EQ(DecodeText(kCzech1250, TextEncoding::Windows1250), kCzechUtf8);
  EXPECT_EQ(DecodeText(kCzechUtf8, TextEncoding::Windows1250), kCzechUtf8);
  // The literal is split because the A of ASCII is a hex digit and would be read as part of the
  // \xBF escape.
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                       "ASCII",
                       TextEncoding::Windows1250),
            "ASCII");
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF" + kCzechUtf8, TextEncoding::Utf8), kCzechUtf8);
  // E1 would open a three-byte UTF-8 sequence, but a space follows it, so the text is not valid
  // UTF-8 and the Windows-1250 reading applies.
  EXPECT_EQ(DecodeText("Rychl\xE1 j\xEDzda", TextEncoding::Windows1250), "Rychlá jízda");
  // A file read as UTF-8 keeps its bytes, broken or not.
  EXPECT_EQ(DecodeText(kCzech1250, TextEncoding::Utf8), kCzech1250);
}

TEST(TextFile, ReadsLinesOfAWindows1250File) {
  TempDir dir;
  const std::string path = dir.Write("save.kvr", "PLAYER_NAME\r\n" + kCzech1250 + "\rLAST\n");
  EXPECT_EQ(TextFile::ReadLines(path, TextEncoding::Windows1250),
            (Lines{"PLAYER_NAME", kCzechUtf8, "LAST"}));
  // Unlike ReadLines, ReadText decodes the letters but leaves the mixed line ends as they are.
  EXPECT_EQ(TextFile::ReadText(path, TextEncoding::Windows1250),
            "PLAYER_NAME\r\n" + kCzechUtf8 + "\rLAST\n");
  EXPECT_TRUE(TextFile::ReadLines(dir.Write("empty.txt", ""), TextEncoding::Utf8).empty());
}

TEST(TextFile, MissingFileThrowsOrGivesNothing) {
  TempDir dir;
  const std::string path = dir.File("CarList.txt");
  try {
    TextFile::ReadLines(path, TextEncoding::Windows1250);
    ADD_FAILURE() << "no error for a missing file";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.File(), path);
    EXPECT_EQ(e.Line(), 0);
  }
  // The same missing file is an empty optional here, not an exception.
  EXPECT_FALSE(TextFile::TryReadLines(path, TextEncoding::Windows1250).has_value());
  const std::string present = dir.Write("present.txt", "a\nb");
  EXPECT_EQ(TextFile::TryReadLines(present, TextEncoding::Utf8), (Lines{"a", "b"}));
}

TEST(TextLineCursor, GivesTheLinesOfTheWholeDecodedText) {
  const struct {
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"A\r\nB\rC\nD", TextEncoding::Windows1250},
      {"A\r\r\nB\r", TextEncoding::Windows1250},
      {"\n", TextEncoding::Windows1250},
      {"", TextEncoding::Windows1250},
      {kCzech1250 + "\r\n" + kCzech1250, TextEncoding::Windows1250},
      // Taken as UTF-8 for the whole text: a later line in Windows-1250 keeps its bytes too.
      {"\xEF\xBB\xBF" + kCzechUtf8 + "\n\xF8", TextEncoding::Windows1250},
      {"\xEF\xBB\xBF" "ASCII\r\n", TextEncoding::Windows1250},
      {"\xEF\xBB\xBF" + kCzech1250, TextEncoding::Utf8},
  };
  for (const auto& c : cases) {
    TextLineCursor cursor(c.bytes, c.encoding);
    Lines lines;
    for (std::string line; cursor.Next(line);) lines.push_back(line);
    // The expected lines come from decoding the whole text and then splitting it, so the cursor
    // must agree with both functions, whose own results are pinned by literals in the tests above.
    EXPECT_EQ(lines, TextFile::SplitLines(DecodeText(c.bytes, c.encoding))) << "\"" << c.bytes << "\"";
  }
}

TEST(TextFile, WritesCrLfLinesInTheEncoding) {
  TempDir dir;
  const std::string path = dir.File("save.kvr");
  // The empty line must survive as a bare CR LF, and the ñ, absent from Windows-1250, is lost for
  // good: it reads back as "?".
  const Lines lines = {"KVR game save", "", kCzechUtf8, "añ"};
  TextFile::WriteLines(path, lines, TextEncoding::Windows1250);
  EXPECT_EQ(TempDir::Read(path), "KVR game save\r\n\r\n" + kCzech1250 + "\r\na?\r\n");
  EXPECT_EQ(TextFile::ReadLines(path, TextEncoding::Windows1250),
            (Lines{"KVR game save", "", kCzechUtf8, "a?"}));

  // Each write replaces the whole file, and UTF-8 is written without a byte order mark.
  TextFile::WriteLines(path, {kCzechUtf8}, TextEncoding::Utf8);
  EXPECT_EQ(TempDir::Read(path), kCzechUtf8 + "\r\n");
  // No lines means no bytes, not a single line end.
  TextFile::WriteLines(path, {}, TextEncoding::Windows1250);
  EXPECT_EQ(TempDir::Read(path), "");

  // The missing folder is not created; the write fails instead.
  EXPECT_THROW(TextFile::WriteLines(dir.File("missing/x.txt"), lines, TextEncoding::Utf8),
               std::runtime_error);
}

}  // namespace
}  // namespace kvr
