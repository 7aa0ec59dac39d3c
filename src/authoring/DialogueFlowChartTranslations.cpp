#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/DialogueChartHistory.h"
#include "authoring/DialogueTranslationFrame.h"
#include "dialogue/DialogueSystem.h"
#include "localisation/LanguageStatistics.h"


// The chart frame's part in languages and translations: every change here
// goes through one function that changes the model and then refreshes.

void TVeltrixDialogueFlowChartFrame::AddLanguage(const QString& ACode)
{
  if (!FDialogueSys)
    return;
  const int Before = static_cast<int>(FDialogueSys->Languages().size());
  FDialogueSys->AddLanguage(ACode);
  if (FDialogueSys->Languages().size() == Before)
    return;
  MarkModified();
  UpdateLanguagesList();
}

TVeltrixImportReport TVeltrixDialogueFlowChartFrame::ImportTranslations(
  const TVeltrixTranslationFile& AFile, const TVeltrixTranslationImport::TOptions& AOptions)
{
  if (!FDialogueSys)
    return {};
  if (AOptions.DryRun)
    return TVeltrixTranslationImport::Apply(*FDialogueSys, AFile, AOptions);
  const int LanguagesBefore = static_cast<int>(FDialogueSys->Languages().size());
  TVeltrixImportReport Report;
  // One step over every dialogue whose texts it changed.
  FHistory->RecordImport([&] { Report = TVeltrixTranslationImport::Apply(*FDialogueSys, AFile, AOptions); });
  if (Report.Updated == 0 && FDialogueSys->Languages().size() == LanguagesBefore)
    return Report;
  MarkModified();
  UpdateLanguagesList();
  RefreshPatterns();
  if (TVeltrixDialogueCustomItem* Shown = FTranslation->Item())
    FTranslation->LoadTranslations(Shown);
  return Report;
}

QString TVeltrixDialogueFlowChartFrame::LanguageCaption(const QString& ACode, int AMissing)
{
  return AMissing > 0 ? QStringLiteral("%1 (%2 missing)").arg(ACode).arg(AMissing) : ACode;
}
