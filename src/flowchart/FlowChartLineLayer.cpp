#include "flowchart/FlowChartLineLayer.h"

#include "flowchart/FlowChartLine.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QSet>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

// How far a flattened curve may stray from the true one, in pixels.
constexpr qreal Flatness = 0.2;
// A piece this close to the exposed area may still colour it: half the pen
// width, the square cap and a pixel of antialiasing.
constexpr qreal Reach = 4;

// What several lines of one opaque pen have in common is stroked once for
// all of them: the lines of an owner leave its anchor together, so their
// straight pieces along an axis overlap and their arrowheads there coincide.
class TSharedPieces
{
public:
  void AddRun(bool AVertical, qreal AKey, qreal AFrom, qreal ATo)
  {
    FRuns.push_back({AVertical, AKey, std::min(AFrom, ATo), std::max(AFrom, ATo)});
  }

  // Adds a subpath of straight pieces unless the same one is there already.
  void AddOutline(const QPolygonF& AOutline)
  {
    QList<qreal> Key;
    Key.reserve(2 * AOutline.size());
    for (const QPointF& P : AOutline)
      Key << P.x() << P.y();
    if (FOutlineKeys.contains(Key))
      return;
    FOutlineKeys.insert(Key);
    FOutlines.addPolygon(AOutline);
  }

  void Stroke(QPainter& APainter)
  {
    if (FRuns.empty() && FOutlines.isEmpty())
      return;
    std::sort(FRuns.begin(), FRuns.end(), [](const TRun& A, const TRun& B) {
      return std::tie(A.Vertical, A.Key, A.From) < std::tie(B.Vertical, B.Key, B.From);
    });
    QPainterPath Path = std::exchange(FOutlines, QPainterPath());
    for (size_t I = 0; I < FRuns.size();) {
      TRun Merged = FRuns[I];
      for (++I; I < FRuns.size() && FRuns[I].Vertical == Merged.Vertical && FRuns[I].Key == Merged.Key
                && FRuns[I].From <= Merged.To;
           ++I)
        Merged.To = std::max(Merged.To, FRuns[I].To);
      Path.moveTo(Merged.Vertical ? QPointF(Merged.Key, Merged.From) : QPointF(Merged.From, Merged.Key));
      Path.lineTo(Merged.Vertical ? QPointF(Merged.Key, Merged.To) : QPointF(Merged.To, Merged.Key));
    }
    APainter.drawPath(Path);
    FRuns.clear();
    FOutlineKeys.clear();
  }

private:
  struct TRun
  {
    bool Vertical;
    qreal Key, From, To;
  };
  std::vector<TRun> FRuns;
  QPainterPath FOutlines;
  QSet<QList<qreal>> FOutlineKeys;
};

// Collects the pieces of a line's path (in scene coordinates) that reach an
// area. Curves are flattened on the way, and only where their control polygon
// reaches the area, so a long curve that crosses it costs little more than the
// part inside. What other lines may share goes to the shared pieces, if given;
// the rest to the line's own path, consecutive pieces as one subpath.
class TPieceCollector
{
public:
  TPieceCollector(QPainterPath& AOwn, TSharedPieces* AShared, const QRectF& AArea)
    : FOwn(AOwn)
    , FShared(AShared)
    , FArea(AArea)
  {
  }

  void Add(const QPainterPath& APath, const QPointF& AOffset)
  {
    const int Count = APath.elementCount();
    for (int First = 0; First < Count;) {
      int End = First + 1;
      bool Straight = true;
      for (; End < Count && !APath.elementAt(End).isMoveTo(); ++End)
        Straight = Straight && APath.elementAt(End).isLineTo();
      if (Straight && FShared)
        AddOutline(APath, First, End, AOffset);
      else
        AddPieces(APath, First, End, AOffset);
      First = End;
    }
  }

private:
  bool Reaches(const QRectF& ABox) const
  {
    return ABox.right() >= FArea.left() && ABox.left() <= FArea.right() && ABox.bottom() >= FArea.top()
           && ABox.top() <= FArea.bottom();
  }

