/*
 * Adds a text label to the body rectangle of an item pattern, under tag 2, by which Text finds it
 * again when the cached pointer is null.
 */
#include "flowchart/FlowChartContainerPattern.h"

TFlowChartContainerPattern::TFlowChartContainerPattern(QObject* AOwner)
  : TFlowChartItemPattern(AOwner)
{
  BuildContainerParts();
  SetSize(QSizeF(240, 88));
}

void TFlowChartContainerPattern::CreateVisuals()
{
  TFlowChartItemPattern::CreateVisuals();
  BuildContainerParts();
}

void TFlowChartContainerPattern::BuildContainerParts()
{
  SetMinContainerHeight(88);
  auto* Body = new TFlowChartLabel;
  Adopt(Body, Rectangle());
  // The label takes what the rectangle's other docked parts leave, less 4 units on each side.
  Body->SetAlign(TFlowChartAlign::Client);
  Body->SetMargins(QMarginsF(4, 4, 4, 4));
  Body->SetText(QStringLiteral("<TEXT>"));
  Body->SetHitTest(false);
  Body->SetTag(2);
  FText = Body;
}

TFlowChartLabel* TFlowChartContainerPattern::Text() const
{
  if (!FText)
    FText = FindPart<TFlowChartLabel>(2);
  return FText;
}
