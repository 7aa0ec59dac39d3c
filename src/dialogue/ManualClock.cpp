#include "dialogue/ManualClock.h"

#include <algorithm>
#include <limits>
#include <set>
#include <tuple>

class TVeltrixManualTimer;

struct TVeltrixManualClock::TState
{
  // Due time, then the order of scheduling, breaks ties between timers.
  using TEntry = std::tuple<qint64, quint64, TVeltrixManualTimer*>;

  qint64 Now = 0;
  quint64 NextSequence = 0;
  int TimerCount = 0;
  // The running timers in the order they fall due, so finding the next one
  // does not grow with the timers made or stopped.
  std::set<TEntry> Running;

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
    ++FState->TimerCount;
  }

  ~TVeltrixManualTimer() override
  {
    Unschedule();
    --FState->TimerCount;
  }

  bool Enabled() const override { return FEnabled; }

  void SetEnabled(bool AEnabled) override
  {
    if (AEnabled == FEnabled)
      return;
    FEnabled = AEnabled;
    if (FEnabled)
      Schedule(FState->Now);
    else
      Unschedule();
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
    Unschedule();
    // Zero or negative intervals fire on the next millisecond, so advancing always ends.
    FDue = AFrom + std::max<qint64>(FInterval, 1);
    FSequence = FState->NextSequence++;
    FState->Running.emplace(FDue, FSequence, this);
  }

  void Unschedule() { FState->Running.erase({FDue, FSequence, this}); }

  std::shared_ptr<TVeltrixManualClock::TState> FState;
  bool FEnabled = false;
  qint32 FInterval = 1000;
  qint64 FDue = 0;
  quint64 FSequence = 0;
  THandler FOnTimer;
};

TVeltrixManualTimer* TVeltrixManualClock::TState::NextDue(qint64 ALimit) const
{
  if (Running.empty() || std::get<0>(*Running.begin()) > ALimit)
    return nullptr;
  return std::get<2>(*Running.begin());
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
  return static_cast<int>(FState->Running.size());
}

int TVeltrixManualClock::TimerCount() const
{
  return FState->TimerCount;
}
