#include "core/FileIO.h"

#include "core/Exceptions.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>

namespace {

EVeltrixException SaveError(const QString& AFileName, const QString& AReason)
{
  return EVeltrixException(QStringLiteral("failed to write file \"%1\" - %2").arg(AFileName, AReason));
}

// Write permission for nobody: the system would still let root replace it,
// but its owner marked it as not to be changed.
bool IsReadOnly(const QString& AFileName)
{
  const QFileInfo Info(AFileName);
  constexpr QFile::Permissions Write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  return Info.exists() && !Info.isDir() && !(Info.permissions() & Write);
}

// Removes the temporary file at once rather than when the save file dies.
[[noreturn]] void Discard(QSaveFile& AFile)
{
  const EVeltrixException Error = SaveError(AFile.fileName(), AFile.errorString());
  AFile.cancelWriting();
  AFile.commit();
  throw Error;
}

// A short write is retried, so that a failure reports the system's reason.
void WriteAll(QSaveFile& AFile, const QByteArray& ABytes)
{
  for (qsizetype Done = 0; Done < ABytes.size();) {
    const qint64 Written = AFile.write(ABytes.constData() + Done, ABytes.size() - Done);
    if (Written <= 0)
      Discard(AFile);
    Done += Written;
  }
}

} // namespace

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
  SaveFileAtomically(File, AWrite);
}

void SaveFileAtomically(QSaveFile& AFile, const std::function<void(QIODevice& AStream)>& AWrite)
{
  const QString FileName = AFile.fileName();
  if (IsReadOnly(FileName))
    throw SaveError(FileName, QStringLiteral("the file is read-only"));
  // The whole text first: an error while producing it never touches the disk.
  QBuffer Text;
  Text.open(QIODevice::WriteOnly);
  AWrite(Text);
  // Unbuffered, every write reports its own failure. A buffered one would
  // reach the disk only inside commit(), which does not notice it failing
  // and puts the truncated file in place.
  if (!AFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw EVeltrixException(QStringLiteral("failed to create file \"%1\" - %2").arg(FileName, AFile.errorString()));
  WriteAll(AFile, Text.data());
  // A failure the save file recorded without a write reporting it must not
  // be committed: commit() does not always notice it.
  if (AFile.error() != QFileDevice::NoError)
    Discard(AFile);
  if (!AFile.commit())
    throw SaveError(FileName, AFile.errorString());
}
