/*
 * Carries dialogue elements from one dialogue to another as copies, either directly or by way of
 * text such as the clipboard holds. The copies live in a private dialogue system with a single
 * dialogue; events copied without their item hang on an extra last item, the holder, which is not
 * itself listed as a copy. One path fills that system by cloning selected elements, the other by
 * reading marked text that the fragment itself once wrote. Moving the copies into a target first
 * gives them identifiers free there, then corrects the references, redirects and speakers that
 * name them, and hands them over last.
 */
#include "authoring/DialogueFragment.h"

#include "authoring/UiUtilities.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueReader.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/DialogueWriter.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <limits>

namespace {

// The marks on the fragment's "dialogues" element.
const QString FragmentMark = QStringLiteral("fragment");
const QString HolderMark = QStringLiteral("events");
// The one value of the mark that makes FromText treat the last top-level item as the holder of
// loose events.
const QString HolderValue = QStringLiteral("last-item");

// Visits the items of a collection depth first, each before the items below it. Events are not
// visited, unlike in ForEachElement.
template <class TVisit>
void ForEachItem(TVeltrixDialogueItemCollection* AItems, TVisit AVisit)
{
  for (int I = 0; I < AItems->Count(); ++I) {
    TVeltrixDialogueItem* Item = AItems->Item(I);
    AVisit(Item);
    ForEachItem(Item->Items(), AVisit);
  }
}

// Every element of a copy in the order a dialogue file holds it: the copy,
// then, for an item, its events and its items with theirs.
template <class TVisit>
void ForEachElement(TVeltrixDialogueCustomItem* ACopy, TVisit AVisit)
{
  AVisit(ACopy);
  // Characters and events have nothing below them, so for them the walk ends after the visit
  // above.
  auto* Item = qobject_cast<TVeltrixDialogueItem*>(ACopy);
  if (!Item)
    return;
  for (int I = 0; I < Item->Events()->Count(); ++I)
    AVisit(Item->Events()->Item(I));
  for (int I = 0; I < Item->Items()->Count(); ++I)
    ForEachElement(Item->Items()->Item(I), AVisit);
}

// Items, their events, the characters and the dialogue itself share one pool of identifiers here,
// so a copy is renamed even when its identifier clashes with an element of another kind.
QSet<QString> IdentsOf(TVeltrixDialogue* ADialogue)
{
  QSet<QString> Idents = {ADialogue->Ident()};
  for (int I = 0; I < ADialogue->Characters()->Count(); ++I)
    Idents.insert(ADialogue->Characters()->Item(I)->Ident());
  for (int I = 0; I < ADialogue->Items()->Count(); ++I)
    ForEachElement(ADialogue->Items()->Item(I),
                   [&](TVeltrixDialogueCustomItem* AElement) { Idents.insert(AElement->Ident()); });
  return Idents;
}

// A free identifier drawn as a new element's is ("name-1234"), after the
// taken one without the number it may already carry.
QString FreshIdent(const QString& ATaken, const QSet<QString>& AIdents)
{
  // Strips one trailing number, so a copy of "greet-1234" is drawn as "greet-" and a new number
  // instead of growing to "greet-1234-5678".
  static const QRegularExpression Numbered(QStringLiteral("-\\d+$"));
  QString Base = ATaken;
  Base.remove(Numbered);
  // An identifier that is nothing but a number part, such as "-12", would be stripped to nothing;
  // it then serves whole as the base.
  if (Base.isEmpty())
    Base = ATaken;
  // A hundred draws are tried before counting. The counting loop has no end condition, but it
  // stops because the set is finite: for the base "greet" it tries "greet-10000", then
  // "greet-10001", and so on.
  for (int Try = 0; Try < 100; ++Try)
    if (const QString Ident = CreateRandomId(Base); !AIdents.contains(Ident))
      return Ident;
  // Nearly every number is taken: count on past the drawn ones.
  for (int Number = 10000;; ++Number)
    if (const QString Ident = Base + u'-' + QString::number(Number); !AIdents.contains(Ident))
      return Ident;
}

// What the copies are called now, by what they were called in the fragment.
struct TRenames
{
  QHash<QString, QString> Items;
  QHash<QString, QString> Characters;
  // Names, unlike identifiers, are not changed by the move, so a speaker given by the name of a
  // copied character can stay as it is.
  QSet<QString> CharacterNames;

