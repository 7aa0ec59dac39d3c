#pragma once

#include <QString>
#include <QVariant>
#include <ostream>

// Readable failure messages for the Qt types the tests compare.
inline void PrintTo(const QString& AText, std::ostream* AOut)
{
  *AOut << '"' << AText.toStdString() << '"';
}

inline void PrintTo(const QVariant& AValue, std::ostream* AOut)
{
  if (!AValue.isValid()) {
    *AOut << "QVariant()";
    return;
  }
  *AOut << AValue.typeName() << '(' << AValue.toString().toStdString() << ')';
}
