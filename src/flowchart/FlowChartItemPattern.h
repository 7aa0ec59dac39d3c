#pragma once

#include "flowchart/FlowChartCheckBox.h"
#include "flowchart/FlowChartImage.h"
#include "flowchart/FlowChartLabel.h"
#include "flowchart/FlowChartRectanglePattern.h"

#include <QIcon>

// A rectangle pattern with a header holding, from left to right, a check box,
// an icon and a title.
class TFlowChartItemPattern : public TFlowChartRectanglePattern
{
  Q_OBJECT
  Q_PROPERTY(TFlowChartRectangle* Header READ Header STORED false)
  Q_PROPERTY(TFlowChartLabel* Caption READ Caption STORED false)
  Q_PROPERTY(TFlowChartCheckBox* CheckBox READ CheckBox STORED false)
  Q_PROPERTY(TFlowChartImage* Icon READ Icon STORED false)

public:
  Q_INVOKABLE explicit TFlowChartItemPattern(QObject* AOwner = nullptr);

  virtual TFlowChartRectangle* Header() const;
  virtual TFlowChartLabel* Caption() const;
  virtual TFlowChartCheckBox* CheckBox() const;
  virtual TFlowChartImage* Icon() const;

  // The icon shows picture AIndex of AImages, or without a list one of the
  // built-in pictures.
  virtual void SetIconImage(const QList<QIcon>* AImages, int AIndex);

protected:
  void CreateVisuals() override;

private:
  void BuildItemParts();

  mutable QPointer<TFlowChartRectangle> FHeader;
  mutable QPointer<TFlowChartLabel> FCaption;
  mutable QPointer<TFlowChartCheckBox> FCheckBox;
  mutable QPointer<TFlowChartImage> FIcon;
};
