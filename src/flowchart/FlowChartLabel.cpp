#include "flowchart/FlowChartLabel.h"

#include "flowchart/FlowChartDetail.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>

#include <cmath>

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

// AText cut at its last word boundary where it and "…" still fit AWidth; cut
// anywhere when not even its first word fits.
QString ElideAtWord(const QString& AText, const QFontMetricsF& AMetrics, qreal AWidth)
{
  for (qsizetype Cut = AText.lastIndexOf(QLatin1Char(' ')); Cut > 0; Cut = AText.lastIndexOf(QLatin1Char(' '), Cut - 1)) {
    const QString Head = AText.left(Cut).trimmed();
    if (!Head.isEmpty() && AMetrics.horizontalAdvance(Head + Ellipsis) <= AWidth)
      return Head + Ellipsis;
  }
  return AMetrics.elidedText(AText + Ellipsis, Qt::ElideRight, AWidth);
}

} // namespace

void TFlowChartLabel::SetText(const QString& AValue)
{
  if (AValue == FText)
    return;
  FText = AValue;
  FShownFor = QSizeF();
  update();
}

QString TFlowChartLabel::FitText(const QString& AText, const QFont& AFont, const QSizeF& ASize)
{
  const QFontMetricsF Metrics(AFont);
  const int MaxLines = std::max(1, static_cast<int>(std::floor(ASize.height() / Metrics.lineSpacing())));
  // Breaks the text has of its own stay breaks.
  QString Text = AText;
  Text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout Layout(Text, AFont);
  QTextOption Option;
  Option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Layout.setTextOption(Option);
  QStringList Lines;
  qsizetype Rest = -1;
  Layout.beginLayout();
  for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
    Line.setLineWidth(ASize.width());
    if (Lines.size() == MaxLines) {
      Rest = Line.textStart();
      break;
    }
    Lines.append(Text.mid(Line.textStart(), Line.textLength()).trimmed());
  }
  Layout.endLayout();
  if (Rest < 0)
    return Lines.join(QLatin1Char('\n'));
  // The last line that fits takes what is left, cut to fit.
  const qsizetype LastStart = Layout.lineAt(MaxLines - 1).textStart();
  Lines.last() = ElideAtWord(Text.mid(LastStart).simplified(), Metrics, ASize.width());
  return Lines.join(QLatin1Char('\n'));
}

QString TFlowChartLabel::ShownText() const
{
  if (FShownFor != Size()) {
    FShown = FitText(FText, QApplication::font(), Size());
    FShownFor = Size();
  }
  return FShown;
}

void TFlowChartLabel::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
  // Without room the text is not drawn at all: a drawing without clipping
  // (an SVG picture) would show it outside the box.
  if (FText.isEmpty() || Size().isEmpty() || !FlowChartShowsDetail(APainter))
    return;
  APainter->setPen(QApplication::palette().color(QPalette::WindowText));
  APainter->setFont(QApplication::font());
  APainter->drawText(boundingRect(), Qt::AlignLeft | Qt::AlignVCenter, ShownText());
}
