#pragma once

#include <QPointer>
#include <QTreeWidgetItem>

class TFlowChartPattern;

// An item of the manager's structure tree: the pattern it shows, null for the
// root. The tree may outlive its patterns until the next rebuild, so the link
// is weak.
class TFlowChartTreeViewItem : public QTreeWidgetItem
{
public:
  using QTreeWidgetItem::QTreeWidgetItem;

  TFlowChartPattern* Pattern() const;
  void SetPattern(TFlowChartPattern* AValue);

private:
  QPointer<TFlowChartPattern> FPattern;
};
