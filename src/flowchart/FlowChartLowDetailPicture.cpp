#include "flowchart/FlowChartLowDetailPicture.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// How far antialiasing may reach past an item's box, in the view's pixels.
constexpr qreal Spill = 2;
// A tile is drawn with a border of this many pixels that is not shown: a
// shape cut at the edge of the picture it is drawn into is antialiased a
// little differently along the cut, which would show as seams.
constexpr int Border = 4;
// Tiles kept at least, and views' worth of tiles kept beyond the visible ones.
constexpr std::size_t MinTilesKept = 64;
constexpr std::size_t ViewsKept = 3;

int TileOf(qreal ACoordinate)
{
  return static_cast<int>(std::floor(ACoordinate / TFlowChartLowDetailPicture::TileSide));
}

} // namespace

void TFlowChartLowDetailPicture::Paint(QPainter& APainter, const QTransform& AViewTransform, const QRect& AExposed,
                                       qreal ARatio)
{
  const qreal Scale = AViewTransform.m11();
  if (Scale != FScale || ARatio != FRatio) {
    Clear();
    FScale = Scale;
    FRatio = ARatio;
  }
  // The picture's pixel (0, 0) shows the scene's origin; the view shows it
  // shifted by whole pixels, so that tiles are copied without smoothing.
  const QPoint Shift(qRound(AViewTransform.dx()), qRound(AViewTransform.dy()));
  const QRect Wanted = AExposed.translated(-Shift);
  const int Left = TileOf(Wanted.left());
  const int Top = TileOf(Wanted.top());
  const int Right = TileOf(Wanted.right());
  const int Bottom = TileOf(Wanted.bottom());
  DrawMissingTiles(QRect(QPoint(Left, Top), QPoint(Right, Bottom)));
  const QRectF Shown(QPointF(Border, Border) * ARatio, QSizeF(TileSide, TileSide) * ARatio);
  for (int Y = Top; Y <= Bottom; ++Y)
    for (int X = Left; X <= Right; ++X) {
      TTile& Tile = FTiles.at({X, Y});
      if (!Tile.Stale.isEmpty())
        RedrawStale({X, Y}, Tile);
      APainter.drawImage(QRectF(QPoint(X * TileSide, Y * TileSide) + Shift, QSizeF(TileSide, TileSide)),
                         Tile.Picture, Shown);
    }
  const std::size_t Visible = static_cast<std::size_t>(Right - Left + 1) * static_cast<std::size_t>(Bottom - Top + 1);
  Trim({(Left + Right) / 2, (Top + Bottom) / 2}, std::max(MinTilesKept, ViewsKept * Visible));
}

void TFlowChartLowDetailPicture::Invalidate(const QList<QRectF>& ASceneAreas)
{
  if (FTiles.empty())
    return;
  const QRectF Whole(0, 0, TileSide + 2 * Border, TileSide + 2 * Border);
  for (const QRectF& Area : ASceneAreas) {
    const QRectF Scaled(Area.topLeft() * FScale, Area.size() * FScale);
    const QRectF Reach = Scaled.adjusted(-Spill, -Spill, Spill, Spill);
    const int Left = TileOf(Reach.left());
    const int Right = TileOf(Reach.right());
    const int Top = TileOf(Reach.top());
    const int Bottom = TileOf(Reach.bottom());
    for (auto It = FTiles.lower_bound({Left, Top}); It != FTiles.end() && It->first.first <= Right;) {
      const auto [X, Y] = It->first;
      if (Y > Bottom) {
        It = FTiles.lower_bound({X + 1, Top});
        continue;
      }
      if (Y < Top) {
        ++It;
        continue;
      }
      // A tile keeps its picture and is drawn again where the change is,
      // unless most of it changed: a zoomed-out tile holds hundreds of
      // patterns, and a drag changes a speck of it at a time.
      TTile& Tile = It->second;
      Tile.Stale |= Reach.translated(-TileOrigin({X, Y})) & Whole;
      if (Tile.Stale.width() * Tile.Stale.height() * 2 > Whole.width() * Whole.height())
        It = FTiles.erase(It);
      else
        ++It;
    }
  }
}

QPointF TFlowChartLowDetailPicture::TileOrigin(const TTileIndex& AIndex)
{
  return QPointF(AIndex.first * TileSide - Border, AIndex.second * TileSide - Border);
}

