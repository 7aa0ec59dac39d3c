/*
 * Puts UTF-8 text streams over the C standard streams and moves whole lines through them. Both
 * forms of FileError end in Err, the one for exceptions after ErrorMessage has turned the error
 * into text.
 */
#include "cli/Terminal.h"

#include "xml/XmlErrors.h"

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
  // Flushed per line, so a prompt is visible before ReadLine blocks.
  FOut.flush();
}

void TVeltrixTerminal::Err(const QString& ALine)
{
  FErr << ALine << '\n';
  FErr.flush();
}

void TVeltrixTerminal::FileError(const QString& AFile, const QString& AMessage)
{
  Err(QStringLiteral("%1: error: %2").arg(AFile, AMessage));
}

void TVeltrixTerminal::FileError(const QString& AFile, const EVeltrixException& AError)
{
  FileError(AFile, ErrorMessage(AError));
}

QString TVeltrixTerminal::ErrorMessage(const EVeltrixException& AError)
{
  // The pointer cast gives null for an error without a position, which then shows its plain
  // message.
  const auto* Placed = dynamic_cast<const EMz_XmlPositionedError*>(&AError);
  if (!Placed)
    return AError.Message();
  return QStringLiteral("%1 [\"%2\" at %3]")
    .arg(Placed->text(), Placed->filename(), QString::number(Placed->position()));
}

bool TVeltrixTerminal::ReadLine(QString& ALine)
{
  return FIn.readLineInto(&ALine);
}

bool TVeltrixTerminal::Interactive() const
{
  return isatty(fileno(stdin)) != 0;
}
