/*
 * Runs one action on a dialogue file: export or import of translations, statistics, or a voice
 * script. Run picks the action by name and turns an exception from it into a message and status 1.
 * Each action loads its own system; Export and Voice build their whole output in memory before
 * Emit writes it, and only Import saves the system back.
 */
#include "cli/StringsCommand.h"

#include "cli/Terminal.h"
#include "core/FileIO.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/LanguageMap.h"
#include "localisation/LanguageStatistics.h"
#include "localisation/StringTable.h"
#include "localisation/TranslationImport.h"
#include "localisation/VoiceScript.h"

#include <QFile>

int TVeltrixStringsCommand::Run(const TOptions& AOptions)
{
  try {
    if (AOptions.Action == u"export")
      return Export(AOptions);
    if (AOptions.Action == u"import")
      return Import(AOptions);
    if (AOptions.Action == u"stats")
      return Stats(AOptions);
    // Voice is the case left over, so a name other than the three above ends here.
    return Voice(AOptions);
  } catch (const EVeltrixException& E) {
    FTerminal.FileError(AOptions.File, E);
    return 1;
  }
}

int TVeltrixStringsCommand::Export(const TOptions& AOptions)
{
  CheckLanguageTag(AOptions.SourceLanguage);
  CheckLanguageTag(AOptions.Language);
  TVeltrixDialogueSystem System;
  System.LoadFromFile(AOptions.File);
  const TVeltrixStringTable Table(System, AOptions.SourceLanguage, AOptions.Language);
  // A given format wins over the output's name: "csv" selects CSV and any other text XLIFF.
  const TVeltrixTranslationFormat Format =
    AOptions.Format.isEmpty() ? TranslationFormatOf(AOptions.Output)
                              : (AOptions.Format == u"csv" ? TVeltrixTranslationFormat::Csv : TVeltrixTranslationFormat::Xliff);
  Emit(AOptions.Output, WriteTranslationFile(Table, Format));
  return 0;
}

int TVeltrixStringsCommand::Import(const TOptions& AOptions)
{
  TVeltrixDialogueSystem System;
  System.LoadFromFile(AOptions.File);
  TVeltrixTranslationFile Translated;
  // Caught here and not in Run, because Run would name the dialogue file in the message instead of
  // the translated one.
  try {
    Translated = LoadTranslationFile(AOptions.Translated);
  } catch (const EVeltrixException& E) {
    FTerminal.FileError(AOptions.Translated, E);
    return 1;
  }
  const TVeltrixImportReport Report =
    TVeltrixTranslationImport::Apply(System, Translated, {AOptions.Force, AOptions.DryRun});
  // Without an output name the loaded file itself is overwritten. Saving comes before the report,
  // so if it throws, no lines claim an import that was not stored.
  if (!AOptions.DryRun)
    System.SaveToFile(AOptions.Output.isEmpty() ? AOptions.File : AOptions.Output);
  for (const QString& Line : Report.Lines())
    FTerminal.Out(Line);
  if (AOptions.DryRun)
    FTerminal.Out(QStringLiteral("dry run: nothing was written"));
  return 0;
}

int TVeltrixStringsCommand::Stats(const TOptions& AOptions)
{
  CheckLanguageTag(AOptions.SourceLanguage);
  TVeltrixDialogueSystem System;
  System.LoadFromFile(AOptions.File);
  FTerminal.Out(QStringLiteral("%1 texts, %2 words in the source (%3)")
                  .arg(TVeltrixLanguageStatistics::Texts(System))
                  .arg(TVeltrixLanguageStatistics::SourceWords(System, AOptions.SourceLanguage))
                  .arg(AOptions.SourceLanguage));
  // One line per language of the system, with the missing words counted against the source
  // language.
  for (const TVeltrixLanguageCount& Count :
       TVeltrixLanguageStatistics::Count(System, System.Languages(), AOptions.SourceLanguage))
    FTerminal.Out(QStringLiteral("%1: %2 present, %3 missing (%4 words to translate)")
                    .arg(Count.Language)
                    .arg(Count.Present)
                    .arg(Count.Missing)
                    .arg(Count.MissingWords));
  return 0;
}

int TVeltrixStringsCommand::Voice(const TOptions& AOptions)
{
  CheckLanguageTag(AOptions.Language);
  TVeltrixDialogueSystem System;
  System.LoadFromFile(AOptions.File);
  Emit(AOptions.Output, TVeltrixVoiceScript::Csv(TVeltrixVoiceScript::Lines(System, AOptions.Language)));
  return 0;
}

void TVeltrixStringsCommand::Emit(const QString& AFileName, const QByteArray& AData)
{
  if (!AFileName.isEmpty()) {
    // AData is captured by reference, which needs the callback to run before this call returns.
    SaveFileAtomically(AFileName, [&AData](QIODevice& AStream) { AStream.write(AData); });
    return;
  }
  QFile Out;
  // The bytes go to standard output unchanged, not through the terminal's text stream, which would
  // need them as text. Closing a QFile opened on a FILE handle this way only flushes it, so stdout
  // stays open.
  Out.open(stdout, QIODevice::WriteOnly);
  Out.write(AData);
}
