/*
 * Draws the chart of a frame as a PNG or SVG picture. ToImage, which ToPng encodes, and ToSvg both
 * take their size from Area and paint through Render, so the two formats show the same content.
 * SaveToFile completes the bytes in memory before it starts to write.
 */
#include "authoring/ChartPicture.h"

#include "authoring/DialoguePattern.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "core/Exceptions.h"
#include "core/FileIO.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartFrame.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace {

// The resolution a picture's texts are measured in: that of a plain image,
// whatever the screen, so that the same chart gives the same picture.
constexpr int PictureDpi = 96;

} // namespace

TVeltrixChartPicture::TFormat TVeltrixChartPicture::FormatOf(const QString& AFileName)
{
  const QString Suffix = QFileInfo(AFileName).suffix().toLower();
  if (Suffix == QLatin1String("png"))
    return TFormat::Png;
  if (Suffix == QLatin1String("svg"))
    return TFormat::Svg;
  throw EVeltrixException(
    QStringLiteral("invalid picture file \"%1\" - the name must end in .png or .svg").arg(AFileName));
}

QString TVeltrixChartPicture::FileFilter()
{
  return QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg)");
}

QSize TVeltrixChartPicture::PngSize(const QSizeF& AArea)
{
  // An empty area must not reach the divisions below.
  if (AArea.isEmpty())
    return QSize(1, 1);
  // The smallest factor wins: never enlarge, keep both sides within their limit, and keep the
  // pixel count within its own. An area of 8000 x 8000 passes the side limit but has 64 million
  // pixels, so the scale is the root of 0.5, about 0.707, and the picture is 5656 x 5656.
  const qreal Scale = std::min({1.0, MaxPngSide / AArea.width(), MaxPngSide / AArea.height(),
                                std::sqrt(MaxPngPixels / (AArea.width() * AArea.height()))});
  // Rounded down, so that rounding never takes a side past its limit.
  return QSize(std::max(1, static_cast<int>(AArea.width() * Scale)),
               std::max(1, static_cast<int>(AArea.height() * Scale)));
}

QRect TVeltrixChartPicture::Area() const
{
  // Aligning rounds outwards, so content on a fractional edge is not cut off.
  return FFrame.FlowChart()->FlowChartBox()->PictureArea().toAlignedRect();
}

void TVeltrixChartPicture::Render(QPainter& APainter, const QRectF& ATarget) const
{
  // The red frame of the element in the editor belongs to the screen.
  TFlowChartDialoguePattern* Edited = FFrame.CurrentEdit();
  if (Edited)
    Edited->UnmarkAsEditing();
  // The guard puts the mark back on every way out, an exception included, so drawing a picture
  // leaves the editor's chart as it was.
  const auto MarkAgain = qScopeGuard([Edited] {
    if (Edited)
      Edited->MarkAsEditing();
  });
  FFrame.FlowChart()->FlowChartBox()->RenderPicture(APainter, ATarget);
}

QImage TVeltrixChartPicture::ToImage() const
{
  const QSize Size = PngSize(Area().size());
  QImage Image(Size, QImage::Format_RGB32);
  // An image whose memory cannot be allocated is null, and painting on it would give nothing.
  if (Image.isNull())
    throw EVeltrixException(QStringLiteral("failed to draw the picture - %1 x %2 pixels do not fit in memory")
                              .arg(Size.width())
                              .arg(Size.height()));
  // Set before the painter starts, since fonts in points are measured by the image's resolution:
  // 96 / 0.0254 rounds to 3780 dots per metre.
  Image.setDotsPerMeterX(qRound(PictureDpi / 0.0254));
  Image.setDotsPerMeterY(qRound(PictureDpi / 0.0254));
  Image.fill(Qt::black);
  QPainter Painter(&Image);
  Render(Painter, QRectF(QPointF(0, 0), QSizeF(Size)));
  return Image;
}

QByteArray TVeltrixChartPicture::ToPng() const
{
  QByteArray Data;
  QBuffer Buffer(&Data);
  Buffer.open(QIODevice::WriteOnly);
  if (!ToImage().save(&Buffer, "PNG"))
    throw EVeltrixException(QStringLiteral("failed to write the picture - the PNG writer refused it"));
  return Data;
}

QByteArray TVeltrixChartPicture::ToSvg() const
{
  const QRect Shown = Area();
  const QSize Size = Shown.size().expandedTo(QSize(1, 1));
  QByteArray Data;
  QBuffer Buffer(&Data);
  Buffer.open(QIODevice::WriteOnly);
  QSvgGenerator Svg;
  Svg.setOutputDevice(&Buffer);
  Svg.setResolution(PictureDpi);
  Svg.setSize(Size);
  // With a view box equal to the size, one drawing unit is one pixel at 100%; vectors need no
  // limit like that of PngSize.
  Svg.setViewBox(QRect(QPoint(0, 0), Size));
  if (const TVeltrixDialogue* Dialogue = FFrame.CurrentDialogue())
    Svg.setTitle(Dialogue->Ident());
  Svg.setDescription(QStringLiteral("Dialogue chart"));
  QPainter Painter(&Svg);
  Render(Painter, QRectF(QPointF(0, 0), QSizeF(Size)));
  // The generator writes its document to the buffer when painting ends, so this must come before
  // Data is returned.
  Painter.end();
  return Data;
}

void TVeltrixChartPicture::SaveToFile(const QString& AFileName) const
{
  // A wrong suffix or a failed PNG raises here, before the target file is involved.
  const QByteArray Data = FormatOf(AFileName) == TFormat::Png ? ToPng() : ToSvg();
  SaveFileAtomically(AFileName, [&Data](QIODevice& AStream) { AStream.write(Data); });
}
