/*
 * Joins the frame, the validator and a sorted table. Refresh validates the whole system and hands
 * the result to the model; the view shows that model through a sorting proxy, so its rows must be
 * mapped back before they are used as indexes into Findings. An active timer means that the system
 * changed after the last check, and RowActivated relies on this to tell whether its row may be
 * outdated.
 */
#include "authoring/ProblemsPanel.h"

#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/ProblemsModel.h"
#include "core/UnhandledError.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/DialogueValidator.h"

#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Initial widths of the columns before the message, which takes the rest.
constexpr int ColumnWidths[] = {80, 150, 90, 110};

} // namespace

TVeltrixProblemsPanel::TVeltrixProblemsPanel(TVeltrixDialogueFlowChartFrame* AFrame, QWidget* AParent)
  : QFrame(AParent), FFrame(AFrame)
{
  FCaption = new QLabel(this);
  FCaption->setContentsMargins(6, 3, 6, 3);
  FCaption->setStyleSheet(QStringLiteral("font-weight: bold;"));

  FModel = new TVeltrixProblemsModel(this);
  FSorted = new QSortFilterProxyModel(this);
  FSorted->setSourceModel(FModel);
  FSorted->setSortRole(TVeltrixProblemsModel::SortRole);
  FSorted->setSortCaseSensitivity(Qt::CaseInsensitive);

  FView = new QTreeView(this);
  FView->setModel(FSorted);
  FView->setRootIsDecorated(false);
  FView->setItemsExpandable(false);
  // Rows of one height let the view lay out thousands of findings without measuring each.
  FView->setUniformRowHeights(true);
  FView->setAlternatingRowColors(true);
  FView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FView->setSelectionMode(QAbstractItemView::SingleSelection);
  FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FView->setSortingEnabled(true);
  // Errors first; the validator's order (dialogue by dialogue, depth first) within each severity.
  FView->sortByColumn(TVeltrixProblemsModel::SeverityColumn, Qt::AscendingOrder);
  // Reads ColumnWidths by column number, so the array needs an entry for each column before
  // MessageColumn.
  for (int Column = 0; Column < TVeltrixProblemsModel::MessageColumn; ++Column)
    FView->header()->resizeSection(Column, ColumnWidths[Column]);
  FView->header()->setStretchLastSection(true);
  connect(FView, &QAbstractItemView::activated, this,
          [this](const QModelIndex& AIndex) { ReportingErrors([&] { RowActivated(AIndex); }); });

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(FCaption);
  Layout->addWidget(FView, 1);

  FTimer = new QTimer(this);
  FTimer->setSingleShot(true);
  FTimer->setInterval(RefreshDelayMs);
  connect(FTimer, &QTimer::timeout, this, [this] { ReportingErrors([this] { Refresh(); }); });
  // Starting a running timer begins its wait anew: changes at 0 and 200 ms lead to one check at
  // about 500 ms.
  connect(FFrame, &TVeltrixDialogueFlowChartFrame::SystemChanged, FTimer, qOverload<>(&QTimer::start));
  connect(FFrame, &TVeltrixDialogueFlowChartFrame::SystemShown, this, [this] { ReportingErrors([this] { Refresh(); }); });
  UpdateCaption();
}

void TVeltrixProblemsPanel::Refresh()
{
  // This check covers the pending change as well. Stopping the timer avoids a second run and marks
  // the findings as current for RowActivated.
  FTimer->stop();
  const TVeltrixDialogueSystem* System = FFrame->DialogueSystem();
  // Without a system the table is emptied, so that no findings of an earlier one stay behind.
  FModel->SetFindings(System ? TVeltrixDialogueValidator::Validate(*System) : TVeltrixDialogueFindings());
  UpdateCaption();
  emit Refreshed();
}

QString TVeltrixProblemsPanel::CountText() const
{
  return FModel->CountText();
}

const TVeltrixDialogueFindings& TVeltrixProblemsPanel::Findings() const
{
  return FModel->Findings();
}

void TVeltrixProblemsPanel::UpdateCaption()
{
  const QString Count = CountText();
  FCaption->setText(Count.isEmpty() ? QStringLiteral("Problems") : QStringLiteral("Problems: %1").arg(Count));
}

TVeltrixDialogueFinding TVeltrixProblemsPanel::FindingAt(const QModelIndex& AViewIndex) const
{
  // The view's row is a sorted position, while Findings keeps the validator's order. An index that
  // maps to nothing gives a default finding.
  const QModelIndex Source = FSorted->mapToSource(AViewIndex);
  return Source.isValid() ? Findings().value(Source.row()) : TVeltrixDialogueFinding();
}

void TVeltrixProblemsPanel::RowActivated(const QModelIndex& AViewIndex)
{
  if (!AViewIndex.isValid())
    return;
  // Taken as a copy before any Refresh, which may replace the findings and reset the model,
  // leaving AViewIndex pointing at nothing useful.
  const TVeltrixDialogueFinding Finding = FindingAt(AViewIndex);
  // The row may be older than the last change: it is shown only if a check now still finds it.
  if (FTimer->isActive()) {
    Refresh();
    if (!Findings().contains(Finding))
      return;
  }
  ShowFinding(Finding);
}

bool TVeltrixProblemsPanel::ShowFinding(const TVeltrixDialogueFinding& AFinding)
{
  TVeltrixDialogueSystem* System = FFrame->DialogueSystem();
  if (!System)
    return false;
  // The element is looked up in the present system from what the finding records, so a finding
  // kept from an earlier check can still be passed in.
  return FFrame->SelectElement(System->FindDialogue(AFinding.Dialogue),
                               TVeltrixDialogueValidator::Locate(*System, AFinding));
}
