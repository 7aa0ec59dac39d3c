#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QGraphicsScene;
class QPainter;
class TFlowChartBox;

// A small map of a canvas's whole content with the part the view shows
// framed; a click or a drag in it centres the view there. The picture of the
// content is drawn again a moment after the content changed, not at every
// change, so a large chart costs one drawing per burst of edits; and only
// where the scene reported changes, unless the content's bounds or the map's
// size changed.
class TFlowChartOverview : public QWidget
{
  Q_OBJECT

public:
  TFlowChartOverview(TFlowChartBox* ABox, QWidget* AParent);

  // The content area the map shows (the whole content, at least what the view shows).
  QRectF MappedContent() const { return FMapped; }
  // Where a content point lies on the map, and back.
  QPointF MapFromContent(const QPointF& APoint) const;
  QPointF MapToContent(const QPointF& APoint) const;
  // Draws the whole picture of the content now.
  void UpdatePicture();
  // Draws again what changed since the last drawing, or the whole picture
  // where the content's bounds or the map's size changed: what the map does
  // a moment after changes.
  void RefreshPicture();
  const QPixmap& Picture() const { return FPicture; }
  // The largest area the map may take in its parent: it takes the part at
  // the area's lower right corner that has the content's proportions, never
  // thinner than MinSide, so that it hides no more of the chart than it needs.
  void SetBounds(const QRect& ABounds);
  static constexpr int MinSide = 48;
  // Draws what APainter's AScene->render(ATarget, ASource, Qt::KeepAspectRatio)
  // draws, in one pass over the items and with one style option for all:
  // the render makes one for every item it finds at once, tens of megabytes
  // on a large chart.
  // With AArea, only the items that meet that part of ASource.
  static void RenderContent(QPainter& APainter, const QGraphicsScene& AScene, const QRectF& ATarget,
                            const QRectF& ASource, const QRectF& AArea = QRectF());

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;

private:
  void ScheduleUpdate();
  void DrawWhole(const QRectF& AMapped);
  // The content's area the map shows: all items, and at least the origin.
  QRectF ContentBounds() const;
  // Where the mapped content lies on the map.
  QRectF MappedTarget() const;
  QRectF MapArea() const;
  // Takes the geometry SetBounds asks for the content mapped now; true when it changed.
  bool FitIntoBounds();

  TFlowChartBox* FBox;
  QPixmap FPicture;
  QRectF FMapped;
  // The scene's area changed since the picture was drawn.
  QRectF FChanged;
  QRect FBounds;
  QTimer FRedraw;
};
