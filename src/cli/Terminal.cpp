#include "cli/Terminal.h"

#include <cstdio>
#include <unistd.h>

TVeltrixTerminal::TVeltrixTerminal() : FOut(stdout), FErr(stderr), FIn(stdin)
{
  FOut.setEncoding(QStringConverter::Utf8);
  FErr.setEncoding(QStringConverter::Utf8);
  FIn.setEncoding(QStringConverter::Utf8);
}

void TVeltrixTerminal::Out(const QString& ALine)
{
  FOut << ALine << '\n';
  FOut.flush();
}

void TVeltrixTerminal::Err(const QString& ALine)
{
  FErr << ALine << '\n';
  FErr.flush();
}

bool TVeltrixTerminal::ReadLine(QString& ALine)
{
  return FIn.readLineInto(&ALine);
}

bool TVeltrixTerminal::Interactive() const
{
  return isatty(fileno(stdin)) != 0;
}
