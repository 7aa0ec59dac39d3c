/*
 * Edits a property bag through a two-column table, with the bag as the one source of truth. An
 * edited cell goes to CellChanged, which writes to the bag; the bag's OnChanged then calls
 * Refresh, which rebuilds the rows from it. Row numbers are positions in the bag's Names, so table
 * and bag must be in step when an edit arrives.
 */
#include "authoring/SandboxStateTable.h"

#include "dialogue/PropertyBag.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

TVeltrixSandboxStateTable::TVeltrixSandboxStateTable(TVeltrixPropertyBag* ABag, QWidget* AParent)
  : QFrame(AParent), FBag(ABag), FTable(new QTableWidget(0, 2, this)),
    FReset(new QPushButton(QStringLiteral("Reset state"), this))
{
  FTable->setHorizontalHeaderLabels({QStringLiteral("state."), QStringLiteral("Value")});
  FTable->horizontalHeader()->setStretchLastSection(true);
  FTable->verticalHeader()->hide();
  FTable->verticalHeader()->setDefaultSectionSize(22);
  FTable->setToolTip(QStringLiteral("Properties of the variable \"state\" that conditions read and property events "
                                    "write. Type a name in the last row to add one; clear a name to remove it."));
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(4);
  Layout->addWidget(FTable, 1);
  Layout->addWidget(FReset);
  connect(FTable, &QTableWidget::cellChanged, this, &TVeltrixSandboxStateTable::CellChanged);
  connect(FReset, &QPushButton::clicked, this, [this] { FBag->Clear(); });
  FBag->OnChanged = [this] { Refresh(); };
  Refresh();
}

void TVeltrixSandboxStateTable::Refresh()
{
  // Filling the cells would otherwise emit cellChanged and write half-built rows back to the bag.
  const QSignalBlocker Quiet(FTable);
  const QStringList Names = FBag->Names();
  // Three properties give four rows, of which row 3 is the blank one.
  FTable->setRowCount(static_cast<int>(Names.size()) + 1);
  for (int Row = 0; Row <= Names.size(); ++Row) {
    const bool Empty = Row == Names.size();
    FTable->setItem(Row, 0, new QTableWidgetItem(Empty ? QString() : Names[Row]));
    FTable->setItem(Row, 1,
                    new QTableWidgetItem(Empty ? QString() : TVeltrixPropertyBag::ValueText(FBag->Value(Names[Row]))));
  }
}

QString TVeltrixSandboxStateTable::CellText(int ARow, int AColumn) const
{
  const QTableWidgetItem* Cell = FTable->item(ARow, AColumn);
  return Cell ? Cell->text() : QString();
}

void TVeltrixSandboxStateTable::CellChanged(int ARow, int)
{
  const QStringList Names = FBag->Names();
  // Both cells are read before the bag is touched, since its first change rebuilds the table and
  // discards what was typed.
  const QString Name = CellText(ARow, 0).trimmed();
  const QVariant Value = TVeltrixPropertyBag::ParseValue(CellText(ARow, 1));
  if (ARow < Names.size()) {
    const QString Old = Names[ARow];
    // Renaming "mood" to "tone" removes the old property and then sets the new one; a change of
    // case alone removes nothing, and a cleared name stops after the removal.
    if (Name.compare(Old, Qt::CaseInsensitive) != 0)
      FBag->Remove(Old);
    if (!Name.isEmpty())
      FBag->SetValue(Name, Value);
  } else if (!Name.isEmpty()) {
    FBag->SetValue(Name, Value);
  }
  // The bag tells the table of a change; an edit that changed nothing shows as before.
  Refresh();
}
