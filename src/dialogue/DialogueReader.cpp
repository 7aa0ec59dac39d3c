#include "dialogue/DialogueReader.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlErrors.h"

#include "core/FileIO.h"
#include "core/NumberFormat.h"
#include "core/TrimControl.h"

#include <QFileDevice>

// Texts (identifiers, names, references) are read exactly as written;
// numbers, flags and positions through the document's normalising getter,
// which gives them their parsing rules.

namespace {

QString Trimmed(const QString& AText)
{
  return TrimControl(AText).toString();
}

QString Raw(const TMz_XmlElement* AElement, const QString& AName)
{
  return AElement->getAttributeRaw(AName);
}

void ReadEnabled(const TMz_XmlElement* AElement, TVeltrixDialogueCustomItem* ATarget)
{
  const QString Text = AElement->getAttribute(QStringLiteral("enabled"));
  if (!Text.isEmpty())
    ATarget->SetEnabled(Text.toLower() == u"true");
}

// A coordinate that is no number or lies beyond the single range reads as 0.
void ReadPosition(const TMz_XmlElement* AElement, TVeltrixDialogueCustomItem* ATarget)
{
  const QString Text = AElement->getAttribute(QStringLiteral("position"));
  if (Text.isEmpty())
    return;
  const QStringList Parts = Text.split(u';');
  TPointF Position;
  if (Parts.size() == 2) {
    TryStrToSingle(Parts[0], Position.X);
    TryStrToSingle(Parts[1], Position.Y);
  }
  ATarget->SetPosition(Position);
}

// Calls AVisit for each child with this exact name (the namespace prefix is not looked at).
template <class TVisit>
void ForEachChild(const TMz_XmlElement* AElement, const QString& AName, TVisit AVisit)
{
  for (TMz_XmlElement* Child : AElement->nodes())
    if (Child->name() == AName)
      AVisit(Child);
}

TMz_XmlElement* FirstChild(const TMz_XmlElement* AElement, const QString& AName)
{
  return AElement->find(AName);
}

} // namespace

TVeltrixDialogueReader::TVeltrixDialogueReader() = default;
TVeltrixDialogueReader::~TVeltrixDialogueReader() = default;

TVeltrixDialogueSystem* TVeltrixDialogueReader::LoadFromStream(QIODevice* AStream)
{
  auto System = std::make_unique<TVeltrixDialogueSystem>();
  AddFromStream(AStream, System.get());
  return System.release();
}

TVeltrixDialogueSystem* TVeltrixDialogueReader::LoadFromFile(const QString& AFileName)
{
  return LoadFromStream(OpenFileForReading(AFileName).get());
}

void TVeltrixDialogueReader::AddFromFile(const QString& AFileName, TVeltrixDialogueSystem* ASystem)
{
  AddFromStream(OpenFileForReading(AFileName).get(), ASystem);
}

void TVeltrixDialogueReader::AddFromStream(QIODevice* AStream, TVeltrixDialogueSystem* ASystem)
{
  FSystem = ASystem;
  FDocument = std::make_unique<TMz_XmlDocument>();
  // A file's errors name it; its name comes with the stream, as the system's
  // LoadFromFile hands the opened file to the overridable LoadFromStream.
  if (const auto* File = qobject_cast<const QFileDevice*>(AStream))
    FDocument->setFilename(File->fileName());
  // Each dialogue is read as soon as the parser has it whole, and its part of
  // the tree released: a large file is never held as a whole tree next to
  // the model made from it.
  FDocument->setOnNodeClosed([this](TMz_XmlDocument*, TMz_XmlElement* AElement) { ReadClosedDialogue(AElement); });
  const int DialoguesBefore = ASystem->Dialogues()->Count();
  try {
    try {
      FDocument->loadFromStream(AStream);
    } catch (const EMz_XmlParseError&) {
      // Malformed XML leaves the system as it was.
      while (ASystem->Dialogues()->Count() > DialoguesBefore)
        delete ASystem->Dialogues()->Item(ASystem->Dialogues()->Count() - 1);
      throw;
    }
    ReadRoot(FDocument->root());
    FSystem->MeetLanguagesOfTexts();
  } catch (...) {
    FDocument.reset();
    FSystem = nullptr;
    throw;
  }
  FDocument.reset();
  FSystem = nullptr;
}

