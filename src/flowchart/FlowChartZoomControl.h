#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class TFlowChartBox;

// The zoom of a canvas as a small bar: smaller, the level (a list of usual
// levels that also takes a typed one), larger, fit and the overview switch.
// Its commands are actions with their shortcuts, for a window's menu too.
class TFlowChartZoomControl : public QWidget
{
  Q_OBJECT

public:
  TFlowChartZoomControl(TFlowChartBox* ABox, QWidget* AParent);

  QAction* ZoomInAction() const { return FZoomIn; }
  QAction* ZoomOutAction() const { return FZoomOut; }
  QAction* ActualSizeAction() const { return FActualSize; }
  QAction* FitAction() const { return FFit; }
  // Checkable; what it shows is the frame's to decide.
  QAction* OverviewAction() const { return FOverview; }
  QComboBox* Levels() const { return FLevels; }

  // A zoom as the control and a status bar show it: "75%".
  static QString ZoomText(qreal AZoom);
  // The zoom a typed level means ("150", "150 %", "150%"); 0 when it means none.
  static qreal ParseZoom(const QString& AText);

private:
  QAction* AddCommand(const QString& AText, const QList<QKeySequence>& AKeys, const QString& AButton);
  void ShowZoom(qreal AZoom);
  void ApplyTypedLevel();

  TFlowChartBox* FBox;
  QComboBox* FLevels = nullptr;
  QAction* FZoomIn = nullptr;
  QAction* FZoomOut = nullptr;
  QAction* FActualSize = nullptr;
  QAction* FFit = nullptr;
  QAction* FOverview = nullptr;
};
