#include "dialogue/DialogueWriter.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"

#include "core/FileIO.h"

namespace {

// Writes the element's enabled flag only for disabled elements.
void AddEnabled(TMz_XmlElement* AElement, bool AEnabled)
{
  if (!AEnabled)
    AElement->addAttribute(QStringLiteral("enabled"), QStringLiteral("false"));
}

void AddIfNotEmpty(TMz_XmlElement* AElement, const QString& AName, const QString& AValue)
{
  if (!AValue.isEmpty())
    AElement->addAttribute(AName, AValue);
}

void AddIfPositive(TMz_XmlElement* AElement, const QString& AName, qint32 AValue)
{
  if (AValue > 0)
    AElement->addAttribute(AName, QString::number(AValue));
}

} // namespace

TVeltrixDialogueWriter::TVeltrixDialogueWriter() : FFormat(TFormatSettings::EnUS())
{
}

TVeltrixDialogueWriter::~TVeltrixDialogueWriter() = default;

QString TVeltrixDialogueWriter::PositionText(float AX, float AY)
{
  return FloatToStr(static_cast<double>(AX)) + u';' + FloatToStr(static_cast<double>(AY));
}

void TVeltrixDialogueWriter::SaveToStream(TVeltrixDialogueSystem* ASystem, QIODevice* AStream)
{
  if (!ASystem || !AStream)
    return;
  FSystem = ASystem;
  FDocument = std::make_unique<TMz_XmlDocument>();
  try {
    BuildTree();
    FDocument->saveToStream(AStream, true);
  } catch (...) {
    FDocument.reset();
    throw;
  }
  FDocument.reset();
}

void TVeltrixDialogueWriter::SaveToFile(TVeltrixDialogueSystem* ASystem, const QString& AFileName)
{
  if (!ASystem)
    return;
  SaveFileAtomically(AFileName, [&](QIODevice& AStream) { SaveToStream(ASystem, &AStream); });
}

TMz_XmlElement* TVeltrixDialogueWriter::NewElement(TMz_XmlElement* AParent, const QString& AName)
{
  return new TMz_XmlElement(FDocument.get(), AParent, QString(), AName);
}

void TVeltrixDialogueWriter::BuildTree()
{
  auto* Root = new TMz_XmlElement(FDocument.get(), nullptr, QString(), QStringLiteral("xml"));
  Root->setKind(mzDocument);
  FDocument->setRoot(Root);
  Root->addAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  Root->addAttribute(QStringLiteral("encoding"), QStringLiteral("UTF-8"));
  Root->addAttribute(QStringLiteral("standalone"), QStringLiteral("yes"));

  TMz_XmlElement* Dialogues = NewElement(Root, QStringLiteral("dialogues"));
  Dialogues->addAttribute(QStringLiteral("id"), FSystem->Id());
  Dialogues->addAttribute(QStringLiteral("default-lang"), LanguageIndexToCode(FSystem->Language()));
  for (int I = 0; I < FSystem->Dialogues()->Count(); ++I)
    WriteDialogue(Dialogues, FSystem->Dialogues()->Item(I));
}

void TVeltrixDialogueWriter::WriteDialogue(TMz_XmlElement* AParent, TVeltrixDialogue* ADialogue)
{
  TMz_XmlElement* Element = NewElement(AParent, QStringLiteral("dialogue"));
  Element->addAttribute(QStringLiteral("id"), ADialogue->Ident());
  Element->addAttribute(QStringLiteral("position"), PositionText(ADialogue->Position().X, ADialogue->Position().Y));
  AddEnabled(Element, ADialogue->Enabled());
  if (ADialogue->Characters()->Count() > 0) {
    TMz_XmlElement* Characters = NewElement(Element, QStringLiteral("characters"));
    for (int I = 0; I < ADialogue->Characters()->Count(); ++I)
      WriteCharacter(Characters, ADialogue->Characters()->Item(I));
  }
  if (ADialogue->Items()->Count() > 0) {
    TMz_XmlElement* Items = NewElement(Element, QStringLiteral("items"));
    for (int I = 0; I < ADialogue->Items()->Count(); ++I)
      WriteItem(Items, ADialogue->Items()->Item(I));
  }
}

