#pragma once

#include <QFile>
#include <QString>
#include <functional>
#include <memory>

class QSaveFile;

// The file opened for reading; raises EVeltrixException naming the file and the reason.
std::unique_ptr<QFile> OpenFileForReading(const QString& AFileName);

// Writes a file through AWrite so that a failed save (an error raised by
// AWrite included) leaves an existing file as it was and no temporary file
// behind. A failed write or commit raises EVeltrixException naming the file
// and the system's reason. An existing file that nobody may write is refused,
// whoever runs the program.
void SaveFileAtomically(const QString& AFileName, const std::function<void(QIODevice& AStream)>& AWrite);
// The same through a save file the caller made (tests hand in one that fails).
void SaveFileAtomically(QSaveFile& AFile, const std::function<void(QIODevice& AStream)>& AWrite);
