/*
 * Shows patterns in a view with a scene of its own, all under one content item. Placing a pattern
 * and resizing the view both end in FitContent, which sizes that item, realigns its children and
 * then fits the scene rectangle to it.
 */
#include "flowchart/FlowChartTemplateBox.h"

#include "flowchart/FlowChartPattern.h"

#include <QGraphicsScene>
#include <QResizeEvent>

namespace {

constexpr TAlphaColor PanelColor = 0xFF2B2B2B;

} // namespace

TFlowChartTemplateBox::TFlowChartTemplateBox(QWidget* AParent)
  : QGraphicsView(AParent),
    FContent(new TFlowChartControl)
{
  auto* Scene = new QGraphicsScene(this);
  setScene(Scene);
  Scene->addItem(FContent);
  setBackgroundBrush(QColor::fromRgba(PanelColor));
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setRenderHint(QPainter::Antialiasing);
  setFrameShape(QFrame::NoFrame);
}

void TFlowChartTemplateBox::Place(TFlowChartPattern* APattern)
{
  // The QObject parent owns the pattern; the item parent puts it in the scene and among the
  // children FitContent measures.
  APattern->setParent(this);
  APattern->setParentItem(FContent);
  APattern->setVisible(true);
  FitContent();
}

void TFlowChartTemplateBox::resizeEvent(QResizeEvent* AEvent)
{
  QGraphicsView::resizeEvent(AEvent);
  FitContent();
}

void TFlowChartTemplateBox::FitContent()
{
  // As wide as the view and as tall as the stacked patterns need.
  qreal Height = 0;
  for (QGraphicsItem* Item : FContent->childItems())
    if (TFlowChartControl* Child = TFlowChartControl::AsControl(Item))
      Height += Child->Height() + Child->Margins().top() + Child->Margins().bottom();
  // Patterns 100 and 60 tall without margins make 160 in a viewport 120 high, but 400 in one 400
  // high.
  FContent->SetSize(QSizeF(viewport()->width(), qMax<qreal>(Height, viewport()->height())));
  FContent->Realign();
  scene()->setSceneRect(QRectF(QPointF(0, 0), FContent->Size()));
}
