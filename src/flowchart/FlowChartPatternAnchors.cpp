/*
 * Creates, copies and searches the ordered anchor list of one pattern. Add gives each new anchor
 * the collection as QObject parent and lists it, and Assign rebuilds the list through Clear and
 * Add, so anchor pointers taken before a Clear or Assign dangle afterwards.
 */
#include "flowchart/FlowChartPatternAnchors.h"

TFlowChartPatternAnchor::TFlowChartPatternAnchor(TFlowChartPatternAnchors* ACollection)
  : QObject(ACollection)
{
}

TFlowChartPatternAnchors::TFlowChartPatternAnchors(TFlowChartPattern* AOwner)
  : FOwner(AOwner)
{
}

TFlowChartPatternAnchor* TFlowChartPatternAnchors::Add()
{
  FItems.append(new TFlowChartPatternAnchor(this));
  return FItems.last();
}

void TFlowChartPatternAnchors::Clear()
{
  qDeleteAll(FItems);
  FItems.clear();
}

void TFlowChartPatternAnchors::Assign(const TFlowChartPatternAnchors& ASource)
{
  Clear();
  for (const TFlowChartPatternAnchor* From : ASource.FItems) {
    TFlowChartPatternAnchor* To = Add();
    To->SetEnabled(From->Enabled());
    To->SetPoint(From->Point());
    To->SetKind(From->Kind());
  }
}

const TFlowChartPatternAnchor* TFlowChartPatternAnchors::FindEnabled(TFlowChartPatternAnchorKind AKind) const
{
  // List order settles duplicates: of two enabled anchors of one kind, the one added first wins.
  for (const TFlowChartPatternAnchor* Item : FItems)
    if (Item->Enabled() && Item->Kind() == AKind)
      return Item;
  return nullptr;
}