void TFlowChartLowDetailPicture::RedrawStale(const TTileIndex& AIndex, TTile& ATile) const
{
  const QRect Clip = std::exchange(ATile.Stale, QRectF()).toAlignedRect();
  QPainter Painter(&ATile.Picture);
  Painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  Painter.setClipRect(Clip);
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.fillRect(Clip, Qt::transparent);
  Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QPointF Origin = TileOrigin(AIndex);
  const QTransform ToPicture(FScale, 0, 0, FScale, -Origin.x(), -Origin.y());
  Painter.setWorldTransform(ToPicture);
  DrawItems(Painter, FScene, ToPicture.inverted().mapRect(QRectF(Clip).adjusted(-Spill, -Spill, Spill, Spill)));
}

void TFlowChartLowDetailPicture::Clear()
{
  FTiles.clear();
}

void TFlowChartLowDetailPicture::DrawMissingTiles(const QRect& ATiles)
{
  // The missing tiles are drawn together, as one picture of the smallest
  // block of tiles that holds them: the scene is asked for its items once,
  // and an item or line across tiles is painted once.
  QRect Missing;
  for (int Y = ATiles.top(); Y <= ATiles.bottom(); ++Y)
    for (int X = ATiles.left(); X <= ATiles.right(); ++X)
      if (!FTiles.contains({X, Y}))
        Missing |= QRect(X, Y, 1, 1);
  if (Missing.isEmpty())
    return;
  const QImage Block = DrawBlock(Missing);
  const int Side = qRound((TileSide + 2 * Border) * FRatio);
  for (int Y = Missing.top(); Y <= Missing.bottom(); ++Y)
    for (int X = Missing.left(); X <= Missing.right(); ++X) {
      if (FTiles.contains({X, Y}))
        continue;
      QImage Tile = Block.copy(qRound((X - Missing.left()) * TileSide * FRatio),
                               qRound((Y - Missing.top()) * TileSide * FRatio), Side, Side);
      Tile.setDevicePixelRatio(FRatio);
      FTiles.emplace(TTileIndex(X, Y), TTile{std::move(Tile), QRectF()});
    }
}

QImage TFlowChartLowDetailPicture::DrawBlock(const QRect& ATiles) const
{
  const QSize Size(ATiles.width() * TileSide + 2 * Border, ATiles.height() * TileSide + 2 * Border);
  QImage Picture(Size * FRatio, QImage::Format_ARGB32_Premultiplied);
  Picture.setDevicePixelRatio(FRatio);
  Picture.fill(Qt::transparent);
  QPainter Painter(&Picture);
  Painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  const QPointF Origin = QPointF(ATiles.topLeft() * TileSide) - QPointF(Border, Border);
  const QTransform ToPicture(FScale, 0, 0, FScale, -Origin.x(), -Origin.y());
  const QRectF Area(Origin / FScale, QSizeF(Size) / FScale);
  Painter.setWorldTransform(ToPicture);
  DrawItems(Painter, FScene, Area);
  return Picture;
}

void TFlowChartLowDetailPicture::DrawItems(QPainter& APainter, const QGraphicsScene& AScene, const QRectF& AArea,
                                           QWidget* AWidget)
{
  const QTransform Base = APainter.worldTransform();
  QStyleOptionGraphicsItem Option;
  // The scene's stacking order, bottom first, as the view paints it.
  for (QGraphicsItem* Item : AScene.items(AArea, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder)) {
    if (!Item->isVisible() || (Item->flags() & QGraphicsItem::ItemHasNoContents))
      continue;
    Option.state = Item->isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
    Option.exposedRect = Item->boundingRect() & Item->mapRectFromScene(AArea);
    APainter.save();
    APainter.setWorldTransform(Item->sceneTransform() * Base);
    if (const qreal Opacity = Item->effectiveOpacity(); Opacity < 1)
      APainter.setOpacity(Opacity);
    Item->paint(&APainter, &Option, AWidget);
    APainter.restore();
  }
}

void TFlowChartLowDetailPicture::Trim(const TTileIndex& ANear, std::size_t AKeep)
{
  if (FTiles.size() <= AKeep)
    return;
  std::vector<std::pair<int, TTileIndex>> ByDistance;
  ByDistance.reserve(FTiles.size());
  for (const auto& [Index, Tile] : FTiles)
    ByDistance.push_back(
      {std::max(std::abs(Index.first - ANear.first), std::abs(Index.second - ANear.second)), Index});
  std::sort(ByDistance.begin(), ByDistance.end());
  for (std::size_t I = AKeep; I < ByDistance.size(); ++I)
    FTiles.erase(ByDistance[I].second);
}