  // The first note for a former identifier wins. When two copies carried the same one, references
  // to it lead to the first copy.
  void Note(QHash<QString, QString>& AMap, const QString& AFormer, const QString& ANow)
  {
    if (!AMap.contains(AFormer))
      AMap.insert(AFormer, ANow);
  }
};

// A name of an item as the copies are to use it: a copied item's new
// identifier, an item of the target as it is, nothing for anything else.
QString ItemName(const QString& AName, const TRenames& ARenames, TVeltrixDialogue* ATarget)
{
  // Copies come before the target's own items. If "intro-1000" was copied along with an item
  // referring to it and became "intro-2000", the reference goes to "intro-2000", even though the
  // target still has an "intro-1000".
  if (const auto Found = ARenames.Items.constFind(AName); Found != ARenames.Items.constEnd())
    return *Found;
  return ATarget->FindItem(AName) ? AName : QString();
}

// Corrects what a copied item says about others: its reference and its speaker. It needs ARenames
// complete for all placed copies, because the item named may come later in the walk.
void FollowRenames(TVeltrixDialogueItem* AItem, const TRenames& ARenames, TVeltrixDialogue* ATarget)
{
  if (!AItem->Reference().isEmpty()) {
    const QString Reference = ItemName(AItem->Reference(), ARenames, ATarget);
    AItem->SetReference(Reference);
    // A reference that names nothing any more leaves an ordinary item, as unlinking it would.
    if (Reference.isEmpty() && AItem->Kind() == TVeltrixDialogueItemKind::Reference)
      AItem->SetKind(TVeltrixDialogueItemKind::Flow);
  }
  // A speaker is named by identifier or by name.
  const QString Speaker = AItem->Character();
  if (Speaker.isEmpty())
    return;
  // A speaker that is the former identifier of a copied character follows it to the new one.
  // Otherwise it is kept if it names a copied character or can be found in the target by
  // identifier or name, and cleared if nobody there answers to it.
  if (const auto Found = ARenames.Characters.constFind(Speaker); Found != ARenames.Characters.constEnd())
    AItem->SetCharacter(*Found);
  else if (!ARenames.CharacterNames.contains(Speaker) && !ATarget->FindCharacterById(Speaker) &&
           !ATarget->FindCharacterByName(Speaker))
    AItem->SetCharacter(QString());
}

// Corrects the item names in a redirect event, which are held per language; events of other kinds
// are left alone. A language whose target is found neither among the copies nor in the target
// dialogue loses its entry, while the others keep theirs.
void FollowRenames(TVeltrixDialogueItemEvent* AEvent, const TRenames& ARenames, TVeltrixDialogue* ATarget)
{
  if (AEvent->Kind() != TVeltrixDialogueEventKind::Redirect)
    return;
  // The entries are gathered first because the loop below removes and sets entries of the same
  // map, which must not happen while walking it.
  QList<std::pair<QString, QString>> Targets;
  for (const auto& [Language, Target] : *AEvent->Data())
    Targets.append({Language, Target});
  for (const auto& [Language, Target] : std::as_const(Targets)) {
    const QString Landing = ItemName(Target, ARenames, ATarget);
    if (Landing.isEmpty())
      AEvent->Data()->Remove(Language);
    else
      AEvent->Data()->AddOrSetValue(Language, Landing);
  }
}

// Shifts an item and all items below it by the same amount, so their layout relative to each other
// is kept. With a move of (20, 20), an item at (100, 40) and its child at (100, 140) end at (120,
// 60) and (120, 160).
void MoveItem(TVeltrixDialogueItem* AItem, const QPointF& AMove)
{
  const auto Move = [&](TVeltrixDialogueItem* AMoved) {
    const TPointF At = AMoved->Position();
    AMoved->SetPosition(TPointF{static_cast<float>(At.X + AMove.x()), static_cast<float>(At.Y + AMove.y())});
  };
  Move(AItem);
  ForEachItem(AItem->Items(), Move);
}

} // namespace

QString TVeltrixDialogueFragment::MimeType()
{
  return QStringLiteral("application/x-veltrix-dialogue-fragment");
}

