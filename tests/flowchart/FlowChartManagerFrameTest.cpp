#include "FlowChartFixture.h"
#include "core/QtPrinters.h"
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartManagerFrame.h"
#include "flowchart/FlowChartSelection.h"
#include "flowchart/FlowChartTreeViewItem.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// A canvas listed by a manager frame; patterns are named for the tree's text form.
class ManagerFrame : public TChartFixture
{
protected:
  ManagerFrame()
  {
    Frame->SetManager(&Panel);
    Panel.SetFlowChart(Frame.get());
  }

  TFlowChartPattern* Named(TFlowChartTemplate* ATemplate, const QString& AName, QObject* AParent = nullptr)
  {
    TFlowChartPattern* Pattern = Build(ATemplate, AParent);
    Pattern->OnGetDisplayName = [AName](TFlowChartPattern*, QString& AText) { AText = AName; };
    return Pattern;
  }

  // The tree as text: each item followed by its children in brackets; "*" marks a collapsed item.
  static QString Shape(const QTreeWidgetItem* AItem)
  {
    QString Out = AItem->text(0);
    if (AItem->childCount() == 0)
      return Out;
    Out += AItem->isExpanded() ? u'(' : u'*';
    for (int I = 0; I < AItem->childCount(); ++I)
      Out += (I ? QStringLiteral(",") : QString()) + Shape(AItem->child(I));
    return Out + u')';
  }

  QString Tree() const
  {
    QStringList Out;
    for (int I = 0; I < Panel.TreeView()->topLevelItemCount(); ++I)
      Out << Shape(Panel.TreeView()->topLevelItem(I));
    return Out.join(u' ');
  }

  QTreeWidgetItem* ItemOf(const TFlowChartPattern* APattern) const
  {
    for (QTreeWidgetItemIterator It(Panel.TreeView()); *It; ++It)
      if (static_cast<TFlowChartTreeViewItem*>(*It)->Pattern() == APattern)
        return *It;
    return nullptr;
  }

  TFlowChartManagerFrame Panel;
};

} // namespace

TEST_F(ManagerFrame, HasThreeTabsWithTemplatesActive)
{
  const QTabWidget* Tabs = Panel.TabControl();
  ASSERT_EQ(Tabs->count(), 3);
  EXPECT_EQ(Tabs->tabText(0), QStringLiteral("Templates"));
  EXPECT_EQ(Tabs->tabText(1), QStringLiteral("Structure"));
  EXPECT_EQ(Tabs->tabText(2), QStringLiteral("Edit"));
  EXPECT_EQ(Tabs->widget(0), Panel.TemplatesTab());
  EXPECT_EQ(Tabs->widget(1), Panel.TreeViewTab());
  EXPECT_EQ(Tabs->widget(2), Panel.EditorTab());
  EXPECT_EQ(Tabs->currentWidget(), Panel.TemplatesTab());
  EXPECT_EQ(Panel.width(), 320);
  EXPECT_EQ(Tabs->tabBar()->tabRect(0).height(), 40);
  EXPECT_EQ(Panel.TreeView()->parentWidget(), Panel.TreeViewTab());
}

TEST_F(ManagerFrame, ListsPatternsUnderRootAttachedBeforeContained)
{
  TFlowChartPattern* R = Named(Root, "R");
  TFlowChartPattern* A = Named(Node, "A");
  TFlowChartPattern* B = Named(Node, "B");
  TFlowChartPattern* C = Named(Detail, "C");
  TFlowChartPattern* E = Named(Node, "E");
  A->ContainPattern(C);
  A->AttachPattern(E);
  R->AttachPattern(A);
  R->AttachPattern(B);
  // Owned by a pattern without being related to it: not listed.
  Named(Detail, "Loose", B);
  // Built on the canvas after R, unrelated: a second top-level pattern.
  Named(Node, "D");

  // The canvas asks its manager for the tree.
  Frame->Refresh();
  EXPECT_EQ(Tree(), QStringLiteral("Root(R(A(E,C),B),D)"));
  EXPECT_EQ(static_cast<TFlowChartTreeViewItem*>(Panel.TreeView()->topLevelItem(0))->Pattern(), nullptr);
  EXPECT_EQ(static_cast<TFlowChartTreeViewItem*>(ItemOf(C))->Pattern(), C);
}

TEST_F(ManagerFrame, ListsAPatternLinkedTwiceOnceUnderTheFirstOwnerReached)
{
  TFlowChartPattern* R = Named(Root, "R");
  TFlowChartPattern* A = Named(Node, "A");
  TFlowChartPattern* B = Named(Node, "B");
  TFlowChartPattern* Shared = Named(Node, "S");
  R->AttachPattern(A);
  R->AttachPattern(B);
  B->AttachPattern(Shared);
  A->AttachPattern(Shared);
  // A cycle ends at the pattern already listed.
  Shared->AttachPattern(A);
  Panel.UpdateTreeView();
  EXPECT_EQ(Tree(), QStringLiteral("Root(R(A(S),B))"));
}

TEST_F(ManagerFrame, HasNoTreeWithoutACanvas)
{
  Named(Root, "R");
  Panel.UpdateTreeView();
  EXPECT_EQ(Tree(), QStringLiteral("Root(R)"));
  Panel.SetFlowChart(nullptr);
  Panel.UpdateTreeView();
  EXPECT_EQ(Panel.TreeView()->topLevelItemCount(), 0);
}

