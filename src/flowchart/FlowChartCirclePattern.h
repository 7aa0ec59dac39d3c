#pragma once

#include "flowchart/FlowChartEllipse.h"
#include "flowchart/FlowChartPattern.h"

// A pattern whose body is a white ellipse; contained patterns sit at its
// top-left corner, not docked.
class TFlowChartCirclePattern : public TFlowChartPattern
{
  Q_OBJECT
  Q_PROPERTY(TFlowChartEllipse* Circle READ Circle STORED false)

public:
  Q_INVOKABLE explicit TFlowChartCirclePattern(QObject* AOwner = nullptr);

  virtual TFlowChartEllipse* Circle() const;

protected:
  void CreateVisuals() override;
  void PlaceContained(TFlowChartPattern* ASource) override;

private:
  void BuildCircleParts();

  mutable QPointer<TFlowChartEllipse> FCircle;
};
