#pragma once

#include "core/Exceptions.h"

// A rule of the flowchart component was broken; the message says which.
class EFlowChartException : public EVeltrixException
{
public:
  using EVeltrixException::EVeltrixException;
};
