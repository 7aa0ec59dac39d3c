/*
 * Drives the handler from a Qt timer that keeps firing until disabled; an FTimerId of 0 means off.
 */
#include "dialogue/Timer.h"

#include "core/UnhandledError.h"

#include <QTimerEvent>

TVeltrixQtTimer::TVeltrixQtTimer() = default;

TVeltrixQtTimer::~TVeltrixQtTimer()
{
  SetEnabled(false);
}

void TVeltrixQtTimer::SetEnabled(bool AEnabled)
{
  // Enabling a running timer does not restart its interval, whereas SetInterval does.
  if (AEnabled == Enabled())
    return;
  if (AEnabled) {
    Restart();
  } else {
    killTimer(FTimerId);
    FTimerId = 0;
  }
}

void TVeltrixQtTimer::SetInterval(qint32 AMilliseconds)
{
  FInterval = AMilliseconds;
  if (Enabled())
    Restart();
}

void TVeltrixQtTimer::Restart()
{
  if (FTimerId != 0)
    killTimer(FTimerId);
  // A negative interval counts as 0.
  FTimerId = startTimer(std::max(FInterval, 0), Qt::PreciseTimer);
}

void TVeltrixQtTimer::timerEvent(QTimerEvent* AEvent)
{
  if (AEvent->timerId() != FTimerId || !FOnTimer)
    return;
  try {
    FOnTimer();
  } catch (...) {
    ReportUnhandledError(std::current_exception());
  }
}
