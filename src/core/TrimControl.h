#pragma once

#include <QStringView>

// AText without its leading and trailing characters up to code 32: blanks,
// line ends and the other control characters.
inline QStringView TrimControl(QStringView AText)
{
  qsizetype Begin = 0;
  qsizetype End = AText.size();
  while (Begin < End && AText[Begin].unicode() <= 32)
    ++Begin;
  while (End > Begin && AText[End - 1].unicode() <= 32)
    --End;
  return AText.mid(Begin, End - Begin);
}
