// Numbers, times and dates as the game's text files hold them, independent of the C locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvr {

// Date-times count days since 1899-12-30 00:00 in a double; the time of day is the fraction. The
// game's files keep times in this form. Race, lap and finish times are date-time differences, so
// "0:01:30" is 90 / 86400.
inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kMillisecondsPerDay = 86400000.0;

// The text without the blanks (spaces, tabs) at its start and end.
std::string_view TrimBlanks(std::string_view text);

// Lenient real, as every reader of decimal numbers in the game's files wants it: blanks (spaces,
// tabs) around, an optional sign, digits with "." or "," as the decimal mark (".5" and "5." too),
// an optional exponent "e"/"E" with an optional sign. Anything else ("1,5x", "1.2.3", "nan",
// "inf", "" or a value beyond the range of a double) is nullopt and the caller takes its default.
std::optional<double> ParseReal(std::string_view text);

// ParseReal for a single (float) field: a value beyond a float's range is nullopt too, so the
// caller takes its default rather than an infinity that no later arithmetic survives.
std::optional<float> ParseSingle(std::string_view text);

// Strict decimal integer: an optional sign and digits only, no blanks, no fraction; nullopt when
// malformed or outside the range of long long.
std::optional<long long> ParseInteger(std::string_view text);

// An integer as an INI value holds it: blanks around are trimmed, and after the optional sign a
// "0x"/"0X" prefix reads the digits as hexadecimal ("0x1F" is 31, "-0x10" is -16).
std::optional<long long> ParseIniInteger(std::string_view text);

// The whole part of a real read from a file, as an int: values beyond int's range take its
// nearest end (an endless respawn time stays endless), and NaN gives 0. A plain conversion of such
// a value has no defined result.
int TruncToInt(double value);

// General format with up to 15 significant digits, all a double holds reliably, so a written value
// never shows noise digits of its own; a float setting widened to double keeps its float error:
// the single 0.1 gives "0.100000001490116", 128.0 gives "128", -2.5 gives "-2.5".
// Fixed notation from 0.0001 up to 15 digits before the mark; beyond that the exponent form
// "1E-7", "1.5E20" (mantissa, "E", a sign only when negative, no leading zeros). The mark is
// always ".". Infinities and NaN are written "INF", "-INF", "NAN", which ParseReal refuses, so a
// reader falls back to its default; every finite value written reads back through ParseReal.
std::string FormatReal(double value);

// One date-time split into the calendar and the clock. Second and Millisecond are whole numbers.
struct DateTimeParts {
  int Year = 1899;
  int Month = 12;       // 1..12
  int Day = 30;         // 1..31
  int Hour = 0;         // 0..23
  int Minute = 0;       // 0..59
  int Second = 0;       // 0..59
  int Millisecond = 0;  // 0..999
};

// Date-time of a calendar day and time of day (proleptic Gregorian calendar). Fields outside their
// ranges are not checked; an hour of 24 simply lands on the next day.
double MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                    int millisecond = 0);

// The inverse of MakeDateTime. The value is rounded to the nearest millisecond first, so float
// error never shows as a second too few (23:59:59.9996 becomes the next day's 0:00:00). Values
// before 1899-12-30 lie on the ordinary time line (-0.25 is 1899-12-29 18:00).
DateTimeParts SplitDateTime(double dateTime);

// "H:MM:SS" of the time of day in a date-time or day fraction: hours not padded, whole seconds.
// Rounded to the nearest millisecond, then the milliseconds are dropped, so 90 s as a day fraction
// prints "0:01:30" and 89.9996 s prints "0:01:30" too, while 89.9994 s prints "0:01:29".
std::string FormatTime(double dayFraction);

// Reads "H:MM:SS" or "H:MM" (hours 0..23 in one or two digits, minutes and seconds in two digits,
// 0..59) as a day fraction: "0:01:30" gives exactly 90 / 86400. Anything else is nullopt.
std::optional<double> ParseTime(std::string_view text);

// "YYYY-MM-DD" of a date-time's day; a save name is made from it, so it holds no "/".
std::string FormatDate(double dateTime);

}  // namespace kvr