  static QRectF Box(std::initializer_list<QPointF> APoints)
  {
    qreal MinX = APoints.begin()->x(), MaxX = MinX, MinY = APoints.begin()->y(), MaxY = MinY;
    for (const QPointF& P : APoints) {
      MinX = std::min(MinX, P.x());
      MaxX = std::max(MaxX, P.x());
      MinY = std::min(MinY, P.y());
      MaxY = std::max(MaxY, P.y());
    }
    return QRectF(QPointF(MinX, MinY), QPointF(MaxX, MaxY));
  }

  void AddOutline(const QPainterPath& APath, int AFirst, int AEnd, const QPointF& AOffset)
  {
    QPolygonF Outline;
    Outline.reserve(AEnd - AFirst);
    for (int I = AFirst; I < AEnd; ++I)
      Outline << QPointF(APath.elementAt(I)) + AOffset;
    if (Reaches(Outline.boundingRect()))
      FShared->AddOutline(Outline);
  }

  void AddPieces(const QPainterPath& APath, int AFirst, int AEnd, const QPointF& AOffset)
  {
    FAt = QPointF(APath.elementAt(AFirst)) + AOffset;
    FOpen = false;
    for (int I = AFirst + 1; I < AEnd; ++I) {
      const QPointF P = QPointF(APath.elementAt(I)) + AOffset;
      if (APath.elementAt(I).isLineTo()) {
        Line(FAt, P);
        FAt = P;
      } else {
        const QPointF C2 = QPointF(APath.elementAt(I + 1)) + AOffset;
        const QPointF End = QPointF(APath.elementAt(I + 2)) + AOffset;
        Cubic(FAt, P, C2, End, 0);
        FAt = End;
        I += 2;
      }
    }
  }

  void Line(const QPointF& AFrom, const QPointF& ATo)
  {
    if (AFrom == ATo)
      return;
    if (FShared && (AFrom.x() == ATo.x() || AFrom.y() == ATo.y())) {
      Run(AFrom, ATo);
      return;
    }
    Piece(AFrom, ATo);
  }

  // An axis-parallel piece, cut to the area: its cut ends stay out of sight.
  void Run(const QPointF& AFrom, const QPointF& ATo)
  {
    FOpen = false;
    const bool Vertical = AFrom.x() == ATo.x();
    const qreal Key = Vertical ? AFrom.x() : AFrom.y();
    const qreal Low = Vertical ? FArea.top() : FArea.left(), High = Vertical ? FArea.bottom() : FArea.right();
    const qreal KeyLow = Vertical ? FArea.left() : FArea.top(), KeyHigh = Vertical ? FArea.right() : FArea.bottom();
    qreal From = Vertical ? AFrom.y() : AFrom.x(), To = Vertical ? ATo.y() : ATo.x();
    if (From > To)
      std::swap(From, To);
    if (Key < KeyLow || Key > KeyHigh || To < Low || From > High)
      return;
    FShared->AddRun(Vertical, Key, std::max(From, Low), std::min(To, High));
  }

  void Piece(const QPointF& AFrom, const QPointF& ATo)
  {
    if (!Reaches(Box({AFrom, ATo}))) {
      FOpen = false;
      return;
    }
    if (!FOpen) {
      FOwn.moveTo(AFrom);
      FOpen = true;
    }
    FOwn.lineTo(ATo);
  }

  void Cubic(const QPointF& A, const QPointF& B, const QPointF& C, const QPointF& D, int ADepth)
  {
    if (!Reaches(Box({A, B, C, D}))) {
      FOpen = false;
      return;
    }
    // A chord strays from its cubic by at most 3/4 of the larger second
    // difference of the control points.
    const QPointF D1 = A - 2 * B + C, D2 = B - 2 * C + D;
    const qreal Bend = std::max(std::hypot(D1.x(), D1.y()), std::hypot(D2.x(), D2.y()));
    if (0.75 * Bend <= Flatness || ADepth >= 16) {
      Piece(A, D);
      return;
    }
    const QPointF AB = (A + B) / 2, BC = (B + C) / 2, CD = (C + D) / 2;
    const QPointF ABC = (AB + BC) / 2, BCD = (BC + CD) / 2, Mid = (ABC + BCD) / 2;
    Cubic(A, AB, ABC, Mid, ADepth + 1);
    Cubic(Mid, BCD, CD, D, ADepth + 1);
  }

