#include "flowchart/FlowChartLine.h"

#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartException.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartLineLayer.h"
#include "flowchart/FlowChartPattern.h"
#include "flowchart/FlowChartUnlinker.h"

#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QtMath>

#include <utility>

namespace {

using K = TFlowChartPatternAnchorKind;

// Where a path lies and how it runs, in the line's own coordinates.
struct TPathLayout
{
  QPointF Position;
  QSizeF Growth;
  std::array<QPointF, 6> Points;
  QPointF Unlinker;
};

// The eighths of an extent, computed in Singles as the drawing rules ask.
struct TEighths
{
  float One, Three, Five, Seven;
  explicit TEighths(float AValue)
    : One(AValue / 8.0f)
    , Three(AValue / 2.0f - AValue / 8.0f)
    , Five(AValue / 2.0f + AValue / 8.0f)
    , Seven(AValue - AValue / 8.0f)
  {
  }
};

TPathLayout Layout(K AFrom, K ATo, const QPointF& AF, const QPointF& AT, float a, float b)
{
  const float FX = static_cast<float>(AF.x()), FY = static_cast<float>(AF.y());
  const float TX = static_cast<float>(AT.x()), TY = static_cast<float>(AT.y());
  const TEighths A(a), B(b);
  const QPointF Centre(a / 2.0f - 8.0f, b / 2.0f - 8.0f);
  const QSizeF NoGrowth(0, 0);
  using P = QPointF;
  switch (AFrom) {
  case K::LeftAnchor:
    switch (ATo) {
    case K::LeftAnchor:
      if (TY > FY)
        return {P(TX - 32, FY), QSizeF(32, 0), {P(32, b), P(32, b), P(0, b), P(0, 0), P(a + 32, 0), P(a + 32, 0)}, P(0, b / 2)};
      return {P(TX - 32, TY), QSizeF(32, 0), {P(32, 0), P(32, 0), P(0, 0), P(0, b), P(a + 32, b), P(a + 32, b)}, P(0, b / 2)};
    case K::TopAnchor:
      return {P(TX, FY), NoGrowth, {P(0, b), P(0, B.Seven), P(0, 0), P(0, 0), P(A.Seven, 0), P(a, 0)}, P(0, 0)};
    case K::RightAnchor:
      if (TY > FY)
        return {P(TX, FY), NoGrowth, {P(0, b), P(A.One, b), P(A.Five, b), P(A.Five, 0), P(A.Seven, 0), P(a, 0)}, Centre};
      return {P(TX, TY), NoGrowth, {P(0, 0), P(A.One, 0), P(A.Five, 0), P(A.Five, b), P(A.Seven, b), P(a, b)}, Centre};
    case K::BottomAnchor:
      return {P(TX, TY), NoGrowth, {P(0, 0), P(0, B.One), P(0, b), P(0, b), P(A.Seven, b), P(a, b)}, P(0, b)};
    }
    break;
  case K::TopAnchor:
    switch (ATo) {
    case K::TopAnchor:
      if (TX > FX)
        return {P(FX, FY - 32), QSizeF(0, 32), {P(0, 32), P(0, 0), P(a, 0), P(a, 0), P(a, b + 32 - B.One), P(a, b + 32)}, P(a, 0)};
      return {P(FX - a, FY - 32), QSizeF(0, 32), {P(a, 32), P(a, 0), P(0, 0), P(0, 0), P(0, b + 32 - B.One), P(0, b + 32)}, P(0, 0)};
    case K::BottomAnchor:
      if (TX > FX)
        return {P(FX, TY), NoGrowth, {P(0, b), P(0, B.Seven), P(0, B.Three), P(a, B.Three), P(a, B.One), P(a, 0)}, Centre};
      return {P(FX - a, TY), NoGrowth, {P(a, b), P(a, B.Seven), P(a, B.Three), P(0, B.Three), P(0, B.One), P(0, 0)}, Centre};
    default:
      break;
    }
    break;
  case K::RightAnchor:
    switch (ATo) {
    case K::TopAnchor:
      return {P(FX, FY), NoGrowth, {P(0, 0), P(A.One, 0), P(a, 0), P(a, 0), P(a, B.Seven), P(a, b)}, P(a, 0)};
    case K::RightAnchor:
      if (TY > FY)
        return {P(FX, FY), QSizeF(32, 0), {P(0, 0), P(0, 0), P(a + 32, 0), P(a + 32, b), P(a, b), P(a, b)}, P((a + 32) / 2, b / 2)};
      return {P(FX, TY), QSizeF(32, 0), {P(a, 0), P(a, 0), P(a + 32, 0), P(a + 32, b), P(0, b), P(0, b)}, P((a + 32) / 2, b / 2)};
    case K::BottomAnchor:
      return {P(FX, TY), NoGrowth, {P(0, b), P(A.One, b), P(a, b), P(a, b), P(a, B.One), P(a, 0)}, P(a, b)};
    case K::LeftAnchor:
      if (TY > FY)
        return {P(FX, FY), NoGrowth, {P(0, 0), P(A.One, 0), P(A.Five, 0), P(A.Five, b), P(A.Seven, b), P(a, b)}, Centre};
      return {P(FX, TY), NoGrowth, {P(0, b), P(A.One, b), P(A.Five, b), P(A.Five, 0), P(A.Seven, 0), P(a, 0)}, Centre};
    }
    break;
  case K::BottomAnchor:
    switch (ATo) {
    case K::TopAnchor:
      if (TX > FX)
        return {P(FX, FY), NoGrowth, {P(0, 0), P(0, B.One), P(0, B.Five), P(a, B.Five), P(a, B.Seven), P(a, b)}, Centre};
      return {P(FX - a, FY), NoGrowth, {P(a, 0), P(a, B.One), P(a, B.Five), P(0, B.Five), P(0, B.Seven), P(0, b)}, Centre};
    case K::BottomAnchor:
      if (TX > FX)
        return {P(FX, TY), QSizeF(0, 32), {P(0, b), P(0, b + 32), P(a, b + 32), P(a, b + 32), P(a, B.One), P(a, 0)}, P(a, b + 32)};
      return {P(FX - a, TY), QSizeF(0, 32), {P(a, b), P(a, b + 32), P(0, b + 32), P(0, b + 32), P(0, B.One), P(0, 0)}, P(0, 0)};
    default:
      break;
    }
    break;
  }
  throw EFlowChartException(QStringLiteral("anchor combination not supported yet!"));
}

// The extent of a line box along one axis: never empty, and room for an arrow.
float Extent(qreal AFrom, qreal ATo, bool AArrow, qreal AArrowExtent)
{
  float Out = std::abs(static_cast<float>(ATo) - static_cast<float>(AFrom));
  if (Out == 0)
    Out = 2;
  if (AArrow)
    Out = std::max(Out, static_cast<float>(2 * AArrowExtent));
  return Out;
}

} // namespace

