#pragma once

// What the canvas and the lines need of the side panel that lists a canvas's
// patterns as a tree: a rebuild after every change made by drag and drop or
// unlinking. The manager frame implements it.
class TFlowChartManagerInterface
{
public:
  virtual ~TFlowChartManagerInterface() = default;
  virtual void UpdateTreeView() = 0;
};
