/*
 * Holds a weak link that reads as null once the pattern is destroyed.
 */
#include "flowchart/FlowChartTreeViewItem.h"

#include "flowchart/FlowChartPattern.h"

TFlowChartPattern* TFlowChartTreeViewItem::Pattern() const
{
  return FPattern;
}

void TFlowChartTreeViewItem::SetPattern(TFlowChartPattern* AValue)
{
  FPattern = AValue;
}
