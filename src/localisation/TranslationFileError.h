#pragma once

#include "core/Exceptions.h"

// A translation file that cannot be read: the message names the place,
// "invalid translation file - DETAIL (line L, column C)", and the fields keep it.
class ETranslationFileError : public EVeltrixException
{
public:
  ETranslationFileError(const QString& ADetail, qint64 ALine, qint64 AColumn);

  const QString& Detail() const { return FDetail; }
  qint64 Line() const { return FLine; }
  qint64 Column() const { return FColumn; }

private:
  QString FDetail;
  qint64 FLine;
  qint64 FColumn;
};
