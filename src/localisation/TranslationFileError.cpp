/*
 * Builds the message of a failed read and keeps its detail, line and column separately.
 */
#include "localisation/TranslationFileError.h"

ETranslationFileError::ETranslationFileError(const QString& ADetail, qint64 ALine, qint64 AColumn)
  : EVeltrixException(
      QStringLiteral("invalid translation file - %1 (line %2, column %3)").arg(ADetail).arg(ALine).arg(AColumn)),
    FDetail(ADetail), FLine(ALine), FColumn(AColumn)
{
}
