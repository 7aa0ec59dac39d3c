#pragma once

#include "authoring/ChartFind.h"

#include <QAbstractTableModel>

// The matches of a search as a table: the element's identifier, its text
// and its dialogue, one row per match in the search's order. A row reads its
// element at every paint, so the texts stay current while the list is on show.
class TVeltrixChartMatchModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  enum TColumn
  {
    ElementColumn,
    TextColumn,
    DialogueColumn,
    ColumnCount
  };

  explicit TVeltrixChartMatchModel(QObject* AParent = nullptr);

  const QList<TVeltrixChartMatch>& Matches() const { return FMatches; }
  void SetMatches(QList<TVeltrixChartMatch> AMatches);

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
  QList<TVeltrixChartMatch> FMatches;
};
