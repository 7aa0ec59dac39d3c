#pragma once

#include "core/Value.h"

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The rows that edit typed values, one row per value, chosen by the value's
// kind: number boxes, a text box, a check box, a drop-down list of an
// enumeration's names, a multi-line text box, or a row of component boxes for
// points and vectors. The input dialog and the property editor build the same
// rows. Every value control carries a tag string (the caption, or caption "."
// component letter for component boxes) and a tag number (the value's index),
// through which the values are read back.
class TFlowChartInputRows : public QWidget
{
  Q_OBJECT

public:
  explicit TFlowChartInputRows(QWidget* AParent = nullptr);

  // Height of a row with one single-line control.
  static constexpr int RowHeight = 40;

  struct TRowOptions
  {
    QString Caption;
    QString TagString;   // what the value controls carry; the caption when empty
    int TagNumber = -1;  // the value's index, or -1
    bool Enabled = true; // false: every value control disabled
  };

  // Destroys every row.
  void Clear();
  // Builds the row for AValue above the rows built before; returns the height
  // it takes (0 when the value's kind has no row).
  int AddRow(const TValue& AValue, const TRowOptions& AOptions);
  // A row for a value control of the caller's own, laid out and captioned like
  // the built rows, above them; returns the height it takes.
  int AddControlRow(QWidget* AControl, const TRowOptions& AOptions);
  // The new value of AValue's kind held by the value control AControl; AValue
  // itself when the control does not fit the kind.
  static TValue ReadControl(const QWidget* AControl, const TValue& AValue);

  // The value controls in row order (component boxes after their group's title).
  QList<QWidget*> ValueControls() const;

  static QString TagString(const QObject* AControl);
  static int TagNumber(const QObject* AControl);

private:
  QWidget* NewRow(int AHeight);
  void AddLabelled(QWidget* ARow, QWidget* AControl, const TRowOptions& AOptions);
  int AddVectorRow(const TValue& AValue, const TRowOptions& AOptions);
  void FitCaption(QLabel* ALabel);

  QVBoxLayout* FLayout;
  int FCaptionWidth = 72;
};
