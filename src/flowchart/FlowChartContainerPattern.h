#pragma once

#include "flowchart/FlowChartItemPattern.h"

// An item pattern with a text in its body; contained patterns stack at the
// bottom of the body, under the header and the text.
class TFlowChartContainerPattern : public TFlowChartItemPattern
{
  Q_OBJECT
  Q_PROPERTY(TFlowChartLabel* Text READ Text STORED false)

public:
  Q_INVOKABLE explicit TFlowChartContainerPattern(QObject* AOwner = nullptr);

  virtual TFlowChartLabel* Text() const;

protected:
  void CreateVisuals() override;

private:
  void BuildContainerParts();

  mutable QPointer<TFlowChartLabel> FText;
};
