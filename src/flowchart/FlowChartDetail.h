#pragma once

#include <QPainter>
#include <QStyleOptionGraphicsItem>

// Below this scale a pattern's texts, pictures, check boxes and buttons are
// too small to read or hit: leaving them out, and drawing shadows and fills
// plainly, keeps a zoomed-out chart of thousands of patterns fluid.
constexpr qreal FlowChartDetailScale = 0.4;

// Whether a part painted with APainter is shown large enough for its details.
inline bool FlowChartShowsDetail(const QPainter* APainter)
{
  return QStyleOptionGraphicsItem::levelOfDetailFromTransform(APainter->worldTransform()) >= FlowChartDetailScale;
}
