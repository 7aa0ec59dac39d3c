/*
 * Builds the rectangle body of a pattern, finds it again when asked and hangs contained patterns
 * into it. The constructor and CreateVisuals share one building routine.
 */
#include "flowchart/FlowChartRectanglePattern.h"

TFlowChartRectanglePattern::TFlowChartRectanglePattern(QObject* AOwner)
  : TFlowChartPattern(AOwner)
{
  // While the base constructor runs, virtual calls do not reach this class's CreateVisuals, so the
  // body is built here.
  BuildRectangleParts();
}

void TFlowChartRectanglePattern::CreateVisuals()
{
  TFlowChartPattern::CreateVisuals();
  BuildRectangleParts();
}

void TFlowChartRectanglePattern::BuildRectangleParts()
{
  auto* Body = new TFlowChartRectangle;
  Adopt(Body, this);
  Body->SetAlign(TFlowChartAlign::Contents);
  Body->Fill().Kind = TFlowChartFill::TKind::Gradient;
  Body->Fill().GradientStart = 0xBF666666;
  Body->Fill().GradientEnd = 0xBF4D4D4D;
  Body->Stroke().Enabled = false;
  Body->SetCornerRadii(4, 4);
  Body->SetHitTest(false);
  // Rectangle() looks the body up by this tag, so the two values must agree.
  Body->SetTag(0);
  FRectangle = Body;
  SetHeight(32);
  SetMinContainerHeight(32);
}

TFlowChartRectangle* TFlowChartRectanglePattern::Rectangle() const
{
  // The QPointer turns null once the body is deleted; the next call then searches the parts again.
  if (!FRectangle)
    FRectangle = FindPart<TFlowChartRectangle>(0);
  return FRectangle;
}

void TFlowChartRectanglePattern::PlaceContained(TFlowChartPattern* ASource)
{
  ASource->setParentItem(Rectangle());
  ASource->SetAlign(TFlowChartAlign::MostBottom);
}
