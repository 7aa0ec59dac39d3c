#pragma once

#include <QString>

// The path of a file in the project's samples/ (the test target defines VELTRIX_SAMPLES).
inline QString Sample(const char* AName)
{
  return QStringLiteral(VELTRIX_SAMPLES "/") + QLatin1String(AName);
}