void TVeltrixDialogueWriter::WriteCharacter(TMz_XmlElement* AParent, TVeltrixDialogueCharacter* ACharacter)
{
  TMz_XmlElement* Element = NewElement(AParent, QStringLiteral("character"));
  Element->addAttribute(QStringLiteral("id"), ACharacter->Ident());
  Element->addAttribute(QStringLiteral("position"), PositionText(ACharacter->Position().X, ACharacter->Position().Y));
  AddEnabled(Element, ACharacter->Enabled());
  Element->addAttribute(QStringLiteral("name"), ACharacter->Name());
  WriteParameters(Element, ACharacter);
}

void TVeltrixDialogueWriter::WriteItem(TMz_XmlElement* AParent, TVeltrixDialogueItem* AItem)
{
  TMz_XmlElement* Element = NewElement(AParent, QStringLiteral("item"));
  Element->addAttribute(QStringLiteral("id"), AItem->Ident());
  Element->addAttribute(QStringLiteral("kind"), DialogueItemKindToStr(AItem->Kind()));
  Element->addAttribute(QStringLiteral("position"), PositionText(AItem->Position().X, AItem->Position().Y));
  AddEnabled(Element, AItem->Enabled());
  AddIfNotEmpty(Element, QStringLiteral("display-name"), AItem->StoredDisplayName());
  AddIfNotEmpty(Element, QStringLiteral("character"), AItem->Character());
  if (AItem->Kind() == TVeltrixDialogueItemKind::Reference)
    Element->addAttribute(QStringLiteral("ref"), AItem->Reference());
  AddIfPositive(Element, QStringLiteral("display-time"), AItem->DisplayTime());

  WriteParameters(Element, AItem);
  if (!AItem->Text()->IsEmpty())
    AItem->Text()->ToXml(QStringLiteral("text"), true, Element);
  if (AItem->Events()->Count() > 0) {
    TMz_XmlElement* Events = NewElement(Element, QStringLiteral("events"));
    for (int I = 0; I < AItem->Events()->Count(); ++I)
      WriteEvent(Events, AItem->Events()->Item(I));
  }
  if (AItem->Items()->Count() > 0) {
    TMz_XmlElement* Items = NewElement(Element, QStringLiteral("items"));
    for (int I = 0; I < AItem->Items()->Count(); ++I)
      WriteItem(Items, AItem->Items()->Item(I));
  }
}

void TVeltrixDialogueWriter::WriteEvent(TMz_XmlElement* AParent, TVeltrixDialogueItemEvent* AEvent)
{
  TMz_XmlElement* Element = NewElement(AParent, QStringLiteral("event"));
  Element->addAttribute(QStringLiteral("id"), AEvent->Ident());
  AddIfNotEmpty(Element, QStringLiteral("owner"), AEvent->OwnerEvent());
  Element->addAttribute(QStringLiteral("kind"), DialogueEventKindToStr(AEvent->Kind()));
  Element->addAttribute(QStringLiteral("position"), PositionText(AEvent->Position().X, AEvent->Position().Y));
  AddEnabled(Element, AEvent->Enabled());
  Element->addAttribute(QStringLiteral("trigger"), DialogueEventTriggerToStr(AEvent->Trigger()));
  AddIfNotEmpty(Element, QStringLiteral("scope"), AEvent->Scope());
  AddIfPositive(Element, QStringLiteral("iterations"), AEvent->Iterations());

  WriteParameters(Element, AEvent);
  if (!AEvent->Data()->IsEmpty())
    AEvent->Data()->ToXml(QStringLiteral("data"), true, Element);
}

void TVeltrixDialogueWriter::WriteParameters(TMz_XmlElement* AParent, TVeltrixDialogueParameterizedItem* AElement)
{
  if (AElement->Parameters()->IsEmpty())
    return;
  TMz_XmlElement* Params = NewElement(AParent, QStringLiteral("params"));
  for (const auto& [Name, Value] : *AElement->Parameters()) {
    TMz_XmlElement* Param = NewElement(Params, QStringLiteral("param"));
    Param->addAttribute(QStringLiteral("name"), Name);
    Param->setValue(Value);
  }
}
