#include "flowchart/FlowChartLowDetailPicture.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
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
  const QRectF Shown(QPointF(Border, Border) * ARatio, QSizeF(TileSide, TileSide) * ARatio);
  for (int Y = Top; Y <= Bottom; ++Y)
    for (int X = Left; X <= Right; ++X)
      APainter.drawImage(QRectF(QPoint(X * TileSide, Y * TileSide) + Shift, QSizeF(TileSide, TileSide)), Tile({X, Y}),
                         Shown);
  const std::size_t Visible = static_cast<std::size_t>(Right - Left + 1) * static_cast<std::size_t>(Bottom - Top + 1);
  Trim({(Left + Right) / 2, (Top + Bottom) / 2}, std::max(MinTilesKept, ViewsKept * Visible));
}

void TFlowChartLowDetailPicture::Invalidate(const QList<QRectF>& ASceneAreas)
{
  if (FTiles.empty())
    return;
  for (const QRectF& Area : ASceneAreas) {
    const QRectF Scaled(Area.topLeft() * FScale, Area.size() * FScale);
    const QRectF Reach = Scaled.adjusted(-Spill, -Spill, Spill, Spill);
    const int Left = TileOf(Reach.left());
    const int Right = TileOf(Reach.right());
    const int Top = TileOf(Reach.top());
    const int Bottom = TileOf(Reach.bottom());
    for (auto It = FTiles.lower_bound({Left, Top}); It != FTiles.end() && It->first.first <= Right;) {
      const auto [X, Y] = It->first;
      if (Y >= Top && Y <= Bottom)
        It = FTiles.erase(It);
      else if (Y > Bottom)
        It = FTiles.lower_bound({X + 1, Top});
      else
        ++It;
    }
  }
}

void TFlowChartLowDetailPicture::Clear()
{
  FTiles.clear();
}

const QImage& TFlowChartLowDetailPicture::Tile(const TTileIndex& AIndex)
{
  auto It = FTiles.find(AIndex);
  if (It == FTiles.end())
    It = FTiles.emplace(AIndex, DrawTile(AIndex)).first;
  return It->second;
}

QRectF TFlowChartLowDetailPicture::TileArea(const TTileIndex& AIndex) const
{
  return QRectF(QPointF(AIndex.first, AIndex.second) * TileSide / FScale, QSizeF(TileSide, TileSide) / FScale);
}

QImage TFlowChartLowDetailPicture::DrawTile(const TTileIndex& AIndex) const
{
  QImage Picture(QSize(TileSide + 2 * Border, TileSide + 2 * Border) * FRatio, QImage::Format_ARGB32_Premultiplied);
  Picture.setDevicePixelRatio(FRatio);
  Picture.fill(Qt::transparent);
  QPainter Painter(&Picture);
  Painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  const QTransform ToTile(FScale, 0, 0, FScale, Border - AIndex.first * TileSide, Border - AIndex.second * TileSide);
  const QRectF Area = TileArea(AIndex).adjusted(-Border / FScale, -Border / FScale, Border / FScale, Border / FScale);
  // The scene's stacking order, bottom first, as the view paints it.
  for (QGraphicsItem* Item : FScene.items(Area, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder)) {
    if (!Item->isVisible() || (Item->flags() & QGraphicsItem::ItemHasNoContents))
      continue;
    QStyleOptionGraphicsItem Option;
    Option.state = Item->isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
    Option.exposedRect = Item->boundingRect() & Item->mapRectFromScene(Area);
    Painter.save();
    Painter.setWorldTransform(Item->sceneTransform() * ToTile);
    if (const qreal Opacity = Item->effectiveOpacity(); Opacity < 1)
      Painter.setOpacity(Opacity);
    Item->paint(&Painter, &Option, nullptr);
    Painter.restore();
  }
  return Picture;
}

void TFlowChartLowDetailPicture::Trim(const TTileIndex& ANear, std::size_t AKeep)
{
  if (FTiles.size() <= AKeep)
    return;
  std::vector<std::pair<int, TTileIndex>> ByDistance;
  ByDistance.reserve(FTiles.size());
  for (const auto& [Index, Picture] : FTiles)
    ByDistance.push_back(
      {std::max(std::abs(Index.first - ANear.first), std::abs(Index.second - ANear.second)), Index});
  std::sort(ByDistance.begin(), ByDistance.end());
  for (std::size_t I = AKeep; I < ByDistance.size(); ++I)
    FTiles.erase(ByDistance[I].second);
}