TFlowChartLine::TFlowChartLine(QObject* AOwner)
{
  setParent(AOwner);
  SetHitTest(false);
  setZValue(-1);
  // The layer must hear of a move even when someone else moves the line.
  setFlag(ItemSendsGeometryChanges);
  FUnlinker = new TFlowChartUnlinker(this);
}

TFlowChartLine::~TFlowChartLine()
{
  if (FLayer)
    FLayer->RemoveLine(this);
}

TFlowChartPattern* TFlowChartLine::Pattern() const
{
  return FPattern;
}

void TFlowChartLine::SetPattern(TFlowChartPattern* AValue)
{
  FPattern = AValue;
}

std::pair<K, K> TFlowChartLine::ChooseAnchorKinds(const QRectF& AFrom, const QRectF& ATo)
{
  const float Fx = static_cast<float>(AFrom.x()), Fy = static_cast<float>(AFrom.y());
  const float Fw = static_cast<float>(AFrom.width()), Fh = static_cast<float>(AFrom.height());
  const float Tx = static_cast<float>(ATo.x()), Ty = static_cast<float>(ATo.y());
  const float Tw = static_cast<float>(ATo.width()), Th = static_cast<float>(ATo.height());
  const float dx = std::abs(Tx - Fx), dy = std::abs(Ty - Fy);
  const bool Below = Ty >= Fy;
  // Same level: the line leaves and arrives on the top when ATo is lower, else on the bottom.
  const K Level = Below ? K::TopAnchor : K::BottomAnchor;
  if (Below && Ty > Fy + Fh)
    return {K::BottomAnchor, K::TopAnchor};
  if (!Below && Ty + Th + 32 < Fy)
    return {K::TopAnchor, K::BottomAnchor};
  if (Tx >= Fx) {
    if (dx > Fw)
      return {K::RightAnchor, K::LeftAnchor};
    if (dx <= Fw / 2)
      return {K::RightAnchor, K::RightAnchor};
    if (dy <= Fh / 2)
      return {Level, Level};
    return {K::RightAnchor, Level};
  }
  if (dx > Tw + 32)
    return {K::LeftAnchor, K::RightAnchor};
  if (dx <= (Tw + 32) / 2)
    return {K::LeftAnchor, K::LeftAnchor};
  if (dy <= Fh / 2)
    return {Level, Level};
  return {K::LeftAnchor, Level};
}

