#pragma once

#include <QFrame>

class QPushButton;
class QTableWidget;
class TVeltrixPropertyBag;

// The sandbox's view of the state its runs share: one row per property of the
// bag (name, value), editable, and an empty last row that adds one; clearing
// a name removes its property. "Reset state" empties the bag. Values are typed
// as the tool's --set types them: a number, true or false, or else a text.
class TVeltrixSandboxStateTable : public QFrame
{
  Q_OBJECT

public:
  // ABag must outlive the table.
  explicit TVeltrixSandboxStateTable(TVeltrixPropertyBag* ABag, QWidget* AParent = nullptr);

  QTableWidget* Table() const { return FTable; }
  QPushButton* ResetButton() const { return FReset; }
  // Shows the bag's properties as they are now.
  void Refresh();

private:
  void CellChanged(int ARow, int AColumn);
  QString CellText(int ARow, int AColumn) const;

  TVeltrixPropertyBag* FBag;
  QTableWidget* FTable;
  QPushButton* FReset;
};
