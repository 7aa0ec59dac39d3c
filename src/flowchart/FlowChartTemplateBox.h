#pragma once

#include <QGraphicsView>

class TFlowChartControl;
class TFlowChartPattern;

// A vertical list of template patterns on a panel of its own, from which the
// user drags new patterns onto a canvas. The box owns the patterns placed in
// it; patterns docked to the top stack in the order they were placed.
class TFlowChartTemplateBox : public QGraphicsView
{
  Q_OBJECT

public:
  explicit TFlowChartTemplateBox(QWidget* AParent = nullptr);

  // The item the listed patterns sit in; it is as wide as the view.
  TFlowChartControl* Content() const { return FContent; }
  // Makes the box the owner of APattern and shows it in the list.
  void Place(TFlowChartPattern* APattern);

protected:
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  void FitContent();

  TFlowChartControl* FContent;
};
