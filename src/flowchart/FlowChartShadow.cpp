#include "flowchart/FlowChartShadow.h"

#include "flowchart/FlowChartDetail.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QtMath>

#include <array>
#include <cstring>

namespace {

constexpr QColor LayerColor(0, 0, 0, 40);

// The area the layers cover around ABase.
QRectF LayersArea(const QRectF& ABase, int ALayers)
{
  return ABase.adjusted(-(ALayers - 1), -(ALayers - 1), ALayers - 1, ALayers - 1);
}

// The name a shadow's picture is kept under: what it was drawn for, in
// numbers written straight into the name (faster than in digits, and a
// shadow is drawn for every pattern in view).
QString PictureKey(const std::array<qint32, 8>& AFigures)
{
  std::array<char16_t, sizeof(AFigures) / sizeof(char16_t)> Units;
  std::memcpy(Units.data(), AFigures.data(), sizeof(AFigures));
  QString Key = QStringLiteral("TFlowChartShadow:");
  Key.append(QStringView(Units.data(), Units.size()));
  return Key;
}

} // namespace

TFlowChartShadow::TFlowChartShadow(QObject* AOwner)
  : QObject(AOwner)
{
}

QRectF TFlowChartShadow::Area(const QRectF& ABox)
{
  return ABox.adjusted(0, 0, Distance + Layers, Distance + Layers);
}

void TFlowChartShadow::Paint(QPainter& APainter, const QRectF& ABox) const
{
  if (!FlowChartShowsDetail(&APainter))
    return;
  const QRectF Base = ABox.translated(Distance, Distance);
  if (!DrawPicture(APainter, Base))
    DrawLayers(APainter, Base);
}

void TFlowChartShadow::DrawLayers(QPainter& APainter, const QRectF& ABase)
{
  APainter.save();
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(LayerColor);
  // Stacked translucent layers fake the blur of a real shadow.
  for (int Layer = Layers; Layer >= 1; --Layer)
    APainter.drawRoundedRect(ABase.adjusted(-Layer + 1, -Layer + 1, Layer - 1, Layer - 1), 4 + Layer, 4 + Layer);
  APainter.restore();
}

bool TFlowChartShadow::DrawPicture(QPainter& APainter, const QRectF& ABase)
{
  // Filling the translucent layers is the dearest part of a pattern's paint
  // (the raster engine hands each fill to its threads); on the screen, the
  // layers are drawn once per size and scale and copied from then on. Other
  // devices (a vector picture) and turned views get the layers themselves.
  const QPaintEngine* Engine = APainter.paintEngine();
  const QTransform Device = APainter.deviceTransform();
  if (!Engine || Engine->type() != QPaintEngine::Raster || Device.type() > QTransform::TxScale || Device.m11() <= 0
      || Device.m22() <= 0)
    return false;
  const QRectF Area = LayersArea(ABase, Layers);
  const QRectF OnDevice = Device.mapRect(Area);
  // The picture starts at a whole pixel; where the layers fall between two,
  // it holds them that far in, to a quarter of a pixel.
  const QPoint Corner(qFloor(OnDevice.left()), qFloor(OnDevice.top()));
  const QPointF Inset(qRound((OnDevice.left() - Corner.x()) * 4) / 4.0,
                      qRound((OnDevice.top() - Corner.y()) * 4) / 4.0);
  const QSize PictureSize(qCeil(OnDevice.width()) + 2, qCeil(OnDevice.height()) + 2);
  if (PictureSize.width() > 4096 || PictureSize.height() > 4096)
    return false;
  // What lies between the painter's world and the device (the view's offset
  // in its window, the display's pixel ratio): the picture is placed through it.
  const QTransform Beyond = APainter.worldTransform().inverted() * Device;
  const qreal Ratio = Beyond.m11();
  if (Beyond.type() > QTransform::TxScale || Ratio <= 0 || !qFuzzyCompare(Ratio, Beyond.m22()))
    return false;
  const bool Smooth = APainter.testRenderHint(QPainter::Antialiasing);
  const QString Key = PictureKey({qRound(ABase.width() * 64), qRound(ABase.height() * 64),
                                  qRound(Device.m11() * 4096), qRound(Device.m22() * 4096), qRound(Ratio * 4096),
                                  qRound(Inset.x() * 4), qRound(Inset.y() * 4), Smooth ? 1 : 0});
  QPixmap Picture;
  if (!QPixmapCache::find(Key, &Picture)) {
    QImage Drawn(PictureSize, QImage::Format_ARGB32_Premultiplied);
    Drawn.fill(Qt::transparent);
    QPainter Drawing(&Drawn);
    Drawing.setRenderHint(QPainter::Antialiasing, Smooth);
    Drawing.translate(Inset);
    Drawing.scale(Device.m11(), Device.m22());
    Drawing.translate(-Area.topLeft());
    DrawLayers(Drawing, ABase);
    Drawing.end();
    Drawn.setDevicePixelRatio(Ratio);
    Picture = QPixmap::fromImage(std::move(Drawn));
    QPixmapCache::insert(Key, Picture);
  }
  // Copied pixel for pixel.
  const QPointF At = Beyond.inverted().map(QPointF(Corner));
  APainter.save();
  APainter.setWorldTransform(QTransform());
  APainter.drawPixmap(At, Picture);
  APainter.restore();
  return true;
}
