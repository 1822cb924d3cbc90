// Reading and writing reals, integers, times and dates the way the game's files hold them.
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>

namespace kvr {
namespace {

// Comma and point are both decimal marks, blanks and tabs around the number are skipped, and the
// digits on one side of the mark may be left out. "2,5e1" is 2.5 times 10, so 25.
TEST(ParseReal, ReadsLenientForms) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1,5", 1.5},   {"1.5", 1.5},         {" 0,5 ", 0.5},  {"\t7\t", 7.0},
      {"1e2", 100.0}, {"-3.25E-1", -0.325}, {"+2", 2.0},     {".5", 0.5},
      {"5.", 5.0},    {",25", 0.25},        {"-0", 0.0},     {"1E+3", 1000.0},
      {"128", 128.0}, {"0,000001", 1e-6},   {"2,5e1", 25.0}, {"007", 7.0},
  };
  for (const auto& c : cases) {
    std::optional<double> value = ParseReal(c.text);
    ASSERT_TRUE(value.has_value()) << "\"" << c.text << "\"";
    // This comparison allows a few units in the last place and takes -0 and 0 as equal, so the
    // sign of "-0" is not checked.
    EXPECT_DOUBLE_EQ(*value, c.value) << "\"" << c.text << "\"";
  }
}

TEST(ParseReal, RefusesWhatIsNotANumber) {
  // The C library's strtod would accept "nan", "inf" and "0x10", so a reader built on it has to
  // rule them out. A second mark is refused even when it differs in no way from the first, and
  // "1e999" because it overflows a double.
  const char* cases[] = {"fast", "",      "   ", "1.2.3", "1,5x",  "1,5,0", "e5",   "--1",
                         "1e",   "nan",   "inf", "+",     "-",     ".",     "1 5",  "1e+",
                         "0x10", "1e5.5", "+-1", "1.5 x", "1e999", "INF",   "1,,5", "Infinity"};
  for (const char* text : cases) EXPECT_FALSE(ParseReal(text).has_value()) << "\"" << text << "\"";
}

TEST(ParseReal, IgnoresTheCLocale) {
  // A Czech desktop uses "," as its mark; the game's files read the same there.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the string that the pointer
  // refers to.
  const std::string saved = previous ? previous : "C";
  // A setlocale call that fails returns null and changes nothing, so the skip has no locale to put
  // back.
  if (!std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  // EXPECT and not ASSERT from here on: a failed check must not leave the test before the locale
  // is restored, as it holds for the whole process and later tests would inherit it.
  EXPECT_EQ(ParseReal("1.25"), 1.25);
  EXPECT_EQ(ParseReal("1,25"), 1.25);
  EXPECT_EQ(FormatReal(1.25), "1.25");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// The largest float is about 3.4028e38, so 3.4e38 fits, while 3.5e38 is refused although a double
// holds it easily. The result is empty then, not infinity.
TEST(ParseSingle, RefusesWhatAFloatCannotHold) {
  EXPECT_EQ(ParseSingle(" 1,5 "), 1.5f);
  EXPECT_EQ(ParseSingle("-3.4e38"), -3.4e38f);
  for (const char* text : {"3.5e38", "-1e39", "6e91", "1e999", "INF", "x"}) {
    EXPECT_FALSE(ParseSingle(text).has_value()) << text;
  }
}

// Unlike ParseReal, this allows no blanks around the number. Both ends of long long are read
// exactly, and one step past either end is refused instead of wrapping round.
TEST(ParseInteger, IsStrict) {
  EXPECT_EQ(ParseInteger("42"), 42);
  EXPECT_EQ(ParseInteger("-7"), -7);
  EXPECT_EQ(ParseInteger("+7"), 7);
  EXPECT_EQ(ParseInteger("0"), 0);
  EXPECT_EQ(ParseInteger("9223372036854775807"), std::numeric_limits<long long>::max());
  EXPECT_EQ(ParseInteger("-9223372036854775808"), std::numeric_limits<long long>::min());
  const char* refused[] = {"",
                           " 1",
                           "1 ",
                           "1.0",
                           "1,5",
                           "0x10",
                           "--1",
                           "+-1",
                           "+",
                           "-",
                           "abc",
                           "1e3",
                           "12a",
                           "9223372036854775808",
                           "-9223372036854775809"};
  for (const char* text : refused) {
    EXPECT_FALSE(ParseInteger(text).has_value()) << "\"" << text << "\"";
  }
}

// The sign stands before the prefix: "-0x10" is -(1 * 16 + 0) = -16. A leading zero does not mean
// octal, so "010" is 10 and not 8. Blanks are trimmed at the ends only, which is why "0x 1" and "8
// 00" are refused.
TEST(ParseIniInteger, TrimsAndReadsHexadecimal) {
  const struct {
    const char* text;
    long long value;
  } cases[] = {{" 800 ", 800}, {"0x1F", 31}, {"0XfF", 255}, {"\t-0x10", -16},
               {"+12", 12},    {"0", 0},     {"010", 10}};
  for (const auto& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.value) << "\"" << c.text << "\"";
  const char* refused[] = {"", "  ", "0x", "0xG", "1.5", "yes", "0x 1", "8 00", "1e3"};
  for (const char* text : refused) {
    EXPECT_FALSE(ParseIniInteger(text).has_value()) << "\"" << text << "\"";
  }
}

// In C++ converting a double outside the range of int is undefined, so large values and infinities
// must be held at the nearest limit before the cast. NaN has no nearest limit and gives 0.
// Fractions are cut towards zero: -1.9 becomes -1, not -2.
TEST(TruncToInt, KeepsTheWholePartWithinTheRangeOfInt) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr double kEndless = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int whole;
  } cases[] = {
      {1.9, 1}, {-1.9, -1}, {0.0, 0}, {2147483647.5, kMax}, {1e30, kMax}, {-1e30, kMin},
      {kEndless, kMax}, {-kEndless, kMin},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncToInt(c.value), c.whole) << c.value;
}

