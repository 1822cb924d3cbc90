// Word wrap with a running line width: the same lines as measuring the whole line each time,
// with every byte of the text measured once.
#include "menu/text_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace kvr {
namespace {

// One pixel a byte; a CR or LF starts a new line and the widest line counts, as the font measures.
// Counts the bytes it is asked to measure.
struct CountingMeasure {
  size_t measured = 0;
  int operator()(std::string_view text) {
    measured += text.size();
    int widest = 0;
    int current = 0;
    for (const char c : text) {
      if (c == '\r' || c == '\n') {
        current = 0;
      } else {
        widest = std::max(widest, ++current);
      }
    }
    return widest;
  }
};

std::string Wrap(std::string_view text, float maxWidth, float scale = 1.0f) {
  CountingMeasure counter;
  return WrapText(text, maxWidth, scale, [&](std::string_view run) { return counter(run); });
}

TEST(TextWrap, BreaksWhereTheWholeLineWouldHaveGrownTooWide) {
  const struct {
    const char* text;
    float maxWidth;
    float scale;
    const char* expected;
  } cases[] = {
      {"aa bb cc", 100.0f, 1.0f, "aa bb cc"},            // fits: unchanged
      {"aa bb cc", 2.0f, 1.0f, "aa bb\r cc\r"},          // "aa" is not wider than 2
      {"aa bb cc", 1.0f, 1.0f, "aa\r bb\r cc\r"},        // each word overshoots
      {"aa bb cc", 2.0f, 2.0f, "aa\r bb\r cc\r"},        // measured at the scale
      {"aa bb cc", 100.0f, 0.0f, "aa bb cc"},            // a text of scale 0 never breaks
      // Breaks inside a word: the line is as wide as its widest piece, not all of them together.
      {"ab\rcd\nabcd e f", 4.0f, 1.0f, "ab\rcd\nabcd e\r f\r"},
      {"abcd\re f g", 3.0f, 1.0f, "abcd\re\r f g\r"},  // "abcd" before the break still counts
      {"", -1.0f, 1.0f, "\r\r"},                         // below zero even nothing is too wide
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Wrap(c.text, c.maxWidth, c.scale), c.expected) << c.text << " in " << c.maxWidth;
  }
}

TEST(TextWrap, MeasuresEachByteOnceHoweverLongTheLine) {
  // Thirty thousand words on one line (an item without a FontScale draws at scale 0), or nine
  // words a line: measuring the line again for every word would ask for billions of bytes.
  std::string text = "word";
  for (int k = 1; k < 30000; ++k) text += " word";
  for (const float scale : {0.0f, 1.0f}) {
    CountingMeasure counter;
    const std::string wrapped = WrapText(text, 40.0f, scale, [&](std::string_view run) { return counter(run); });
    EXPECT_EQ(counter.measured, text.size()) << "scale " << scale;
    EXPECT_EQ(std::count(wrapped.begin(), wrapped.end(), '\r'), scale == 0.0f ? 0 : 3334) << "scale " << scale;
  }
}

}  // namespace
}  // namespace kvr
