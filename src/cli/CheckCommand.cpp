/*
 * Loads the files one after another, counts their contents and gathers what the validator and the
 * missing-text check find. The text form prints its lines as it goes; the JSON form collects
 * everything in one object. A file that does not load is reported and the run goes on, while a
 * single flag carries any failure through to the exit status.
 */
#include "cli/CheckCommand.h"

#include "cli/FindingsJson.h"
#include "cli/Terminal.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/DialogueValidator.h"
#include "localisation/LanguageStatistics.h"

namespace {

// Counts the items below AParent, not AParent itself: one item holding two others adds 3.
void CountItems(const TVeltrixDialogueParentItem* AParent, TVeltrixSystemCounts& ACounts)
{
  for (int I = 0; I < AParent->Items()->Count(); ++I) {
    const TVeltrixDialogueItem* Item = AParent->Items()->Item(I);
    ++ACounts.Items;
    ACounts.Events += Item->Events()->Count();
    CountItems(Item, ACounts);
  }
}

// Missing translations pass without --all, since the caller names the languages for them.
bool Shown(const TVeltrixDialogueFinding& AFinding, bool AAll)
{
  return AAll || TVeltrixDialogueValidator::IsClassicKind(AFinding.Kind) ||
         AFinding.Kind == QLatin1String(TVeltrixLanguageStatistics::MissingTranslationKind);
}

// Errors always fail a check, warnings with --strict; notes never.
bool Fails(const TVeltrixDialogueFinding& AFinding, bool AStrict)
{
  return AFinding.Severity == TVeltrixFindingSeverity::Error ||
         (AStrict && AFinding.Severity == TVeltrixFindingSeverity::Warning);
}

} // namespace

TVeltrixSystemCounts TVeltrixCheckCommand::Count(const TVeltrixDialogueSystem& ASystem)
{
  TVeltrixSystemCounts Counts;
  Counts.Dialogues = ASystem.Dialogues()->Count();
  for (int D = 0; D < ASystem.Dialogues()->Count(); ++D) {
    const TVeltrixDialogue* Dialogue = ASystem.Dialogues()->Item(D);
    Counts.Characters += Dialogue->Characters()->Count();
    CountItems(Dialogue, Counts);
  }
  return Counts;
}

QString TVeltrixCheckCommand::Summary(const TVeltrixSystemCounts& ACounts)
{
  return QStringLiteral("%1 dialogues, %2 characters, %3 items, %4 events")
    .arg(ACounts.Dialogues)
    .arg(ACounts.Characters)
    .arg(ACounts.Items)
    .arg(ACounts.Events);
}

int TVeltrixCheckCommand::Run(const TOptions& AOptions)
{
  bool Failed = false;
  TVeltrixFindingsJson Json;
  for (const QString& File : AOptions.Files) {
    // Made anew for each file, so no dialogue of the previous one is counted or checked again.
    TVeltrixDialogueSystem System;
    try {
      System.LoadFromFile(File);
    } catch (const EVeltrixException& E) {
      if (AOptions.Json)
        Json.AddFailure(File, TVeltrixTerminal::ErrorMessage(E));
      else
        FTerminal.FileError(File, E);
      Failed = true;
      continue;
    }
    const TVeltrixSystemCounts Counts = Count(System);
    const TVeltrixDialogueFindings Found =
      TVeltrixDialogueValidator::Validate(System) + TVeltrixLanguageStatistics::MissingTexts(System, AOptions.Languages);
    if (AOptions.Json)
      Json.AddFile(File, Counts, Found);
    else
      FTerminal.Out(QStringLiteral("%1: %2").arg(File, Summary(Counts)));
    for (const TVeltrixDialogueFinding& Finding : Found) {
      // A finding left out here never reaches Fails(): with --strict, a hidden warning does not
      // change the exit status in the text form, but the same warning does in JSON, which filters
      // nothing.
      if (!AOptions.Json && !Shown(Finding, AOptions.All))
        continue;
      if (!AOptions.Json)
        FTerminal.Out(QStringLiteral("%1: %2: dialogue \"%3\": %4")
                        .arg(File, FindingSeverityName(Finding.Severity), Finding.Dialogue, Finding.Message));
      // Once set, the flag stays set, whatever later findings say.
      Failed = Failed || Fails(Finding, AOptions.Strict);
    }
  }
  // Printed after the loop, so several files, failed ones included, still make one document.
  if (AOptions.Json)
    FTerminal.Out(QString::fromUtf8(Json.ToJson()));
  return Failed ? 1 : 0;
}
