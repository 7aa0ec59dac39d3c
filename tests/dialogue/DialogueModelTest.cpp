/*
 * Checks the data model of the dialogue system without starting a dialogue: initial values, links
 * between elements, moves, lookups, language fallback, speakers, copies and cleanup. Tests build a
 * small tree with the fixture's helpers, act on it and compare pointers, counts and identifiers.
 * The aliases of DialogueFixture only group the tests under different names. Where it matters that
 * an object was really freed, a QPointer watches it. The .moc include at the end is needed because
 * a class with Q_OBJECT is defined in this source file.
 */
#include "DialogueFixture.h"
#include "ExpectThrow.h"

#include <QRegularExpression>

namespace {

// Identifiers: class name, "_", 0..9999 without leading zeros.
bool IsRandomIdOf(const QString& AId, const char* AClass)
{
  // Accepts a lone 0 or one to four digits that do not start with 0: "THostItem_42" matches,
  // "THostItem_042" and "THostItem_10000" do not. AClass becomes part of the pattern unescaped,
  // which works for plain class names.
  const QRegularExpression Pattern(QStringLiteral("^%1_(0|[1-9][0-9]{0,3})$").arg(QLatin1String(AClass)));
  return Pattern.match(AId).hasMatch();
}

// An item class of a host application, with a property of its own.
class THostItem : public TVeltrixDialogueItem
{
  Q_OBJECT
  Q_PROPERTY(QString Mood READ Mood WRITE SetMood)

public:
  using TVeltrixDialogueItem::TVeltrixDialogueItem;

  QString Mood() const { return FMood; }
  void SetMood(const QString& AValue) { FMood = AValue; }

private:
  // Known only to the subclass, so assigning a base item to a host item leaves it as it was.
  QString FMood;
};


} // namespace

using DialogueElements = DialogueFixture;

TEST_F(DialogueElements, StartWithTheirInitialValues)
{
  // Added through the collection and not the fixture's AddItem, which would overwrite the
  // identifier, kind and enabled flag checked here.
  TVeltrixDialogueItem* Item = Dialogue->Items()->AddItem();
  EXPECT_EQ(Item->Kind(), TVeltrixDialogueItemKind::Flow);
  EXPECT_TRUE(Item->Enabled());
  EXPECT_TRUE(IsRandomIdOf(Item->Ident(), "TVeltrixDialogueItem")) << Item->Ident().toStdString();
  EXPECT_TRUE(Item->Text()->IsEmpty());
  EXPECT_EQ(Item->Events()->Count(), 0);
  EXPECT_EQ(Item->Items()->Count(), 0);
  EXPECT_EQ(Item->DisplayTime(), 0);
  EXPECT_FALSE(Item->Started());
  EXPECT_FALSE(Item->ExecTimer()->Enabled());
  EXPECT_EQ(Item->ExecTimer()->Interval(), 3600000);
  EXPECT_EQ(Item->Position(), TPointF());
  EXPECT_EQ(Item->UIElement(), nullptr);

  TVeltrixDialogueItemEvent* Event = Item->Events()->AddEvent();
  EXPECT_EQ(Event->Kind(), TVeltrixDialogueEventKind::Misc);
  EXPECT_EQ(Event->Trigger(), TVeltrixDialogueEventTrigger::OnBegin);
  EXPECT_TRUE(Event->Enabled());
  EXPECT_EQ(Event->Iterations(), 0);
  EXPECT_EQ(Event->IterationCount(), 0);
  EXPECT_TRUE(IsRandomIdOf(Event->Ident(), "TVeltrixDialogueItemEvent")) << Event->Ident().toStdString();

  TVeltrixDialogueCharacter* Character = Dialogue->Characters()->AddCharacter();
  EXPECT_TRUE(IsRandomIdOf(Character->Ident(), "TVeltrixDialogueCharacter")) << Character->Ident().toStdString();
  EXPECT_TRUE(IsRandomIdOf(Dialogue->Ident(), "TVeltrixDialogue")) << Dialogue->Ident().toStdString();
  EXPECT_TRUE(IsRandomIdOf(System->Id(), "TVeltrixDialogueSystem")) << System->Id().toStdString();
  EXPECT_FALSE(Dialogue->Started());
  EXPECT_FALSE(Dialogue->Paused());
  EXPECT_EQ(Dialogue->CurrentItem(), nullptr);
  EXPECT_EQ(System->Language(), 0);
  // Language is stored as a number; 0 reads as this name.
  EXPECT_EQ(System->LanguageName(), QStringLiteral("en-us"));
}

TEST_F(DialogueElements, FindTheirSurroundingsThroughTheirCollections)
{
  TVeltrixDialogueItem* Top = AddItem(Dialogue, QStringLiteral("top"));
  TVeltrixDialogueItem* Child = AddItem(Top, QStringLiteral("child"));
  TVeltrixDialogueItemEvent* Event = AddEvent(Child, QStringLiteral("e"), TVeltrixDialogueEventTrigger::OnEnd);
  TVeltrixDialogueCharacter* Character = AddCharacter(Dialogue, QStringLiteral("c"), QStringLiteral("Anna"));

  // Parent() gives the element above and skips the collection in between, whereas the QObject
  // parent() of an item is that collection.
  EXPECT_EQ(Top->Parent(), Dialogue);
  EXPECT_EQ(Child->Parent(), Top);
  // Child sits below Top, so its dialogue and system have to be found across more than one level.
  EXPECT_EQ(Child->Dialogue(), Dialogue);
  EXPECT_EQ(Child->DialogueSystem(), System.get());
  EXPECT_EQ(Event->DialogueItem(), Child);
  EXPECT_EQ(Event->DialogueSystem(), System.get());
  EXPECT_EQ(Character->DialogueSystem(), System.get());
  EXPECT_EQ(Dialogue->DialogueSystem(), System.get());

  // Belongs to no collection, so the three questions below answer null and do not throw.
  TVeltrixDialogueItem Orphan(nullptr);
  EXPECT_EQ(Orphan.Parent(), nullptr);
  EXPECT_EQ(Orphan.Dialogue(), nullptr);
  EXPECT_EQ(Orphan.DialogueSystem(), nullptr);
}

