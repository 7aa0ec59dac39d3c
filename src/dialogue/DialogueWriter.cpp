/*
 * Turns a dialogue system into XML text by walking the model and emitting tags as it goes. The
 * public save methods all end in Write, which sets FOut, opens the root element and calls
 * WriteDialogue; from there the writers descend through characters, items and events. Each element
 * is a TElement local, so C++ scopes mirror the XML nesting and destructors write the end tags.
 * Within one element the order is fixed: attributes first, then BeginChildren or Text, then the
 * children.
 */
#include "dialogue/DialogueWriter.h"

#include "core/FileIO.h"
#include "core/NumberFormat.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "xml/XmlStreamWriter.h"

#include <QMutexLocker>

// One element being written: its start tag is open until the element learns
// whether it has children. The layout is the XML library's beautified one:
// an empty element closes with " />", an element with a text keeps it on the
// line of its tags, children go on their own lines one TAB further in.
class TVeltrixDialogueWriter::TElement
{
public:
  // AName is kept as a view and written again in the end tag, so its characters must outlive the
  // element. Literals do, and so does WriteLanguageMap's ATagName, which lives until that call
  // returns.
  TElement(TMz_StreamWriter& AOut, QStringView AName) : FOut(AOut), FName(AName)
  {
    FOut.write(u"<", true);
    FOut.write(FName);
  }

  // Picks one of three endings: an end tag on its own line after children, nothing more after
  // Text, or the short form when neither was called. The outdent comes first so that the end tag
  // lines up with its start tag.
  ~TElement()
  {
    if (FChildren) {
      FOut.outdent();
      FOut.write(u"</", true);
      FOut.write(FName);
      FOut.write(u">");
    } else if (!FClosed) {
      FOut.write(u" />");
    }
    FOut.crlf();
  }

  // Valid only while the start tag is open, so before BeginChildren and Text. The value is
  // escaped, the name is written as given.
  TElement& Attribute(QStringView AName, QStringView AValue)
  {
    FOut.write(u" ");
    FOut.write(AName);
    FOut.write(u"=\"");
    FOut.writeEscaped(AValue);
    FOut.write(u"\"");
    return *this;
  }

  // Ends the start tag before the first child.
  void BeginChildren()
  {
    // Repeated calls do nothing, so a caller with several optional collections can call this
    // before each one without tracking which comes first.
    if (FChildren)
      return;
    FChildren = true;
    FOut.write(u">");
    FOut.crlf();
    FOut.indent();
  }

  // The element's text instead of children.
  void Text(QStringView AText)
  {
    // The start tag stays open for an empty text, and the destructor then closes the element in
    // its short form.
    if (AText.isEmpty())
      return;
    FOut.write(u">");
    FOut.writeEscaped(AText);
    FOut.write(u"</");
    FOut.write(FName);
    FOut.write(u">");
    // Keeps the destructor from closing the element a second time.
    FClosed = true;
  }

private:
  TMz_StreamWriter& FOut;
  QStringView FName;
  bool FChildren = false;
  bool FClosed = false;
};

namespace {

// Writes a character data section on its own line.
void WriteData(TMz_StreamWriter& AOut, QStringView AText)
{
  AOut.write(u"<![CDATA[", true);
  AOut.writeData(AText);
  AOut.write(u"]]>");
  AOut.crlf();
}

// A float that is not finite is written as 0: "INF" would read back as a text.
QString ParameterText(const TValue& AValue)
{
  if (AValue.Kind() == TValueKind::Single || AValue.Kind() == TValueKind::Double)
    return FiniteFloatToStr(AValue.AsFloat());
  return AValue.AsString();
}

} // namespace

QString TVeltrixDialogueWriter::PositionText(float AX, float AY)
{
  // A coordinate that is not finite also comes out as 0, since both parts go through
  // FiniteFloatToStr.
  return FiniteFloatToStr(static_cast<double>(AX)) + u';' + FiniteFloatToStr(static_cast<double>(AY));
}

void TVeltrixDialogueWriter::SaveToStream(TVeltrixDialogueSystem* ASystem, QIODevice* AStream)
{
  Write(ASystem, AStream, nullptr);
}

void TVeltrixDialogueWriter::SaveDialogueToStream(TVeltrixDialogue* ADialogue, QIODevice* AStream)
{
  // A dialogue outside a system passes a null system on, which Write answers by returning before
  // any output.
  if (ADialogue)
    Write(ADialogue->DialogueSystem(), AStream, ADialogue);
}

