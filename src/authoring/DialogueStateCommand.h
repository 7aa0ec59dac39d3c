#pragma once

#include "authoring/DialogueElementState.h"

#include <QByteArray>
#include <QList>
#include <QUndoCommand>

class TVeltrixDialogueChartHistory;

// One element's own state on either side of a step, and where it sits.
struct TDialogueElementChange
{
  TDialogueElementPlace Place;
  TDialogueElementState Before;
  TDialogueElementState After;
};

// What one step did to one dialogue of the system: its state before and
// after in the dialogue file's form, compressed (empty: not there), and
// which dialogue the chart showed before. A step that changed only the own
// states of some elements (a move, the enabled box, the editor's Apply)
// keeps those instead and leaves both states empty.
struct TDialogueStateChange
{
  int Index = -1;
  QByteArray Before;
  QByteArray After;
  int ShownBefore = -1;
  QList<TDialogueElementChange> Elements;

  bool IsLocal() const { return !Elements.isEmpty(); }
};

// A step of the chart's history. The chart's handlers have made the change
// already when the step is pushed, so its first redo does nothing; undo and
// redo put back the elements' own states, or the dialogue's state on either
// side, which draws it anew.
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
