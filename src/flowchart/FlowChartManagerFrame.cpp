#include "flowchart/FlowChartManagerFrame.h"

#include "core/UnhandledError.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartPattern.h"
#include "flowchart/FlowChartSelection.h"
#include "flowchart/FlowChartTreeViewItem.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int PanelWidth = 320;
constexpr int TabHeight = 40;

QWidget* NewPage(QTabWidget* ATabs, const QString& ACaption)
{
  auto* Page = new QWidget;
  auto* Layout = new QVBoxLayout(Page);
  Layout->setContentsMargins(0, 0, 0, 0);
  ATabs->addTab(Page, ACaption);
  return Page;
}

} // namespace

TFlowChartManagerFrame::TFlowChartManagerFrame(QWidget* AParent)
  : QFrame(AParent), FTabControl(new QTabWidget(this)),
    // The pages in the order their tabs read.
    FTemplatesTab(NewPage(FTabControl, QStringLiteral("Templates"))),
    FTreeViewTab(NewPage(FTabControl, QStringLiteral("Structure"))),
    FEditorTab(NewPage(FTabControl, QStringLiteral("Edit"))), FTreeView(new QTreeWidget(FTreeViewTab))
{
  FTabControl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: %1px; }").arg(TabHeight));
  FTabControl->setCurrentWidget(FTemplatesTab);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(FTabControl);

  FTreeView->setHeaderHidden(true);
  FTreeView->setColumnCount(1);
  // A double click opens the pattern; branches open and close by their arrows only.
  FTreeView->setExpandsOnDoubleClick(false);
  FTreeViewTab->layout()->addWidget(FTreeView);
  FTreeView->installEventFilter(this);
  connect(FTreeView, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* AItem) { ReportingErrors([&] { ShowItem(AItem); }); });
  connect(FTreeView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* AItem) {
    try {
      OpenItem(AItem);
    } catch (...) {
      ReportUnhandledError(std::current_exception());
    }
  });
  resize(PanelWidth, 480);
}

TFlowChartManagerFrame::~TFlowChartManagerFrame()
{
  FDestroying = true;
  // The parts go while this object is whole: whatever they hold may still ask for a rebuild.
  delete FTabControl;
}

TFlowChartFrame* TFlowChartManagerFrame::FlowChart() const
{
  return FFlowChart;
}

void TFlowChartManagerFrame::SetFlowChart(TFlowChartFrame* AValue)
{
  FFlowChart = AValue;
}

QSize TFlowChartManagerFrame::sizeHint() const
{
  return QSize(PanelWidth, QFrame::sizeHint().height());
}

QTreeWidget* TFlowChartManagerFrame::TreeView() const
{
  // The tree is what the last rebuild asked for would show; building it late
  // changes nothing else of the manager.
  if (FRebuildPending)
    const_cast<TFlowChartManagerFrame*>(this)->RebuildTree();
  return FTreeView;
}

bool TFlowChartManagerFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == FTreeView && AEvent->type() == QEvent::Show && FRebuildPending)
    RebuildTree();
  return QFrame::eventFilter(AWatched, AEvent);
}

void TFlowChartManagerFrame::UpdateTreeView()
{
  if (FDestroying)
    return;
  FRebuildPending = true;
  if (FTreeView->isVisible())
    RebuildTree();
}

void TFlowChartManagerFrame::RebuildTree()
{
  FRebuildPending = false;
  if (FDestroying)
    return;
  FTreeView->clear();
  if (!FFlowChart)
    return;
  auto* Root = new TFlowChartTreeViewItem(FTreeView, QStringList(QStringLiteral("Root")));
  FVisited.clear();
  AddTopLevelPatterns(Root, FFlowChart);
  FVisited.clear();
  FTreeView->expandAll();
}

void TFlowChartManagerFrame::AddTopLevelPatterns(QTreeWidgetItem* ARoot, const QObject* AComponent)
{
  for (QObject* Child : AComponent->children()) {
    // Patterns owned by a pattern appear only through the relations of their owner.
    if (auto* Pattern = qobject_cast<TFlowChartPattern*>(Child);
        Pattern && !Pattern->IsDestroying() && !qobject_cast<TFlowChartPattern*>(Pattern->parent()))
      AddPattern(ARoot, Pattern);
    AddTopLevelPatterns(ARoot, Child);
  }
}

void TFlowChartManagerFrame::AddPattern(QTreeWidgetItem* AParent, TFlowChartPattern* APattern)
{
  if (FVisited.contains(APattern))
    return;
  auto* Item = new TFlowChartTreeViewItem(AParent, QStringList(APattern->DisplayName()));
  Item->SetPattern(APattern);
  FVisited.insert(APattern);
  for (TFlowChartPattern* Attached : APattern->Attached())
    AddPattern(Item, Attached);
  for (TFlowChartPattern* Contained : APattern->Contained())
    AddPattern(Item, Contained);
}

void TFlowChartManagerFrame::ShowItem(QTreeWidgetItem* AItem)
{
  auto* Item = dynamic_cast<TFlowChartTreeViewItem*>(AItem);
  TFlowChartPattern* Pattern = Item ? Item->Pattern() : nullptr;
  if (!Pattern || Pattern->IsDestroying() || !FFlowChart)
    return;
  TFlowChartSelection* Selection = FFlowChart->Selection();
  Selection->Clear();
  Selection->Select(Pattern);
  // The content must span the pattern before the view can centre it.
  TFlowChartBox* Box = FFlowChart->FlowChartBox();
  Box->UpdateContent();
  Box->centerOn(Pattern);
}

void TFlowChartManagerFrame::OpenItem(QTreeWidgetItem* AItem)
{
  auto* Item = dynamic_cast<TFlowChartTreeViewItem*>(AItem);
  auto* Editor = qobject_cast<TFlowChartEditorFrame*>(FEditor);
  // The root has no action; neither has an item whose pattern is gone since the last rebuild.
  if (!Item || !Item->Pattern() || !Editor)
    return;
  FTabControl->setCurrentWidget(FEditorTab);
  Editor->LoadItem(Item->Pattern());
}