TEST_F(DialogueElements, MoveBetweenCollectionsWithTheirSubtree)
{
  TVeltrixDialogueItem* First = AddItem(Dialogue, QStringLiteral("first"));
  TVeltrixDialogueItem* Second = AddItem(Dialogue, QStringLiteral("second"));
  TVeltrixDialogueItem* Moved = AddItem(First, QStringLiteral("moved"));
  TVeltrixDialogueItem* Below = AddItem(Moved, QStringLiteral("below"));
  TVeltrixDialogueItem* Stays = AddItem(Second, QStringLiteral("stays"));

  // Inserting at index 0 pushes Stays to index 1 and takes the item out of First in the same call.
  Moved->SetCollection(Second->Items(), 0);
  EXPECT_EQ(First->Items()->Count(), 0);
  ASSERT_EQ(Second->Items()->Count(), 2);
  EXPECT_EQ(Second->Items()->Item(0), Moved);
  EXPECT_EQ(Second->Items()->Item(1), Stays);
  EXPECT_EQ(Moved->Parent(), Second);
  // Only Moved changed hands; its own child keeps its parent and travels along.
  EXPECT_EQ(Below->Parent(), Moved);
  EXPECT_EQ(Moved->parent(), Second->Items()) << "the new collection owns it";

  // An index past the end appends; the element is freed once, by its new owner.
  Moved->SetCollection(Dialogue->Items(), 99);
  // First and Second hold indexes 0 and 1, so the appended item lands at 2.
  EXPECT_EQ(Dialogue->Items()->Item(2), Moved);
  // Below hangs under Moved, so it shows who owns that subtree: it must survive the deletion of
  // Second, the former owner, and go when Moved is deleted.
  const QPointer<TVeltrixDialogueItem> Watch = Below;
  delete Second;
  EXPECT_TRUE(Watch);
  delete Moved;
  EXPECT_FALSE(Watch);
  // Deleted items also leave their collection's list; only First remains.
  EXPECT_EQ(Dialogue->Items()->Count(), 1);

  TVeltrixDialogueItemEvent* Event = AddEvent(First, QStringLiteral("e"), TVeltrixDialogueEventTrigger::OnEnd);
  ExpectThrowWithMessage([&] { Event->SetCollection(First->Items()); },
                         QStringLiteral("invalid collection - TVeltrixDialogueItemCollection cannot hold TVeltrixDialogueItemEvent"));
  // A refused move must leave the event where it was.
  EXPECT_EQ(Event->DialogueItem(), First);
}

TEST(DialogueCollections, RefuseElementsOfTheWrongCollectionType)
{
  struct TCase
  {
    const char* Name;
    std::function<TVeltrixCollection*(QObject*)> MakeCollection;
    QString Message;
  };
  // The first two cases put an element into a plain collection. The third uses a collection from
  // the dialogue family that is still wrong for items, so its message expects a narrower class.
  const TCase Cases[] = {
    {"item in a plain collection",
     [](QObject* O) { return new TVeltrixCollection(O, &CreateCollectionItem<TVeltrixDialogueItem>); },
     QStringLiteral("invalid collection type - TVeltrixDialogueSystemCollection expected, but TVeltrixCollection found")},
    {"dialogue in a plain collection",
     [](QObject* O) { return new TVeltrixCollection(O, &CreateCollectionItem<TVeltrixDialogue>); },
     QStringLiteral("invalid collection type - TVeltrixDialogueSystemCollection expected, but TVeltrixCollection found")},
    {"item in a dialogue collection",
     [](QObject* O) { return new TVeltrixDialogueCollection(O, &CreateCollectionItem<TVeltrixDialogueItem>); },
     QStringLiteral("invalid collection type - TVeltrixDialogueCustomCollection expected, but TVeltrixDialogueCollection found")},
  };
  for (const TCase& Case : Cases) {
    // A new owner for each case keeps the cases apart.
    QObject Owner;
    TVeltrixCollection* Collection = Case.MakeCollection(&Owner);
    SCOPED_TRACE(Case.Name);
    // Add() creates the element with the factory given to the collection, so the refusal arises
    // while the element is being made.
    ExpectThrowWithMessage([&] { Collection->Add(); }, Case.Message);
    // The half-built element is gone again.
    EXPECT_EQ(Collection->Count(), 0) << Case.Name;
    // The count looks at the collection's list, children() at the QObject tree. Checking both also
    // catches an element that left the list but is still parented.
    EXPECT_TRUE(Collection->children().isEmpty()) << Case.Name;
  }
}

