#pragma once

#include <QByteArray>
#include <QUndoCommand>

class TVeltrixDialogueChartHistory;

// What one step did to one dialogue of the system: its state before and
// after in the dialogue file's form, compressed (empty: not there), and
// which dialogue the chart showed before.
struct TDialogueStateChange
{
  int Index = -1;
  QByteArray Before;
  QByteArray After;
  int ShownBefore = -1;
};

// A step of the chart's history. The chart's handlers have made the change
// already when the step is pushed, so its first redo does nothing; undo and
// redo put back the dialogue's state on either side and draw it anew.
class TDialogueStateCommand : public QUndoCommand
{
public:
  TDialogueStateCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& AText);

  void undo() override;
  void redo() override;

  const TDialogueStateChange& Change() const { return FChange; }

private:
  TVeltrixDialogueChartHistory* FHistory;
  TDialogueStateChange FChange;
  bool FDone = true;
};
