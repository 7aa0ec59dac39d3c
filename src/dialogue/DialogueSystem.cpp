#include "dialogue/DialogueSystem.h"

#include "core/Random.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueReader.h"
#include "dialogue/DialogueWriter.h"
#include "dialogue/LanguageMap.h"

#include "core/FileIO.h"

TVeltrixDialogueSystem::TVeltrixDialogueSystem(QObject* AOwner)
  : QObject(AOwner), FVariables(std::make_unique<TVeltrixDialogueVariables>())
{
  FId = QStringLiteral("%1_%2").arg(QLatin1String(staticMetaObject.className())).arg(RandomInt(10000));
  FDialogues = new TVeltrixDialogueCollection(this);
}

TVeltrixDialogueSystem::~TVeltrixDialogueSystem()
{
  FVariables.reset();
  // Characters freed with their dialogues ask the system to forget them;
  // with the collection already gone there is nothing to walk.
  delete std::exchange(FDialogues, nullptr);
}

TVeltrixDialogueSystem* TVeltrixDialogueSystem::Clone(QObject* AOwner) const
{
  auto* Copy = new TVeltrixDialogueSystem(AOwner);
  try {
    Copy->Assign(this);
  } catch (...) {
    delete Copy;
    throw;
  }
  return Copy;
}

void TVeltrixDialogueSystem::Assign(const TVeltrixDialogueSystem* ASource)
{
  if (!ASource || ASource == this)
    return;
  FId = ASource->FId;
  FLanguage = ASource->FLanguage;
  for (int I = 0; I < ASource->FDialogues->Count(); ++I)
    ASource->FDialogues->Item(I)->Clone(FDialogues);
  for (const auto& [Name, Object] : *ASource->FVariables)
    FVariables->Add(Name, Object);
  OnBeginDialogueItemEvent = ASource->OnBeginDialogueItemEvent;
  OnEndDialogueItemEvent = ASource->OnEndDialogueItemEvent;
  OnBeginDialogueItem = ASource->OnBeginDialogueItem;
  OnEndDialogueItem = ASource->OnEndDialogueItem;
  OnStartDialogue = ASource->OnStartDialogue;
  OnStopDialogue = ASource->OnStopDialogue;
  OnPauseDialogue = ASource->OnPauseDialogue;
  OnSkippedDialogue = ASource->OnSkippedDialogue;
  OnSkipAvailability = ASource->OnSkipAvailability;
  OnBeginItemTimeout = ASource->OnBeginItemTimeout;
  OnEndItemTimeout = ASource->OnEndItemTimeout;
  TimerFactory = ASource->TimerFactory;
}

QString TVeltrixDialogueSystem::LanguageName() const
{
  return LanguageIndexToCode(FLanguage);
}

void TVeltrixDialogueSystem::SetDialogues(TVeltrixDialogueCollection* AValue)
{
  FDialogues->Assign(AValue);
}

TVeltrixDialogue* TVeltrixDialogueSystem::FindDialogue(const QString& AId) const
{
  for (int I = 0; I < FDialogues->Count(); ++I)
    if (FDialogues->Item(I)->Ident() == AId)
      return FDialogues->Item(I);
  return nullptr;
}

void TVeltrixDialogueSystem::AddVariable(const QString& AName, QObject* AObject)
{
  FVariables->AddOrSetValue(AName, AObject);
}

void TVeltrixDialogueSystem::RemoveVariable(const QString& AName)
{
  FVariables->Remove(AName);
}

QObject* TVeltrixDialogueSystem::GetVariable(const QString& AName) const
{
  const QPointer<QObject>* Object = FVariables->Find(AName);
  return Object ? Object->data() : nullptr;
}

void TVeltrixDialogueSystem::ClearVariables()
{
  FVariables->Clear();
}

void TVeltrixDialogueSystem::ClearDialogues()
{
  FDialogues->Clear();
}

void TVeltrixDialogueSystem::ClearAll()
{
  FId.clear();
  ClearDialogues();
  ClearVariables();
}

void TVeltrixDialogueSystem::UnrefCharacter(TVeltrixDialogueCharacter* ACharacter)
{
  if (!FDialogues)
    return;
  for (int I = 0; I < FDialogues->Count(); ++I)
    FDialogues->Item(I)->UnrefCharacter(ACharacter);
}

void TVeltrixDialogueSystem::LoadFromStream(QIODevice* AStream)
{
  TVeltrixDialogueReader().AddFromStream(AStream, this);
}

void TVeltrixDialogueSystem::LoadFromFile(const QString& AFileName)
{
  LoadFromStream(OpenFileForReading(AFileName).get());
}

void TVeltrixDialogueSystem::SaveToStream(QIODevice* AStream)
{
  TVeltrixDialogueWriter().SaveToStream(this, AStream);
}

void TVeltrixDialogueSystem::SaveToFile(const QString& AFileName)
{
  SaveFileAtomically(AFileName, [this](QIODevice& AStream) { SaveToStream(&AStream); });
}