void TVeltrixDialogueWriter::Write(TVeltrixDialogueSystem* ASystem, QIODevice* AStream, TVeltrixDialogue* AOnly)
{
  if (!ASystem || !AStream)
    return;
  FSystem = ASystem;
  TMz_StreamWriter Out(AStream, true);
  // The element writers reach the output through this pointer to a local, so they can run only
  // inside this call, and one writer object handles one save at a time.
  FOut = &Out;
  Out.write(u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
  Out.crlf();
  {
    // The enclosing block ends the root element before the flush below; without it the root's end
    // tag would be written only after that flush.
    TElement Dialogues(Out, u"dialogues");
    // A dialogue on its own is the dialogue's form alone: it does not change
    // with its system's name or language.
    if (!AOnly)
      Dialogues.Attribute(u"id", FSystem->Id()).Attribute(u"default-lang", FSystem->LanguageName());
    for (int I = 0; I < FSystem->Dialogues()->Count(); ++I) {
      TVeltrixDialogue* Dialogue = FSystem->Dialogues()->Item(I);
      // AOnly is matched by address. If the system's list does not hold it, the loop writes
      // nothing and the root stays empty.
      if (AOnly && Dialogue != AOnly)
        continue;
      // Called inside the loop so that a root without dialogues closes in the short form.
      Dialogues.BeginChildren();
      WriteDialogue(Dialogue);
    }
  }
  FOut = nullptr;
  // Nothing reaches the stream before the whole text is there.
  Out.flush();
}

void TVeltrixDialogueWriter::SaveToFile(TVeltrixDialogueSystem* ASystem, const QString& AFileName)
{
  // Checked before the file is touched: SaveToStream would write nothing for a null system, and
  // the atomic save could then put an empty file in place of a good one.
  if (!ASystem)
    return;
  SaveFileAtomically(AFileName, [&](QIODevice& AStream) { SaveToStream(ASystem, &AStream); });
}

void TVeltrixDialogueWriter::WriteDialogue(TVeltrixDialogue* ADialogue)
{
  TElement Element(*FOut, u"dialogue");
  Element.Attribute(u"id", ADialogue->Ident())
    .Attribute(u"position", PositionText(ADialogue->Position().X, ADialogue->Position().Y));
  // Only the exception is written: a missing "enabled" attribute stands for true, here and in the
  // characters, items and events.
  if (!ADialogue->Enabled())
    Element.Attribute(u"enabled", u"false");
  // Each collection has its own scope, so the "characters" element is closed before "items"
  // starts. An empty collection leaves no element behind.
  if (ADialogue->Characters()->Count() > 0) {
    Element.BeginChildren();
    TElement Characters(*FOut, u"characters");
    Characters.BeginChildren();
    for (int I = 0; I < ADialogue->Characters()->Count(); ++I)
      WriteCharacter(ADialogue->Characters()->Item(I));
  }
  if (ADialogue->Items()->Count() > 0) {
    Element.BeginChildren();
    TElement Items(*FOut, u"items");
    Items.BeginChildren();
    for (int I = 0; I < ADialogue->Items()->Count(); ++I)
      WriteItem(ADialogue->Items()->Item(I));
  }
}

void TVeltrixDialogueWriter::WriteCharacter(TVeltrixDialogueCharacter* ACharacter)
{
  TElement Element(*FOut, u"character");
  Element.Attribute(u"id", ACharacter->Ident())
    .Attribute(u"position", PositionText(ACharacter->Position().X, ACharacter->Position().Y));
  if (!ACharacter->Enabled())
    Element.Attribute(u"enabled", u"false");
  // Unlike the optional attributes, the name is written even when it is empty.
  Element.Attribute(u"name", ACharacter->Name());
  if (!ACharacter->Parameters()->IsEmpty()) {
    Element.BeginChildren();
    WriteParameters(ACharacter);
  }
}

// Calls itself for nested items, so the call depth follows the depth of the item tree. Optional
// attributes are left out when empty, and the child elements follow in a fixed order: parameters,
// text, events, items.
void TVeltrixDialogueWriter::WriteItem(TVeltrixDialogueItem* AItem)
{
  TElement Element(*FOut, u"item");
  Element.Attribute(u"id", AItem->Ident())
    .Attribute(u"kind", DialogueItemKindToStr(AItem->Kind()))
    .Attribute(u"position", PositionText(AItem->Position().X, AItem->Position().Y));
  if (!AItem->Enabled())
    Element.Attribute(u"enabled", u"false");
  if (!AItem->StoredDisplayName().isEmpty())
    Element.Attribute(u"display-name", AItem->StoredDisplayName());
  if (!AItem->Character().isEmpty())
    Element.Attribute(u"character", AItem->Character());
  // Decided by the kind, not by the content: a Reference item with an empty reference still gets
  // the attribute, and an item of another kind does not get it even if it holds one.
  if (AItem->Kind() == TVeltrixDialogueItemKind::Reference)
    Element.Attribute(u"ref", AItem->Reference());
  // Zero and negative times are left out, so a reader sees no difference between them.
  if (AItem->DisplayTime() > 0)
    Element.Attribute(u"display-time", QString::number(AItem->DisplayTime()));
  if (!AItem->Condition().isEmpty())
    Element.Attribute(u"condition", AItem->Condition());

  if (!AItem->Parameters()->IsEmpty()) {
    Element.BeginChildren();
    WriteParameters(AItem);
  }
  if (!AItem->Text()->IsEmpty()) {
    Element.BeginChildren();
    WriteLanguageMap(QStringLiteral("text"), *AItem->Text());
  }
  if (AItem->Events()->Count() > 0) {
    Element.BeginChildren();
    TElement Events(*FOut, u"events");
    Events.BeginChildren();
    for (int I = 0; I < AItem->Events()->Count(); ++I)
      WriteEvent(AItem->Events()->Item(I));
  }
  if (AItem->Items()->Count() > 0) {
    Element.BeginChildren();
    TElement Items(*FOut, u"items");
    Items.BeginChildren();
    for (int I = 0; I < AItem->Items()->Count(); ++I)
      WriteItem(AItem->Items()->Item(I));
  }
}

void TVeltrixDialogueWriter::WriteEvent(TVeltrixDialogueItemEvent* AEvent)
{
  TElement Element(*FOut, u"event");
  Element.Attribute(u"id", AEvent->Ident());
  if (!AEvent->OwnerEvent().isEmpty())
    Element.Attribute(u"owner", AEvent->OwnerEvent());
  Element.Attribute(u"kind", DialogueEventKindToStr(AEvent->Kind()))
    .Attribute(u"position", PositionText(AEvent->Position().X, AEvent->Position().Y));
  if (!AEvent->Enabled())
    Element.Attribute(u"enabled", u"false");
  Element.Attribute(u"trigger", DialogueEventTriggerToStr(AEvent->Trigger()));
  if (!AEvent->Scope().isEmpty())
    Element.Attribute(u"scope", AEvent->Scope());
  // As with the display time, a count of zero or less leaves no attribute.
  if (AEvent->Iterations() > 0)
    Element.Attribute(u"iterations", QString::number(AEvent->Iterations()));

  if (!AEvent->Parameters()->IsEmpty()) {
    Element.BeginChildren();
    WriteParameters(AEvent);
  }
  if (!AEvent->Data()->IsEmpty()) {
    Element.BeginChildren();
    WriteLanguageMap(QStringLiteral("data"), *AEvent->Data());
  }
}

// Callers check for an empty map first, because BeginChildren is unconditional here and would give
// an empty "params" its separate end tag. Only name and text are written, not the value's kind, so
// a reader has to infer the kind from the text.
void TVeltrixDialogueWriter::WriteParameters(TVeltrixDialogueParameterizedItem* AElement)
{
  TElement Params(*FOut, u"params");
  Params.BeginChildren();
  for (const auto& [Name, Value] : *AElement->Parameters()) {
    TElement Param(*FOut, u"param");
    Param.Attribute(u"name", Name);
    Param.Text(ParameterText(Value));
  }
}

// The language map's element form, as its ToXml builds it.
void TVeltrixDialogueWriter::WriteLanguageMap(const QString& ATagName, const TVeltrixLanguageMap& AMap)
{
  // Held across the whole loop, so code that takes the same lock cannot change the entries during
  // the iteration. The callers' IsEmpty test runs before the lock is taken; should the map be
  // empty by now, the holder simply closes in the short form.
  QMutexLocker Guard(&AMap.Lock());
  TElement Holder(*FOut, ATagName);
  Holder.Attribute(u"type", u"multilingual");
  for (const auto& [Key, Text] : AMap) {
    Holder.BeginChildren();
    TElement Lang(*FOut, u"lang");
    Lang.Attribute(u"id", Key);
    // Unconditional, since even an empty text gets its data section.
    Lang.BeginChildren();
    WriteData(*FOut, Text);
  }
}
