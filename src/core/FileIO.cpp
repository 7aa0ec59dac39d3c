#include "core/FileIO.h"

#include "core/Exceptions.h"

#include <QSaveFile>

std::unique_ptr<QFile> OpenFileForReading(const QString& AFileName)
{
  auto File = std::make_unique<QFile>(AFileName);
  if (!File->open(QIODevice::ReadOnly))
    throw EVeltrixException(QStringLiteral("failed to open file \"%1\" - %2").arg(AFileName, File->errorString()));
  return File;
}

void SaveFileAtomically(const QString& AFileName, const std::function<void(QIODevice& AStream)>& AWrite)
{
  QSaveFile File(AFileName);
  if (!File.open(QIODevice::WriteOnly))
    throw EVeltrixException(QStringLiteral("failed to create file \"%1\" - %2").arg(AFileName, File.errorString()));
  AWrite(File);
  if (!File.commit())
    throw EVeltrixException(QStringLiteral("failed to write file \"%1\" - %2").arg(AFileName, File.errorString()));
}
