#pragma once

#include "flowchart/FlowChartControl.h"

#include <functional>

// A tick box the user toggles with the left mouse button.
class TFlowChartCheckBox : public TFlowChartControl
{
  Q_OBJECT
  Q_PROPERTY(bool IsChecked READ IsChecked WRITE SetIsChecked)
  Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
  explicit TFlowChartCheckBox(QGraphicsItem* AParentItem = nullptr);

  bool IsChecked() const { return FIsChecked; }
  void SetIsChecked(bool AValue);
  QString Text() const { return FText; }
  void SetText(const QString& AValue) { FText = AValue; update(); }

  // Runs after the user toggled the box.
  std::function<void(TFlowChartCheckBox* ASender)> OnClick;

  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* AEvent) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* AEvent) override;

private:
  bool FIsChecked = false;
  QString FText;
};
