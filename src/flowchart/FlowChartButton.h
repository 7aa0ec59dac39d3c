#pragma once

#include "flowchart/FlowChartControl.h"

#include <functional>

// A round push button inside a pattern: transparent until the mouse is over
// it, a hint as tool tip, and its picture as a child image part. A click runs
// OnClick once the mouse event has been handled, so the handler may destroy
// the button and the pattern it sits in.
class TFlowChartButton : public TFlowChartControl
{
  Q_OBJECT
  Q_PROPERTY(QString Text READ Text WRITE SetText)
  Q_PROPERTY(QString Hint READ Hint WRITE SetHint)

public:
  explicit TFlowChartButton(QGraphicsItem* AParentItem = nullptr);

  QString Text() const { return FText; }
  void SetText(const QString& AValue);
  QString Hint() const { return FHint; }
  void SetHint(const QString& AValue);
  bool IsHovered() const { return FHovered; }

  // Runs OnClick at once. Nothing of this button is touched after the handler,
  // which may have destroyed it.
  void Click();
  std::function<void(TFlowChartButton* ASender)> OnClick;

  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

protected:
  void hoverEnterEvent(QGraphicsSceneHoverEvent* AEvent) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* AEvent) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* AEvent) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* AEvent) override;

private:
  QString FText;
  QString FHint;
  bool FHovered = false;
  bool FPressed = false;
};