void TFlowChartLine::UpdateLine(TFlowChartPattern* AFrom, TFlowChartPattern* ATo, TAlphaColor AColor)
{
  const QRectF From(AFrom->AbsolutePosition(), AFrom->Size());
  const QRectF To(ATo->AbsolutePosition(), ATo->Size());
  const auto [KindFrom, KindTo] = ChooseAnchorKinds(From, To);
  FAnchorKindFrom = KindFrom;
  FAnchorKindTo = KindTo;
  FAnchorPosFrom = AFrom->GetLineAnchor(KindFrom);
  FAnchorPosTo = ATo->GetLineAnchor(KindTo);
  const bool Recoloured = AColor != FStrokeColor;
  FStrokeColor = AColor;
  UpdateLine();
  if (Recoloured)
    Redraw();
}

void TFlowChartLine::SetAnchors(K AKindFrom, const QPointF& APosFrom, K AKindTo, const QPointF& APosTo)
{
  FAnchorKindFrom = AKindFrom;
  FAnchorPosFrom = APosFrom;
  FAnchorKindTo = AKindTo;
  FAnchorPosTo = APosTo;
}

void TFlowChartLine::UpdateLine()
{
  const bool Arrow = FToArrow || FFromArrow;
  const float a = Extent(FAnchorPosFrom.x(), FAnchorPosTo.x(), Arrow, FArrowSize.x());
  const float b = Extent(FAnchorPosFrom.y(), FAnchorPosTo.y(), Arrow, FArrowSize.y());
  TPathLayout L;
  try {
    L = Layout(FAnchorKindFrom, FAnchorKindTo, FAnchorPosFrom, FAnchorPosTo, a, b);
  } catch (const EFlowChartException&) {
    // An unsupported combination leaves the line empty, with the size set.
    {
      const QScopedValueRollback Building(FBuilding, true);
      PrepareBoxChange();
      FPath.clear();
      FPathInputs.reset();
      SetSize(QSizeF(a, b));
    }
    Redraw();
    throw;
  }
  FPoints = L.Points;
  const TPathInputs Inputs{L.Points, FAnchorKindFrom, FToArrow, FFromArrow, FArrowSize};
  const QSizeF NewSize = QSizeF(a, b) + L.Growth;
  const QPointF UnlinkerAt = L.Unlinker + UnlinkerShift();
  // A move rebuilds every line of the owners concerned; one that comes out
  // the same leaves its item, the scene's index and the picture alone.
  if (FPathInputs == Inputs && pos() == L.Position && Size() == NewSize && FUnlinker->pos() == UnlinkerAt) {
    SendToBack();
    return;
  }
  FPathInputs = Inputs;
  {
    const QScopedValueRollback Building(FBuilding, true);
    PrepareBoxChange();
    FPath.clear();
    BuildPath();
    AddArrowheads();
    SetSize(NewSize);
    setPos(L.Position);
    FUnlinker->setPos(UnlinkerAt);
    SendToBack();
  }
  Redraw();
}

QPointF TFlowChartLine::UnlinkerShift() const
{
  if (!FToArrow && !FFromArrow)
    return QPointF();
  const QPointF Direction = FPoints[1] - FPoints[5];
  const qreal Length = std::hypot(Direction.x(), Direction.y());
  return Length > 0 ? 16 * Direction / Length : QPointF();
}

void TFlowChartLine::BuildPath()
{
  FPath.moveTo(FPoints[0]);
  FPath.lineTo(FPoints[1]);
  FPath.cubicTo(FPoints[2], FPoints[3], FPoints[4]);
  FPath.lineTo(FPoints[5]);
}

