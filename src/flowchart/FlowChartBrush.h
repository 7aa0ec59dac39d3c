#pragma once

#include "flowchart/FlowChartTypes.h"

#include <QBrush>
#include <QPen>
#include <QRectF>

// How a shape is filled: not at all, with one colour, or with a linear gradient
// from the start colour at the top to the end colour at the bottom.
struct TFlowChartFill
{
  enum class TKind
  {
    None,
    Solid,
    Gradient
  };

  TKind Kind = TKind::Solid;
  TAlphaColor Color = 0xFFE0E0E0;
  TAlphaColor GradientStart = 0xFFFFFFFF;
  TAlphaColor GradientEnd = 0xFF000000;

  QBrush Brush(const QRectF& ARect) const;
};

// How a shape's outline is drawn.
struct TFlowChartStroke
{
  bool Enabled = true;
  TAlphaColor Color = 0xFF000000;
  qreal Thickness = 1;
  Qt::PenStyle Dash = Qt::SolidLine;

  QPen Pen() const;
};
