// Numbers, times and dates as the game's text files hold them, independent of the C locale.
#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace kvr {
namespace {

// Significant digits of a written real: every one a double holds reliably, none of its noise.
constexpr int kRealDigits = 15;
// Digits that always read back to the same double; used only where 15 would overflow.
constexpr int kRoundTripDigits = 17;
// Decimal exponents (of the leading digit) written in fixed notation: 0.0001 up to 15 digits.
constexpr int kFixedMinExponent = -4;
// Fifteen digits put the leading one at exponent 14, so 123456789012345 stays in fixed notation
// while 1e15 is written "1E15".
constexpr int kFixedMaxExponent = kRealDigits - 1;

// Days from 1899-12-30 (day 0 of a date-time) to 1970-01-01 (day 0 of the system clock).
constexpr std::int64_t kUnixEpochDay = 25569;
// The whole-number twin of kMillisecondsPerDay, so that splitting a date-time into days and a
// remainder loses nothing to rounding.
constexpr std::int64_t kMsPerDay = 86400000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// ASCII digits only; unlike the C library's test it depends on no locale and takes negative char
// values.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads all of text as an unsigned number in the base; no sign, no blanks.
std::optional<unsigned long long> ParseDigits(std::string_view text, int base) {
  if (text.empty()) return std::nullopt;
  unsigned long long value = 0;
  // For an unsigned type from_chars takes no sign and no "0x" prefix, so callers strip both first.
  // It stops at the first character that is no digit, which the check of end turns into a refusal
  // ("12a"), and reports overflow through ec.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Applies the sign to a magnitude, refusing what long long cannot hold.
std::optional<long long> ApplySign(bool negative, unsigned long long magnitude) {
  constexpr auto kMax = static_cast<unsigned long long>(INT64_MAX);
  if (!negative) {
    if (magnitude > kMax) return std::nullopt;
    return static_cast<long long>(magnitude);
  }
  // The negative side reaches one further: 9223372036854775808 is accepted with a minus and
  // refused without one.
  if (magnitude > kMax + 1) return std::nullopt;
  // This magnitude does not fit a long long before it is negated, so it cannot take the path
  // below.
  if (magnitude == kMax + 1) return INT64_MIN;
  return -static_cast<long long>(magnitude);
}

// Splits an optional leading sign off; the rest must then start with a digit.
std::optional<bool> TakeSign(std::string_view& text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The caller's view has already moved past the sign, so the digits can be parsed straight from
  // it. Testing for a digit here refuses "", "-", "+-5" and "- 5".
  if (text.empty() || !IsDigit(text.front())) return std::nullopt;
  return negative;
}

// The decimal digits of |value| rounded to the given number of significant digits, without
// trailing zeros, and the decimal exponent of the first digit (1234.5 -> "12345", 3).
struct DecimalDigits {
  std::string Digits;
  int Exponent = 0;
};

// The value must be finite and, for a meaningful exponent, not zero; FormatReal deals with the
// other cases before it calls this.
DecimalDigits ToDecimalDigits(double value, int precision) {
  char buffer[64];
  // Scientific form has one digit before the mark, hence precision - 1 after it: 1234.5 at 15
  // digits is "1.23450000000000e+03". Rounding happens here, so a carry is already in the
  // exponent: 999999999999999.9 becomes 1 with exponent 15. The longest result, 17 digits with a
  // three-digit exponent, is far below 64 characters.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific, precision - 1);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::size_t ePos = text.find('e');
  DecimalDigits out;
  for (char c : text.substr(0, ePos)) {
    if (IsDigit(c)) out.Digits += c;
  }
  while (out.Digits.size() > 1 && out.Digits.back() == '0') out.Digits.pop_back();
  std::string_view exponent = text.substr(ePos + 1);
  // to_chars writes "e+03", but from_chars accepts only a minus, so the plus has to go.
  if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), out.Exponent);
  return out;
}