void TFlowChartLine::AddArrowheads()
{
  const qreal s = FArrowSize.x(), L = FArrowSize.y();
  auto Head = [&](const QPointF& ATip, const QPointF& AA, const QPointF& AB) {
    FPath.moveTo(AA);
    FPath.lineTo(AB);
    FPath.lineTo(ATip);
    FPath.lineTo(AA);
  };
  // Both heads follow the side the line leaves the owner from.
  const QPointF& P0 = FPoints[0];
  const QPointF& P5 = FPoints[5];
  if (FToArrow) {
    switch (FAnchorKindFrom) {
    case K::TopAnchor: Head(P0, P0 + QPointF(-s, -L), P0 + QPointF(s, -L)); break;
    case K::RightAnchor: Head(P0, P0 + QPointF(L, -s), P0 + QPointF(L, s)); break;
    case K::BottomAnchor: Head(P0, P0 + QPointF(-s, L), P0 + QPointF(s, L)); break;
    case K::LeftAnchor: Head(P5, P5 + QPointF(-L, -s), P5 + QPointF(-L, s)); break;
    }
  }
  if (FFromArrow) {
    switch (FAnchorKindFrom) {
    case K::TopAnchor: Head(P5, P5 + QPointF(-s, L), P5 + QPointF(s, L)); break;
    case K::RightAnchor: Head(P5, P5 + QPointF(-L, -s), P5 + QPointF(-L, s)); break;
    case K::BottomAnchor: Head(P5, P5 + QPointF(-s, -L), P5 + QPointF(s, -L)); break;
    case K::LeftAnchor: Head(P0, P0 + QPointF(L, -s), P0 + QPointF(L, s)); break;
    }
  }
}

QString TFlowChartLine::Hint() const
{
  if (!FLinePair || !FLinePair->FromPattern || !FLinePair->ToPattern)
    return QString();
  const TFlowChartPattern* S = FLinePair->ToPattern;
  const TFlowChartPattern* X = FLinePair->FromPattern;
  // Build numbers mean nothing to a user: the names say which link this is.
  return QStringLiteral("%1 -> %2").arg(S->DisplayName(), X->DisplayName());
}

void TFlowChartLine::SendToBack()
{
  setZValue(-1);
}

void TFlowChartLine::PrepareBoxChange()
{
  // In the layer the box stays what it is: the scene has nothing to learn,
  // and its index need not take the line out and file it again.
  if (!FLayer)
    prepareGeometryChange();
}

QRectF TFlowChartLine::boundingRect() const
{
  // Drawn by the layer, the item paints nothing. An empty box also keeps it
  // cheap in the scene's index, which files an item under every cell its box
  // meets, and a line may span the whole chart. Empty but not null: told of
  // a null box (as a move tells it), the scene reports the whole scene
  // changed, and every view paints all of itself again and drops the
  // pictures it keeps.
  return FLayer ? QRectF(0, 0, 0, 1) : PaintedBox();
}

QRectF TFlowChartLine::PaintedBox() const
{
  // The arrowheads may reach out of the box; the stroke adds half its width.
  return FPath.boundingRect().united(TFlowChartControl::boundingRect()).adjusted(-1, -1, 1, 1);
}

QRectF TFlowChartLine::LayerArea() const
{
  // The stroke's square caps reach a little further.
  return PaintedBox().translated(pos()).adjusted(-1, -1, 1, 1);
}

QPen TFlowChartLine::Pen() const
{
  return QPen(QColor::fromRgba(FStrokeColor), 2, FDash);
}

void TFlowChartLine::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
  APainter->setRenderHint(QPainter::Antialiasing);
  APainter->setBrush(Qt::NoBrush);
  APainter->setPen(Pen());
  APainter->drawPath(FPath);
}

void TFlowChartLine::SetDash(Qt::PenStyle AValue)
{
  if (AValue == FDash)
    return;
  FDash = AValue;
  Redraw();
}