TVeltrixDialogueFragment::TVeltrixDialogueFragment() : FSystem(std::make_unique<TVeltrixDialogueSystem>())
{
  // Named plainly, not by chance, so that copying the same elements gives the same text.
  FSystem->SetId(QStringLiteral("fragment"));
  // The other methods read the dialogue at index 0 without checking, so a fragment must have one
  // from the start.
  FSystem->Dialogues()->AddDialogue()->SetIdent(QString());
}

// Destroying the system through its smart pointer needs the complete type, which this file
// includes. After a move the source has no system left, so it may only be destroyed or assigned
// to.
TVeltrixDialogueFragment::~TVeltrixDialogueFragment() = default;
TVeltrixDialogueFragment::TVeltrixDialogueFragment(TVeltrixDialogueFragment&&) noexcept = default;
TVeltrixDialogueFragment& TVeltrixDialogueFragment::operator=(TVeltrixDialogueFragment&&) noexcept = default;

// Clones the elements into a new fragment and leaves the source dialogue as it is. ADialogue
// supplies only the identifier and may be null. Characters, items and loose events are taken in
// separate steps, so the result groups them by kind whatever the order of AElements, and within a
// kind keeps that order.
TVeltrixDialogueFragment TVeltrixDialogueFragment::Of(const TVeltrixDialogue* ADialogue,
                                                      const QList<TVeltrixDialogueCustomItem*>& AElements)
{
  TVeltrixDialogueFragment Fragment;
  TVeltrixDialogue* Copies = Fragment.FSystem->Dialogues()->Item(0);
  if (ADialogue)
    Copies->SetIdent(ADialogue->Ident());
  // A fixed position keeps the place of the dialogue on its chart out of the text.
  Copies->SetPosition(TPointF{0, 0});
  QList<TVeltrixDialogueItemEvent*> Events;
  for (TVeltrixDialogueCustomItem* Element : AElements)
    if (auto* Character = qobject_cast<TVeltrixDialogueCharacter*>(Element))
      Character->Clone(Copies->Characters());
  for (TVeltrixDialogueCustomItem* Element : AElements)
    if (auto* Item = qobject_cast<TVeltrixDialogueItem*>(Element))
      Item->Clone(Copies->Items());
    else if (auto* Event = qobject_cast<TVeltrixDialogueItemEvent*>(Element))
      Events.append(Event);
  // The holder must come after every copied item, since Holder() finds it by being last.
  if (!Events.isEmpty()) {
    Fragment.MakeHolder();
    for (TVeltrixDialogueItemEvent* Event : std::as_const(Events))
      Event->Clone(Fragment.Holder()->Events());
  }
  // The copies are no element's on any chart.
  for (TVeltrixDialogueCustomItem* Copy : Fragment.Elements())
    ForEachElement(Copy, [](TVeltrixDialogueCustomItem* AElement) { AElement->SetUIElement(nullptr); });
  return Fragment;
}

// Adds the item that loose events hang on, because an event can only be stored in an item's event
// collection. No top-level item may be added after this call, or Holder() would return the wrong
// one.
void TVeltrixDialogueFragment::MakeHolder()
{
  FSystem->Dialogues()->Item(0)->Items()->AddItem()->SetIdent(QString());
  FHasHolder = true;
}

// Null when the fragment has no loose events to hold.
TVeltrixDialogueItem* TVeltrixDialogueFragment::Holder() const
{
  TVeltrixDialogueItemCollection* Items = FSystem->Dialogues()->Item(0)->Items();
  return FHasHolder && Items->Count() > 0 ? Items->Item(Items->Count() - 1) : nullptr;
}

QByteArray TVeltrixDialogueFragment::ToText() const
{
  QBuffer Written;
  Written.open(QIODevice::WriteOnly);
  TVeltrixDialogueWriter().SaveToStream(FSystem.get(), &Written);
  // The marks go on the file's "dialogues" element, which the reader of
  // dialogue files passes over.
  TMz_XmlDocument Document;
  // The writer's output is parsed again so that the marks can be set as attributes on the finished
  // document.
  Document.loadFromBytes(Written.data());
  TMz_XmlElement* Dialogues = Document.root()->asElement()->find(QStringLiteral("dialogues"));
  Dialogues->addAttribute(FragmentMark, QString::number(Version));
  if (FHasHolder)
    Dialogues->addAttribute(HolderMark, HolderValue);
  return Document.saveToBytes(true);
}

