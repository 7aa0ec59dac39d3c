/*
 * Runs the dialogs for adding a language and for exporting and importing translations. Each method
 * returns quietly when there is no system or the user cancels, and otherwise passes the answers to
 * the frame or the translation file functions. Errors of the program's own exception type end as a
 * warning to the user, so the checks are left to the called functions and must stay within the try
 * blocks.
 */
#include "authoring/TranslationDialogs.h"

#include "authoring/DialogService.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/LanguageMap.h"
#include "localisation/StringTable.h"
#include "localisation/TranslationFile.h"
#include "localisation/TranslationImport.h"

namespace {

const QString TranslationFilter = QStringLiteral("XLIFF (*.xlf *.xliff);;CSV (*.csv)");

// Asked for at each use instead of being kept, so a service exchanged in the meantime is the one
// that answers.
TVeltrixDialogService& Dialogs()
{
  return TVeltrixDialogService::Current();
}

// The language a translator most likely works on: the chosen one unless it
// is the source, else the first language beyond the fixed list.
QString ProposedTarget(const TVeltrixDialogueSystem& ASystem, const QString& ASource)
{
  if (ASystem.LanguageName() != ASource)
    return ASystem.LanguageName();
  // With 5 fixed codes and 7 languages this proposes Languages[5], the sixth; with no language
  // beyond the fixed ones the field starts empty.
  const QStringList Languages = ASystem.Languages();
  return Languages.size() > LanguageCodes().size() ? Languages[LanguageCodes().size()] : QString();
}

} // namespace

void TVeltrixTranslationDialogs::AddLanguage()
{
  TVeltrixDialogueSystem* System = FFrame->DialogueSystem();
  if (!System)
    return;
  // The list gives the fields their first texts and receives the answers, so it needs one entry
  // for each prompt.
  QStringList Values{QString()};
  if (!Dialogs().InputQuery(QStringLiteral("Languages"),
                            {QStringLiteral("The system's languages: %1\r\nAdd the language (f.e. \"fr-fr\"):")
                               .arg(System->Languages().join(QStringLiteral(", ")))},
                            Values))
    return;
  const QString Code = Values.value(0).trimmed();
  try {
    FFrame->AddLanguage(Code);
  } catch (const EVeltrixException& E) {
    Dialogs().ShowWarning(E.Message());
  }
}

void TVeltrixTranslationDialogs::ExportTranslations()
{
  const TVeltrixDialogueSystem* System = FFrame->DialogueSystem();
  if (!System)
    return;
  const QString DefaultSource = LanguageIndexToCode(0);
  QStringList Values{ProposedTarget(*System, DefaultSource), DefaultSource};
  if (!Dialogs().InputQuery(QStringLiteral("Export translations"),
                            {QStringLiteral("Target language:"), QStringLiteral("Source language:")}, Values))
    return;
  try {
    // Both tags are checked before the file dialog, so a mistyped one is reported before the user
    // has picked a file name.
    CheckLanguageTag(Values[0].trimmed());
    CheckLanguageTag(Values[1].trimmed());
    const QString FileName =
      Dialogs().GetSaveFileName(QStringLiteral("Export translations ..."), FFolder, TranslationFilter);
    if (FileName.isEmpty())
      return;
    // The table takes the source first, the reverse of the order in which the dialog asks.
    SaveTranslationFile(TVeltrixStringTable(*System, Values[1].trimmed(), Values[0].trimmed()), FileName);
  } catch (const EVeltrixException& E) {
    Dialogs().ShowWarning(QStringLiteral("Failed to export translations: %1").arg(E.Message()));
  }
}

void TVeltrixTranslationDialogs::ImportTranslations()
{
  if (!FFrame->DialogueSystem())
    return;
  const QString FileName = Dialogs().GetOpenFileName(QStringLiteral("Import translations ..."), FFolder,
                                                     QStringLiteral("Translations (*.xlf *.xliff *.csv)"));
  if (FileName.isEmpty())
    return;
  try {
    const TVeltrixTranslationFile File = LoadTranslationFile(FileName);
    TVeltrixTranslationImport::TOptions Options;
    // The first pass is a dry run, made for its report of the entries whose source text has
    // changed, so the user can decide before the real import.
    Options.DryRun = true;
    const TVeltrixImportReport Preview = FFrame->ImportTranslations(File, Options);
    Options.DryRun = false;
    // The question is asked only if there are such entries. Answering no does not cancel the
    // import: it runs below without Force.
    Options.Force = !Preview.StaleKeys.isEmpty() &&
                    Dialogs().Confirm(QStringLiteral("The source text of %1 entries changed since the export.\r\n"
                                                     "Apply their translations anyway?")
                                        .arg(Preview.StaleKeys.size())) == QMessageBox::Yes;
    const TVeltrixImportReport Report = FFrame->ImportTranslations(File, Options);
    Dialogs().ShowMessage(Report.Lines().join(QStringLiteral("\r\n")));
  } catch (const EVeltrixException& E) {
    Dialogs().ShowWarning(QStringLiteral("Failed to import translations: %1").arg(E.Message()));
  }
}
