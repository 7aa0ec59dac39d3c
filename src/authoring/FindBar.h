#pragma once

#include "authoring/ChartFind.h"

#include <QFrame>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeView;
class TVeltrixChartMatchModel;
class TVeltrixDialogueFlowChartFrame;

// Finds items, characters and events of the system on show in an authoring
// frame by identifier or text and lists them with their dialogue. It floats
// over the top-right corner of the frame's chart while open; Escape closes it.
// F3 and Shift+F3 (anywhere in the frame) step through the matches, wrapping
// around; choosing a match shows it as the Problems panel does: the chart
// switches to its dialogue, centres its pattern and opens it in the editor.
class TVeltrixFindBar : public QFrame
{
  Q_OBJECT

public:
  // Room kept between the bar and the chart's edges.
  static constexpr int Margin = 8;

  explicit TVeltrixFindBar(TVeltrixDialogueFlowChartFrame* AFrame);

  // Shows the bar with the field's text selected and the focus in it.
  void Open();
  // Hides the bar and gives the focus back to the chart; the search is kept for F3.
  void Close();
  // Searches the system again for the field's text; no match is current then.
  void Search();
  // The match after (before) the current one, wrapping around, shown on the
  // chart; opens the bar when closed. False when there is none to show.
  bool FindNext();
  bool FindPrevious();
  // Shows match AIndex on the chart and makes it current; false when it is
  // out of range or its element has gone.
  bool ShowMatch(int AIndex);

  const QList<TVeltrixChartMatch>& Matches() const;
  // The index of the match shown last, -1 when none since the last search.
  int CurrentMatch() const { return FCurrent; }
  TVeltrixFindScope Scope() const;
  // "2 of 5", "5 matches", "No matches"; empty without a query.
  QString CountText() const;

  // --- parts, for the window and for tests
  QLineEdit* Field() const { return FField; }
  QComboBox* ScopeChooser() const { return FScope; }
  QTreeView* List() const { return FList; }
  QAction* NextAction() const { return FNextAction; }
  QAction* PreviousAction() const { return FPreviousAction; }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  QToolButton* NewButton(const QString& AText, const QString& AHint);
  QAction* NewAction(const QKeySequence& AKey, QWidget* AScope, bool (TVeltrixFindBar::*AStep)());
  bool Step(int ADirection);
  // Notes that the system changed: the matches are searched again once the
  // change is complete, or when the bar next opens.
  void MarkStale();
  // Searches again, keeping the current match where it is still found.
  void Refresh();
  void UpdateCount();
  // Keeps the bar in the chart's top-right corner, clear of its scroll bar, sized to its content.
  void Place();

  TVeltrixDialogueFlowChartFrame* FFrame;
  QLineEdit* FField;
  QComboBox* FScope;
  QLabel* FCount;
  QTreeView* FList;
  TVeltrixChartMatchModel* FModel;
  QAction* FNextAction;
  QAction* FPreviousAction;
  int FCurrent = -1;
  // The system changed since the last search.
  bool FStale = false;
};
