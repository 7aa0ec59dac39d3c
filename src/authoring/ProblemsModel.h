#pragma once

#include "dialogue/DialogueFinding.h"

#include <QAbstractTableModel>
#include <QIcon>

// The findings of a dialogue system as a table: severity (with its icon),
// kind, dialogue, element and message, one row per finding in the
// validator's order. SortRole gives each column's sort key, so that severity
// sorts by weight (errors first), not by its name.
class TVeltrixProblemsModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  enum TColumn
  {
    SeverityColumn,
    KindColumn,
    DialogueColumn,
    ElementColumn,
    MessageColumn,
    ColumnCount
  };
  static constexpr int SortRole = Qt::UserRole;

  explicit TVeltrixProblemsModel(QObject* AParent = nullptr);

  const TVeltrixDialogueFindings& Findings() const { return FFindings; }
  // Takes AFindings; the rows are only rebuilt (and views reset) when they differ.
  void SetFindings(TVeltrixDialogueFindings AFindings);
  int Count(TVeltrixFindingSeverity ASeverity) const;
  // "2 errors, 1 warning, 3 notes", naming only the severities found; empty without findings.
  QString CountText() const;

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
  QVariant Text(const TVeltrixDialogueFinding& AFinding, int AColumn) const;

  TVeltrixDialogueFindings FFindings;
  int FCounts[3] = {0, 0, 0};
  QIcon FIcons[3];
};
