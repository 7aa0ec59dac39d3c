#pragma once

#include <QGraphicsObject>
#include <QPixmap>
#include <QPointer>

#include <vector>

class TFlowChartLine;

// Draws every line of a canvas, behind the patterns. The lines keep their own
// items (position, unlinker, hit testing) but paint nothing: this one item
// strokes them all, only the pieces that reach the area being drawn.
//
// For the view it keeps a picture of the lines under the viewport: a repaint
// in which no line changed copies it, a scroll moves it and draws only the
// strip that came into view, and a change of a line draws again only the area
// the line left and the area it takes now. A line reports every change of its
// look through LineChanged; drawing into anything but the view (a zoomed
// view, another device) strokes the lines directly.
//
// Owned by the canvas box; in the scene only while it has lines.
class TFlowChartLineLayer : public QGraphicsObject
{
  Q_OBJECT

public:
  explicit TFlowChartLineLayer(QObject* AOwner);
  ~TFlowChartLineLayer() override;

  // Lines are drawn in the order they were added, a later one over an earlier.
  void AddLine(TFlowChartLine* ALine, QGraphicsScene* AScene);
  void RemoveLine(TFlowChartLine* ALine);
  // A line was drawn in AOld and is drawn in ANew now (scene coordinates;
  // either may be empty): both are drawn again at the next repaint.
  void LineChanged(const QRectF& AOld, const QRectF& ANew);
  // Shrinks the layer's box to its lines after lines moved or went. The box
  // only grows as lines change, since each change of it costs the scene's
  // index a reinsertion of an item as large as the chart.
  void FitBounds();

  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

private:
  // Has the views paint AArea (scene coordinates) again.
  void Repaint(const QRectF& AArea);
  // Strokes the lines that reach an area of the scene.
  void DrawLines(QPainter& APainter, const QRectF& AArea) const;
  // Brings the picture up to date for a view showing the scene under ATransform.
  void UpdatePicture(const QWidget& AView, const QTransform& ATransform);
  void CloseEmptySlots();

  // A line that goes leaves an empty slot, so that each line goes at once and
  // the rest keep their order; the slots are closed up once half are empty.
  std::vector<TFlowChartLine*> FLines;
  std::size_t FEmptySlots = 0;
  // Holds the lines' areas, and no more than that after FitBounds.
  QRectF FBounds;
  bool FMayShrink = false;

  // The lines under the view's viewport, in its device pixels.
  QPixmap FPicture;
  QPointer<const QWidget> FPictureView;
  // The scene point shown at the picture's top left corner.
  QPointF FPictureOrigin;
  // Where lines changed since the picture was last brought up to date.
  QRectF FStale;
};
