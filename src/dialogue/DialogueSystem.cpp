/*
 * Holds the dialogue model together: it creates and frees the dialogue collection and the
 * variables, and passes loading and saving to a short-lived reader or writer. Languages are kept
 * as one index over two lists, the fixed codes first and this system's further codes after them.
 * AddLanguage is where a further code enters, so an index once given out keeps its meaning.
 * Loading appends to what the system already holds; ClearAll beforehand gives a fresh start.
 */
#include "dialogue/DialogueSystem.h"

#include "core/Random.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueReader.h"
#include "dialogue/DialogueWriter.h"
#include "dialogue/LanguageMap.h"

#include "core/FileIO.h"

TVeltrixDialogueSystem::TVeltrixDialogueSystem(QObject* AOwner)
  : QObject(AOwner), FVariables(std::make_unique<TVeltrixDialogueVariables>())
{
  // The class name comes from this class's own meta-object, so a subclass gets the same prefix.
  // The number is random and not compared with other systems' Ids.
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
    // The copy starts without further languages, so Assign gives each code the index it has in the
    // source, and the copied language index names the same code.
    Copy->Assign(this);
  } catch (...) {
    delete Copy;
    throw;
  }
  return Copy;
}

void TVeltrixDialogueSystem::Assign(const TVeltrixDialogueSystem* ASource)
{
  // Assigning a system to itself would append clones to the very collection the loop below is
  // counting, and the loop would never reach its end.
  if (!ASource || ASource == this)
    return;
  FId = ASource->FId;
  FLanguage = ASource->FLanguage;
  for (const QString& Code : ASource->FFurtherLanguages)
    AddLanguage(Code);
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
  // With the five fixed codes, index 6 gives 1, the second further language. A negative index
  // gives a negative result and falls through to the fixed list's lookup.
  const qint32 Further = FLanguage - static_cast<qint32>(LanguageCodes().size());
  if (Further >= 0 && Further < FFurtherLanguages.size())
    return FFurtherLanguages[Further];
  return LanguageIndexToCode(FLanguage);
}

void TVeltrixDialogueSystem::SetLanguageName(const QString& ACode)
{
  // A malformed tag raises before the assignment, so the current language stays as it was.
  FLanguage = AddLanguage(ACode);
}

QStringList TVeltrixDialogueSystem::Languages() const
{
  return LanguageCodes() + FFurtherLanguages;
}

qint32 TVeltrixDialogueSystem::AddLanguage(const QString& ACode)
{
  // The match is exact, capitals included.
  if (const qsizetype Fixed = LanguageCodes().indexOf(ACode); Fixed >= 0)
    return static_cast<qint32>(Fixed);
  CheckLanguageTag(ACode);
  qsizetype Further = FFurtherLanguages.indexOf(ACode);
  if (Further < 0) {
    Further = FFurtherLanguages.size();
    FFurtherLanguages.append(ACode);
  }
  // With five fixed codes and two further ones, a new code lands at position 2 and gets index 7.
  return static_cast<qint32>(LanguageCodes().size() + Further);
}

void TVeltrixDialogueSystem::MeetLanguagesOfTexts()
{
  const auto Meet = [this](const TVeltrixLanguageMap& AMap) {
    // Filtered first because AddLanguage raises for a malformed tag, and one such key would end
    // the whole walk. Codes met again add nothing.
    for (const auto& [Code, Text] : AMap)
      if (IsWellFormedLanguageTag(Code))
        AddLanguage(Code);
  };
  for (int D = 0; D < FDialogues->Count(); ++D)
    FDialogues->Item(D)->ForEachItem([&](TVeltrixDialogueItem* AItem) {
      Meet(*AItem->Text());
      for (int E = 0; E < AItem->Events()->Count(); ++E)
        Meet(*AItem->Events()->Item(E)->Data());
    });
}

void TVeltrixDialogueSystem::SetDialogues(TVeltrixDialogueCollection* AValue)
{
  FDialogues->Assign(AValue);
}

TVeltrixDialogue* TVeltrixDialogueSystem::FindDialogue(const QString& AId) const
{
  // The first match wins when several dialogues share an identifier.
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
  // Null means either an unknown name or an object destroyed since it was added, as the QPointer
  // clears itself.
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
  // Goes through the virtual LoadFromStream, so a subclass that overrides it also changes how
  // files are read. The opened file lives until that call returns.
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
