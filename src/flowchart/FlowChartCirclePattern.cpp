/*
 * Builds the ellipse that fills the pattern and makes it the parent of contained patterns; the tag
 * 0 given to it here is what Circle later finds it by.
 */
#include "flowchart/FlowChartCirclePattern.h"

TFlowChartCirclePattern::TFlowChartCirclePattern(QObject* AOwner)
  : TFlowChartPattern(AOwner)
{
  BuildCircleParts();
}

void TFlowChartCirclePattern::CreateVisuals()
{
  TFlowChartPattern::CreateVisuals();
  BuildCircleParts();
}

void TFlowChartCirclePattern::BuildCircleParts()
{
  auto* Body = new TFlowChartEllipse;
  Adopt(Body, this);
  Body->SetAlign(TFlowChartAlign::Contents);
  Body->Fill().Kind = TFlowChartFill::TKind::Solid;
  Body->Fill().Color = 0xFFFFFFFF;
  Body->SetHitTest(false);
  Body->SetTag(0);
  FCircle = Body;
  SetHeight(64);
  SetMinContainerHeight(64);
}

TFlowChartEllipse* TFlowChartCirclePattern::Circle() const
{
  if (!FCircle)
    FCircle = FindPart<TFlowChartEllipse>(0);
  return FCircle;
}

void TFlowChartCirclePattern::PlaceContained(TFlowChartPattern* ASource)
{
  ASource->setParentItem(Circle());
  ASource->SetAlign(TFlowChartAlign::None);
  // The position is set last because reparenting a source that is still docked lays it out in the
  // new parent and may move it.
  ASource->setPos(0, 0);
}
