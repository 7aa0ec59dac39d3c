#pragma once

#include <QObject>
#include <functional>
#include <memory>

// The display-time timer of a dialogue item. Enabling it starts a full
// interval from that moment; disabling it discards the elapsed part. The
// elapse handler runs on the thread that owns the timer.
class TVeltrixTimer
{
public:
  using THandler = std::function<void()>;

  virtual ~TVeltrixTimer() = default;

  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool AEnabled) = 0;
  virtual qint32 Interval() const = 0;
  virtual void SetInterval(qint32 AMilliseconds) = 0;
  virtual void SetOnTimer(THandler AHandler) = 0;
};

// Makes the timers of a dialogue system's items; an unset factory means Qt timers.
using TVeltrixTimerFactory = std::function<std::unique_ptr<TVeltrixTimer>()>;

// The default timer, fired by the Qt event loop. An error escaping its
// handler goes to the unhandled-error handler, never into the event loop.
class TVeltrixQtTimer : public QObject, public TVeltrixTimer
{
  Q_OBJECT

public:
  TVeltrixQtTimer();
  ~TVeltrixQtTimer() override;

  bool Enabled() const override { return FTimerId != 0; }
  void SetEnabled(bool AEnabled) override;
  qint32 Interval() const override { return FInterval; }
  void SetInterval(qint32 AMilliseconds) override;
  void SetOnTimer(THandler AHandler) override { FOnTimer = std::move(AHandler); }

protected:
  void timerEvent(QTimerEvent* AEvent) override;

private:
  void Restart();

  qint32 FInterval = 1000;
  int FTimerId = 0;
  THandler FOnTimer;
};
