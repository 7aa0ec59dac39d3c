#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

class QPainter;
class TVeltrixDialogueFlowChartFrame;

// A picture of the dialogue on a chart, for design documents and reviews:
// the whole dialogue with a margin, every pattern with its texts, pictures
// and buttons whatever the view's zoom or scroll position, without the
// selection's highlight, the mark of the element in the editor or the map.
// PNG shows it at 100%, scaled down only as far as PngSize needs; SVG draws
// it as vectors (texts as text). The same chart gives the same bytes.
class TVeltrixChartPicture
{
public:
  enum class TFormat
  {
    Png,
    Svg
  };

  explicit TVeltrixChartPicture(TVeltrixDialogueFlowChartFrame& AFrame) : FFrame(AFrame) {}

  // The format a file's name asks for by its suffix, in any case; raises
  // EVeltrixException for any other suffix.
  static TFormat FormatOf(const QString& AFileName);
  // The filter of a file chooser for pictures, PNG first.
  static QString FileFilter();

  // A PNG picture is at most this many pixels wide and high, and holds at
  // most MaxPngPixels (128 MB while it is drawn): a larger chart is drawn
  // smaller, keeping its proportions.
  static constexpr int MaxPngSide = 16384;
  static constexpr qint64 MaxPngPixels = 32'000'000;
  // The pixel size of a PNG picture of content AArea large at 100%.
  static QSize PngSize(const QSizeF& AArea);

  QImage ToImage() const;
  QByteArray ToPng() const;
  QByteArray ToSvg() const;
  // Writes the picture in the format the name asks for, atomically: an error
  // (EVeltrixException) leaves an existing file as it was.
  void SaveToFile(const QString& AFileName) const;

private:
  // The content area the picture shows, in whole pixels at 100%.
  QRect Area() const;
  void Render(QPainter& APainter, const QRectF& ATarget) const;

  TVeltrixDialogueFlowChartFrame& FFrame;
};
