/*
 * Serves search matches to a view as a flat table that SetMatches replaces as a whole. Cells are
 * read through the matches' weak pointers when asked for, so a row may outlive its element.
 */
#include "authoring/ChartMatchModel.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueElements.h"

TVeltrixChartMatchModel::TVeltrixChartMatchModel(QObject* AParent)
  : QAbstractTableModel(AParent)
{
}

void TVeltrixChartMatchModel::SetMatches(QList<TVeltrixChartMatch> AMatches)
{
  // The list must change between the two reset calls: they make attached views drop indexes that
  // refer to rows of the old list.
  beginResetModel();
  FMatches = std::move(AMatches);
  endResetModel();
}

int TVeltrixChartMatchModel::rowCount(const QModelIndex& AParent) const
{
  // Cells have no children, so a valid parent has no rows.
  return AParent.isValid() ? 0 : static_cast<int>(FMatches.size());
}

int TVeltrixChartMatchModel::columnCount(const QModelIndex& AParent) const
{
  return AParent.isValid() ? 0 : ColumnCount;
}

QVariant TVeltrixChartMatchModel::data(const QModelIndex& AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= FMatches.size() ||
      (ARole != Qt::DisplayRole && ARole != Qt::ToolTipRole))
    return QVariant();
  const TVeltrixChartMatch& Match = FMatches[AIndex.row()];
  // When the element or its dialogue is gone the row stays, with empty cells, so row numbers still
  // agree with the positions in Matches().
  if (!Match.Element || !Match.Dialogue)
    return QVariant();
  switch (AIndex.column()) {
  case ElementColumn: return Match.Element->Ident();
  case TextColumn: {
    const QString Text = ChartMatchText(Match.Element);
    // One line in the list; the whole text as the tool tip.
    return ARole == Qt::ToolTipRole ? Text : Text.simplified();
  }
  case DialogueColumn: return Match.Dialogue->Ident();
  default: return QVariant();
  }
}

QVariant TVeltrixChartMatchModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
    return QVariant();
  switch (ASection) {
  case ElementColumn: return QStringLiteral("Element");
  case TextColumn: return QStringLiteral("Text");
  case DialogueColumn: return QStringLiteral("Dialogue");
  default: return QVariant();
  }
}
