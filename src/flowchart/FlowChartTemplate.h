#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class TFlowChartPattern;
class TFlowChartTemplates;

// A kind of node of one canvas: its identifier, the model class its patterns
// stand for, the prototype pattern shown in a palette, and which templates'
// patterns may be attached to or contained in its patterns. The rule lists do
// not own the templates they name.
class TFlowChartTemplate : public QObject
{
  Q_OBJECT

public:
  TFlowChartTemplate(TFlowChartTemplates* ACollection, int AID);

  TFlowChartTemplates* Collection() const { return FCollection; }
  // The identifier given when the template was added.
  QString DisplayName() const { return FDisplayName; }
  void SetDisplayName(const QString& AValue) { FDisplayName = AValue; }
  // The collection's running number of this template: 0, 1, 2, ...
  int ID() const { return FID; }

  const QMetaObject* OwnerClass() const { return FOwnerClass; }
  void SetOwnerClass(const QMetaObject* AValue) { FOwnerClass = AValue; }
  TFlowChartPattern* Pattern() const;
  void SetPattern(TFlowChartPattern* AValue);

  const QList<TFlowChartTemplate*>& Attachables() const { return FAttachables; }
  const QList<TFlowChartTemplate*>& Containables() const { return FContainables; }

  bool IsAttachable(const TFlowChartTemplate* ATemplate) const;
  bool IsContainable(const TFlowChartTemplate* ATemplate) const;
  bool IsInAttachables(const TFlowChartTemplate* ATemplate) const;
  bool IsInContainables(const TFlowChartTemplate* ATemplate) const;
  void AddAttachable(TFlowChartTemplate* ATemplate);
  void AddContainable(TFlowChartTemplate* ATemplate);
  void RemoveAttachable(TFlowChartTemplate* ATemplate);
  void RemoveContainable(TFlowChartTemplate* ATemplate);

private:
  TFlowChartTemplates* FCollection;
  int FID;
  QString FDisplayName;
  const QMetaObject* FOwnerClass = nullptr;
  QPointer<TFlowChartPattern> FPattern;
  QList<TFlowChartTemplate*> FAttachables;
  QList<TFlowChartTemplate*> FContainables;
};