// Accepts only text that ToText marked, with the same version and exactly one dialogue. Each
// refusal is an EVeltrixFragmentError whose message can be shown to the user, and parser and
// reader errors are turned into that type too.
TVeltrixDialogueFragment TVeltrixDialogueFragment::FromText(const QByteArray& AText)
{
  // Text that does not even look like a dialogue file is no XML error of ours.
  if (!AText.contains("<dialogues"))
    throw EVeltrixFragmentError(QStringLiteral("The clipboard holds no dialogue elements."));
  TMz_XmlDocument Document;
  try {
    Document.loadFromBytes(AText);
  } catch (const EVeltrixException& E) {
    throw EVeltrixFragmentError(QStringLiteral("The dialogue elements on the clipboard are malformed: %1").arg(E.Message()));
  }
  const TMz_XmlElement* Root = Document.root() ? Document.root()->asElement() : nullptr;
  const TMz_XmlElement* Dialogues = Root ? Root->find(QStringLiteral("dialogues")) : nullptr;
  QString Mark;
  // An ordinary dialogue file also has a "dialogues" element; only the missing mark tells it from
  // a fragment, and it is refused here.
  if (!Dialogues || !Dialogues->getAttribute(FragmentMark, Mark))
    throw EVeltrixFragmentError(QStringLiteral("The clipboard holds no copied dialogue elements."));
  // The mark is compared as text, so one that is not a number is refused as a foreign version too.
  if (Mark != QString::number(Version))
    throw EVeltrixFragmentError(
      QStringLiteral("The dialogue elements on the clipboard are of version %1; this designer pastes version %2 only.")
        .arg(Mark)
        .arg(Version));
  QString Holder;
  // The result is not checked because this mark is optional: ToText writes it only for a fragment
  // with loose events.
  Dialogues->getAttribute(HolderMark, Holder);

  TVeltrixDialogueFragment Fragment;
  // Replaces the system that the constructor gave a dialogue, so that the count below covers only
  // what was read from the text.
  Fragment.FSystem = std::make_unique<TVeltrixDialogueSystem>();
  QBuffer Text;
  Text.setData(AText);
  Text.open(QIODevice::ReadOnly);
  try {
    TVeltrixDialogueReader().AddFromStream(&Text, Fragment.FSystem.get());
  } catch (const EVeltrixException& E) {
    throw EVeltrixFragmentError(QStringLiteral("The dialogue elements on the clipboard are malformed: %1").arg(E.Message()));
  }
  if (Fragment.FSystem->Dialogues()->Count() != 1)
    throw EVeltrixFragmentError(
      QStringLiteral("The dialogue elements on the clipboard are malformed: one dialogue expected, %1 found.")
        .arg(Fragment.FSystem->Dialogues()->Count()));
  // The mark alone is not enough: without a top-level item there is nothing that could be the
  // holder.
  Fragment.FHasHolder = Holder == HolderValue && Fragment.FSystem->Dialogues()->Item(0)->Items()->Count() > 0;
  return Fragment;
}

QList<TVeltrixDialogueCharacter*> TVeltrixDialogueFragment::Characters() const
{
  QList<TVeltrixDialogueCharacter*> Out;
  TVeltrixDialogueCharacterCollection* Characters = FSystem->Dialogues()->Item(0)->Characters();
  for (int I = 0; I < Characters->Count(); ++I)
    Out.append(Characters->Item(I));
  return Out;
}

// Top-level copies only, without the holder, whose events are reached through Events().
QList<TVeltrixDialogueItem*> TVeltrixDialogueFragment::Items() const
{
  QList<TVeltrixDialogueItem*> Out;
  TVeltrixDialogueItemCollection* Items = FSystem->Dialogues()->Item(0)->Items();
  for (int I = 0; I < Items->Count(); ++I)
    if (Items->Item(I) != Holder())
      Out.append(Items->Item(I));
  return Out;
}

QList<TVeltrixDialogueItemEvent*> TVeltrixDialogueFragment::Events() const
{
  QList<TVeltrixDialogueItemEvent*> Out;
  if (TVeltrixDialogueItem* Owner = Holder())
    for (int I = 0; I < Owner->Events()->Count(); ++I)
      Out.append(Owner->Events()->Item(I));
  return Out;
}