// A "dialogue" element counts when it lies in the "dialogues" element that
// ReadRoot takes: the first of that name under an XML header.
void TVeltrixDialogueReader::ReadClosedDialogue(TMz_XmlElement* AElement)
{
  if (AElement->name() != u"dialogue")
    return;
  TMz_XmlElement* Dialogues = AElement->parent() ? AElement->parent()->asElement() : nullptr;
  if (!Dialogues || Dialogues->name() != u"dialogues")
    return;
  const TMz_XmlElement* Root = FDocument->root() ? FDocument->root()->asElement() : nullptr;
  if (!Root || Root != Dialogues->parent() || Root->name() != u"xml"
      || FirstChild(Root, QStringLiteral("dialogues")) != Dialogues)
    return;
  ReadDialogue(AElement);
  Dialogues->remove(AElement);
}

// The dialogues themselves were read as the parser closed them; a "dialogues"
// element without children is an empty system, as an empty system is written.
void TVeltrixDialogueReader::ReadRoot(TMz_XmlNode* ARoot)
{
  TMz_XmlElement* Element = ARoot ? ARoot->asElement() : nullptr;
  if (Element && Element->name() == u"xml")
    Element = FirstChild(Element, QStringLiteral("dialogues"));
  if (!Element || Element->name() != u"dialogues")
    throw EVeltrixDialogueReaderException(QStringLiteral("invalid xml structure - \"dialogues\" tag expected"));
  FSystem->SetId(Raw(Element, QStringLiteral("id")));
  // A further language is kept by its code; anything malformed, and one of the
  // fixed list in other capitals, reads as the list has always read it.
  const QString Language = Raw(Element, QStringLiteral("default-lang"));
  const bool Further = IsWellFormedLanguageTag(Language) && !LanguageCodes().contains(Language, Qt::CaseInsensitive);
  FSystem->SetLanguage(Further ? FSystem->AddLanguage(Language) : LanguageCodeToIndex(Language));
}

void TVeltrixDialogueReader::ReadDialogue(TMz_XmlElement* AElement)
{
  TVeltrixDialogue* Dialogue = FSystem->Dialogues()->AddDialogue();
  Dialogue->SetIdent(Raw(AElement, QStringLiteral("id")));
  ReadEnabled(AElement, Dialogue);
  ReadPosition(AElement, Dialogue);
  // Characters first, whatever the file's order, so that items resolve their speakers.
  if (TMz_XmlElement* Characters = FirstChild(AElement, QStringLiteral("characters")))
    ForEachChild(Characters, QStringLiteral("character"),
                 [&](TMz_XmlElement* AChild) { ReadDialogueCharacter(AChild, Dialogue); });
  if (TMz_XmlElement* Items = FirstChild(AElement, QStringLiteral("items")))
    ForEachChild(Items, QStringLiteral("item"), [&](TMz_XmlElement* AChild) { ReadDialogueItem(AChild, Dialogue); });
}

void TVeltrixDialogueReader::ReadDialogueCharacter(TMz_XmlElement* AElement, TVeltrixDialogue* ADialogue)
{
  TVeltrixDialogueCharacter* Character = ADialogue->Characters()->AddCharacter();
  Character->SetIdent(Raw(AElement, QStringLiteral("id")));
  ReadEnabled(AElement, Character);
  ReadPosition(AElement, Character);
  if (const QString Name = Raw(AElement, QStringLiteral("name")); !Name.isEmpty())
    Character->SetName(Trimmed(Name));
  ForEachChild(AElement, QStringLiteral("params"),
               [&](TMz_XmlElement* AChild) { ReadParameters(AChild, Character); });
}

