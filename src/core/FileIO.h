#pragma once

#include <QFile>
#include <QString>
#include <functional>
#include <memory>

// The file opened for reading; raises EVeltrixException naming the file and the reason.
std::unique_ptr<QFile> OpenFileForReading(const QString& AFileName);

// Writes a file through AWrite so that a failed save (an error raised by
// AWrite included) leaves an existing file as it was.
void SaveFileAtomically(const QString& AFileName, const std::function<void(QIODevice& AStream)>& AWrite);
