// Interval timers delivered by the main loop.
#include "scene/async_timer.h"

#include <algorithm>

namespace kvr {

TAsyncTimer::TAsyncTimer(AsyncTimerGroup* group) : group_(group) {
  if (group_ != nullptr) group_->Join(this);
}

TAsyncTimer::~TAsyncTimer() {
  *alive_ = false;
  if (group_ != nullptr) group_->Leave(this);
}

void TAsyncTimer::SetInterval(int milliseconds) {
  // A zero interval would leave nextTick_ standing still in Deliver's catch-up loop.
  interval_ = std::max(milliseconds, 1);
  started_ = false;
}

void TAsyncTimer::SetEnabled(bool enabled) {
  if (enabled && !enabled_) started_ = false;
  enabled_ = enabled;
}

void TAsyncTimer::Deliver(double nowSeconds) {
  if (!enabled_) return;
  const double interval = interval_ / 1000.0;
  if (!started_) {
    started_ = true;
    nextTick_ = nowSeconds + interval;
    return;
  }
  // Shares ownership of the flag, so it can still be read after a handler has freed the timer.
  const std::shared_ptr<bool> alive = alive_;
  int ticks = 0;
  while (nowSeconds >= nextTick_) {
    // With a 100 ms interval and a 5 s stall, ten ticks run and the rest are dropped.
    if (ticks == kMaxCatchUpTicks) {
      nextTick_ = nowSeconds + interval;
      break;
    }
    ++ticks;
    // Advances from the due time, not from now, so late deliveries do not accumulate drift. It
    // comes before the handler, which may free the timer.
    nextTick_ += interval;
    // A copy, so a handler that frees the timer does not destroy the function it runs in.
    const std::function<void()> handler = OnTimer;
    if (handler) handler();
    // The flag must be tested first, as the other members are gone once the timer is freed. A
    // cleared started_ means the handler changed the interval or re-enabled the timer, so counting
    // restarts at the next Deliver.
    if (!*alive || !enabled_ || !started_) return;
  }
}

AsyncTimerGroup::~AsyncTimerGroup() {
  for (TAsyncTimer* timer : timers_) {
    // Keeps the timer's destructor from calling Leave on a freed group.
    if (timer != nullptr) timer->group_ = nullptr;
  }
}

void AsyncTimerGroup::Join(TAsyncTimer* timer) { timers_.push_back(timer); }

void AsyncTimerGroup::Leave(TAsyncTimer* timer) {
  const auto it = std::find(timers_.begin(), timers_.end(), timer);
  if (it == timers_.end()) return;
  // Erasing during a delivery would shift later timers under the loop's index and skip one.
  if (delivering_) {
    *it = nullptr;
  } else {
    timers_.erase(it);
  }
}

int AsyncTimerGroup::Count() const {
  return static_cast<int>(
      std::count_if(timers_.begin(), timers_.end(), [](auto* t) { return t != nullptr; }));
}

void AsyncTimerGroup::Deliver(double nowSeconds) {
  // A handler that calls back into the group gets no nested delivery.
  if (delivering_) return;
  delivering_ = true;
  const size_t count = timers_.size();
  // Indexes afresh each time because a handler's Join may reallocate the vector.
  for (size_t i = 0; i < count; ++i) {
    if (timers_[i] != nullptr) timers_[i]->Deliver(nowSeconds);
  }
  delivering_ = false;
  timers_.erase(std::remove(timers_.begin(), timers_.end(), nullptr), timers_.end());
}

}  // namespace kvr
