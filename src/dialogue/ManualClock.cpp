#include "dialogue/ManualClock.h"

#include <algorithm>
#include <limits>
#include <vector>

class TVeltrixManualTimer;

struct TVeltrixManualClock::TState
{
  qint64 Now = 0;
  quint64 NextSequence = 0;
  std::vector<TVeltrixManualTimer*> Timers;

  TVeltrixManualTimer* NextDue(qint64 ALimit) const;
  bool FireNext(qint64 ALimit);
};

// A timer of the manual clock. It keeps the clock's state alive, so timers
// may outlive the clock object that made them.
class TVeltrixManualTimer : public TVeltrixTimer
{
public:
  explicit TVeltrixManualTimer(std::shared_ptr<TVeltrixManualClock::TState> AState) : FState(std::move(AState))
  {
    FState->Timers.push_back(this);
  }

  ~TVeltrixManualTimer() override
  {
    auto& Timers = FState->Timers;
    Timers.erase(std::remove(Timers.begin(), Timers.end(), this), Timers.end());
  }

  bool Enabled() const override { return FEnabled; }

  void SetEnabled(bool AEnabled) override
  {
    if (AEnabled == FEnabled)
      return;
    FEnabled = AEnabled;
    if (FEnabled)
      Schedule(FState->Now);
  }

  qint32 Interval() const override { return FInterval; }

  void SetInterval(qint32 AMilliseconds) override
  {
    FInterval = AMilliseconds;
    if (FEnabled)
      Schedule(FState->Now);
  }

  void SetOnTimer(THandler AHandler) override { FOnTimer = std::move(AHandler); }

  qint64 Due() const { return FDue; }
  quint64 Sequence() const { return FSequence; }

  // Fires at its due time; a periodic timer falls due again one interval later
  // unless the handler disables or restarts it.
  void Fire()
  {
    Schedule(FDue);
    if (FOnTimer)
      FOnTimer();
  }

private:
  void Schedule(qint64 AFrom)
  {
    // Zero or negative intervals fire on the next millisecond, so advancing always ends.
    FDue = AFrom + std::max<qint64>(FInterval, 1);
    FSequence = FState->NextSequence++;
  }

  std::shared_ptr<TVeltrixManualClock::TState> FState;
  bool FEnabled = false;
  qint32 FInterval = 1000;
  qint64 FDue = 0;
  quint64 FSequence = 0;
  THandler FOnTimer;
};

TVeltrixManualTimer* TVeltrixManualClock::TState::NextDue(qint64 ALimit) const
{
  TVeltrixManualTimer* Best = nullptr;
  for (TVeltrixManualTimer* Timer : Timers) {
    if (!Timer->Enabled() || Timer->Due() > ALimit)
      continue;
    if (!Best || Timer->Due() < Best->Due() || (Timer->Due() == Best->Due() && Timer->Sequence() < Best->Sequence()))
      Best = Timer;
  }
  return Best;
}

bool TVeltrixManualClock::TState::FireNext(qint64 ALimit)
{
  TVeltrixManualTimer* Timer = NextDue(ALimit);
  if (!Timer)
    return false;
  Now = std::max(Now, Timer->Due());
  Timer->Fire();
  return true;
}

TVeltrixManualClock::TVeltrixManualClock() : FState(std::make_shared<TState>())
{
}

TVeltrixManualClock::~TVeltrixManualClock() = default;

qint64 TVeltrixManualClock::Now() const
{
  return FState->Now;
}

std::unique_ptr<TVeltrixTimer> TVeltrixManualClock::CreateTimer()
{
  return std::make_unique<TVeltrixManualTimer>(FState);
}

TVeltrixTimerFactory TVeltrixManualClock::Factory()
{
  return [State = FState]() -> std::unique_ptr<TVeltrixTimer> { return std::make_unique<TVeltrixManualTimer>(State); };
}

void TVeltrixManualClock::Advance(qint64 AMilliseconds)
{
  const qint64 Target = FState->Now + std::max<qint64>(AMilliseconds, 0);
  while (FState->FireNext(Target)) {
  }
  FState->Now = std::max(FState->Now, Target);
}

bool TVeltrixManualClock::RunToNextTimer()
{
  return FState->FireNext(std::numeric_limits<qint64>::max());
}

int TVeltrixManualClock::RunningTimers() const
{
  return static_cast<int>(std::count_if(FState->Timers.begin(), FState->Timers.end(),
                                        [](const TVeltrixManualTimer* T) { return T->Enabled(); }));
}

int TVeltrixManualClock::TimerCount() const
{
  return static_cast<int>(FState->Timers.size());
}
