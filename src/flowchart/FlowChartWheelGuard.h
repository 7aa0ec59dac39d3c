#pragma once

#include <QObject>

class QWidget;

// Keeps the mouse wheel from changing a number box or a drop-down list that
// the user is only scrolling past: without keyboard focus the control passes
// the wheel on to its scroll area, which scrolls instead. A focused control
// takes the wheel as usual.
class TFlowChartWheelGuard : public QObject
{
  Q_OBJECT

public:
  // Guards AControl (one shared guard serves every control); the control no
  // longer takes focus from the wheel.
  static void Guard(QWidget* AControl);

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  using QObject::QObject;
  static TFlowChartWheelGuard* Instance();
};