TEST(DialogueCollections, ReportOwnersOfTheWrongClass)
{
  // A plain QObject is accepted as owner when the collection is constructed; the mismatch shows
  // only when the collection is asked for its dialogue or system.
  QObject Stranger;
  TVeltrixDialogueItemCollection Items(&Stranger);
  ExpectThrowWithMessage([&] { Items.GetDialogue(); },
                         QStringLiteral("invalid owner of TVeltrixDialogueItem - GetDialogue() failed"));
  ExpectThrowWithMessage([&] { Items.GetDialogueSystem(); },
                         QStringLiteral("invalid owner of TVeltrixDialogueItem - GetDialogueSystem() failed"));
  // Unlike the two calls above, this one treats an unsuitable owner as no parent.
  EXPECT_EQ(Items.GetParent(), nullptr);

  // An item outside any dialogue: its children have no dialogue, and asking for their system fails.
  TVeltrixDialogueItem Orphan(nullptr);
  EXPECT_EQ(Orphan.Items()->GetDialogue(), nullptr);
  ExpectThrowWithMessage([&] { Orphan.Items()->GetDialogueSystem(); },
                         QStringLiteral("invalid owner of TVeltrixDialogueItem - GetDialogueSystem() failed"));

  TVeltrixDialogueItemEventCollection Events(&Stranger);
  // The event, dialogue and character collections report an unsuitable owner as a failed cast, not
  // with the worded message of the item collection.
  EXPECT_THROW(Events.GetDialogueItem(), EInvalidCast);
  TVeltrixDialogueCollection Dialogues(&Stranger);
  EXPECT_THROW(Dialogues.GetDialogueSystem(), EInvalidCast);
  TVeltrixDialogueCharacterCollection Characters(&Stranger);
  EXPECT_THROW(Characters.GetDialogue(), EInvalidCast);
}

using DialogueSearch = DialogueFixture;

TEST_F(DialogueSearch, FindItemSearchesDepthFirstAndFindsDisabledItems)
{
  TVeltrixDialogueItem* A = AddItem(Dialogue, QStringLiteral("a"));
  TVeltrixDialogueItem* A1 = AddItem(A, QStringLiteral("a1"));
  // Disabled and three levels down, yet it must beat the enabled x at the top level, because the
  // whole subtree of a is walked before the next sibling of a.
  TVeltrixDialogueItem* Deep = AddItem(A1, QStringLiteral("x"), TVeltrixDialogueItemKind::Answer, false);
  AddItem(Dialogue, QStringLiteral("x"));

  EXPECT_EQ(Dialogue->FindItem(QStringLiteral("x")), Deep);
  EXPECT_EQ(Dialogue->FindItem(QStringLiteral("a1")), A1);
  // An item includes itself in its own search. A dialogue does not, which is why the search for
  // its own identifier below gives null.
  EXPECT_EQ(A->FindItem(QStringLiteral("a")), A);
  // Identifiers are case-sensitive.
  EXPECT_EQ(Dialogue->FindItem(QStringLiteral("X")), nullptr);
  EXPECT_EQ(Dialogue->FindItem(Dialogue->Ident()), nullptr);
}

TEST_F(DialogueSearch, FindItemIndexLooksAtDirectChildrenAndTakesTheFirst)
{
  AddItem(Dialogue, QStringLiteral("a"));
  AddItem(Dialogue, QStringLiteral("twin"));
  TVeltrixDialogueItem* Second = AddItem(Dialogue, QStringLiteral("twin"));
  AddItem(Second, QStringLiteral("nested"));

  // The children are a, twin, twin at 0, 1 and 2, so the first match is 1.
  EXPECT_EQ(Dialogue->FindItemIndex(QStringLiteral("twin")), 1);
  EXPECT_EQ(Dialogue->FindItem(QStringLiteral("twin")), Dialogue->Items()->Item(1));
  // Exists one level further down, but only direct children have an index here; -1 means not
  // found.
  EXPECT_EQ(Dialogue->FindItemIndex(QStringLiteral("nested")), -1);
  EXPECT_EQ(Dialogue->FindItemIndex(QStringLiteral("none")), -1);
}

TEST_F(DialogueSearch, AvailabilityQueriesSkipDisabledElements)
{
  TVeltrixDialogueItem* Question = AddItem(Dialogue, QStringLiteral("q"), TVeltrixDialogueItemKind::Question);
  AddItem(Question, QStringLiteral("a1"), TVeltrixDialogueItemKind::Answer);
  AddItem(Question, QStringLiteral("a2"), TVeltrixDialogueItemKind::Answer, false);
  AddItem(Question, QStringLiteral("a3"), TVeltrixDialogueItemKind::Answer);
  // The disabled a2 is left out and the others keep their order.
  EXPECT_EQ(Idents(Question->GetAvailableItems()), QStringList({QStringLiteral("a1"), QStringLiteral("a3")}));

  AddEvent(Question, QStringLiteral("b1"), TVeltrixDialogueEventTrigger::OnBegin);
  AddEvent(Question, QStringLiteral("e1"), TVeltrixDialogueEventTrigger::OnEnd);
  AddEvent(Question, QStringLiteral("b2"), TVeltrixDialogueEventTrigger::OnBegin, false);
  TVeltrixDialogueItemEvent* B3 = AddEvent(Question, QStringLiteral("b3"), TVeltrixDialogueEventTrigger::OnBegin);
  // Of the four events, e1 drops out for its trigger and b2 because it is disabled.
  const auto Begin = Question->GetAvailableEvents(TVeltrixDialogueEventTrigger::OnBegin);
  // Stops the test here if the size is wrong, since the next lines index the list.
  ASSERT_EQ(Begin.size(), 2);
  EXPECT_EQ(Begin[0]->Ident(), QStringLiteral("b1"));
  EXPECT_EQ(Begin[1], B3);
  EXPECT_TRUE(Question->GetAvailableEvents(TVeltrixDialogueEventTrigger::OnTimeout).isEmpty());

  // Looking up by identifier ignores the enabled flag: b2 is missing from the query above but is
  // found here.
  EXPECT_EQ(Question->FindEventById(QStringLiteral("b2"))->Ident(), QStringLiteral("b2"));
  EXPECT_EQ(Dialogue->Items()->Item(0)->FindEventById(QStringLiteral("missing")), nullptr);
}

