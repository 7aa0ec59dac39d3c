/*
 * Docks child controls inside their parent's box and keeps that layout current. A change of size,
 * margins, alignment or parent item leads to Realign, which hands out the box edge by edge through
 * TDockArea and gives the rest to the Client children. Placing a child resizes it, which lays out
 * its own children in turn, so a change travels down the tree; RealignParent carries it up.
 * FRealigning stops the two directions from calling each other without end.
 */
#include "flowchart/FlowChartControl.h"

#include <QList>
#include <QVarLengthArray>

#include <utility>

namespace {

// The space left for docking while the children are laid out.
struct TDockArea
{
  QRectF Rest;

  // Takes a strip off the top of Rest, margins included: a child 20 high with margins of 4 moves
  // the top edge down by 28. The child keeps its height and gets the width of Rest less its side
  // margins.
  void PlaceTop(TFlowChartControl* AChild)
  {
    const QMarginsF M = AChild->Margins();
    AChild->setPos(Rest.left() + M.left(), Rest.top() + M.top());
    AChild->SetSize(QSizeF(Rest.width() - M.left() - M.right(), AChild->Height()));
    Rest.setTop(Rest.top() + AChild->Height() + M.top() + M.bottom());
  }
  void PlaceBottom(TFlowChartControl* AChild)
  {
    const QMarginsF M = AChild->Margins();
    // The size is set first because the position is worked out from the height the child has
    // afterwards.
    AChild->SetSize(QSizeF(Rest.width() - M.left() - M.right(), AChild->Height()));
    AChild->setPos(Rest.left() + M.left(), Rest.bottom() - M.bottom() - AChild->Height());
    Rest.setBottom(Rest.bottom() - AChild->Height() - M.top() - M.bottom());
  }
  void PlaceLeft(TFlowChartControl* AChild)
  {
    const QMarginsF M = AChild->Margins();
    AChild->setPos(Rest.left() + M.left(), Rest.top() + M.top());
    AChild->SetSize(QSizeF(AChild->Width(), Rest.height() - M.top() - M.bottom()));
    Rest.setLeft(Rest.left() + AChild->Width() + M.left() + M.right());
  }
  void PlaceRight(TFlowChartControl* AChild)
  {
    const QMarginsF M = AChild->Margins();
    AChild->SetSize(QSizeF(AChild->Width(), Rest.height() - M.top() - M.bottom()));
    AChild->setPos(Rest.right() - M.right() - AChild->Width(), Rest.top() + M.top());
    Rest.setRight(Rest.right() - AChild->Width() - M.left() - M.right());
  }
  // Leaves Rest as it is, so several children filled from the same area overlap. Margins wider
  // than the area give a size of 0, not a negative one: a width of 6 with margins of 4 on both
  // sides would come to -2.
  static void Fill(TFlowChartControl* AChild, const QRectF& ARect)
  {
    const QRectF R = ARect.marginsRemoved(AChild->Margins());
    AChild->setPos(R.topLeft());
    AChild->SetSize(QSizeF(qMax<qreal>(0, R.width()), qMax<qreal>(0, R.height())));
  }
};

} // namespace

TFlowChartControl* TFlowChartControl::AsControl(QGraphicsItem* AItem)
{
  QGraphicsObject* Object = AItem ? AItem->toGraphicsObject() : nullptr;
  return Object ? qobject_cast<TFlowChartControl*>(Object) : nullptr;
}

TFlowChartControl::TFlowChartControl(QGraphicsItem* AParentItem)
  : QGraphicsObject(AParentItem)
{
}

// The QObject parent owns the child; the item parent sets its coordinates and is the one whose
// Realign docks it.
void TFlowChartControl::Adopt(TFlowChartControl* AChild, TFlowChartControl* AParent)
{
  AChild->setParent(AParent);
  AChild->setParentItem(AParent);
}

void TFlowChartControl::SetSize(const QSizeF& AValue)
{
  if (AValue == FSize)
    return;
  // This must come before FSize changes, since a scene has to learn of a change of bounds while
  // the old ones still hold.
  PrepareBoxChange();
  FSize = AValue;
  Resized();
  Realign();
  RealignParent();
}

void TFlowChartControl::SetMargins(const QMarginsF& AValue)
{
  FMargins = AValue;
  RealignParent();
}

