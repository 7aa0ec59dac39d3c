// Paints the designer's application icon, its own "dialogues" picture on a
// rounded tile, once for each size into the hicolor layout:
//   QT_QPA_PLATFORM=offscreen veltrix_application_icon FOLDER SIZE...
// writes FOLDER/SIZExSIZE/apps/veltrix-designer.png.
#include "authoring/VeltrixPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

namespace {

QImage PaintIcon(int ASize)
{
  QImage Icon(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
  Icon.fill(Qt::transparent);
  QPainter P(&Icon);
  P.setRenderHint(QPainter::Antialiasing);
  // The tile: the chart's dark ground, lit from the top, so the white picture
  // reads on light and dark desktops alike.
  const QRectF Tile(0.5, 0.5, ASize - 1.0, ASize - 1.0);
  QLinearGradient Ground(Tile.topLeft(), Tile.bottomLeft());
  Ground.setColorAt(0, QColor(0x3A, 0x5B, 0x8C));
  Ground.setColorAt(1, QColor(0x1F, 0x2F, 0x4A));
  P.setPen(Qt::NoPen);
  P.setBrush(Ground);
  const qreal Radius = ASize * 0.18;
  P.drawRoundedRect(Tile, Radius, Radius);
  // The picture fills the tile but for a margin; at the smallest sizes the
  // margin shrinks so the lines keep whole pixels.
  const int Margin = ASize <= 24 ? 1 : ASize / 8;
  const QSize Inner(ASize - 2 * Margin, ASize - 2 * Margin);
  P.drawPixmap(Margin, Margin, VeltrixPicture(QStringLiteral("dialogues"), Inner));
  return Icon;
}

} // namespace

int main(int argc, char** argv)
{
  QGuiApplication App(argc, argv);
  QTextStream Err(stderr);
  const QStringList Args = App.arguments().mid(1);
  if (Args.size() < 2) {
    Err << "usage: veltrix_application_icon FOLDER SIZE...\n";
    return 2;
  }
  const QDir Folder(Args[0]);
  for (const QString& Text : Args.mid(1)) {
    bool Ok = false;
    const int Size = Text.toInt(&Ok);
    if (!Ok || Size < 8) {
      Err << "veltrix_application_icon: not a size: " << Text << "\n";
      return 2;
    }
    const QString Sub = QStringLiteral("%1x%1/apps").arg(Size);
    const QString File = Folder.filePath(Sub + QStringLiteral("/veltrix-designer.png"));
    if (!Folder.mkpath(Sub) || !PaintIcon(Size).save(File, "PNG")) {
      Err << "veltrix_application_icon: cannot write " << File << "\n";
      return 1;
    }
  }
  return 0;
}
