#pragma once

#include "dialogue/Timer.h"

#include <QtGlobal>
#include <memory>
#include <vector>

// The host's own time: a game loop calls Tick once a frame with the time the
// frame took, and the dialogue's display-time timers fire on the way, in the
// order they fall due. Nothing waits for the wall clock.
class TTickClock
{
public:
  TTickClock() = default;
  ~TTickClock();
  TTickClock(const TTickClock&) = delete;
  TTickClock& operator=(const TTickClock&) = delete;

  // For TVeltrixDialogueSystem::TimerFactory.
  TVeltrixTimerFactory Factory();
  void Tick(qint64 AMilliseconds);
  qint64 Now() const { return FNow; }
  bool AnyRunning() const;

private:
  class TTimer;
  friend class TTimer;

  TTimer* NextDue(qint64 AUntil) const;

  qint64 FNow = 0;
  // The timers are owned by the dialogue items; each leaves this list when it dies.
  std::vector<TTimer*> FTimers;
};
