// The wall clock (date-times for race times and save names) and a monotonic clock in seconds, with
// a hand-driven clock for tests and headless races.
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "platform/numbers.h"

namespace kvr {

double SystemClock::Now() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millisecond = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return MakeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, static_cast<int>(millisecond));
}

double SystemClock::Seconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double ManualClock::Now() const {
  // Measured from the last SetNow, so many small steps add no rounding drift to the date-time.
  return nowBase_ + (seconds_ - secondsAtBase_) / kSecondsPerDay;
}

void ManualClock::Advance(double seconds) {
  if (!(seconds >= 0)) throw std::invalid_argument("a clock cannot go back");
  seconds_ += seconds;
}

void ManualClock::SetNow(double dateTime) {
  nowBase_ = dateTime;
  secondsAtBase_ = seconds_;
}

}  // namespace kvr
