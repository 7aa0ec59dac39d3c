#pragma once

#include "flowchart/FlowChartTypes.h"

#include <QPointer>

class TFlowChartLine;
class TFlowChartPattern;

// One link drawn on the canvas: the line owner, the pattern attached to it, the
// line that draws the link and its colour. The owner's Lines list owns the pair;
// the pair destroys its line when it goes.
struct TLinePair
{
  TFlowChartPattern* FromPattern = nullptr;
  TFlowChartPattern* ToPattern = nullptr;
  QPointer<TFlowChartLine> Line;
  TAlphaColor Color = 0;
};

using PLinePair = TLinePair*;
