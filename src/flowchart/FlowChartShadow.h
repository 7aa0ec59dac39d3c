#pragma once

#include <QObject>
#include <QRectF>

class QPainter;

// The soft shadow of a pattern, offset to the lower right: an effect its
// pattern owns and paints behind its parts, not an item of its own, so that a
// chart of thousands of patterns holds that many fewer items.
class TFlowChartShadow : public QObject
{
  Q_OBJECT

public:
  explicit TFlowChartShadow(QObject* AOwner = nullptr);

  // The area a shadow of a box ABox covers together with the box.
  static QRectF Area(const QRectF& ABox);
  // Draws the shadow of ABox (in the painter's coordinates); nothing while the
  // chart shows little detail.
  void Paint(QPainter& APainter, const QRectF& ABox) const;

private:
  static void DrawLayers(QPainter& APainter, const QRectF& ABase);
  // Draws the layers from a picture kept for their size on the device; false
  // where the painter cannot take one.
  static bool DrawPicture(QPainter& APainter, const QRectF& ABase);

  static constexpr qreal Distance = 3;
  static constexpr int Layers = 3;
};