// The sign comes separately because the digits are those of the absolute value. Digits must hold
// at least one character.
std::string LayOutDigits(bool negative, const DecimalDigits& d) {
  std::string out = negative ? "-" : "";
  const int count = static_cast<int>(d.Digits.size());
  if (d.Exponent < kFixedMinExponent || d.Exponent > kFixedMaxExponent) {
    out += d.Digits[0];
    if (count > 1) out += "." + d.Digits.substr(1);
    out += "E" + std::to_string(d.Exponent);
  } else if (d.Exponent < 0) {
    // The zeros stand between the mark and the first digit: "1" with exponent -4 gets three of
    // them and gives "0.0001".
    out += "0." + std::string(static_cast<std::size_t>(-d.Exponent - 1), '0') + d.Digits;
  } else if (count <= d.Exponent + 1) {
    // Puts back the trailing zeros that were stripped: "12" with exponent 3 gives "1200".
    out += d.Digits + std::string(static_cast<std::size_t>(d.Exponent + 1 - count), '0');
  } else {
    // Exponent + 1 digits belong before the mark: "25" with exponent 0 splits after one digit into
    // "2.5".
    const auto split = static_cast<std::size_t>(d.Exponent + 1);
    out += d.Digits.substr(0, split) + "." + d.Digits.substr(split);
  }
  return out;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division drops the fraction towards zero, so a negative quotient with a remainder is one
  // too high: -21600000 / 86400000 gives 0, and the day wanted is -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// 0..99 as exactly two digits, as minutes, seconds, months and days are written.
std::string TwoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Two decimal digits exactly, as the minutes and seconds of a time.
std::optional<int> ParseTwoDigits(std::string_view text) {
  // The length is tested first, so a shorter piece, even an empty one, is refused without being
  // indexed.
  if (text.size() != 2 || !IsDigit(text[0]) || !IsDigit(text[1])) return std::nullopt;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

}  // namespace

// The result is a view into the caller's characters and lives only as long as they do; text of
// blanks alone gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

int TruncToInt(double value) {
  // NaN would pass through the clamp unchanged, and converting it to int is undefined.
  if (std::isnan(value)) return 0;
  constexpr double kLowest = std::numeric_limits<int>::min();
  constexpr double kHighest = std::numeric_limits<int>::max();
  // The clamp must come before the conversion: 1e10 or infinity becomes 2147483647 while still a
  // double.
  return static_cast<int>(std::clamp(std::trunc(value), kLowest, kHighest));
}

std::optional<float> ParseSingle(std::string_view text) {
  const std::optional<double> value = ParseReal(text);
  // Checked while still a double: "1e39" parses as a real but does not fit a float.
  if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*value);
}

// Traced example: " -1,5E+3" is trimmed, rebuilt as "-1.5e3" and read as -1500.
std::optional<double> ParseReal(std::string_view text) {
  text = TrimBlanks(text);
  // The text is rebuilt as "-ddd.ddde-dd" so from_chars sees one plain form.
  std::string plain;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') plain += '-';
    // A leading plus is skipped and not copied, because from_chars refuses one.
    ++pos;
  }
  std::size_t mantissaDigits = 0;
  std::string wholePart;
  while (pos < text.size() && IsDigit(text[pos])) wholePart += text[pos++];
  mantissaDigits += wholePart.size();
  std::string fraction;
  if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) fraction += text[pos++];
  }
  mantissaDigits += fraction.size();
  // One side of the mark may be empty but not both, so "." and "-" are refused.
  if (mantissaDigits == 0) return std::nullopt;
  // Whichever mark was read, "." is written, and an empty side gets a zero: ",5" becomes "0.5" and
  // "5." becomes "5.0".
  plain += (wholePart.empty() ? "0" : wholePart) + "." + (fraction.empty() ? "0" : fraction);
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    plain += 'e';
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      if (text[pos] == '-') plain += '-';
      ++pos;
    }
    std::size_t exponentStart = pos;
    while (pos < text.size() && IsDigit(text[pos])) plain += text[pos++];
    if (pos == exponentStart) return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;

  double value = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // Digits that are well formed can still be out of range: "1e400" ends here.
  if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

std::optional<long long> ParseInteger(std::string_view text) {
  // Nothing is trimmed before this, so " 5" already fails at the sign.
  std::optional<bool> negative = TakeSign(text);
  if (!negative) return std::nullopt;
  std::optional<unsigned long long> magnitude = ParseDigits(text, 10);
  if (!magnitude) return std::nullopt;
  return ApplySign(*negative, *magnitude);
}

std::optional<long long> ParseIniInteger(std::string_view text) {
  text = TrimBlanks(text);
  std::optional<bool> negative = TakeSign(text);
  if (!negative) return std::nullopt;
  int base = 10;
  // More than two characters are needed, so a bare "0x" stays decimal and is refused at the "x".
  // The sign is already off, which is why it goes before the prefix.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::optional<unsigned long long> magnitude = ParseDigits(text, base);
  if (!magnitude) return std::nullopt;
  // Hexadecimal has the same limits as decimal: "0xFFFFFFFFFFFFFFFF" is refused and does not wrap
  // round to -1.
  return ApplySign(*negative, *magnitude);
}

