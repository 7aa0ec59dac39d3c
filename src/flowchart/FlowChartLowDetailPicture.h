#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>

#include <map>
#include <utility>

class QGraphicsScene;
class QPainter;
class QTransform;
class QWidget;

// What a canvas shows while it is zoomed out below the scale of details,
// kept as square tiles of the scene drawn at the view's scale. Panning then
// copies tiles instead of having the scene walk and paint every part of
// thousands of patterns; a tile is drawn when it first comes into view,
// again where something in it changed (Invalidate) when it is next shown,
// and anew after the scale changed.
// Tiles far from the view go once there are more than a few views' worth.
class TFlowChartLowDetailPicture
{
public:
  // Side of a tile in the view's logical pixels.
  static constexpr int TileSide = 256;

  explicit TFlowChartLowDetailPicture(const QGraphicsScene& AScene)
    : FScene(AScene)
  {
  }

  // Paints the area AExposed of a view (its viewport's pixels) that shows
  // the scene under AViewTransform, a scale and a shift, with a device pixel
  // ratio of ARatio; APainter paints on the viewport without a transform.
  void Paint(QPainter& APainter, const QTransform& AViewTransform, const QRect& AExposed, qreal ARatio);
  // Areas of the scene that changed: the tiles they touch are drawn again.
  void Invalidate(const QList<QRectF>& ASceneAreas);
  void Clear();

  int TileCount() const { return static_cast<int>(FTiles.size()); }

  // Paints the items of AScene that meet AArea (scene coordinates) with
  // APainter, whose transform maps the scene: each with its scene transform,
  // in the scene's stacking order, as a view paints them, with one style
  // option for all (QGraphicsScene::render makes one per item at once).
  // AWidget is the widget painted on, if it is a view of the scene.
  static void DrawItems(QPainter& APainter, const QGraphicsScene& AScene, const QRectF& AArea,
                        QWidget* AWidget = nullptr);

private:
  using TTileIndex = std::pair<int, int>;
  struct TTile
  {
    QImage Picture;
    // Where the picture no longer shows the scene (the picture's logical pixels).
    QRectF Stale;
  };

  // Where a tile's picture starts, in the view's logical pixels from the scene's origin.
  static QPointF TileOrigin(const TTileIndex& AIndex);
  // Draws the stale part of a tile's picture again.
  void RedrawStale(const TTileIndex& AIndex, TTile& ATile) const;
  // Draws the tiles of the block ATiles (tile numbers) that are not kept.
  void DrawMissingTiles(const QRect& ATiles);
  // A picture of the block ATiles with a border of its own around it.
  QImage DrawBlock(const QRect& ATiles) const;
  // Drops the tiles farthest from ANear while there are more than AKeep.
  void Trim(const TTileIndex& ANear, std::size_t AKeep);

  const QGraphicsScene& FScene;
  qreal FScale = 0;
  qreal FRatio = 0;
  std::map<TTileIndex, TTile> FTiles;
};
