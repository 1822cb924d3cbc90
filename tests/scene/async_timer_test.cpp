// Interval timers delivered by the main loop: due ticks, catching up, switching off, groups.
#include "scene/async_timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvr {
namespace {

// Timers are driven with hand-picked times in seconds, while intervals are set in milliseconds, so
// no test waits on a real clock. The first Deliver after enabling or after a new interval only
// fixes the starting point; later calls run OnTimer once for each interval passed, up to a cap. A
// group hands its Deliver on to the timers that joined it through their constructor. Handlers may
// stop, free or create timers in the middle of a delivery.
TEST(AsyncTimer, TicksOncePerDueInterval) {
  TAsyncTimer timer;
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetInterval(250);
  timer.Deliver(0.0);
  EXPECT_EQ(ticks, 0) << "disabled";
  timer.SetEnabled(true);
  timer.Deliver(10.0);  // starts the count
  EXPECT_EQ(ticks, 0);
  timer.Deliver(10.2);
  EXPECT_EQ(ticks, 0);
  timer.Deliver(10.25);
  EXPECT_EQ(ticks, 1);
  timer.Deliver(10.75);  // ticks at 10.5 and 10.75
  EXPECT_EQ(ticks, 3);
  timer.Deliver(10.75);
  EXPECT_EQ(ticks, 3);
}

TEST(AsyncTimer, CatchesUpABoundedNumberOfTicksAfterAStall) {
  TAsyncTimer timer;
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetInterval(250);
  timer.SetEnabled(true);
  timer.Deliver(0.0);
  timer.Deliver(100.0);  // 400 intervals late
  EXPECT_EQ(ticks, TAsyncTimer::kMaxCatchUpTicks);
  // Counting resumes from the stalled call at 100.0, so 0.2 s is too short and the next tick falls
  // at 100.25.
  timer.Deliver(100.2);
  EXPECT_EQ(ticks, TAsyncTimer::kMaxCatchUpTicks) << "the dropped ticks stay dropped";
  timer.Deliver(100.25);
  EXPECT_EQ(ticks, TAsyncTimer::kMaxCatchUpTicks + 1);
}

TEST(AsyncTimer, AHandlerMayStopOrFreeItsTimer) {
  TAsyncTimer timer;
  int ticks = 0;
  timer.SetInterval(250);
  timer.OnTimer = [&] {
    // Eight intervals are due at 2.0, so the stop has to end the catch-up loop at once.
    if (++ticks == 2) timer.SetEnabled(false);
  };
  timer.SetEnabled(true);
  timer.Deliver(0.0);
  timer.Deliver(2.0);
  EXPECT_EQ(ticks, 2);

  auto owned = std::make_unique<TAsyncTimer>();
  int ownedTicks = 0;
  owned->SetInterval(250);
  owned->OnTimer = [&] {
    ++ownedTicks;
    // The timer is destroyed while its own Deliver is still running, so Deliver must not touch its
    // members once the handler returns.
    owned.reset();
  };
  owned->SetEnabled(true);
  owned->Deliver(0.0);
  owned->Deliver(2.0);
  EXPECT_EQ(ownedTicks, 1);
  EXPECT_EQ(owned, nullptr);
}

TEST(AsyncTimer, ReenablingOrANewIntervalRestartsTheCount) {
  TAsyncTimer timer;
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetInterval(0);
  // Zero is raised to the smallest interval, 1 ms.
  EXPECT_EQ(timer.Interval(), 1);
  timer.SetInterval(500);
  timer.SetEnabled(true);
  timer.Deliver(0.0);
  timer.SetEnabled(false);
  timer.SetEnabled(true);
  timer.Deliver(0.25);  // starts again here
  timer.Deliver(0.5);
  EXPECT_EQ(ticks, 0);
  timer.Deliver(0.75);
  EXPECT_EQ(ticks, 1);
  timer.SetInterval(1000);
  // The new interval counts from this call, not from the tick at 0.75; otherwise 1.75 would
  // already tick.
  timer.Deliver(1.0);
  timer.Deliver(1.75);
  EXPECT_EQ(ticks, 1);
  timer.Deliver(2.0);
  EXPECT_EQ(ticks, 2);
}

TEST(AsyncTimerGroup, DeliversEveryTimerInJoinOrder) {
  AsyncTimerGroup group;
  std::vector<std::string> log;
  auto recorder = std::make_unique<TAsyncTimer>(&group);
  auto replay = std::make_unique<TAsyncTimer>(&group);
  auto ghost = std::make_unique<TAsyncTimer>(&group);
  std::unique_ptr<TAsyncTimer> late;
  recorder->OnTimer = [&] {
    log.push_back("recorder");
    ghost.reset();  // freed before its turn: skipped
    if (late == nullptr) late = std::make_unique<TAsyncTimer>(&group);
  };
  replay->OnTimer = [&] { log.push_back("replay"); };
  ghost->OnTimer = [&] { log.push_back("ghost"); };
  for (TAsyncTimer* timer : {recorder.get(), replay.get(), ghost.get()}) {
    timer->SetInterval(250);
    timer->SetEnabled(true);
  }
  EXPECT_EQ(group.Count(), 3);
  group.Deliver(0.0);
  group.Deliver(0.25);
  EXPECT_EQ(log, (std::vector<std::string>{"recorder", "replay"}));
  EXPECT_EQ(group.Count(), 3) << "recorder, replay and the late timer";
  replay.reset();
  EXPECT_EQ(group.Count(), 2);
}

TEST(AsyncTimerGroup, TimersMayOutliveTheirGroup) {
  auto group = std::make_unique<AsyncTimerGroup>();
  TAsyncTimer timer(group.get());
  // The timer is destroyed after its group, so it must not try to leave a group that no longer
  // exists.
  group.reset();
  timer.SetEnabled(true);
  timer.Deliver(0.0);
}

}  // namespace
}  // namespace kvr