TEST_F(DialogueSearch, FindsDialoguesAndCharacters)
{
  TVeltrixDialogue* Second = System->Dialogues()->AddDialogue();
  Second->SetIdent(QStringLiteral("second"));
  EXPECT_EQ(System->FindDialogue(QStringLiteral("second")), Second);
  EXPECT_EQ(System->FindDialogue(QStringLiteral("SECOND")), nullptr);

  TVeltrixDialogueCharacter* Anna = AddCharacter(Dialogue, QStringLiteral("c1"), QStringLiteral("Anna"));
  AddCharacter(Dialogue, QStringLiteral("c2"), QStringLiteral("Anna"));
  // Both characters are called Anna, so the name gives the first one added; the second can be
  // reached by its identifier.
  EXPECT_EQ(Dialogue->FindCharacterByName(QStringLiteral("Anna")), Anna);
  EXPECT_EQ(Dialogue->FindCharacterByName(QStringLiteral("anna")), nullptr);
  EXPECT_EQ(Dialogue->FindCharacterById(QStringLiteral("c2"))->Ident(), QStringLiteral("c2"));
}

using DialogueTexts = DialogueFixture;

TEST_F(DialogueTexts, CurrentTextFallsBackToStarThenEnUs)
{
  struct TCase
  {
    qint32 Language;
    QList<std::pair<QString, QString>> Entries;
    QString Expected;
  };
  // Language 2 looks for de-de, then "*", then en-us. An entry with empty text still counts as
  // found and ends the search, so the fourth case gives "" and not "any". Keys are case-sensitive,
  // so "EN-US" is not a fallback. For language 7 the en-us entry wins over "*".
  const TCase Cases[] = {
    {2, {{"*", "any"}, {"en-us", "us"}}, "any"},
    {2, {{"en-us", "us"}}, "us"},
    {2, {{"EN-US", "caps"}}, ""},
    {2, {{"de-de", ""}, {"*", "any"}}, ""},
    {2, {}, ""},
    {4, {{"de-ch", "ch"}, {"*", "any"}}, "ch"},
    {7, {{"*", "any"}, {"en-us", "us"}}, "us"},
  };
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("i"));
  TVeltrixDialogueItemEvent* Event = AddEvent(Item, QStringLiteral("e"), TVeltrixDialogueEventTrigger::OnBegin);
  for (const TCase& Case : Cases) {
    System->SetLanguage(Case.Language);
    // Entries left from the previous case would join the fallback: with "*" from the first case
    // still present, the second would give "any" where "us" is expected.
    Item->Text()->Clear();
    Event->Data()->Clear();
    // Item text and event data get the same entries, which holds both getters to the same rule.
    for (const auto& [Key, Text] : Case.Entries) {
      Item->Text()->Add(Key, Text);
      Event->Data()->Add(Key, Text);
    }
    EXPECT_EQ(Item->GetCurrentText(), Case.Expected) << "language " << Case.Language;
    EXPECT_EQ(Event->GetCurrentData(), Case.Expected) << "language " << Case.Language;
  }
}

TEST_F(DialogueTexts, CurrentTextOfAnItemWithoutSystemUsesEnUs)
{
  // Without a system there is no language setting, so en-us is used and the de-de entry is passed
  // over, although it was added first.
  TVeltrixDialogueItem Orphan(nullptr);
  Orphan.Text()->Add(QStringLiteral("de-de"), QStringLiteral("de"));
  Orphan.Text()->Add(QStringLiteral("en-us"), QStringLiteral("us"));
  EXPECT_EQ(Orphan.GetCurrentText(), QStringLiteral("us"));
}

TEST_F(DialogueTexts, DisplayNameFallsBackToTheSpeakerThenTheClassName)
{
  AddCharacter(Dialogue, QStringLiteral("c1"), QStringLiteral("Anna"));
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("i"));
  // Neither a display name nor a speaker is set yet, so the class name is the last resort.
  EXPECT_EQ(Item->DisplayName(), QStringLiteral("TVeltrixDialogueItem"));
  // The speaker is given by identifier, but the display name shows the character's name.
  Item->SetCharacter(QStringLiteral("c1"));
  EXPECT_EQ(Item->DisplayName(), QStringLiteral("Anna"));
  // A display name of the item's own takes precedence over the speaker.
  Item->SetDisplayName(QStringLiteral("Greeting"));
  EXPECT_EQ(Item->DisplayName(), QStringLiteral("Greeting"));
}

using DialogueCharacters = DialogueFixture;

TEST_F(DialogueCharacters, ResolveByIdentifierBeforeName)
{
  AddCharacter(Dialogue, QStringLiteral("c1"), QStringLiteral("Bob"));
  // Its identifier equals the name of the character before it, so "Bob" fits both. The identifier
  // match must win although the name match comes first in the list.
  TVeltrixDialogueCharacter* ById = AddCharacter(Dialogue, QStringLiteral("Bob"), QStringLiteral("Robert"));
  TVeltrixDialogueCharacter* Anna = AddCharacter(Dialogue, QStringLiteral("c3"), QStringLiteral("Anna"));
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("i"));

  Item->SetCharacter(QStringLiteral("Bob"));
  EXPECT_EQ(Item->CharacterRef(), ById);

  TVeltrixDialogueItem* Other = AddItem(Dialogue, QStringLiteral("j"));
  Other->SetCharacter(QStringLiteral("Anna"));
  EXPECT_EQ(Other->CharacterRef(), Anna);
  // Resolving by name does not rewrite the text; it stays "Anna" and does not become "c3".
  EXPECT_EQ(Other->Character(), QStringLiteral("Anna"));

  TVeltrixDialogueItem* Nobody = AddItem(Dialogue, QStringLiteral("k"));
  // A speaker that matches no character gives null and no exception.
  Nobody->SetCharacter(QStringLiteral("Zoe"));
  EXPECT_EQ(Nobody->CharacterRef(), nullptr);
}

