#pragma once

#include "dialogue/Timer.h"

#include <memory>

// Virtual time for tests and headless hosts: timers created by the clock fire
// only when the clock is advanced, in the order they fall due, so playback
// runs without waiting for real time. A timer enabled (or given a new
// interval) while the clock fires starts a full interval from the virtual now.
class TVeltrixManualClock
{
public:
  TVeltrixManualClock();
  ~TVeltrixManualClock();
  TVeltrixManualClock(const TVeltrixManualClock&) = delete;
  TVeltrixManualClock& operator=(const TVeltrixManualClock&) = delete;

  // Virtual milliseconds since the clock was made.
  qint64 Now() const;
  std::unique_ptr<TVeltrixTimer> CreateTimer();
  // A factory for dialogue systems (TVeltrixDialogueSystem::TimerFactory).
  TVeltrixTimerFactory Factory();

  // Moves the clock on by AMilliseconds, firing every timer that falls due on
  // the way, each at its own due time. Errors of a handler reach the caller.
  void Advance(qint64 AMilliseconds);
  // Moves the clock to the earliest due timer and fires it; false when no timer runs.
  bool RunToNextTimer();
  // How many timers are running.
  int RunningTimers() const;
  // How many timers exist, running or not.
  int TimerCount() const;

  struct TState;

private:
  std::shared_ptr<TState> FState;
};
