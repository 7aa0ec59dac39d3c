#pragma once

#include "flowchart/FlowChartPattern.h"
#include "flowchart/FlowChartRectangle.h"

// A pattern whose body is a rounded, translucent grey rectangle; contained
// patterns stack upwards from the bottom of the body.
class TFlowChartRectanglePattern : public TFlowChartPattern
{
  Q_OBJECT
  Q_PROPERTY(TFlowChartRectangle* Rectangle READ Rectangle STORED false)

public:
  Q_INVOKABLE explicit TFlowChartRectanglePattern(QObject* AOwner = nullptr);

  virtual TFlowChartRectangle* Rectangle() const;

protected:
  void CreateVisuals() override;
  void PlaceContained(TFlowChartPattern* ASource) override;

private:
  void BuildRectangleParts();

  mutable QPointer<TFlowChartRectangle> FRectangle;
};
