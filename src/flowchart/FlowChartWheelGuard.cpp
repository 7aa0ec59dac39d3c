#include "flowchart/FlowChartWheelGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

TFlowChartWheelGuard* TFlowChartWheelGuard::Instance()
{
  // Owned by the application, so it outlives every guarded control.
  static QPointer<TFlowChartWheelGuard> Guard;
  if (!Guard)
    Guard = new TFlowChartWheelGuard(QCoreApplication::instance());
  return Guard;
}

void TFlowChartWheelGuard::Guard(QWidget* AControl)
{
  AControl->setFocusPolicy(Qt::StrongFocus);
  AControl->installEventFilter(Instance());
}

bool TFlowChartWheelGuard::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AEvent->type() != QEvent::Wheel)
    return false;
  auto* Control = qobject_cast<QWidget*>(AWatched);
  if (!Control || Control->hasFocus())
    return false;
  // Ignored and not delivered: the application hands the wheel on to the
  // control's parents, up to the scroll area.
  AEvent->ignore();
  return true;
}
