#pragma once

#include <QString>

struct QMetaObject;
class QObject;
class TFlowChartPattern;

// The process-wide registry of pattern kinds, by class name, through which a
// copied pattern's kind is found. The five kinds of this library are there
// from the first use on; an application registers the kinds it derives. A
// registered kind needs a Q_INVOKABLE constructor taking the owner.
class TFlowChartPatternKinds
{
public:
  static void Register(const QMetaObject* AKind);
  static void Unregister(const QString& AName);
  static const QMetaObject* Find(const QString& AName);
  // A new pattern of the named kind owned by AOwner; null if the kind is unknown.
  static TFlowChartPattern* Create(const QString& AName, QObject* AOwner);
};