  QPainterPath& FOwn;
  TSharedPieces* FShared;
  const QRectF FArea;
  QPointF FAt;
  bool FOpen = false;
};

// Over an opaque colour, Source gives what SourceOver gives, at the
// antialiased edges too; but Qt blends it in line, whereas SourceOver may hand
// each batch of spans to the thread pool, which for the few pixels a line has
// in a row costs more than the blending.
void UsePen(QPainter& APainter, const QPen& APen)
{
  APainter.setPen(APen);
  APainter.setCompositionMode(APen.color().alpha() == 255 ? QPainter::CompositionMode_Source
                                                          : QPainter::CompositionMode_SourceOver);
}

// Whether a transform only moves by whole pixels, as a view that scrolls.
bool IsWholePixelShift(const QTransform& ATransform)
{
  return ATransform.type() <= QTransform::TxTranslate && ATransform.dx() == std::round(ATransform.dx())
         && ATransform.dy() == std::round(ATransform.dy());
}

} // namespace

TFlowChartLineLayer::TFlowChartLineLayer(QObject* AOwner)
{
  setParent(AOwner);
  // Below the lines' own (empty) items, so every unlinker shows over every line.
  setZValue(-2);
  setAcceptedMouseButtons(Qt::NoButton);
  setFlag(ItemUsesExtendedStyleOption);
}

TFlowChartLineLayer::~TFlowChartLineLayer()
{
  // Lines that outlive the layer paint themselves again.
  for (TFlowChartLine* Line : FLines)
    if (Line)
      Line->DetachFromLayer();
}

void TFlowChartLineLayer::AddLine(TFlowChartLine* ALine, QGraphicsScene* AScene)
{
  if (!scene())
    AScene->addItem(this);
  ALine->FLayerSlot = FLines.size();
  FLines.push_back(ALine);
  LineChanged(QRectF(), ALine->FLayerArea);
}

void TFlowChartLineLayer::RemoveLine(TFlowChartLine* ALine)
{
  const std::size_t Slot = ALine->FLayerSlot;
  if (Slot >= FLines.size() || FLines[Slot] != ALine)
    return;
  FLines[Slot] = nullptr;
  ++FEmptySlots;
  if (FEmptySlots == FLines.size()) {
    FLines.clear();
    FEmptySlots = 0;
  } else if (FEmptySlots * 2 > FLines.size()) {
    CloseEmptySlots();
  }
  LineChanged(ALine->FLayerArea, QRectF());
  // An empty canvas holds no items.
  if (FLines.empty() && scene()) {
    scene()->removeItem(this);
    FitBounds();
    FPicture = QPixmap();
    FPictureView = nullptr;
  }
}

void TFlowChartLineLayer::CloseEmptySlots()
{
  std::erase(FLines, nullptr);
  FEmptySlots = 0;
  for (std::size_t Slot = 0; Slot < FLines.size(); ++Slot)
    FLines[Slot]->FLayerSlot = Slot;
}

void TFlowChartLineLayer::LineChanged(const QRectF& AOld, const QRectF& ANew)
{
  if (!AOld.isEmpty()) {
    FMayShrink = true;
    FStale |= AOld;
    Repaint(AOld);
  }
  if (!ANew.isEmpty()) {
    if (!FBounds.contains(ANew)) {
      prepareGeometryChange();
      FBounds |= ANew;
    }
    FStale |= ANew;
    Repaint(ANew);
  }
}

void TFlowChartLineLayer::Repaint(const QRectF& AArea)
{
  // Told through the scene, not through the item: while anything listens to
  // the scene's changes, the scene reports a changed item by its whole box,
  // the whole chart for this layer.
  if (QGraphicsScene* Scene = scene())
    Scene->update(AArea);
}

void TFlowChartLineLayer::FitBounds()
{
  if (!FMayShrink)
    return;
  FMayShrink = false;
  QRectF Fit;
  for (const TFlowChartLine* Line : FLines)
    if (Line)
      Fit |= Line->FLayerArea;
  if (Fit == FBounds)
    return;
  prepareGeometryChange();
  FBounds = Fit;
}

QRectF TFlowChartLineLayer::boundingRect() const
{
  return FBounds;
}

