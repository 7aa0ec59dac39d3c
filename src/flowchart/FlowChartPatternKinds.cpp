/*
 * Maps class names to Qt meta-objects and builds patterns from them at run time. Register,
 * Unregister and Find work on one function-local table, and Create looks a name up there before
 * invoking the constructor through the meta-object.
 */
#include "flowchart/FlowChartPatternKinds.h"

#include "flowchart/FlowChartCirclePattern.h"
#include "flowchart/FlowChartContainerPattern.h"
#include "flowchart/FlowChartItemPattern.h"
#include "flowchart/FlowChartPattern.h"
#include "flowchart/FlowChartRectanglePattern.h"

#include <QHash>

namespace {

// Filled at the first use, emptied when the process ends.
QHash<QString, const QMetaObject*>& Kinds()
{
  // A local static is built on the first call, so registering from another file's static
  // initialiser already finds the table in place.
  static QHash<QString, const QMetaObject*> Registry{
    {QString::fromLatin1(TFlowChartPattern::staticMetaObject.className()), &TFlowChartPattern::staticMetaObject},
    {QString::fromLatin1(TFlowChartRectanglePattern::staticMetaObject.className()),
     &TFlowChartRectanglePattern::staticMetaObject},
    {QString::fromLatin1(TFlowChartCirclePattern::staticMetaObject.className()),
     &TFlowChartCirclePattern::staticMetaObject},
    {QString::fromLatin1(TFlowChartItemPattern::staticMetaObject.className()),
     &TFlowChartItemPattern::staticMetaObject},
    {QString::fromLatin1(TFlowChartContainerPattern::staticMetaObject.className()),
     &TFlowChartContainerPattern::staticMetaObject},
  };
  return Registry;
}

} // namespace

void TFlowChartPatternKinds::Register(const QMetaObject* AKind)
{
  // A kind whose class name is already present replaces the earlier entry.
  Kinds().insert(QString::fromLatin1(AKind->className()), AKind);
}

void TFlowChartPatternKinds::Unregister(const QString& AName)
{
  Kinds().remove(AName);
}

const QMetaObject* TFlowChartPatternKinds::Find(const QString& AName)
{
  return Kinds().value(AName, nullptr);
}

TFlowChartPattern* TFlowChartPatternKinds::Create(const QString& AName, QObject* AOwner)
{
  const QMetaObject* Kind = Find(AName);
  if (!Kind)
    return nullptr;
  // newInstance yields null when the kind has no invokable constructor taking a QObject*; the cast
  // then gives null too, and deleting null does nothing. An object that is no pattern is deleted
  // here instead of being left with AOwner.
  QObject* Object = Kind->newInstance(Q_ARG(QObject*, AOwner));
  auto* Pattern = qobject_cast<TFlowChartPattern*>(Object);
  if (!Pattern)
    delete Object;
  return Pattern;
}
