#pragma once

#include "flowchart/FlowChartManagerInterface.h"

#include <QFrame>
#include <QPointer>
#include <QSet>

Q_MOC_INCLUDE("flowchart/FlowChartFrame.h")

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFlowChartFrame;
class TFlowChartPattern;

// The side panel of the flowchart component: the tabs "Templates" and "Edit"
// for the application's palette and property editor, and "Structure", a tree
// of the patterns of a canvas. A click on a pattern's item selects the
// pattern and centres the canvas on it; a double click opens it in the editor.
class TFlowChartManagerFrame : public QFrame, public TFlowChartManagerInterface
{
  Q_OBJECT
  Q_PROPERTY(TFlowChartFrame* FlowChart READ FlowChart WRITE SetFlowChart)
  Q_PROPERTY(QObject* Editor READ Editor WRITE SetEditor)

public:
  explicit TFlowChartManagerFrame(QWidget* AParent = nullptr);
  ~TFlowChartManagerFrame() override;

  QTabWidget* TabControl() const { return FTabControl; }
  QWidget* TreeViewTab() const { return FTreeViewTab; }
  QWidget* TemplatesTab() const { return FTemplatesTab; }
  QWidget* EditorTab() const { return FEditorTab; }
  // The tree as of the last rebuild asked for (built now if it was put off).
  QTreeWidget* TreeView() const;

  TFlowChartFrame* FlowChart() const;
  void SetFlowChart(TFlowChartFrame* AValue);
  // Used only when it is a property editor frame.
  QObject* Editor() const { return FEditor; }
  void SetEditor(QObject* AValue) { FEditor = AValue; }

  // Rebuilds the tree from scratch: "Root", under it the canvas's top-level
  // patterns in ownership order, each followed by its attached and then its
  // contained patterns; a pattern reached twice is listed once. While the
  // tree is not shown the rebuild waits until it is shown or asked for: a
  // large chart's tree takes as long to build and to free as the chart.
  void UpdateTreeView() override;
  // The click action: the item's pattern becomes the canvas's selection and
  // shows at the middle of the view.
  void ShowItem(QTreeWidgetItem* AItem);
  // The double-click action: shows the "Edit" page and loads the item's pattern.
  void OpenItem(QTreeWidgetItem* AItem);

  QSize sizeHint() const override;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void RebuildTree();
  void AddTopLevelPatterns(QTreeWidgetItem* ARoot, const QObject* AComponent);
  void AddPattern(QTreeWidgetItem* AParent, TFlowChartPattern* APattern);

  QTabWidget* FTabControl;
  QWidget* FTemplatesTab;
  QWidget* FTreeViewTab;
  QWidget* FEditorTab;
  QTreeWidget* FTreeView;
  QPointer<TFlowChartFrame> FFlowChart;
  QPointer<QObject> FEditor;
  // Alive only while the tree is built.
  QSet<const TFlowChartPattern*> FVisited;
  bool FDestroying = false;
  bool FRebuildPending = false;
};
