#include "flowchart/FlowChartLabel.h"

#include "flowchart/FlowChartDetail.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

void TFlowChartLabel::SetText(const QString& AValue)
{
  if (AValue == FText)
    return;
  FText = AValue;
  update();
}

void TFlowChartLabel::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
  if (FText.isEmpty() || !FlowChartShowsDetail(APainter))
    return;
  APainter->setPen(QApplication::palette().color(QPalette::WindowText));
  APainter->setFont(QApplication::font());
  APainter->drawText(boundingRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, FText);
}
