#pragma once

#include "flowchart/FlowChartControl.h"

class QFont;

// A text, left aligned and vertically centred, wrapped at word boundaries.
// A text longer than the box ends, on its last line that fits, at a word
// boundary with "…".
class TFlowChartLabel : public TFlowChartControl
{
  Q_OBJECT
  Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
  using TFlowChartControl::TFlowChartControl;

  QString Text() const { return FText; }
  void SetText(const QString& AValue);
  // The text as the box shows it, lines separated by "\n".
  QString ShownText() const;
  bool IsElided() const { return ShownText() != FText; }

  // The lines of AText that fit ASize, the last one cut at a word boundary
  // with "…" when text is left over; a word wider than the box is cut anywhere.
  static QString FitText(const QString& AText, const QFont& AFont, const QSizeF& ASize);

  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

private:
  QString FText;
  mutable QString FShown;
  mutable QSizeF FShownFor;
};
