#pragma once

#include "flowchart/FlowChartTypes.h"

#include <QPointer>

class TFlowChartLine;
class TFlowChartPattern;

// One link drawn on the canvas: the line owner, the pattern attached to it, the
// line that draws the link and its colour. The owner's Lines list owns the pair;
// the pattern destroys the line when it lets go of the pair (the pair itself
// only points at it).
struct TLinePair
{
  TFlowChartPattern* FromPattern = nullptr;
  TFlowChartPattern* ToPattern = nullptr;
  QPointer<TFlowChartLine> Line;
  TAlphaColor Color = 0;
};

using PLinePair = TLinePair*;
