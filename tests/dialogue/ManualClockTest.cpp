/*
 * Checks a clock that is moved by hand, so timer behaviour can be tested without waiting. Advance
 * moves it by a span and RunToNextTimer jumps to the next due time; timer handlers run inside
 * these calls. The handlers write name@time into a log, which the tests compare to see which timer
 * fired, when and in what order.
 */
#include "dialogue/ManualClock.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The handler keeps this and reads Log and Clock through it, so a probe must not be moved, and the
// log and clock must outlive its firing. A new timer stays off until a test enables it.
struct TTimerProbe
{
  std::unique_ptr<TVeltrixTimer> Timer;
  QStringList* Log;
  TVeltrixManualClock* Clock;

  TTimerProbe(TVeltrixManualClock& AClock, QStringList& ALog, const QString& AName, qint32 AInterval)
    : Timer(AClock.CreateTimer()), Log(&ALog), Clock(&AClock)
  {
    Timer->SetInterval(AInterval);
    // Now is read when the handler runs, so the log shows the time of firing and not the end of
    // the Advance call.
    Timer->SetOnTimer([this, AName] { *Log << QStringLiteral("%1@%2").arg(AName).arg(Clock->Now()); });
  }
};

} // namespace

TEST(ManualClock, FiresDueTimersInDueOrderAtTheirOwnTimes)
{
  TVeltrixManualClock Clock;
  QStringList Log;
  TTimerProbe Slow(Clock, Log, QStringLiteral("slow"), 300);
  TTimerProbe Fast(Clock, Log, QStringLiteral("fast"), 200);
  TTimerProbe Tie(Clock, Log, QStringLiteral("tie"), 300);
  // Left disabled: it must neither fire at 100 nor count among the running timers.
  TTimerProbe Off(Clock, Log, QStringLiteral("off"), 100);
  Slow.Timer->SetEnabled(true);
  Fast.Timer->SetEnabled(true);
  Tie.Timer->SetEnabled(true);

  Clock.Advance(199);
  EXPECT_TRUE(Log.isEmpty());
  // 199 + 401 = 600. Slow and tie are scheduled for 600 when they fire at 300, fast only when it
  // fires at 400, so fast comes last at 600.
  Clock.Advance(401);
  // Periodic like any UI timer; equal due times fire in the order they were scheduled.
  EXPECT_EQ(Log, QStringList({"fast@200", "slow@300", "tie@300", "fast@400", "slow@600", "tie@600", "fast@600"}));
  EXPECT_EQ(Clock.Now(), 600);
  EXPECT_EQ(Clock.RunningTimers(), 3);
}

TEST(ManualClock, ATimerRestartedWhileFiringRunsAFullIntervalFromThen)
{
  TVeltrixManualClock Clock;
  QStringList Log;
  TTimerProbe Other(Clock, Log, QStringLiteral("other"), 500);
  auto Timer = Clock.CreateTimer();
  Timer->SetInterval(100);
  // The handler stops its own timer and starts another at time 100. That one is due at 100 + 500 =
  // 600, counted from the firing and not from the start or end of the Advance call.
  Timer->SetOnTimer([&] {
    Log << QStringLiteral("once@%1").arg(Clock.Now());
    Timer->SetEnabled(false);
    Other.Timer->SetEnabled(true);
  });
  Timer->SetEnabled(true);

  Clock.Advance(1000);
  EXPECT_EQ(Log, QStringList({"once@100", "other@600"}));
}

TEST(ManualClock, RunToNextTimerJumpsToTheEarliestAndStopsWhenNoneRuns)
{
  TVeltrixManualClock Clock;
  QStringList Log;
  TTimerProbe Probe(Clock, Log, QStringLiteral("t"), 2500);
  EXPECT_FALSE(Clock.RunToNextTimer());
  Probe.Timer->SetEnabled(true);
  ASSERT_TRUE(Clock.RunToNextTimer());
  EXPECT_EQ(Log, QStringList({"t@2500"}));
  Probe.Timer->SetEnabled(false);
  // With nothing running the call returns false and leaves the time alone, hence 2500 below.
  EXPECT_FALSE(Clock.RunToNextTimer());
  EXPECT_EQ(Clock.Now(), 2500);
}

TEST(ManualClock, DisablingDiscardsTheElapsedPart)
{
  TVeltrixManualClock Clock;
  QStringList Log;
  TTimerProbe Probe(Clock, Log, QStringLiteral("t"), 100);
  Probe.Timer->SetEnabled(true);
  Clock.Advance(90);
  Probe.Timer->SetEnabled(false);
  // Restarted at 90, the timer is due at 190. The next 90 reach only 180; had the first 90
  // counted, it would have fired at 100.
  Probe.Timer->SetEnabled(true);
  Clock.Advance(90);
  EXPECT_TRUE(Log.isEmpty());
  Clock.Advance(10);
  EXPECT_EQ(Log, QStringList({"t@190"}));
}

TEST(ManualClock, TimersMayOutliveTheClock)
{
  std::unique_ptr<TVeltrixTimer> Timer;
  {
    TVeltrixManualClock Clock;
    Timer = Clock.Factory()();
  }
  // The clock is already destroyed here, so the timer must manage without it and still keep its
  // own state.
  Timer->SetEnabled(true);
  EXPECT_TRUE(Timer->Enabled());
}

TEST(ManualClock, ARunningTimerGivenANewIntervalOrDestroyedLeavesItsOldPlace)
{
  TVeltrixManualClock Clock;
  QStringList Log;
  TTimerProbe Moved(Clock, Log, QStringLiteral("moved"), 100);
  TTimerProbe Kept(Clock, Log, QStringLiteral("kept"), 250);
  // Held by pointer so that it can be destroyed while its timer is running.
  auto Gone = std::make_unique<TTimerProbe>(Clock, Log, QStringLiteral("gone"), 50);
  Moved.Timer->SetEnabled(true);
  Kept.Timer->SetEnabled(true);
  Gone->Timer->SetEnabled(true);
  // Changed at time 0, the due time moves from 100 to 300; firing at 100 as well would mean the
  // old place was still in use.
  Moved.Timer->SetInterval(300);
  Gone.reset();

  EXPECT_EQ(Clock.RunningTimers(), 2);
  // TimerCount covers existing timers whether on or off, so it drops because "gone" was destroyed.
  EXPECT_EQ(Clock.TimerCount(), 2);
  Clock.Advance(300);
  EXPECT_EQ(Log, QStringList({"kept@250", "moved@300"}));
  Moved.Timer->SetEnabled(false);
  Kept.Timer->SetEnabled(false);
  EXPECT_FALSE(Clock.RunToNextTimer());
  EXPECT_EQ(Clock.RunningTimers(), 0);
}
