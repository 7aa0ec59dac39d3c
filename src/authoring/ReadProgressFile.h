#pragma once

#include "core/Exceptions.h"

#include <QFile>

#include <functional>

// Told how much of a file was read so far, of its size; answers false to stop
// the reading.
using TVeltrixReadProgress = std::function<bool(qint64 ARead, qint64 ASize)>;

// Raised when the reading of a file was stopped through its progress.
class EVeltrixReadCancelled : public EVeltrixException
{
public:
  EVeltrixReadCancelled();
};

// A file opened for reading that reports each piece read to a progress, in
// pieces small enough that the progress moves on a file of a few kilobytes.
// Once the progress answers false, the file reads as failing.
class TVeltrixReadProgressFile : public QFile
{
public:
  TVeltrixReadProgressFile(const QString& AFileName, TVeltrixReadProgress AProgress);

  // Opens the file; a file that cannot be opened raises the usual error.
  void OpenForReading();
  bool Stopped() const { return FStopped; }

protected:
  qint64 readData(char* AData, qint64 AMaxSize) override;

private:
  TVeltrixReadProgress FProgress;
  qint64 FRead = 0;
  bool FStopped = false;
};