void TVeltrixDialogueReader::ReadDialogueItem(TMz_XmlElement* AElement, TVeltrixDialogueParentItem* AParent)
{
  TVeltrixDialogueItem* Item = AParent->Items()->AddItem();
  Item->SetIdent(Raw(AElement, QStringLiteral("id")));
  Item->SetKind(StrToDialogueItemKind(Raw(AElement, QStringLiteral("kind"))));
  ReadEnabled(AElement, Item);
  ReadPosition(AElement, Item);
  if (const QString Character = Raw(AElement, QStringLiteral("character")); !Character.isEmpty())
    Item->SetCharacter(Trimmed(Character));
  if (const QString Name = Raw(AElement, QStringLiteral("display-name")); !Name.isEmpty())
    Item->SetDisplayName(Trimmed(Name));
  if (const QString Reference = Raw(AElement, QStringLiteral("ref"));
      Item->Kind() == TVeltrixDialogueItemKind::Reference && !Reference.isEmpty())
    Item->SetReference(Trimmed(Reference));
  if (const auto DisplayTime = AElement->getAttributeInteger(QStringLiteral("display-time")))
    Item->SetDisplayTime(*DisplayTime);
  // Exactly as written: the normalising getter would turn "true" into "True".
  if (const QString Condition = Raw(AElement, QStringLiteral("condition")); !Condition.isEmpty())
    Item->SetCondition(Condition);

  for (TMz_XmlElement* Child : AElement->nodes()) {
    const QString Name = Child->name();
    if (Name == u"text")
      Item->Text()->FromXml(Child);
    else if (Name == u"params")
      ReadParameters(Child, Item);
    else if (Name == u"events")
      ReadItemEvents(Child, Item);
    else if (Name == u"items")
      ForEachChild(Child, QStringLiteral("item"), [&](TMz_XmlElement* AGrandchild) { ReadDialogueItem(AGrandchild, Item); });
  }
}

void TVeltrixDialogueReader::ReadItemEvents(TMz_XmlElement* AElement, TVeltrixDialogueItem* AItem)
{
  ForEachChild(AElement, QStringLiteral("event"), [&](TMz_XmlElement* AChild) { ReadItemEvent(AChild, AItem); });
}

void TVeltrixDialogueReader::ReadItemEvent(TMz_XmlElement* AElement, TVeltrixDialogueItem* AItem)
{
  TVeltrixDialogueItemEvent* Event = AItem->Events()->AddEvent();
  Event->SetIdent(Raw(AElement, QStringLiteral("id")));
  if (const QString Owner = Raw(AElement, QStringLiteral("owner")); !Owner.isEmpty())
    Event->SetOwnerEvent(Owner);
  Event->SetKind(StrToDialogueEventKind(Raw(AElement, QStringLiteral("kind"))));
  ReadEnabled(AElement, Event);
  ReadPosition(AElement, Event);
  Event->SetTrigger(StrToDialogueEventTrigger(Raw(AElement, QStringLiteral("trigger"))));
  Event->SetScope(Raw(AElement, QStringLiteral("scope")));
  if (const auto Iterations = AElement->getAttributeInteger(QStringLiteral("iterations")))
    Event->SetIterations(*Iterations);

  for (TMz_XmlElement* Child : AElement->nodes()) {
    if (Child->name() == u"data")
      Event->Data()->FromXml(Child);
    else if (Child->name() == u"params")
      ReadParameters(Child, Event);
  }
}

void TVeltrixDialogueReader::ReadParameters(TMz_XmlElement* AElement, TVeltrixDialogueParameterizedItem* AOwner)
{
  ForEachChild(AElement, QStringLiteral("param"), [&](TMz_XmlElement* AChild) {
    AOwner->AddParameter(Raw(AChild, QStringLiteral("name")), AChild->value());
  });
}
