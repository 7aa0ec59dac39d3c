#pragma once

#include "dialogue/DialogueFinding.h"

#include <QFrame>

class QLabel;
class QModelIndex;
class QSortFilterProxyModel;
class QTimer;
class QTreeView;
class TVeltrixDialogueFlowChartFrame;
class TVeltrixProblemsModel;

// Lists what the dialogue validator finds in the whole system on show in an
// authoring frame, sortable by any column. Every change made on the chart
// restarts a short timer, so a run of edits (typing into a grid) is checked
// once it pauses; another system is checked at once. Activating a row
// (double-click, Enter) shows the element on the chart and opens it in the
// editor.
class TVeltrixProblemsPanel : public QFrame
{
  Q_OBJECT

public:
  // How long the panel waits after a change before it checks again.
  static constexpr int RefreshDelayMs = 300;

  TVeltrixProblemsPanel(TVeltrixDialogueFlowChartFrame* AFrame, QWidget* AParent = nullptr);

  // Checks the frame's system now and fills the table.
  void Refresh();
  // "2 errors, 1 warning", empty when nothing was found.
  QString CountText() const;
  const TVeltrixDialogueFindings& Findings() const;
  // Shows the element of AFinding, as activating its row does; false when
  // the system no longer holds it.
  bool ShowFinding(const TVeltrixDialogueFinding& AFinding);

  // --- parts, for tests
  QTreeView* View() const { return FView; }
  TVeltrixProblemsModel* Model() const { return FModel; }
  QSortFilterProxyModel* SortedModel() const { return FSorted; }
  QTimer* RefreshTimer() const { return FTimer; }
  // The finding a row of the view shows.
  TVeltrixDialogueFinding FindingAt(const QModelIndex& AViewIndex) const;

signals:
  // After every check, whether or not the findings changed.
  void Refreshed();

private:
  void RowActivated(const QModelIndex& AViewIndex);
  void UpdateCaption();

  TVeltrixDialogueFlowChartFrame* FFrame;
  QLabel* FCaption;
  QTreeView* FView;
  TVeltrixProblemsModel* FModel;
  QSortFilterProxyModel* FSorted;
  QTimer* FTimer;
};
