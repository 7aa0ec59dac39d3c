#pragma once

#include "AuthoringFixture.h"
#include "ChartSnapshot.h"

#include <QUndoStack>

#include <string>

// A chart whose steps are checked against the model: the undo history, the
// system as a file, and the first difference between the chart and a chart
// drawn afresh from the same model.
class TChartHistoryFixture : public TAuthoringFixture
{
public:
  TChartHistoryFixture() { Fresh.SetImageList(&Images.Icons()); }

  QUndoStack* History() const { return Frame->UndoStack(); }

  QByteArray Saved() const { return SavedSystem(); }

  std::string ChartDifference()
  {
    const QString Chart = ChartSnapshot::Of(Frame.get());
    const QString Expected = ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh);
    return Chart == Expected ? std::string() : ChartSnapshot::FirstDifference(Chart, Expected);
  }

  TVeltrixDialogueFlowChartFrame Fresh;
};