// Characters, then items, then events. MoveInto passes positions in this list to APlace as the
// index.
QList<TVeltrixDialogueCustomItem*> TVeltrixDialogueFragment::Elements() const
{
  QList<TVeltrixDialogueCustomItem*> Out;
  for (TVeltrixDialogueCharacter* Character : Characters())
    Out.append(Character);
  for (TVeltrixDialogueItem* Item : Items())
    Out.append(Item);
  for (TVeltrixDialogueItemEvent* Event : Events())
    Out.append(Event);
  return Out;
}

QString TVeltrixDialogueFragment::SourceDialogue() const
{
  return FSystem->Dialogues()->Item(0)->Ident();
}

// The smallest X and the smallest Y among the top-level copies, which may come from different
// items: (120, 80) and (40, 200) give (40, 80). Items further down are not considered, and without
// items the result is (0, 0).
QPointF TVeltrixDialogueFragment::ItemsOrigin() const
{
  const QList<TVeltrixDialogueItem*> Copies = Items();
  if (Copies.isEmpty())
    return QPointF();
  QPointF Origin(std::numeric_limits<qreal>::max(), std::numeric_limits<qreal>::max());
  for (TVeltrixDialogueItem* Item : Copies)
    Origin = QPointF(qMin<qreal>(Origin.x(), Item->Position().X), qMin<qreal>(Origin.y(), Item->Position().Y));
  return Origin;
}

// Hands the copies to the collections that APlace chooses in ATarget and returns those moved, in
// the order of Elements(). A copy for which APlace returns null stays in the fragment and takes no
// part in the renaming.
QList<TVeltrixDialogueCustomItem*> TVeltrixDialogueFragment::MoveInto(TVeltrixDialogue* ATarget, const TPlace& APlace,
                                                                      const QPointF& AMove)
{
  QList<std::pair<TVeltrixDialogueCustomItem*, TVeltrixCollection*>> Placed;
  const QList<TVeltrixDialogueCustomItem*> Copies = Elements();
  for (int I = 0; I < Copies.size(); ++I)
    if (TVeltrixCollection* Collection = APlace(Copies[I], I))
      Placed.append({Copies[I], Collection});

  // Identifiers first, then what names them: a reference may name a copy
  // that comes after it.
  QSet<QString> Taken = IdentsOf(ATarget);
  TRenames Renames;
  for (const auto& [Copy, Collection] : std::as_const(Placed))
    ForEachElement(Copy, [&](TVeltrixDialogueCustomItem* AElement) {
      const QString Former = AElement->Ident();
      // An identifier is kept while it is free, so pasting into another dialogue may change none.
      // An empty one stays empty.
      if (!Former.isEmpty() && Taken.contains(Former))
        AElement->SetIdent(FreshIdent(Former, Taken));
      // Noted at once, so that a later copy can neither keep nor draw an identifier an earlier one
      // has just been given.
      Taken.insert(AElement->Ident());
      if (qobject_cast<TVeltrixDialogueItem*>(AElement))
        Renames.Note(Renames.Items, Former, AElement->Ident());
      else if (auto* Character = qobject_cast<TVeltrixDialogueCharacter*>(AElement)) {
        Renames.Note(Renames.Characters, Former, AElement->Ident());
        Renames.CharacterNames.insert(Character->Name());
      }
    });
  // Names are looked up in the target as it was before the paste.
  for (const auto& [Copy, Collection] : std::as_const(Placed))
    ForEachElement(Copy, [&](TVeltrixDialogueCustomItem* AElement) {
      if (auto* Item = qobject_cast<TVeltrixDialogueItem*>(AElement))
        FollowRenames(Item, Renames, ATarget);
      else if (auto* Event = qobject_cast<TVeltrixDialogueItemEvent*>(AElement))
        FollowRenames(Event, Renames, ATarget);
    });

  QList<TVeltrixDialogueCustomItem*> Moved;
  for (const auto& [Copy, Collection] : std::as_const(Placed)) {
    // Only items are shifted; characters and events keep the positions they were copied with.
    if (auto* Item = qobject_cast<TVeltrixDialogueItem*>(Copy))
      MoveItem(Item, AMove);
    Copy->SetCollection(Collection);
    Moved.append(Copy);
  }
  return Moved;
}