QVariant TFlowChartLine::itemChange(GraphicsItemChange AChange, const QVariant& AValue)
{
  switch (AChange) {
  case ItemSceneChange:
    LeaveLayer();
    break;
  case ItemSceneHasChanged:
    JoinLayer();
    break;
  case ItemPositionHasChanged:
    if (!FBuilding)
      Redraw();
    break;
  case ItemVisibleHasChanged:
    // The scene reports this once for every item it takes in, changed or
    // not: thousands of lines would each mark their area again.
    if (AValue.toBool() != std::exchange(FDrawnVisible, AValue.toBool()))
      Redraw();
    break;
  default:
    break;
  }
  return TFlowChartControl::itemChange(AChange, AValue);
}

void TFlowChartLine::JoinLayer()
{
  auto* Box = qobject_cast<TFlowChartBox*>(parent());
  if (!Box || !scene() || scene() != Box->Content())
    return;
  prepareGeometryChange();
  FLayer = Box->LineLayer();
  setFlag(ItemHasNoContents);
  FLayerArea = LayerArea();
  FLayer->AddLine(this, scene());
}

void TFlowChartLine::LeaveLayer()
{
  if (TFlowChartLineLayer* Layer = FLayer) {
    DetachFromLayer();
    Layer->RemoveLine(this);
  }
}

void TFlowChartLine::DetachFromLayer()
{
  prepareGeometryChange();
  FLayer = nullptr;
  setFlag(ItemHasNoContents, false);
}

void TFlowChartLine::Redraw()
{
  if (!FLayer) {
    update();
    return;
  }
  const QRectF Old = std::exchange(FLayerArea, LayerArea());
  FLayer->LineChanged(Old, FLayerArea);
}

void TFlowChartLine::UnlinkerMouseUp(Qt::MouseButton AButton)
{
  ++FBusy;
  const auto Done = qScopeGuard([this] { --FBusy; });
  if (AButton == Qt::LeftButton)
    EditLink();
  else if (AButton == Qt::RightButton)
    Unlink();
}

void TFlowChartLine::UnlinkerMouseEnter()
{
  // The hint is only ever seen on hover: naming both patterns then, rather
  // than on every recomputation, keeps moves cheap and the names current.
  FUnlinker->setToolTip(Hint());
  FUnlinker->SetFillColor(TFlowChartUnlinker::HoverColor);
}

void TFlowChartLine::UnlinkerMouseLeave()
{
  FUnlinker->SetFillColor(TFlowChartUnlinker::NormalColor);
}

void TFlowChartLine::EditLink()
{
  if (!FLinePair)
    return;
  TFlowChartPattern* X = FLinePair->FromPattern;
  if (X->OnEditLink)
    X->OnEditLink(X, FLinePair->ToPattern);
}

namespace {

// The first line owner of APattern that it does not own itself, directly or
// further down: a pattern must never come to be owned through what it owns.
TFlowChartPattern* FirstOwnerOutside(const TFlowChartPattern* APattern)
{
  for (TFlowChartPattern* Owner : APattern->LineOwners()) {
    bool Inside = Owner == APattern;
    for (const QObject* Up = Owner->parent(); Up && !Inside; Up = Up->parent())
      Inside = Up == APattern;
    if (!Inside)
      return Owner;
  }
  return nullptr;
}

} // namespace

void TFlowChartLine::Unlink()
{
  if (!FLinePair)
    return;
  ++FBusy;
  const auto Done = qScopeGuard([this] { --FBusy; });
  // Removing the link discards this line, so everything after it works on
  // these copies and never on the line's own fields.
  QPointer<TFlowChartPattern> X = FLinePair->FromPattern;
  QPointer<TFlowChartPattern> S = FLinePair->ToPattern;
  bool Allowed = true;
  if (X->OnCanUnlink)
    X->OnCanUnlink(X, S, Allowed);
  if (!Allowed || !X || !S)
    return;
  X->RemoveAttached(S);
  // An OnUnattached handler may have destroyed S (or X) already.
  if (S && X && !S->IsDestroying() && S->parent() == X) {
    if (TFlowChartPattern* Heir = FirstOwnerOutside(S))
      S->setParent(Heir);
    else if (S->IsRoot())
      S->setParent(X->FlowChart() ? static_cast<QObject*>(X->FlowChart()->FlowChartBox()) : X->parent());
    else
      delete S.data();
  }
  if (X)
    if (TFlowChartFrame* Frame = X->FlowChart())
      Frame->Refresh();
}

void TFlowChartLine::Discard()
{
  FLinePair = nullptr;
  hide();
  deleteLater();
}
