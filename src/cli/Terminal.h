#pragma once

#include <QString>
#include <QTextStream>

// The tool's standard streams, written as UTF-8 text.
class TVeltrixTerminal
{
public:
  TVeltrixTerminal();

  void Out(const QString& ALine);
  void Err(const QString& ALine);
  // Reads one line from standard input; false at its end.
  bool ReadLine(QString& ALine);
  // Whether a person types at standard input.
  bool Interactive() const;

private:
  QTextStream FOut;
  QTextStream FErr;
  QTextStream FIn;
};