TEST_F(ManagerFrame, DoubleClickOpensThePatternInTheEditor)
{
  QObject Instance;
  TFlowChartPattern* R = Named(Root, "R");
  R->SetInstance(&Instance);
  Panel.UpdateTreeView();
  Panel.TabControl()->setCurrentWidget(Panel.TreeViewTab());
  QTreeWidget* Tree = Panel.TreeView();
  // What the tree view signals on a double click on an item.
  auto DoubleClick = [&](QTreeWidgetItem* AItem) { emit Tree->itemDoubleClicked(AItem, 0); };

  // Without an editor nothing happens.
  DoubleClick(ItemOf(R));
  EXPECT_EQ(Panel.TabControl()->currentWidget(), Panel.TreeViewTab());

  auto* Editor = new TFlowChartEditorFrame(Panel.EditorTab());
  Panel.SetEditor(Editor);
  // The root item has no action.
  DoubleClick(ItemOf(nullptr));
  EXPECT_EQ(Panel.TabControl()->currentWidget(), Panel.TreeViewTab());
  EXPECT_EQ(Editor->Instance(), nullptr);

  DoubleClick(ItemOf(R));
  EXPECT_EQ(Panel.TabControl()->currentWidget(), Panel.EditorTab());
  EXPECT_EQ(Editor->UIElement(), R);
  EXPECT_EQ(Editor->Instance(), &Instance);
  EXPECT_FALSE(Editor->isHidden());

  // An item whose pattern is gone since the last rebuild does nothing.
  Panel.TabControl()->setCurrentWidget(Panel.TreeViewTab());
  QTreeWidgetItem* Stale = ItemOf(R);
  delete R;
  DoubleClick(Stale);
  EXPECT_EQ(Panel.TabControl()->currentWidget(), Panel.TreeViewTab());
}

TEST_F(ManagerFrame, ClickSelectsThePatternAndCentresTheCanvasOnItWithoutOpeningIt)
{
  TFlowChartPattern* R = Named(Root, "R");
  TFlowChartPattern* Far = Named(Node, "N", R);
  R->AttachPattern(Far);
  Far->UpdateAbsolutePosition(QPointF(1500, 1200));
  // The content reaches beyond it, so that the view can centre it.
  Named(Root, "Beyond")->UpdateAbsolutePosition(QPointF(3000, 2500));
  Panel.SetEditor(new TFlowChartEditorFrame(Panel.EditorTab()));
  Panel.UpdateTreeView();
  Panel.TabControl()->setCurrentWidget(Panel.TreeViewTab());
  QTreeWidget* Tree = Panel.TreeView();
  auto Click = [&](QTreeWidgetItem* AItem) { emit Tree->itemClicked(AItem, 0); };
  ASSERT_FALSE(Box()->VisibleContent().intersects(Far->sceneBoundingRect()));

  Click(ItemOf(Far));
  EXPECT_EQ(Frame->Selection()->Patterns(), QList<TFlowChartPattern*>{Far});
  const QPointF Off = Box()->VisibleContent().center() - Far->sceneBoundingRect().center();
  EXPECT_LE(Off.manhattanLength(), 2) << Off.x() << "," << Off.y();
  EXPECT_EQ(Panel.TabControl()->currentWidget(), Panel.TreeViewTab());

  // Another click replaces the selection; the root and a stale item change nothing.
  Click(ItemOf(R));
  EXPECT_EQ(Frame->Selection()->Patterns(), QList<TFlowChartPattern*>{R});
  Click(ItemOf(nullptr));
  QTreeWidgetItem* Stale = ItemOf(Far);
  delete Far;
  Click(Stale);
  EXPECT_EQ(Frame->Selection()->Patterns(), QList<TFlowChartPattern*>{R});
}

TEST_F(ManagerFrame, AHiddenTreeIsRebuiltWhenShownOrAskedFor)
{
  Panel.show();
  ASSERT_EQ(Panel.TabControl()->currentWidget(), Panel.TemplatesTab());
  auto* Widget = Panel.findChild<QTreeWidget*>();
  ASSERT_NE(Widget, nullptr);
  TFlowChartPattern* R = Named(Root, "R");
  Panel.UpdateTreeView();
  // Not shown: the rebuild waits.
  EXPECT_EQ(Widget->topLevelItemCount(), 0);
  Panel.TabControl()->setCurrentWidget(Panel.TreeViewTab());
  EXPECT_EQ(Shape(Widget->topLevelItem(0)), QStringLiteral("Root(R)"));
  // Shown, it follows every rebuild at once.
  R->AttachPattern(Named(Node, "A"));
  Panel.UpdateTreeView();
  EXPECT_EQ(Shape(Widget->topLevelItem(0)), QStringLiteral("Root(R(A))"));
  // Hidden again, what it shows waits; asking for the tree brings it up to date.
  Panel.TabControl()->setCurrentWidget(Panel.EditorTab());
  delete R;
  Panel.UpdateTreeView();
  EXPECT_EQ(Shape(Widget->topLevelItem(0)), QStringLiteral("Root(R(A))"));
  EXPECT_EQ(Tree(), QStringLiteral("Root(A)"));
}