TEST_F(DialogueCharacters, ACachedSpeakerStaysWhenTheTextChanges)
{
  TVeltrixDialogueCharacter* Anna = AddCharacter(Dialogue, QStringLiteral("c1"), QStringLiteral("Anna"));
  AddCharacter(Dialogue, QStringLiteral("c2"), QStringLiteral("Bob"));
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("i"));
  // Setting the object also stores its identifier as the text.
  Item->SetCharacterRef(Anna);
  EXPECT_EQ(Item->Character(), QStringLiteral("c1"));

  // Changes the text only. The reference set before stays in force, so text and reference now name
  // different characters, and the display name follows the reference.
  Item->SetCharacter(QStringLiteral("c2"));
  EXPECT_EQ(Item->Character(), QStringLiteral("c2"));
  EXPECT_EQ(Item->CharacterRef(), Anna);
  EXPECT_EQ(Item->DisplayName(), QStringLiteral("Anna"));
}

TEST_F(DialogueCharacters, ACloneResolvesItsSpeakerInItsOwnDialogue)
{
  TVeltrixDialogueCharacter* Anna = AddCharacter(Dialogue, QStringLiteral("c1"), QStringLiteral("Anna"));
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("i"));
  Item->SetCharacter(QStringLiteral("Anna"));
  // More than a check: this call resolves the name and caches Anna in the original, so a clone
  // that carried the cached pointer along would be noticed below.
  ASSERT_EQ(Item->CharacterRef(), Anna);

  TVeltrixDialogue* Other = System->Dialogues()->AddDialogue();
  // Same name but another identifier and another dialogue. The clone takes over the text "Anna"
  // and has to resolve it among the characters here.
  TVeltrixDialogueCharacter* OtherAnna = AddCharacter(Other, QStringLiteral("c9"), QStringLiteral("Anna"));
  TVeltrixDialogueItem* Copy = Item->Clone(Other->Items());
  EXPECT_EQ(Copy->Character(), QStringLiteral("Anna"));
  EXPECT_EQ(Copy->CharacterRef(), OtherAnna);
  EXPECT_EQ(Item->CharacterRef(), Anna);
}

TEST_F(DialogueCharacters, DestroyingACharacterClearsEveryCachedReference)
{
  TVeltrixDialogueCharacter* Anna = AddCharacter(Dialogue, QStringLiteral("c1"), QStringLiteral("Anna"));
  TVeltrixDialogueItem* Top = AddItem(Dialogue, QStringLiteral("top"));
  TVeltrixDialogueItem* Nested = AddItem(AddItem(Top, QStringLiteral("mid")), QStringLiteral("nested"));
  TVeltrixDialogue* Other = System->Dialogues()->AddDialogue();
  TVeltrixDialogueItem* Elsewhere = AddItem(Other, QStringLiteral("elsewhere"));

  // Stores text only. The CharacterRef() call below resolves and caches it, which is what makes
  // this item one whose reference must be cleared.
  Top->SetCharacter(QStringLiteral("c1"));
  Nested->SetCharacterRef(Anna);
  Elsewhere->SetCharacterRef(Anna);
  ASSERT_EQ(Top->CharacterRef(), Anna);

  // The cleanup must reach a top-level item, one nested two levels below it and one in another
  // dialogue of the system.
  delete Anna;

  for (TVeltrixDialogueItem* Item : {Top, Nested, Elsewhere}) {
    EXPECT_EQ(Item->CharacterRef(), nullptr) << Item->Ident().toStdString();
    // The text goes together with the cached reference, so it does not keep naming a character
    // that is gone.
    EXPECT_TRUE(Item->Character().isEmpty()) << Item->Ident().toStdString();
  }
  // A deleted character also takes itself out of its collection.
  EXPECT_EQ(Dialogue->Characters()->Count(), 0);
}

TEST_F(DialogueCharacters, AnItemNamingACharacterOnlyByTextKeepsItsText)
{
  TVeltrixDialogueCharacter* Anna = AddCharacter(Dialogue, QStringLiteral("c1"), QStringLiteral("Anna"));
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("i"));
  // Set through the copy routine, which stores the text without resolving it.
  TVeltrixDialogueItem Source(nullptr);
  Source.SetCharacter(QStringLiteral("c1"));
  Item->Assign(&Source);
  // Assign also copied the identifier of Source, so the item gets its own back.
  Item->SetIdent(QStringLiteral("i"));

  // CharacterRef() is deliberately not called before this point: it would cache Anna, and the text
  // would then be cleared along with her.
  delete Anna;
  EXPECT_EQ(Item->Character(), QStringLiteral("c1"));
  // The kept text no longer matches a character, so it resolves to null.
  EXPECT_EQ(Item->CharacterRef(), nullptr);
}

TEST_F(DialogueCharacters, FreeingADialogueWithCharactersWhileItsSystemLives)
{
  TVeltrixDialogueCharacter* Anna = AddCharacter(Dialogue, QStringLiteral("c1"), QStringLiteral("Anna"));
  AddItem(Dialogue, QStringLiteral("i"))->SetCharacterRef(Anna);
  TVeltrixDialogue* Other = System->Dialogues()->AddDialogue();
  TVeltrixDialogueItem* Elsewhere = AddItem(Other, QStringLiteral("elsewhere"));
  Elsewhere->SetCharacterRef(Anna);

  // Frees the character together with its dialogue. The item in the other dialogue lives on and
  // must lose both reference and text. The fixture's Dialogue pointer is stale from here on, so
  // only System is used.
  delete Dialogue;
  EXPECT_EQ(System->Dialogues()->Count(), 1);
  EXPECT_EQ(Elsewhere->CharacterRef(), nullptr);
  EXPECT_TRUE(Elsewhere->Character().isEmpty());
}

