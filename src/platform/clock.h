// The wall clock (date-times for race times and save names) and a monotonic clock in seconds, with
// a hand-driven clock for tests and headless races.
#pragma once

namespace kvr {

// 2026-01-01 12:00:00 as a date-time (days since 1899-12-30), where a ManualClock starts.
inline constexpr double kManualClockStart = 46023.5;

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time as a date-time: days since 1899-12-30, the time of day as the fraction.
  virtual double Now() const = 0;
  // Seconds since an arbitrary start; never goes back.
  virtual double Seconds() const = 0;
};

// The machine's clocks: Now() in local time, the date and time the player's own clock shows (save
// names carry its date); Seconds() from the steady clock, which no clock change moves.
class SystemClock final : public Clock {
 public:
  double Now() const override;
  double Seconds() const override;
};

// A clock that moves only when told: both readings advance together by Advance, so a headless race
// sees the same times on every run.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double now = kManualClockStart) : nowBase_(now) {}

  double Now() const override;
  double Seconds() const override { return seconds_; }

  // Moves both clocks on; seconds must not be negative (std::invalid_argument otherwise).
  void Advance(double seconds);
  // Sets the date-time; the monotonic seconds are left as they are.
  void SetNow(double dateTime);

 private:
  double nowBase_;            // date-time at the moment secondsAtBase_ was reached
  double secondsAtBase_ = 0;  // seconds reading when nowBase_ was set
  double seconds_ = 0;        // seconds since the clock was made
};

}  // namespace kvr
