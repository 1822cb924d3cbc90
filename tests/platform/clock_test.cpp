// The wall clock and the monotonic clock, real and hand-driven.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <thread>

#include "platform/numbers.h"

namespace kvr {
namespace {

// The fractions .5 (noon) and .25 are exact in binary, so these start values can be compared with
// plain equality.
TEST(ManualClock, StartsAtNoonOnNewYearsDay2026) {
  ManualClock clock;
  EXPECT_EQ(clock.Now(), MakeDateTime(2026, 1, 1, 12));
  EXPECT_EQ(clock.Seconds(), 0.0);
  EXPECT_EQ(ManualClock(1234.25).Now(), 1234.25);
}

TEST(ManualClock, AdvanceMovesBothClocks) {
  ManualClock clock;
  clock.Advance(90);
  EXPECT_EQ(clock.Seconds(), 90.0);
  EXPECT_EQ(FormatTime(clock.Now()), "12:01:30");
  // A race's worth of 25 ms frames leaves no visible drift in the date-time.
  for (int i = 0; i < 4 * 60 * 40; ++i) clock.Advance(0.025);
  // 4 * 60 * 40 = 9600 frames of 0.025 s add 240 s. 0.025 has no exact binary form, hence the
  // tolerance; 330 s past noon reads 12:05:30.
  EXPECT_NEAR(clock.Seconds(), 90.0 + 240.0, 1e-9);
  EXPECT_EQ(FormatTime(clock.Now()), "12:05:30");
  // A negative step must throw without moving the seconds.
  EXPECT_THROW(clock.Advance(-1), std::invalid_argument);
  EXPECT_NEAR(clock.Seconds(), 330.0, 1e-9);
}

TEST(ManualClock, SetNowLeavesTheSecondsAlone) {
  ManualClock clock;
  clock.Advance(10);
  const double evening = MakeDateTime(2026, 6, 30, 23, 59, 50);
  clock.SetNow(evening);
  EXPECT_EQ(clock.Now(), evening);
  EXPECT_EQ(clock.Seconds(), 10.0);
  // 23:59:50 plus 15 s crosses midnight, so the date must roll into July. FormatTime writes the
  // hour without a leading zero.
  clock.Advance(15);
  EXPECT_EQ(FormatDate(clock.Now()), "2026-07-01");
  EXPECT_EQ(FormatTime(clock.Now()), "0:00:05");
}

TEST(SystemClock, NowIsTheLocalDateAndTime) {
  SystemClock clock;
  const std::time_t before = std::time(nullptr);
  const double now = clock.Now();
  const std::time_t after = std::time(nullptr);
  std::tm local{};
  localtime_r(&before, &local);
  const double expected = MakeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                       local.tm_hour, local.tm_min, local.tm_sec);
  EXPECT_GE(now, expected);
  // time() drops the fraction of a second, so Now() may lie almost a second past `after`; the
  // extra 1 allows for that.
  EXPECT_LE(now, expected + static_cast<double>(after - before + 1) / kSecondsPerDay);
}

TEST(SystemClock, SecondsNeverGoBack) {
  SystemClock clock;
  const double first = clock.Seconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const double second = clock.Seconds();
  EXPECT_GE(second - first, 0.004);
}

}  // namespace
}  // namespace kvr
