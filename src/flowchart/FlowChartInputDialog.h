#pragma once

#include "core/Value.h"

#include <QDialog>
#include <QStringList>

class QPushButton;
class QScrollArea;
class TFlowChartInputRows;

// A modal dialog asking for a list of typed values at once: one row per
// value, captioned, chosen by the value's kind. On OK the edited values are
// written back; Cancel leaves them as they were.
class TFlowChartInputDialog : public QDialog
{
  Q_OBJECT

public:
  explicit TFlowChartInputDialog(QWidget* AParent = nullptr);

  // Shows the dialog modally; true (and AValues edited) when closed with OK.
  bool Execute(const QString& ATitle, const QStringList& ACaptions, QList<TValue>& AValues);

  // The steps of Execute, for callers (and tests) that do not block: build
  // the rows for AValues, then read the edited values back into them.
  void Prepare(const QString& ATitle, const QStringList& ACaptions, const QList<TValue>& AValues);
  void ReadBack(QList<TValue>& AValues) const;

  TFlowChartInputRows* Grp_Fields() const { return FFields; }
  QPushButton* Btn_OK() const { return FOK; }
  QPushButton* Btn_Cancel() const { return FCancel; }

private:
  QScrollArea* FScrollBox;
  TFlowChartInputRows* FFields;
  QPushButton* FOK;
  QPushButton* FCancel;
};