QPainterPath TFlowChartLineLayer::shape() const
{
  // Not found at any point: clicks, hovers and drops reach what lies below.
  return QPainterPath();
}

void TFlowChartLineLayer::paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget)
{
  const QTransform Transform = APainter->worldTransform();
  if (!AWidget || AWidget->size().isEmpty() || !IsWholePixelShift(Transform)) {
    DrawLines(*APainter, AOption->exposedRect);
    return;
  }
  UpdatePicture(*AWidget, Transform);
  const QRect Exposed = Transform.mapRect(AOption->exposedRect).toAlignedRect() & AWidget->rect();
  const qreal Ratio = FPicture.devicePixelRatio();
  APainter->save();
  APainter->setWorldTransform(QTransform());
  APainter->drawPixmap(Exposed, FPicture,
                       QRectF(Exposed.topLeft() * Ratio, Exposed.size() * Ratio).toAlignedRect());
  APainter->restore();
}

void TFlowChartLineLayer::UpdatePicture(const QWidget& AView, const QTransform& ATransform)
{
  const qreal Ratio = AView.devicePixelRatioF();
  const QSize Size = AView.size() * Ratio;
  const QPointF Origin = ATransform.inverted().map(QPointF(0, 0));
  QRegion Redraw; // in view coordinates
  if (FPictureView != &AView || FPicture.size() != Size || FPicture.devicePixelRatio() != Ratio) {
    FPicture = QPixmap(Size);
    FPicture.setDevicePixelRatio(Ratio);
    FPicture.fill(Qt::transparent);
    FPictureView = &AView;
    Redraw = AView.rect();
  } else if (Origin != FPictureOrigin) {
    const QPointF Shift = (FPictureOrigin - Origin) * Ratio;
    QRegion Uncovered;
    FPicture.scroll(qRound(Shift.x()), qRound(Shift.y()), FPicture.rect(), &Uncovered);
    for (const QRect& R : Uncovered)
      Redraw += QRectF(QPointF(R.topLeft()) / Ratio, QSizeF(R.size()) / Ratio).toAlignedRect();
  }
  FPictureOrigin = Origin;
  if (!FStale.isEmpty())
    Redraw += ATransform.mapRect(FStale).toAlignedRect().adjusted(-1, -1, 1, 1) & AView.rect();
  FStale = QRectF();
  if (Redraw.isEmpty())
    return;
  QPainter Painter(&FPicture);
  Painter.setClipRegion(Redraw);
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.fillRect(Redraw.boundingRect(), Qt::transparent);
  Painter.setTransform(ATransform);
  DrawLines(Painter, ATransform.inverted().mapRect(QRectF(Redraw.boundingRect())));
}

void TFlowChartLineLayer::DrawLines(QPainter& APainter, const QRectF& AArea) const
{
  const QRectF Area = AArea.adjusted(-Reach, -Reach, Reach, Reach);
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing);
  APainter.setBrush(Qt::NoBrush);
  // Each line is stroked on its own: one stroke of many lines' pieces costs
  // the rasterizer more than the strokes one by one.
  TSharedPieces Shared;
  QPen SharedPen(Qt::NoPen);
  QPainterPath Own;
  for (const TFlowChartLine* Line : FLines) {
    if (!Line || !Line->isVisible() || !Line->FLayerArea.intersects(Area))
      continue;
    const QPen Pen = Line->Pen();
    if (Pen != SharedPen) {
      Shared.Stroke(APainter);
      SharedPen = Pen;
      UsePen(APainter, Pen);
    }
    if (Pen.style() != Qt::SolidLine) {
      // The dash pattern starts again with each subpath, so a dashed line is
      // stroked whole; the dasher itself skips what is outside the clip.
      APainter.drawPath(Line->Path().translated(Line->pos()));
      continue;
    }
    // Drawn over each other, translucent pieces would not look the same once.
    const bool Opaque = Pen.color().alpha() == 255;
    TPieceCollector(Own, Opaque ? &Shared : nullptr, Area).Add(Line->Path(), Line->pos());
    if (!Own.isEmpty()) {
      APainter.drawPath(Own);
      Own.clear();
    }
  }
  Shared.Stroke(APainter);
  APainter.restore();
}