// Fifteen digits show the error of a float widened to double, as in 0.100000001490116. A whole
// part of up to 15 digits is written plainly, and 1E15, which has 16, takes an exponent. On the
// small side 0.0001 is still plain and 0.00001 becomes 1E-5. Negative zero loses its sign.
TEST(FormatReal, WritesGeneralFormatWithFifteenDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {static_cast<double>(0.1f), "0.100000001490116"},
      {static_cast<double>(1.033f), "1.03299999237061"},
      {128.0, "128"},
      {0.0, "0"},
      {-0.0, "0"},
      {-2.5, "-2.5"},
      {1.0, "1"},
      {0.25, "0.25"},
      {100.0, "100"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-5"},
      {1e-7, "1E-7"},
      {-1.5e20, "-1.5E20"},
      {1.5e20, "1.5E20"},
      {2.0 / 3.0, "0.666666666666667"},
      {0.999999999999999999, "1"},
      {9.9999999999999999e14, "1E15"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatReal(c.value), c.text) << c.text;
}

TEST(FormatReal, EverythingWrittenReadsBack) {
  const double values[] = {0.1f,
                           1.033f,
                           -2.5,
                           128.0,
                           1e-7,
                           1.5e20,
                           2.0 / 3.0,
                           1e300,
                           -1e-300,
                           DBL_MAX,
                           -DBL_MAX,
                           DBL_MIN,
                           std::numeric_limits<double>::denorm_min(),
                           12345.678,
                           0.00001234};
  // DBL_MAX is the hard case: rounded to the nearest fifteen digits it would be
  // 1.79769313486232E308, which is beyond a double and would overflow when read.
  for (double v : values) {
    const std::string text = FormatReal(v);
    std::optional<double> back = ParseReal(text);
    ASSERT_TRUE(back.has_value()) << text;
    // Fifteen digits do not identify every double, so a relative error is allowed; rounding to
    // them costs at most 5e-15. For denorm_min the tolerance itself underflows to 0, so that value
    // must come back exactly.
    EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14) << text;
  }
  // Not finite values are written as Delphi did, and readers take their default.
  EXPECT_EQ(FormatReal(std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatReal(-std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_FALSE(ParseReal(FormatReal(std::numeric_limits<double>::infinity())).has_value());
}

// The whole part counts days and the fraction is the time of day: noon adds 0.5 and 18:00 adds
// 0.75.
TEST(DateTime, CountsDaysSinceTheEndOf1899) {
  EXPECT_EQ(MakeDateTime(1899, 12, 30), 0.0);
  EXPECT_EQ(MakeDateTime(1900, 1, 1), 2.0);
  EXPECT_EQ(MakeDateTime(1970, 1, 1), 25569.0);
  EXPECT_EQ(MakeDateTime(2026, 1, 1, 12), 46023.5);
  EXPECT_EQ(MakeDateTime(2000, 2, 29, 18), 36585.75);

  // This date is day 45351, where neighbouring doubles lie less than a microsecond apart, so the
  // milliseconds can be recovered by rounding. Plain truncation could give 249.
  const DateTimeParts parts = SplitDateTime(MakeDateTime(2024, 2, 29, 23, 59, 58, 250));
  EXPECT_EQ(parts.Year, 2024);
  EXPECT_EQ(parts.Month, 2);
  EXPECT_EQ(parts.Day, 29);
  EXPECT_EQ(parts.Hour, 23);
  EXPECT_EQ(parts.Minute, 59);
  EXPECT_EQ(parts.Second, 58);
  EXPECT_EQ(parts.Millisecond, 250);

  // Before day 0 the calendar runs on backwards as usual.
  const DateTimeParts before = SplitDateTime(-0.25);
  // -0.25 is a quarter of a day before midnight on the 30th: day -1 plus 0.75, so 18:00 on the
  // 29th.
  EXPECT_EQ(before.Day, 29);
  EXPECT_EQ(before.Hour, 18);
}

// The time is rounded to milliseconds first and the part below a second is then dropped: 89.9996 s
// becomes 90.000 and shows 0:01:30, while 89.9994 s becomes 89.999 and shows 0:01:29. 86399.9996 s
// rounds up to a full day and wraps to 0:00:00.
TEST(FormatTime, WritesHoursUnpaddedAndWholeSeconds) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0:00:00"},           {90, "0:01:30"},      {59.4, "0:00:59"},
      {89.9996, "0:01:30"},     {89.9994, "0:01:29"}, {3600, "1:00:00"},
      {36000 + 61, "10:01:01"}, {86399, "23:59:59"},  {86399.9996, "0:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTime(c.seconds / kSecondsPerDay), c.text) << c.seconds << " s";
  }
  // A date-time shows its time of day.
  EXPECT_EQ(FormatTime(MakeDateTime(2026, 3, 14, 15, 9, 26)), "15:09:26");
  // Every whole second of a day survives the trip through a day fraction.
  for (int s = 0; s < 86400; s += 7) {
    const std::optional<double> back = ParseTime(FormatTime(s / kSecondsPerDay));
    ASSERT_TRUE(back.has_value()) << s;
    // The match is exact, so ParseTime has to divide the total seconds by the same constant;
    // adding separate fractions for hours, minutes and seconds could differ in the last bit.
    ASSERT_EQ(*back, s / kSecondsPerDay) << s;
  }
}

// Hours take one or two digits up to 23, minutes and seconds exactly two up to 59, and the seconds
// may be left out: "12:34" is 45240 s. Blanks, signs and fractions are refused.
TEST(ParseTime, ReadsStrictHoursMinutesSeconds) {
  EXPECT_EQ(ParseTime("0:01:30"), 90 / kSecondsPerDay);
  EXPECT_EQ(ParseTime("12:34"), (12 * 3600 + 34 * 60) / kSecondsPerDay);
  EXPECT_EQ(ParseTime("09:05:07"), (9 * 3600 + 5 * 60 + 7) / kSecondsPerDay);
  EXPECT_EQ(ParseTime("23:59:59"), 86399 / kSecondsPerDay);
  const char* refused[] = {"",           "90",        "0:1:30",  "0:01:3",   "0:60:00",  "0:00:60",
                           "24:00:00",   "123:00:00", ":01:30",  "0:01:30 ", " 0:01:30", "0:01:",
                           "0:01:30:00", "-1:00:00",  "0,01,30", "a:bc:de",  "0:01:30.5"};
  for (const char* text : refused)
    EXPECT_FALSE(ParseTime(text).has_value()) << "\"" << text << "\"";
}

// The time of day does not show in the result, and year, month and day have fixed widths here, so
// these names sort by date as plain text.
TEST(FormatDate, WritesIsoDayWithoutSlashes) {
  EXPECT_EQ(FormatDate(MakeDateTime(2026, 1, 1, 12)), "2026-01-01");
  EXPECT_EQ(FormatDate(MakeDateTime(2006, 11, 5, 23, 59, 59)), "2006-11-05");
  EXPECT_EQ(FormatDate(0.0), "1899-12-30");
  // The last half millisecond of a day already belongs to the next one.
  EXPECT_EQ(
      FormatDate(MakeDateTime(2025, 12, 31) + (kMillisecondsPerDay - 0.4) / kMillisecondsPerDay),
      "2026-01-01");
}

}  // namespace
}  // namespace kvr
