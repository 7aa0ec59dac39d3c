/*
 * Reads a file in pieces and reports the running total after each; a refusal is remembered, and
 * every later read fails.
 */
#include "authoring/ReadProgressFile.h"

#include "core/FileIO.h"

#include <algorithm>

namespace {

constexpr qint64 PieceSize = 4096;

} // namespace

EVeltrixReadCancelled::EVeltrixReadCancelled()
  : EVeltrixException(QStringLiteral("reading was cancelled"))
{
}

TVeltrixReadProgressFile::TVeltrixReadProgressFile(const QString& AFileName, TVeltrixReadProgress AProgress)
  : QFile(AFileName)
  , FProgress(std::move(AProgress))
{
}

void TVeltrixReadProgressFile::OpenForReading()
{
  // The shared opener words the error of a file that cannot be opened.
  if (!open(QIODevice::ReadOnly))
    OpenFileForReading(fileName());
}

qint64 TVeltrixReadProgressFile::readData(char* AData, qint64 AMaxSize)
{
  if (FStopped)
    return -1;
  // A request for 10000 bytes gets at most 4096, so the progress is asked in between.
  const qint64 Read = QFile::readData(AData, std::min(AMaxSize, PieceSize));
  if (Read > 0)
    FRead += Read;
  if (Read > 0 && FProgress && !FProgress(FRead, size()))
    FStopped = true;
  // The piece just read is given up too.
  return FStopped ? -1 : Read;
}