using DialogueCopies = DialogueFixture;

TEST_F(DialogueCopies, CloneOfASystemIsADeepCopySharingVariablesAndNotifications)
{
  QObject UI;
  QObject Variable;
  System->SetId(QStringLiteral("project"));
  System->SetLanguage(3);
  System->AddVariable(QStringLiteral("door"), &Variable);
  int Stops = 0;
  // Counts calls in a local variable, so a call made through the copy can be seen from here.
  System->OnStopDialogue = [&](TVeltrixDialogue*) { ++Stops; };

  Dialogue->SetIdent(QStringLiteral("d"));
  Dialogue->AddParameter(QStringLiteral("mood"), TValue(QStringLiteral("calm")));
  TVeltrixDialogueCharacter* Anna = AddCharacter(Dialogue, QStringLiteral("c1"), QStringLiteral("Anna"));
  TVeltrixDialogueItem* Question = AddItem(Dialogue, QStringLiteral("q"), TVeltrixDialogueItemKind::Question);
  Question->SetCharacterRef(Anna);
  Question->SetDisplayTime(2000);
  Question->SetUIElement(&UI);
  Question->SetPosition(TPointF{120, 35.5f});
  Question->Text()->Add(QStringLiteral("en-us"), QStringLiteral("Hello"));
  AddItem(Question, QStringLiteral("a"), TVeltrixDialogueItemKind::Answer, false);
  TVeltrixDialogueItemEvent* Event = AddEvent(Question, QStringLiteral("e"), TVeltrixDialogueEventTrigger::OnEnd);
  Event->SetKind(TVeltrixDialogueEventKind::Redirect);
  Event->SetScope(QStringLiteral("self"));
  Event->SetIterations(3);
  Event->SetOwnerEvent(QStringLiteral("owner"));
  Event->Data()->Add(QStringLiteral("*"), QStringLiteral("a"));

  // Cloned without an owner, so the test has to free the copy itself.
  std::unique_ptr<TVeltrixDialogueSystem> Copy(System->Clone(nullptr));
  EXPECT_EQ(Copy->Id(), QStringLiteral("project"));
  EXPECT_EQ(Copy->Language(), 3);
  // The same object and not a duplicate: variables are copied as references.
  EXPECT_EQ(Copy->GetVariable(QStringLiteral("door")), &Variable);
  // Stops the test if the handler was not carried over, since the next line calls it.
  ASSERT_TRUE(Copy->OnStopDialogue);
  // Called on the copy, yet it raises the counter of the handler set on the original.
  Copy->OnStopDialogue(nullptr);
  EXPECT_EQ(Stops, 1);

  ASSERT_EQ(Copy->Dialogues()->Count(), 1);
  TVeltrixDialogue* D = Copy->Dialogues()->Item(0);
  EXPECT_NE(D, Dialogue);
  EXPECT_EQ(D->Ident(), QStringLiteral("d"));
  EXPECT_FALSE(D->Started());
  EXPECT_EQ(D->GetParameter(QStringLiteral("mood")).AsString(), QStringLiteral("calm"));
  ASSERT_EQ(D->Characters()->Count(), 1);
  // Found through the copy's own dialogue, which also shows that lookups work in a cloned tree.
  TVeltrixDialogueItem* Q = D->FindItem(QStringLiteral("q"));
  ASSERT_NE(Q, nullptr);
  EXPECT_NE(Q, Question);
  EXPECT_EQ(Q->Kind(), TVeltrixDialogueItemKind::Question);
  EXPECT_EQ(Q->DisplayTime(), 2000);
  // The UI element is shared by pointer, like the variables, and not cloned.
  EXPECT_EQ(Q->UIElement(), &UI);
  // The extra parentheses keep the macro from taking the comma inside the braces as a separator
  // between its arguments.
  EXPECT_EQ(Q->Position(), (TPointF{120, 35.5f}));
  // The original refers to its own Anna; the cloned item must refer to the copied character in the
  // cloned dialogue.
  EXPECT_EQ(Q->CharacterRef(), D->Characters()->Item(0));
  // Disabled children are cloned as well and stay disabled.
  EXPECT_FALSE(Q->FindItem(QStringLiteral("a"))->Enabled());
  EXPECT_EQ(Q->DialogueSystem(), Copy.get());

  TVeltrixDialogueItemEvent* E = Q->FindEventById(QStringLiteral("e"));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Kind(), TVeltrixDialogueEventKind::Redirect);
  EXPECT_EQ(E->Trigger(), TVeltrixDialogueEventTrigger::OnEnd);
  EXPECT_EQ(E->Scope(), QStringLiteral("self"));
  EXPECT_EQ(E->Iterations(), 3);
  EXPECT_EQ(E->OwnerEvent(), QStringLiteral("owner"));
  EXPECT_EQ(E->DialogueItem(), Q);

  // The maps are copies: changing the copy leaves the original alone.
  Q->Text()->AddOrSetValue(QStringLiteral("en-us"), QStringLiteral("Changed"));
  E->Data()->Clear();
  // Still the first text, although the copy's entry under the same key was changed.
  EXPECT_EQ(Question->Text()->Find(QStringLiteral("en-us"))->toStdString(), "Hello");
  EXPECT_EQ(Event->Data()->Count(), 1);
}

