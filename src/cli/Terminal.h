#pragma once

#include <QString>
#include <QTextStream>

class EVeltrixException;

// The tool's standard streams, written as UTF-8 text.
class TVeltrixTerminal
{
public:
  TVeltrixTerminal();

  void Out(const QString& ALine);
  void Err(const QString& ALine);
  // "FILE: error: MESSAGE" on standard error. An error at a place in a
  // document adds the place: ["FILE" at POSITION].
  void FileError(const QString& AFile, const QString& AMessage);
  void FileError(const QString& AFile, const EVeltrixException& AError);
  // An error's message with its place in the document, as FileError shows it.
  static QString ErrorMessage(const EVeltrixException& AError);
  // Reads one line from standard input; false at its end.
  bool ReadLine(QString& ALine);
  // Whether a person types at standard input.
  bool Interactive() const;

private:
  QTextStream FOut;
  QTextStream FErr;
  QTextStream FIn;
};