void TFlowChartControl::SetAlign(TFlowChartAlign AValue)
{
  FAlign = AValue;
  RealignParent();
}

void TFlowChartControl::SetHitTest(bool AValue)
{
  FHitTest = AValue;
  // With no accepted buttons, a press passes through to the item below, so a decorative part does
  // not block its pattern.
  setAcceptedMouseButtons(AValue ? Qt::LeftButton | Qt::RightButton : Qt::NoButton);
  setAcceptHoverEvents(AValue);
}

QRectF TFlowChartControl::boundingRect() const
{
  return Box();
}

void TFlowChartControl::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*)
{
}

QVariant TFlowChartControl::itemChange(GraphicsItemChange AChange, const QVariant& AValue)
{
  // At this point parentItem() still gives the old parent; once the change is done it gives the
  // new one.
  if (AChange == ItemParentChange)
    FOldParent = AsControl(parentItem());
  if (AChange == ItemParentHasChanged && FAlign != TFlowChartAlign::None) {
    // The old parent closes the gap this control left; the new one makes room.
    if (TFlowChartControl* Old = std::exchange(FOldParent, nullptr); Old && !Old->FRealigning)
      Old->Realign();
    RealignParent();
  }
  return QGraphicsObject::itemChange(AChange, AValue);
}

void TFlowChartControl::RealignParent()
{
  if (FAlign == TFlowChartAlign::None)
    return;
  // A parent in the middle of its own layout is skipped: it is the one resizing this control and
  // will finish the job itself.
  if (TFlowChartControl* Parent = AsControl(parentItem()); Parent && !Parent->FRealigning)
    Parent->Realign();
}

void TFlowChartControl::Realign()
{
  if (FRealigning)
    return;
  // Laid out again at every change of a docked part: the list stays on the
  // stack, a control holds a handful of parts.
  const QList<QGraphicsItem*> Items = childItems();
  QVarLengthArray<TFlowChartControl*, 16> Docked;
  for (QGraphicsItem* Item : Items)
    if (TFlowChartControl* Child = AsControl(Item); Child && Child->FAlign != TFlowChartAlign::None)
      Docked.append(Child);
  if (Docked.isEmpty())
    return;
  FRealigning = true;
  TDockArea Area{Box()};
  auto Pass = [&](TFlowChartAlign AAlign, auto APlace, bool AReverse) {
    // Bottom and right docks stack from the edge inwards, so the newest sits at the edge.
    const qsizetype Count = Docked.size();
    // With bottom docks A and then B, the reverse pass places B at the edge first and A above it.
    for (qsizetype I = 0; I < Count; ++I) {
      TFlowChartControl* Child = Docked[AReverse ? Count - 1 - I : I];
      if (Child->FAlign == AAlign)
        (Area.*APlace)(Child);
    }
  };
  // Earlier passes get the longer strips. In a box of 200 by 100 without margins, a MostTop child
  // 20 high spans all 200, a Left child 50 wide then gets a height of 80, and a Client child gets
  // 150 by 80.
  Pass(TFlowChartAlign::MostTop, &TDockArea::PlaceTop, false);
  Pass(TFlowChartAlign::MostBottom, &TDockArea::PlaceBottom, true);
  Pass(TFlowChartAlign::MostLeft, &TDockArea::PlaceLeft, false);
  Pass(TFlowChartAlign::MostRight, &TDockArea::PlaceRight, true);
  Pass(TFlowChartAlign::Top, &TDockArea::PlaceTop, false);
  Pass(TFlowChartAlign::Bottom, &TDockArea::PlaceBottom, true);
  Pass(TFlowChartAlign::Left, &TDockArea::PlaceLeft, false);
  Pass(TFlowChartAlign::Right, &TDockArea::PlaceRight, true);
  // These come last because Client needs the final Rest. Contents ignores the docked strips and
  // covers the whole box, lying over or under its siblings.
  for (TFlowChartControl* Child : Docked) {
    if (Child->FAlign == TFlowChartAlign::Client)
      TDockArea::Fill(Child, Area.Rest);
    else if (Child->FAlign == TFlowChartAlign::Contents)
      TDockArea::Fill(Child, Box());
  }
  FRealigning = false;
}
