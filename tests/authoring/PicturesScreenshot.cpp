// Renders every picture of the image list and the project bar on the chart's
// dark background, each at its own size, three times enlarged pixel for pixel
// and with its name, into one PNG for the documentation:
//   QT_QPA_PLATFORM=offscreen authoring_pictures <folder>
#include "authoring/VeltrixImageList.h"
#include "authoring/VeltrixPictures.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextStream>

namespace {

constexpr int Columns = 5;
constexpr int CellWidth = 240;
constexpr int CellHeight = 176;
constexpr int Enlarged = 3;

struct TShown
{
  QString Name;
  QPixmap Picture;
};

void DrawCell(QPainter& APainter, const QPoint& ACorner, const TShown& AShown)
{
  const QPixmap& Picture = AShown.Picture;
  const int Top = ACorner.y() + 12;
  APainter.drawPixmap(ACorner.x() + 12, Top, Picture);
  // Enlarged without smoothing, so each pixel of the real picture shows.
  const QPixmap Big = Picture.scaled(Picture.size() * Enlarged, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  APainter.drawPixmap(ACorner.x() + 12 + Picture.width() + 16, Top, Big);
  APainter.drawText(QRect(ACorner.x() + 4, ACorner.y() + CellHeight - 24, CellWidth - 8, 20), Qt::AlignLeft,
                    AShown.Name);
}

} // namespace

int main(int argc, char** argv)
{
  QApplication App(argc, argv);
  const QDir Folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

  const TVeltrixImageList Images;
  QList<TShown> Shown;
  for (int I = 0; I < Images.Count(); ++I)
    Shown.append({QStringLiteral("%1 %2").arg(I).arg(Images.Name(I)), Images.Bitmap(I, Images.PixelSize(I))});
  Shown.append({QStringLiteral("bar: project"), ProjectPicture()});
  Shown.append({QStringLiteral("bar: dialogues"), DialoguesPicture()});
  Shown.append({QStringLiteral("bar: language"), LanguagePicture()});
  Shown.append({QStringLiteral("fallback: edit 24"), EditFallbackPicture(QSize(24, 24))});
  Shown.append({QStringLiteral("fallback: trash 24"), TrashFallbackPicture(QSize(24, 24))});

  const int Rows = static_cast<int>((Shown.size() + Columns - 1) / Columns);
  QImage Sheet(Columns * CellWidth, Rows * CellHeight, QImage::Format_ARGB32_Premultiplied);
  Sheet.fill(QColor(0x22, 0x22, 0x22));
  QPainter Painter(&Sheet);
  Painter.setPen(QColor(0xCC, 0xCC, 0xCC));
  for (int I = 0; I < Shown.size(); ++I)
    DrawCell(Painter, QPoint(I % Columns * CellWidth, I / Columns * CellHeight), Shown[I]);
  Painter.end();

  const QString File = Folder.filePath(QStringLiteral("pictures.png"));
  const bool Saved = Sheet.save(File, "PNG");
  QTextStream(Saved ? stdout : stderr) << (Saved ? "wrote " : "failed to write ") << File << Qt::endl;
  return Saved ? 0 : 1;
}
