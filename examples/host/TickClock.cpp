#include "TickClock.h"

#include <algorithm>

class TTickClock::TTimer : public TVeltrixTimer
{
public:
  explicit TTimer(TTickClock* AClock) : FClock(AClock) { FClock->FTimers.push_back(this); }
  ~TTimer() override
  {
    if (FClock)
      std::erase(FClock->FTimers, this);
  }

  bool Enabled() const override { return FEnabled; }
  void SetEnabled(bool AEnabled) override
  {
    FEnabled = AEnabled;
    // Enabling starts a full interval from now.
    FDue = FClock ? FClock->FNow + FInterval : 0;
  }
  qint32 Interval() const override { return FInterval; }
  void SetInterval(qint32 AMilliseconds) override
  {
    FInterval = AMilliseconds;
    SetEnabled(FEnabled);
  }
  void SetOnTimer(THandler AHandler) override { FOnTimer = std::move(AHandler); }

  qint64 Due() const { return FDue; }
  void Fire()
  {
    // A timer repeats until its handler disables it, like a Qt timer.
    FDue += std::max<qint32>(FInterval, 1);
    if (FOnTimer)
      FOnTimer();
  }
  void Orphan() { FClock = nullptr; }

private:
  TTickClock* FClock;
  bool FEnabled = false;
  qint32 FInterval = 1000;
  qint64 FDue = 0;
  THandler FOnTimer;
};

TTickClock::~TTickClock()
{
  // Items that outlive the clock keep timers that no longer fire.
  for (TTimer* Timer : FTimers)
    Timer->Orphan();
}

TVeltrixTimerFactory TTickClock::Factory()
{
  return [this] { return std::make_unique<TTimer>(this); };
}

TTickClock::TTimer* TTickClock::NextDue(qint64 AUntil) const
{
  TTimer* Next = nullptr;
  for (TTimer* Timer : FTimers)
    if (Timer->Enabled() && Timer->Due() <= AUntil && (!Next || Timer->Due() < Next->Due()))
      Next = Timer;
  return Next;
}

void TTickClock::Tick(qint64 AMilliseconds)
{
  const qint64 Until = FNow + AMilliseconds;
  // A handler may start, stop or free timers: look for the next one afresh each time.
  while (TTimer* Timer = NextDue(Until)) {
    FNow = Timer->Due();
    Timer->Fire();
  }
  FNow = Until;
}

bool TTickClock::AnyRunning() const
{
  return std::any_of(FTimers.begin(), FTimers.end(), [](const TTimer* ATimer) { return ATimer->Enabled(); });
}