TEST_F(DialogueCopies, AssignAppendsChildrenAfterTheTargetsOwn)
{
  TVeltrixDialogueItem* Source = AddItem(Dialogue, QStringLiteral("source"));
  AddItem(Source, QStringLiteral("s1"));
  TVeltrixDialogueItem* Target = AddItem(Dialogue, QStringLiteral("target"));
  AddItem(Target, QStringLiteral("t1"));

  // Plain values such as the identifier are overwritten, but child items are added behind the
  // existing ones: t1 stays and s1 follows.
  Target->Assign(Source);
  EXPECT_EQ(Target->Ident(), QStringLiteral("source"));
  EXPECT_EQ(Idents(Target->GetAvailableItems()), QStringList({QStringLiteral("t1"), QStringLiteral("s1")}));
}

TEST_F(DialogueCopies, AssignFailsOnDuplicateKeysKeepingWhatWasCopied)
{
  TVeltrixDialogueItem* Source = AddItem(Dialogue, QStringLiteral("source"));
  Source->AddParameter(QStringLiteral("p"), TValue(1));
  TVeltrixDialogueItem* Target = AddItem(Dialogue, QStringLiteral("target"));
  Target->AddParameter(QStringLiteral("p"), TValue(2));

  EXPECT_THROW(Target->Assign(Source), EDuplicateKey);
  // The identifier was copied before the duplicate parameter was met and is not rolled back, while
  // the target's own value 2 for "p" survives. After a failed Assign the target is therefore
  // partly changed.
  EXPECT_EQ(Target->Ident(), QStringLiteral("source"));
  EXPECT_EQ(Target->GetParameter(QStringLiteral("p")).AsInteger(), 2);

  TVeltrixDialogueItem* TextTarget = AddItem(Dialogue, QStringLiteral("text"));
  // Takes the parameter away so that it cannot clash again; this time the shared "*" key in the
  // texts causes the failure.
  Source->RemoveParameter(QStringLiteral("p"));
  Source->Text()->Add(QStringLiteral("*"), QStringLiteral("new"));
  TextTarget->Text()->Add(QStringLiteral("*"), QStringLiteral("old"));
  EXPECT_THROW(TextTarget->Assign(Source), EDuplicateKey);
}

TEST_F(DialogueCopies, ACharacterCannotBeAssignedIntoAnotherClass)
{
  TVeltrixDialogueCharacter* Anna = AddCharacter(Dialogue, QStringLiteral("c1"), QStringLiteral("Anna"));
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("i"));
  EXPECT_THROW(Item->Assign(Anna), EInvalidCast);
  // Unlike a duplicate key, the wrong class is refused before the identifier is touched.
  EXPECT_EQ(Item->Ident(), QStringLiteral("i"));
}

TEST_F(DialogueCopies, AHostsSubclassedItemIsNamedAfterItsClassAndCopiedAsABaseItem)
{
  // Passing the collection to the constructor puts the item into it, so a host can add its own
  // class without going through AddItem().
  auto* Host = new THostItem(Dialogue->Items());
  // The prefix comes from the actual class of the object, not from the base class.
  EXPECT_TRUE(IsRandomIdOf(Host->Ident(), "THostItem")) << Host->Ident().toStdString();
  Host->SetKind(TVeltrixDialogueItemKind::Question);
  Host->SetMood(QStringLiteral("grim"));
  Host->SetDisplayTime(1500);
  Host->Text()->Add(QStringLiteral("*"), QStringLiteral("Halt!"));
  Host->AddParameter(QStringLiteral("n"), TValue(3));
  AddEvent(Host, QStringLiteral("e"), TVeltrixDialogueEventTrigger::OnBegin);
  AddItem(Host, QStringLiteral("answer"), TVeltrixDialogueItemKind::Answer);

  std::unique_ptr<TVeltrixDialogueSystem> Copy(System->Clone(nullptr));
  ASSERT_EQ(Copy->Dialogues()->Item(0)->Items()->Count(), 1);
  const TVeltrixDialogueItem* Cloned = Copy->Dialogues()->Item(0)->Items()->Item(0);
  // The clone is a plain base item, so it has no Mood; the base properties, events and children
  // checked below do come across.
  EXPECT_STREQ(Cloned->metaObject()->className(), "TVeltrixDialogueItem");
  // The identifier is copied and not drawn anew, so it still begins with the host's class name.
  EXPECT_EQ(Cloned->Ident(), Host->Ident());
  EXPECT_EQ(Cloned->Kind(), TVeltrixDialogueItemKind::Question);
  EXPECT_EQ(Cloned->DisplayTime(), 1500);
  EXPECT_EQ(*Cloned->Text()->Find(QStringLiteral("*")), QStringLiteral("Halt!"));
  EXPECT_EQ(Cloned->GetParameter(QStringLiteral("n")), TValue(3));
  EXPECT_EQ(Cloned->Events()->Count(), 1);
  EXPECT_EQ(Idents(Cloned->GetAvailableItems()), QStringList({QStringLiteral("answer")}));

  // The other way round the subclass takes the base's properties and keeps its own.
  auto* Other = new THostItem(Dialogue->Items());
  Other->SetMood(QStringLiteral("calm"));
  // Cloned belongs to Copy, which lives until the end of the test, so reading from it here is
  // valid.
  Other->Assign(Cloned);
  EXPECT_EQ(Other->Ident(), Host->Ident());
  EXPECT_EQ(Other->Mood(), QStringLiteral("calm"));
}

TEST_F(DialogueCopies, CollectionPropertiesCopyTheirElements)
{
  TVeltrixDialogueItem* Source = AddItem(Dialogue, QStringLiteral("source"));
  AddItem(Source, QStringLiteral("s1"));
  TVeltrixDialogueItem* Target = AddItem(Dialogue, QStringLiteral("target"));
  AddItem(Target, QStringLiteral("t1"));

  // Replaces the target's children, whereas Assign appends: t1 is gone and only s1 is left.
  Target->SetItems(Source->Items());
  EXPECT_EQ(Idents(Target->GetAvailableItems()), QStringList({QStringLiteral("s1")}));
  // The element was copied, so the source keeps its own.
  EXPECT_NE(Target->Items()->Item(0), Source->Items()->Item(0));
  // Setting a collection to itself must not empty it, as clearing the target before reading the
  // source would do.
  Target->SetItems(Target->Items());
  EXPECT_EQ(Target->Items()->Count(), 1);
}

