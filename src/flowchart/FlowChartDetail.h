#pragma once

#include <QPainter>
#include <QStyleOptionGraphicsItem>

// Below this scale a pattern's texts, pictures, check boxes and buttons are
// too small to read or hit: leaving them out, and drawing shadows and fills
// plainly, keeps a zoomed-out chart of thousands of patterns fluid.
constexpr qreal FlowChartDetailScale = 0.4;

// While one lives, every part is drawn with its details at any scale: a
// picture of the whole content shows everything, however small it is drawn.
// Painting happens on the UI thread only, so one count serves.
class TFlowChartFullDetail
{
public:
  TFlowChartFullDetail() { ++Holds(); }
  ~TFlowChartFullDetail() { --Holds(); }
  TFlowChartFullDetail(const TFlowChartFullDetail&) = delete;
  TFlowChartFullDetail& operator=(const TFlowChartFullDetail&) = delete;

  static bool Active() { return Holds() > 0; }

private:
  static int& Holds()
  {
    static int Count = 0;
    return Count;
  }
};

// Whether a part painted with APainter is shown large enough for its details.
inline bool FlowChartShowsDetail(const QPainter* APainter)
{
  return TFlowChartFullDetail::Active()
         || QStyleOptionGraphicsItem::levelOfDetailFromTransform(APainter->worldTransform()) >= FlowChartDetailScale;
}
