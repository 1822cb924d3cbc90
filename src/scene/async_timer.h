// Interval timers whose ticks the main loop delivers on its own thread, and a group to deliver them all.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace kvr {

class AsyncTimerGroup;

// Calls OnTimer once per Interval milliseconds of the times it is given. No threads: the main loop
// (or a test) calls Deliver(now) and the due ticks run there, one after another. After a stall
// it catches up at most kMaxCatchUpTicks ticks in one call; the ticks beyond that are dropped and
// the timer counts its next interval from now.
class TAsyncTimer {
 public:
  static constexpr int kMaxCatchUpTicks = 10;

  // With a group, the timer joins it until it is freed.
  explicit TAsyncTimer(AsyncTimerGroup* group = nullptr);
  ~TAsyncTimer();
  TAsyncTimer(const TAsyncTimer&) = delete;
  TAsyncTimer& operator=(const TAsyncTimer&) = delete;

  std::function<void()> OnTimer;

  int Interval() const { return interval_; }
  // Milliseconds, at least 1. The next tick is counted from the next Deliver.
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  // Enabling starts the count at the next Deliver; the first tick comes one interval after it.
  void SetEnabled(bool enabled);

  // Runs the ticks due by nowSeconds (monotonic seconds). A handler may disable the timer, which
  // stops the remaining ticks, or free it.
  void Deliver(double nowSeconds);

 private:
  friend class AsyncTimerGroup;

  int interval_ = 1000;
  bool enabled_ = false;
  bool started_ = false;
  double nextTick_ = 0.0;  // seconds
  AsyncTimerGroup* group_ = nullptr;
  // Cleared when the timer is freed, so a delivery in progress can tell.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The timers a main loop delivers, in the order they joined. Not owning: timers join and leave by
// themselves, and a group freed before its timers lets them go.
class AsyncTimerGroup {
 public:
  AsyncTimerGroup() = default;
  ~AsyncTimerGroup();
  AsyncTimerGroup(const AsyncTimerGroup&) = delete;
  AsyncTimerGroup& operator=(const AsyncTimerGroup&) = delete;

  // Delivers every timer in turn. Timers that join during the call wait for the next one; timers
  // freed during it are skipped.
  void Deliver(double nowSeconds);
  int Count() const;

 private:
  friend class TAsyncTimer;
  void Join(TAsyncTimer* timer);
  void Leave(TAsyncTimer* timer);

  std::vector<TAsyncTimer*> timers_;  // nullptr marks a timer that left during a delivery
  bool delivering_ = false;
};

}  // namespace kvr