using DialogueParameters = DialogueFixture;

TEST_F(DialogueParameters, AddReplacesAndAbsentNamesAreHarmless)
{
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("i"));
  // Reading an absent name gives an empty value, and removing one does nothing.
  EXPECT_TRUE(Item->GetParameter(QStringLiteral("missing")).IsEmpty());
  Item->RemoveParameter(QStringLiteral("missing"));
  Item->AddParameter(QStringLiteral("speed"), TValue(1));
  // The second call for a name replaces the value, here even with another type, so the count stays
  // at 1.
  Item->AddParameter(QStringLiteral("speed"), TValue(2.5));
  EXPECT_EQ(Item->Parameters()->Count(), 1);
  EXPECT_EQ(Item->GetParameter(QStringLiteral("speed")).AsFloat(), 2.5);
  Item->RemoveParameter(QStringLiteral("speed"));
  EXPECT_TRUE(Item->Parameters()->IsEmpty());
}

using DialogueSystemState = DialogueFixture;

TEST_F(DialogueSystemState, VariablesReferenceObjectsWithoutOwningThem)
{
  // Held by the test and not by the system, so the test decides when the object dies.
  auto Door = std::make_unique<QObject>();
  System->AddVariable(QStringLiteral("door"), Door.get());
  EXPECT_EQ(System->GetVariable(QStringLiteral("door")), Door.get());
  EXPECT_EQ(System->GetVariable(QStringLiteral("Door")), nullptr);

  System->ClearVariables();
  EXPECT_EQ(System->GetVariable(QStringLiteral("door")), nullptr);
  EXPECT_NE(Door->objectName(), QStringLiteral("gone")); // still alive

  System->AddVariable(QStringLiteral("door"), Door.get());
  // The object dies while its name is still registered; the system must then answer null and not a
  // stale pointer.
  Door.reset();
  EXPECT_EQ(System->GetVariable(QStringLiteral("door")), nullptr);

  TVeltrixDialogueVariables Variables;
  QObject Lamp;
  Variables.AddOrSetValue(QStringLiteral("lamp"), &Lamp);
  // Assigning null changes nothing, so "lamp" stays.
  Variables.Assign(nullptr);
  EXPECT_EQ(Variables.Count(), 1);
  // Assigning a real list replaces the content: "lamp" goes and "door" arrives. The name is still
  // copied although its object was destroyed above.
  Variables.Assign(System->Variables());
  EXPECT_EQ(Variables.Keys(), QStringList({QStringLiteral("door")}));
}

TEST_F(DialogueSystemState, ClearAllKeepsTheLanguageAndNotifications)
{
  QObject Variable;
  System->SetLanguage(2);
  System->AddVariable(QStringLiteral("v"), &Variable);
  System->OnPauseDialogue = [](TVeltrixDialogue*) {};
  AddItem(Dialogue, QStringLiteral("i"));

  // Empties the identifier, dialogues and variables but leaves the language and handlers alone.
  // The fixture's Dialogue is freed by this and must not be used afterwards.
  System->ClearAll();
  EXPECT_TRUE(System->Id().isEmpty());
  EXPECT_EQ(System->Dialogues()->Count(), 0);
  EXPECT_EQ(System->Variables()->Count(), 0);
  EXPECT_EQ(System->Language(), 2);
  EXPECT_TRUE(System->OnPauseDialogue);
}

TEST_F(DialogueSystemState, ClearingFreesWholeSubtrees)
{
  TVeltrixDialogueItem* Top = AddItem(Dialogue, QStringLiteral("top"));
  // A QPointer turns null when its object is destroyed, so the checks below prove that nested
  // items and events are freed and not merely taken off a list.
  QPointer<TVeltrixDialogueItem> Nested = AddItem(Top, QStringLiteral("nested"));
  QPointer<TVeltrixDialogueItemEvent> Event = AddEvent(Nested, QStringLiteral("e"), TVeltrixDialogueEventTrigger::OnEnd);
  Dialogue->ClearItems();
  EXPECT_EQ(Dialogue->Items()->Count(), 0);
  EXPECT_TRUE(Nested.isNull());
  EXPECT_TRUE(Event.isNull());

  // Set while the dialogue still exists; the fixture's own pointer would not turn null by itself.
  QPointer<TVeltrixDialogue> Gone = Dialogue;
  System->ClearDialogues();
  EXPECT_TRUE(Gone.isNull());
}

TEST(DialogueSystemLifetime, DestroyingTheOwnerFreesTheWholeSystem)
{
  auto Owner = std::make_unique<QObject>();
  // Kept as a raw pointer because the owner deletes the system; a smart pointer here would free it
  // a second time.
  auto* System = new TVeltrixDialogueSystem(Owner.get());
  TVeltrixDialogue* Dialogue = System->Dialogues()->AddDialogue();
  TVeltrixDialogueCharacter* Anna = Dialogue->Characters()->AddCharacter();
  TVeltrixDialogueItem* Item = Dialogue->Items()->AddItem();
  // A top-level and a nested item both refer to Anna, so teardown has to cope with live references
  // between characters and items of the same dialogue.
  Item->SetCharacterRef(Anna);
  Item->Items()->AddItem()->SetCharacterRef(Anna);
  QPointer<TVeltrixDialogueSystem> Watch = System;
  Owner.reset();
  EXPECT_TRUE(Watch.isNull());
}

#include "DialogueModelTest.moc"