std::string FormatReal(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Negative zero compares equal to 0, so it is written without a sign.
  if (value == 0) return "0";
  const bool negative = value < 0;
  std::string text = LayOutDigits(negative, ToDecimalDigits(value, kRealDigits));
  // Within a hair of the largest double, 15 digits round past it and would not read back.
  if (!ParseReal(text)) text = LayOutDigits(negative, ToDecimalDigits(value, kRoundTripDigits));
  return text;
}

double MakeDateTime(int year, int month, int day, int hour, int minute, int second,
                    int millisecond) {
  using namespace std::chrono;
  const sys_days date =
      year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  // 1899-12-30 is -25569 on the system clock's count and so becomes day 0.
  const std::int64_t dayNumber = date.time_since_epoch().count() + kUnixEpochDay;
  // The time is summed in whole milliseconds and always added forwards, also before day 0: 18:00
  // on 1899-12-29 is -1 + 0.75 = -0.25.
  const std::int64_t ms =
      ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
  return static_cast<double>(dayNumber) + static_cast<double>(ms) / kMillisecondsPerDay;
}

DateTimeParts SplitDateTime(double dateTime) {
  using namespace std::chrono;
  // The only rounding step; everything after it is integer arithmetic, so a carry reaches seconds,
  // minutes, hours and date alike.
  const auto totalMs = static_cast<std::int64_t>(std::llround(dateTime * kMillisecondsPerDay));
  const std::int64_t dayNumber = FloorDiv(totalMs, kMsPerDay);
  // Since the day was rounded down, this lies in 0..86399999 even for negative values: -0.25 is
  // -21600000 ms, day -1, with 64800000 ms left, which is 18:00.
  std::int64_t msOfDay = totalMs - dayNumber * kMsPerDay;
  const year_month_day date{sys_days{days{dayNumber - kUnixEpochDay}}};

  DateTimeParts parts;
  parts.Year = static_cast<int>(date.year());
  parts.Month = static_cast<int>(static_cast<unsigned>(date.month()));
  parts.Day = static_cast<int>(static_cast<unsigned>(date.day()));
  // Units are taken smallest first, each division dropping the one just read, so the order
  // matters: 3723004 ms gives 4 ms, 3 s, 2 min and 1 h.
  parts.Millisecond = static_cast<int>(msOfDay % 1000);
  msOfDay /= 1000;
  parts.Second = static_cast<int>(msOfDay % 60);
  msOfDay /= 60;
  parts.Minute = static_cast<int>(msOfDay % 60);
  parts.Hour = static_cast<int>(msOfDay / 60);
  return parts;
}

std::string FormatTime(double dayFraction) {
  // Whole days are dropped: 1.5 prints "12:00:00".
  const DateTimeParts parts = SplitDateTime(dayFraction);
  return std::to_string(parts.Hour) + ":" + TwoDigits(parts.Minute) + ":" + TwoDigits(parts.Second);
}

std::optional<double> ParseTime(std::string_view text) {
  const std::size_t firstColon = text.find(':');
  // The colon at index 1 or 2 means one or two hour digits, which also keeps the sum below small.
  if (firstColon == std::string_view::npos || firstColon == 0 || firstColon > 2) {
    return std::nullopt;
  }
  int hour = 0;
  for (char c : text.substr(0, firstColon)) {
    if (!IsDigit(c)) return std::nullopt;
    hour = hour * 10 + (c - '0');
  }
  std::string_view rest = text.substr(firstColon + 1);
  std::optional<int> minute = ParseTwoDigits(rest.substr(0, 2));
  std::optional<int> second = 0;
  if (rest.size() > 2) {
    if (rest[2] != ':') return std::nullopt;
    // There are at least three characters here, so substr(3) is in range; "1:02:" leaves it empty
    // and is refused.
    second = ParseTwoDigits(rest.substr(3));
  } else if (rest.size() != 2) {
    return std::nullopt;
  }
  // The optionals are tested before they are read. ParseTwoDigits lets through up to 99, so the
  // ranges are checked here.
  if (!minute || !second || hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  return static_cast<double>(hour * 3600 + *minute * 60 + *second) / kSecondsPerDay;
}

std::string FormatDate(double dateTime) {
  const DateTimeParts parts = SplitDateTime(dateTime);
  std::string year = std::to_string(parts.Year);
  // Pads early years, 987 to "0987", so the text keeps its width.
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  return year + "-" + TwoDigits(parts.Month) + "-" + TwoDigits(parts.Day);
}

}  // namespace kvr
