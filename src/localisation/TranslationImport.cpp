/*
 * Applies the targets of a translation file to a dialogue system and reports what became of each
 * entry. Apply matches entries to units by key and writes through the unit's Map pointer straight
 * into the system; Lines turns the report into text.
 */
#include "localisation/TranslationImport.h"

#include "dialogue/DialogueSystem.h"
#include "dialogue/LanguageMap.h"
#include "localisation/StringTable.h"

QStringList TVeltrixImportReport::Lines() const
{
  QStringList Out{
    QStringLiteral("target language: %1").arg(TargetLanguage),
    QStringLiteral("updated: %1").arg(Updated),
    QStringLiteral("unchanged: %1").arg(Unchanged),
    QStringLiteral("empty targets skipped: %1").arg(EmptySkipped),
    QStringLiteral("unknown keys: %1").arg(UnknownKeys.size()),
    QStringLiteral("stale (source changed since the export): %1%2")
      .arg(StaleKeys.size())
      .arg(StaleKeys.isEmpty() ? QString()
                               : StaleApplied ? QStringLiteral(", applied (forced)")
                                              : QStringLiteral(", not applied (use --force to apply)")),
  };
  for (const QString& Key : UnknownKeys)
    Out << QStringLiteral("  unknown key: %1").arg(Key);
  for (const QString& Key : StaleKeys)
    Out << QStringLiteral("  stale: %1").arg(Key);
  return Out;
}

TVeltrixImportReport TVeltrixTranslationImport::Apply(TVeltrixDialogueSystem& ASystem,
                                                      const TVeltrixTranslationFile& AFile, const TOptions& AOptions)
{
  TVeltrixImportReport Report;
  Report.TargetLanguage = AFile.TargetLanguage;
  Report.StaleApplied = AOptions.Force;
  // Stands before the first change, so a tag that fails here leaves the system as it was.
  CheckLanguageTag(AFile.TargetLanguage);
  // Built once, so entries are compared with the texts from before the import, not with those
  // written by earlier entries.
  const TVeltrixStringTable Table(ASystem, AFile.SourceLanguage, AFile.TargetLanguage);
  for (const TVeltrixTranslationFile::TEntry& Entry : AFile.Entries) {
    const TVeltrixTranslationUnit* Unit = Table.Find(Entry.Key);
    if (!Unit) {
      Report.UnknownKeys << Entry.Key;
      continue;
    }
    // Tested before the source comparison: an empty target is never listed as stale, and forcing
    // does not let it erase a text.
    if (Entry.Target.isEmpty()) {
      ++Report.EmptySkipped;
      continue;
    }
    if (Entry.Source != Unit->Source) {
      // A forced entry is listed as stale and then also counted as updated or unchanged.
      Report.StaleKeys << Entry.Key;
      if (!AOptions.Force)
        continue;
    }
    if (Unit->HasTarget && Unit->Target == Entry.Target) {
      ++Report.Unchanged;
      continue;
    }
    // Counted on a dry run too, so its report gives the figures of a real one.
    ++Report.Updated;
    if (!AOptions.DryRun)
      Unit->Map->AddOrSetValue(AFile.TargetLanguage, Entry.Target);
  }
  // Happens even if no entry changed a text.
  if (!AOptions.DryRun)
    ASystem.AddLanguage(AFile.TargetLanguage);
  return Report;
}
