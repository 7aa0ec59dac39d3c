#pragma once

#include <QString>
#include <QStringList>

class TVeltrixTerminal;

// "veltrix strings": string tables for translators and back, statistics per
// language and voice-over scripts.
class TVeltrixStringsCommand
{
public:
  struct TOptions
  {
    // export, import, stats or voice.
    QString Action;
    QString File;
    // import: the translated file.
    QString Translated;
    QString Output;
    QString SourceLanguage = QStringLiteral("en-us");
    // export: the target; voice: the language of the lines.
    QString Language;
    // export: "xliff" or "csv"; empty: from the output's name, else XLIFF.
    QString Format;
    bool DryRun = false;
    bool Force = false;
  };

  explicit TVeltrixStringsCommand(TVeltrixTerminal& ATerminal) : FTerminal(ATerminal) {}

  // Exit status: 0 done, 1 for a file that fails (nothing is written then).
  int Run(const TOptions& AOptions);

private:
  int Export(const TOptions& AOptions);
  int Import(const TOptions& AOptions);
  int Stats(const TOptions& AOptions);
  int Voice(const TOptions& AOptions);
  // Writes AData to AFileName atomically, or to standard output without a name.
  void Emit(const QString& AFileName, const QByteArray& AData);

  TVeltrixTerminal& FTerminal;
};
