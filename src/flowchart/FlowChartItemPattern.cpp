/*
 * Builds a header bar with check box, icon and title inside a rectangle pattern, and gives access
 * to those parts. BuildItemParts creates them and caches pointers; an accessor whose pointer is
 * empty searches again by part type and tag.
 */
#include "flowchart/FlowChartItemPattern.h"

#include "flowchart/FlowChartIcons.h"

TFlowChartItemPattern::TFlowChartItemPattern(QObject* AOwner)
  : TFlowChartRectanglePattern(AOwner)
{
  // While the base class is being constructed, a virtual call cannot reach this class's
  // CreateVisuals, so the parts are built here.
  BuildItemParts();
  SetSize(QSizeF(240, 32));
}

void TFlowChartItemPattern::CreateVisuals()
{
  // The base goes first, because the header is adopted into Rectangle().
  TFlowChartRectanglePattern::CreateVisuals();
  BuildItemParts();
}

void TFlowChartItemPattern::BuildItemParts()
{
  SetMinContainerHeight(32);

  auto* Head = new TFlowChartRectangle;
  Adopt(Head, Rectangle());
  Head->SetHeight(32);
  Head->SetAlign(TFlowChartAlign::Top);
  Head->Fill().Color = 0xFFADD8E6;
  Head->Fill().Kind = TFlowChartFill::TKind::Gradient;
  Head->Fill().GradientStart = 0xFF808080;
  Head->Fill().GradientEnd = 0xFF666666;
  Head->Stroke().Enabled = false;
  Head->SetHitTest(false);
  // The accessors search by type and tag, so a tag changed here must change in its accessor too.
  // Header and title can share 1 because their types differ.
  Head->SetTag(1);
  FHeader = Head;

  auto* Title = new TFlowChartLabel;
  Adopt(Title, Head);
  Title->SetAlign(TFlowChartAlign::Client);
  Title->SetMargins(QMarginsF(4, 4, 4, 4));
  Title->SetText(QStringLiteral("<TITLE>"));
  Title->SetHitTest(false);
  Title->SetTag(1);
  FCaption = Title;

  auto* Box = new TFlowChartCheckBox;
  Adopt(Box, Head);
  Box->SetText(QString());
  Box->SetWidth(24);
  Box->SetMargins(QMarginsF(4, 0, 0, 0));
  Box->SetAlign(TFlowChartAlign::MostLeft);
  Box->SetTag(0);
  FCheckBox = Box;

  auto* Picture = new TFlowChartImage;
  Adopt(Picture, Head);
  Picture->SetWidth(16);
  Picture->SetMargins(QMarginsF(4, 4, 4, 4));
  Picture->SetAlign(TFlowChartAlign::Left);
  Picture->SetTag(0);
  FIcon = Picture;
}

TFlowChartRectangle* TFlowChartItemPattern::Header() const
{
  // A QPointer becomes null when its part is destroyed, which triggers a new search.
  if (!FHeader)
    FHeader = FindPart<TFlowChartRectangle>(1);
  return FHeader;
}

TFlowChartLabel* TFlowChartItemPattern::Caption() const
{
  if (!FCaption)
    FCaption = FindPart<TFlowChartLabel>(1);
  return FCaption;
}

TFlowChartCheckBox* TFlowChartItemPattern::CheckBox() const
{
  if (!FCheckBox)
    FCheckBox = FindPart<TFlowChartCheckBox>(0);
  return FCheckBox;
}

TFlowChartImage* TFlowChartItemPattern::Icon() const
{
  if (!FIcon)
    FIcon = FindPart<TFlowChartImage>(0);
  return FIcon;
}

void TFlowChartItemPattern::SetIconImage(const QList<QIcon>* AImages, int AIndex)
{
  TFlowChartImage* Picture = Icon();
  if (!Picture)
    return;
  if (!AImages) {
    Picture->SetBitmap(FlowChartBuiltInIcon(AIndex));
    return;
  }
  // Asks for at least 1 by 1 pixel, even while the icon has no size yet.
  const QSize At = Picture->Size().toSize().expandedTo(QSize(1, 1));
  // An index outside the list clears the picture: with three icons, 0 to 2 are shown and -1 or 3
  // gives an empty one.
  Picture->SetBitmap(AIndex >= 0 && AIndex < AImages->size() ? AImages->at(AIndex).pixmap(At) : QPixmap());
}
