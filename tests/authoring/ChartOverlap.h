#pragma once

#include "ChartSnapshot.h"

#include <algorithm>
#include <string>

namespace ChartOverlap {

// The patterns that stand on the chart by themselves: the dialogue's and the
// items'; characters and events lie inside their containers.
inline QList<TFlowChartPattern*> FreePatterns(const TVeltrixDialogueFlowChartFrame* AFrame)
{
  QList<TFlowChartPattern*> Out;
  for (TFlowChartDialoguePattern* Pattern : AFrame->FlowChart()->findChildren<TFlowChartDialoguePattern*>()) {
    const auto* Owner = qobject_cast<const TFlowChartPattern*>(Pattern->parent());
    if (!Owner || !Owner->IsContained(Pattern))
      Out.append(Pattern);
  }
  return Out;
}

// The first two patterns whose boxes on the scene overlap, or "".
inline std::string First(const TVeltrixDialogueFlowChartFrame* AFrame)
{
  QList<TFlowChartPattern*> Patterns = FreePatterns(AFrame);
  std::sort(Patterns.begin(), Patterns.end(), [](const TFlowChartPattern* A, const TFlowChartPattern* B) {
    return A->sceneBoundingRect().left() < B->sceneBoundingRect().left();
  });
  // Sorted by their left edges, a box can only overlap those that start before it ends.
  for (qsizetype I = 0; I < Patterns.size(); ++I) {
    const QRectF Box = Patterns[I]->sceneBoundingRect();
    for (qsizetype J = I + 1; J < Patterns.size() && Patterns[J]->sceneBoundingRect().left() < Box.right(); ++J)
      if (Box.intersects(Patterns[J]->sceneBoundingRect()))
        return ChartSnapshot::NameOf(Patterns[I]).toStdString() + " overlaps " +
               ChartSnapshot::NameOf(Patterns[J]).toStdString();
  }
  return {};
}

} // namespace ChartOverlap
