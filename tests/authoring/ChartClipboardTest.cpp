/*
 * Checks copying, cutting, pasting and duplicating dialogue elements on two levels. The first
 * tests drive the fragment alone: elements of a loaded system become text, the text is read back,
 * and MoveInto places the copies in a target dialogue through a callback that picks the
 * collection. The later ones work on the chart frame: they select patterns, run a command, let the
 * posted events run with EndGesture, and then compare the model, the selection, the undo history
 * and the saved bytes. Tables of cases drive the collisions of identifiers, the undo and redo of
 * whole gestures, and the refusal of foreign text.
 */
#include "ChartHistoryFixture.h"
#include "ChartSnapshot.h"

#include "authoring/DialogueFragment.h"
#include "flowchart/FlowChartSelection.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QUndoStack>

#include <functional>

namespace {

// --- the fragment alone: no chart, no widgets

std::unique_ptr<TVeltrixDialogueSystem> LoadSample(const char* AName)
{
  auto System = std::make_unique<TVeltrixDialogueSystem>();
  System->LoadFromFile(Sample(AName));
  return System;
}

TVeltrixDialogue* DialogueOf(TVeltrixDialogueSystem* ASystem, const QString& AIdent)
{
  // Compares identifiers exactly and returns the first match; null tells the caller that the
  // system has no such dialogue.
  for (int I = 0; I < ASystem->Dialogues()->Count(); ++I)
    if (ASystem->Dialogues()->Item(I)->Ident() == AIdent)
      return ASystem->Dialogues()->Item(I);
  return nullptr;
}

TVeltrixDialogueCustomItem* ElementIn(TVeltrixDialogue* ADialogue, const QString& AIdent)
{
  // Items are tried first, then characters, then events, so an identifier shared between kinds
  // yields the item. The result is null when nothing has it, and ElementsIn would put that null in
  // its list.
  if (TVeltrixDialogueItem* Item = ADialogue->FindItem(AIdent))
    return Item;
  if (TVeltrixDialogueCharacter* Character = ADialogue->FindCharacterById(AIdent))
    return Character;
  TVeltrixDialogueItemEvent* Found = nullptr;
  // Events have no lookup used here, so the item tree is walked depth first. The lambda calls
  // itself, which is why it is held in a named std::function. Once Found is set, the loops of all
  // open levels end at their next check.
  const std::function<void(TVeltrixDialogueItemCollection*)> Walk = [&](TVeltrixDialogueItemCollection* AItems) {
    for (int I = 0; I < AItems->Count() && !Found; ++I) {
      for (int E = 0; E < AItems->Item(I)->Events()->Count(); ++E)
        if (AItems->Item(I)->Events()->Item(E)->Ident() == AIdent)
          Found = AItems->Item(I)->Events()->Item(E);
      Walk(AItems->Item(I)->Items());
    }
  };
  Walk(ADialogue->Items());
  return Found;
}

QList<TVeltrixDialogueCustomItem*> ElementsIn(TVeltrixDialogue* ADialogue, const QStringList& AIdents)
{
  QList<TVeltrixDialogueCustomItem*> Out;
  // Keeps the order of AIdents, so a test decides the order in which elements are handed to the
  // fragment.
  for (const QString& Ident : AIdents)
    Out.append(ElementIn(ADialogue, Ident));
  return Out;
}

// A dialogue file holding AElement alone (an event in an item without an identifier).
QByteArray WrittenAlone(TVeltrixDialogueCustomItem* AElement)
{
  // Puts a clone into an otherwise fixed system, so two results differ only where the elements
  // themselves are written differently. That makes the bytes a deep comparison of subtree, texts,
  // parameters and events without naming each property.
  TVeltrixDialogueSystem One;
  One.SetId(QStringLiteral("x"));
  TVeltrixDialogue* Dialogue = One.Dialogues()->AddDialogue();
  Dialogue->SetIdent(QStringLiteral("d"));
  if (auto* Character = qobject_cast<TVeltrixDialogueCharacter*>(AElement))
    Character->Clone(Dialogue->Characters());
  else if (auto* Item = qobject_cast<TVeltrixDialogueItem*>(AElement))
    Item->Clone(Dialogue->Items());
  else if (auto* Event = qobject_cast<TVeltrixDialogueItemEvent*>(AElement)) {
    // An event can only live in an item's collection, so it gets a holder. The holder's identifier
    // is set to empty so that it is the same for both events compared.
    TVeltrixDialogueItem* Holder = Dialogue->Items()->AddItem();
    Holder->SetIdent(QString());
    Event->Clone(Holder->Events());
  }
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  One.SaveToStream(&Buffer);
  return Buffer.data();
}

TVeltrixDialogueFragment::TPlace IntoTopLevel(TVeltrixDialogue* ATarget)
{
  // The callback keeps only the pointer, so ATarget must outlive it. Whatever is no character goes
  // to the items, so this place suits fragments of items and characters, not of events. The index
  // of the copy is not needed, as the kind alone decides.
  return [ATarget](TVeltrixDialogueCustomItem* ACopy, int) -> TVeltrixCollection* {
    if (qobject_cast<TVeltrixDialogueCharacter*>(ACopy))
      return ATarget->Characters();
    return ATarget->Items();
  };
}

TEST(DialogueFragment, RoundTripsThroughItsTextWithTextsParametersAndEvents)
{
  auto System = LoadSample("tavern.dia");
  TVeltrixDialogue* Tavern = DialogueOf(System.get(), QStringLiteral("tavern"));
  // Named in the order event, item, character, the reverse of what the fragment is expected to
  // give back, so the check on Elements().first() below shows that the order is the fragment's
  // own.
  const QList<TVeltrixDialogueCustomItem*> Copied =
    ElementsIn(Tavern, {QStringLiteral("e_wave"), QStringLiteral("f_pour"), QStringLiteral("greta")});
  const QByteArray Text = TVeltrixDialogueFragment::Of(Tavern, Copied).ToText();

  EXPECT_TRUE(Text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"));
  EXPECT_TRUE(Text.contains("fragment=\"1\""));
  // Everything from here on looks at the fragment read from the text, not at the one made from the
  // model, so a property lost in writing or in reading shows up.
  const TVeltrixDialogueFragment Read = TVeltrixDialogueFragment::FromText(Text);
  EXPECT_EQ(Read.ToText(), Text) << "the text reads back to the same text";
  EXPECT_EQ(Read.SourceDialogue(), QStringLiteral("tavern"));

  // Kinds come in the order a dialogue file holds them, whatever the order copied.
  ASSERT_EQ(Read.Characters().size(), 1);
  ASSERT_EQ(Read.Items().size(), 1);
  ASSERT_EQ(Read.Events().size(), 1);
  EXPECT_EQ(Read.Elements().first(), Read.Characters().first());
  const auto Original = [&](const char* AIdent) { return ElementIn(Tavern, QString::fromLatin1(AIdent)); };
  // Each copy is written as its original is: its subtree, texts of all languages, parameters, events.
  EXPECT_EQ(WrittenAlone(Read.Characters().first()), WrittenAlone(Original("greta")));
  // f_pour carries its child f_price, two events and two texts, which the counts below pin down.
  // Without them, two equally empty writings would also compare equal.
  EXPECT_EQ(WrittenAlone(Read.Items().first()), WrittenAlone(Original("f_pour")));
  EXPECT_EQ(WrittenAlone(Read.Events().first()), WrittenAlone(Original("e_wave")));
  EXPECT_EQ(Read.Items().first()->Events()->Count(), 2);
  EXPECT_EQ(Read.Items().first()->Items()->Item(0)->Ident(), QStringLiteral("f_price"));
  EXPECT_EQ(Read.Items().first()->Text()->Count(), 2);

  // The same elements copy to the same text.
  EXPECT_EQ(TVeltrixDialogueFragment::Of(Tavern, Copied).ToText(), Text);
}

// One row of the collision table. Kept runs parallel to Copies and is indexed with it, so both
// lists need the same length. FreshPrefix is left empty in rows where each copy keeps its
// identifier, because it is then not looked at.
struct TCollisionCase
{
  const char* Name;
  // Identifiers of items already in the target (an empty dialogue besides).
  QStringList Target;
  // Identifiers of the copies, in the fragment (tavern's items, renamed before copying).
  QStringList Copies;
  // Whether each copy keeps its identifier.
  QList<bool> Kept;
  // What a fresh identifier starts with, for the first copy that gets one.
  const char* FreshPrefix;
};

// In the row "one taken" the target holds b and the copies are a and b: a stays a, while b becomes
// "b-" and a number. For "flow-item-4711" the number itself is replaced, so the result is
// "flow-item-" with new digits and not "flow-item-4711-" with more behind it.
const TCollisionCase CollisionCases[] = {
  {"nothing taken", {QStringLiteral("other")}, {QStringLiteral("a"), QStringLiteral("b")}, {true, true}, ""},
  {"one taken", {QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("b")}, {true, false}, "b-"},
  {"all taken", {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("b")},
   {false, false}, "a-"},
  {"taken by a copy before it", {}, {QStringLiteral("a"), QStringLiteral("a")}, {true, false}, "a-"},
  {"a numbered identifier gets a new number, not a second one", {QStringLiteral("flow-item-4711")},
   {QStringLiteral("flow-item-4711")}, {false}, "flow-item-"},
  {"the dialogue's own identifier", {}, {QStringLiteral("target")}, {false}, "target-"},
  {"an empty identifier stays empty", {QString()}, {QString()}, {true}, ""},
};

TEST(DialogueFragment, GivesFreshIdentifiersToCopiesWhoseIdentifierIsTaken)
{
  for (const TCollisionCase& Case : CollisionCases) {
    SCOPED_TRACE(Case.Name);
    TVeltrixDialogueSystem System;
    TVeltrixDialogue* Target = System.Dialogues()->AddDialogue();
    Target->SetIdent(QStringLiteral("target"));
    for (const QString& Ident : Case.Target)
      Target->Items()->AddItem()->SetIdent(Ident);
    TVeltrixDialogueSystem Source;
    TVeltrixDialogue* From = Source.Dialogues()->AddDialogue();
    QList<TVeltrixDialogueCustomItem*> Originals;
    for (const QString& Ident : Case.Copies) {
      TVeltrixDialogueItem* Item = From->Items()->AddItem();
      Item->SetIdent(Ident);
      Originals.append(Item);
    }
    // The copies go through the text as on a real paste, so they belong to the fragment and no
    // longer to From. Fragment is not const because MoveInto hands its elements over to the
    // target.
    TVeltrixDialogueFragment Fragment =
      TVeltrixDialogueFragment::FromText(TVeltrixDialogueFragment::Of(From, Originals).ToText());
    const QList<TVeltrixDialogueCustomItem*> Moved = Fragment.MoveInto(Target, IntoTopLevel(Target), QPointF());
    ASSERT_EQ(Moved.size(), Case.Copies.size());
    // The target's own identifier is in the set from the start, so a copy that kept the name
    // "target" would be reported as taken twice. Empty identifiers are exempt, since several items
    // may go without one.
    QSet<QString> Seen = {Target->Ident()};
    for (int I = 0; I < Target->Items()->Count(); ++I) {
      const QString Ident = Target->Items()->Item(I)->Ident();
      EXPECT_TRUE(Ident.isEmpty() || !Seen.contains(Ident)) << "taken twice: " << Ident.toStdString();
      Seen.insert(Ident);
    }
    // FreshPrefix describes one copy only. In the row "all taken" the first copy must start with
    // "a-", and the second, made from b, would fail the same pattern.
    bool PrefixChecked = false;
    for (qsizetype I = 0; I < Moved.size(); ++I) {
      // Compares two yes-or-no answers: whether the identifier is unchanged, and whether the row
      // says it should be. An identifier kept where a fresh one is due fails just as the reverse
      // does.
      EXPECT_EQ(Moved[I]->Ident() == Case.Copies[I], Case.Kept[I]) << Moved[I]->Ident().toStdString();
      if (!Case.Kept[I] && !PrefixChecked) {
        PrefixChecked = true;
        // The prefix is escaped so that its characters stand for themselves, and the anchors allow
        // nothing but one to five digits after it. A second number appended to "flow-item-4711"
        // would therefore not match.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1\\d{1,5}$").arg(QRegularExpression::escape(QLatin1String(Case.FreshPrefix))))
                      .match(Moved[I]->Ident())
                      .hasMatch())
          << Moved[I]->Ident().toStdString();
      }
    }
  }
}

// A subtree of tavern's that refers within itself (r_bye to f_bye), pasted
// beside itself and into the other dialogue; and one that refers outside
// itself (r_more and the redirect e_more to q_more).
TEST(DialogueFragment, ReferencesAndRedirectsFollowTheCopiesAndLeaveWhatTheTargetLacks)
{
  auto System = LoadSample("tavern.dia");
  TVeltrixDialogue* Tavern = DialogueOf(System.get(), QStringLiteral("tavern"));
  TVeltrixDialogue* Bard = DialogueOf(System.get(), QStringLiteral("bard"));
  // Both texts are taken before anything is pasted. The loop adds copies to tavern itself, and the
  // fragments for bard must not depend on that.
  const QByteArray Subtree = TVeltrixDialogueFragment::Of(Tavern, ElementsIn(Tavern, {QStringLiteral("q_more")})).ToText();
  const QByteArray Rumours =
    TVeltrixDialogueFragment::Of(Tavern, ElementsIn(Tavern, {QStringLiteral("a_rumours")})).ToText();

  for (TVeltrixDialogue* Target : {Tavern, Bard}) {
    SCOPED_TRACE(Target->Ident().toStdString());
    const bool Same = Target == Tavern;
    // The subtree that refers outward goes in first. Were q_more already pasted into bard, the
    // reference of r_more would have something to name there and the case of a missing target
    // would not be met.
    TVeltrixDialogueFragment Outward = TVeltrixDialogueFragment::FromText(Rumours);
    auto* Answer = qobject_cast<TVeltrixDialogueItem*>(
      Outward.MoveInto(Target, IntoTopLevel(Target), QPointF()).first());
    TVeltrixDialogueItem* Rumour = Answer->Items()->Item(0);
    TVeltrixDialogueItemEvent* Redirect = Rumour->Events()->Item(0);
    TVeltrixDialogueItem* ToMore = Rumour->Items()->Item(0);
    ASSERT_EQ(Redirect->Kind(), TVeltrixDialogueEventKind::Redirect);
    // In its own dialogue q_more still names the original; the other dialogue has none (yet).
    EXPECT_EQ(ToMore->Reference(), Same ? QStringLiteral("q_more") : QString());
    // An item whose reference cannot be kept does not remain a reference without a target: it
    // turns into a flow item. The redirect stays an event of its kind but loses its data entry.
    EXPECT_EQ(ToMore->Kind(), Same ? TVeltrixDialogueItemKind::Reference : TVeltrixDialogueItemKind::Flow);
    EXPECT_EQ(Redirect->Data()->Count(), Same ? 1 : 0);
    if (Same) {
      EXPECT_EQ(*Redirect->Data()->Find(QStringLiteral("*")), QStringLiteral("q_more"));
    }
    TVeltrixDialogueFragment Fragment = TVeltrixDialogueFragment::FromText(Subtree);
    auto* Copy = qobject_cast<TVeltrixDialogueItem*>(
      Fragment.MoveInto(Target, IntoTopLevel(Target), QPointF(500, 10)).first());
    // The copies are reached by their place in the tree, because in tavern they have fresh
    // identifiers that are not known beforehand. The first path ends at the copy of f_bye, the
    // second at the copy of r_bye, which refers to it.
    TVeltrixDialogueItem* ByeCopy = Copy->Items()->Item(0)->Items()->Item(0)->Items()->Item(0);
    TVeltrixDialogueItem* ReferenceCopy = Copy->Items()->Item(1)->Items()->Item(0)->Items()->Item(0);
    // In tavern the originals hold the names, so the copies must differ. Bard has neither name, so
    // there the copies keep theirs.
    EXPECT_EQ(Copy->Ident() != QStringLiteral("q_more"), Same);
    EXPECT_EQ(ByeCopy->Ident() != QStringLiteral("f_bye"), Same);
    EXPECT_EQ(ReferenceCopy->Kind(), TVeltrixDialogueItemKind::Reference);
    EXPECT_EQ(ReferenceCopy->Reference(), ByeCopy->Ident()) << "the reference follows its copy";
    EXPECT_EQ(Tavern->FindItem(QStringLiteral("r_bye"))->Reference(), QStringLiteral("f_bye")) << "the original's stays";
    // The copies stand where they were moved to; their speakers are tavern's characters.
    EXPECT_EQ(Copy->Position(), (TPointF{540, 1098}));
    // The speaker is kept only where the target has that character: tavern has greta, bard does
    // not, so the copy in bard has an empty one.
    EXPECT_EQ(Copy->Character(), Same ? QStringLiteral("greta") : QString());
  }

  // Copied together, the reference and the redirect follow q_more's copy.
  TVeltrixDialogueFragment Both = TVeltrixDialogueFragment::FromText(
    TVeltrixDialogueFragment::Of(Tavern, ElementsIn(Tavern, {QStringLiteral("a_rumours"), QStringLiteral("q_more")}))
      .ToText());
  // Tavern still has the original q_more, so leaving the reference alone would also resolve. The
  // checks below therefore ask for the identifier of the copy, not just for one that exists.
  const QList<TVeltrixDialogueCustomItem*> Moved = Both.MoveInto(Tavern, IntoTopLevel(Tavern), QPointF());
  ASSERT_EQ(Moved.size(), 2);
  const QString MoreCopy = Moved[1]->Ident();
  EXPECT_TRUE(MoreCopy.startsWith(QStringLiteral("q_more-")));
  TVeltrixDialogueItem* Rumour = qobject_cast<TVeltrixDialogueItem*>(Moved[0])->Items()->Item(0);
  EXPECT_EQ(*Rumour->Events()->Item(0)->Data()->Find(QStringLiteral("*")), MoreCopy);
  EXPECT_EQ(Rumour->Items()->Item(0)->Reference(), MoreCopy);
}

// --- on the chart

class TChartClipboard : public TChartHistoryFixture
{
public:
  // What the event loop does once a gesture's event has been handled.
  void EndGesture()
  {
    // Patterns removed by the gesture are deleted first, then the queued calls of all receivers
    // are delivered. The undo step is recorded in such a call, so the history is to be read only
    // after this. With no receiver named, it serves a second frame as well.
    FlushDeferredDeletes();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }

  void Select(const QStringList& AIdents)
  {
    TFlowChartSelection* Selection = Frame->FlowChart()->Selection();
    // The selection is replaced, not extended, so an empty list leaves nothing selected. The paste
    // tests rely on that to reach the top level.
    Selection->Clear();
    for (const QString& Ident : AIdents)
      Selection->Select(PatternOf(Ident));
  }

  QList<TVeltrixDialogueCustomItem*> SelectedElements() const { return Frame->SelectedElements(); }

  static QByteArray ClipboardData(const QString& AType)
  {
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    // A clipboard without data gives an empty array, the same as one that lacks the type asked
    // for.
    return Data ? Data->data(AType) : QByteArray();
  }

  TVeltrixDialogueItem* Item(const char* AIdent) const
  {
    // Looks in the dialogue on show, so the same identifier may give another item after the
    // dialogue is switched. Null means absent, which the tests on cutting check for.
    return Frame->CurrentDialogue()->FindItem(QString::fromLatin1(AIdent));
  }

};

TEST_F(TChartClipboard, CopyPutsTheFragmentOnTheClipboardUnderItsTypeAndAsPlainText)
{
  Open("tavern.dia");
  // Copy, Cut and Duplicate want a selected element; a dialogue is none.
  QAction* Copy = Frame->ClipboardActions()[1];
  // The action is picked by its index, so its shortcut is verified first: if the order of the
  // actions changes, the test stops here instead of checking the wrong action.
  ASSERT_EQ(Copy->shortcut(), QKeySequence(QKeySequence::Copy));
  Select({QStringLiteral("tavern")});
  EXPECT_FALSE(Copy->isEnabled());
  Select({QStringLiteral("a_no"), QStringLiteral("guest"), QStringLiteral("f_nod")});
  EXPECT_TRUE(Copy->isEnabled());
  Frame->CopySelection();
  const QByteArray Fragment = ClipboardData(TVeltrixDialogueFragment::MimeType());
  EXPECT_EQ(ClipboardData(QStringLiteral("text/plain")), Fragment);
  const TVeltrixDialogueFragment Read = TVeltrixDialogueFragment::FromText(Fragment);
  // f_nod comes with a_no, so only a_no is an item of its own.
  ASSERT_EQ(Read.Items().size(), 1);
  EXPECT_EQ(Read.Items().first()->Ident(), QStringLiteral("a_no"));
  EXPECT_EQ(Read.Characters().first()->Ident(), QStringLiteral("guest"));
  // Copying only reads the model: it must leave no undo step and must not mark the system as
  // modified.
  EXPECT_EQ(History()->count(), 0);
  EXPECT_FALSE(Frame->Modified());
}

TEST_F(TChartClipboard, PasteOnTheEmptyChartMakesTopLevelItemsAtThePointWithFreshIdentifiers)
{
  Open("hello.dia");
  Select({QStringLiteral("q_how")});
  Frame->CopySelection();
  // q_how is still selected from the copying, and a paste goes under the selected item. It has to
  // be deselected for the copy to land at the top level.
  Select({});
  const QByteArray Before = Saved();
  Frame->PasteClipboard(QPointF(600, 100));
  EndGesture();
  ASSERT_EQ(Frame->CurrentDialogue()->Items()->Count(), 2);
  TVeltrixDialogueItem* Copy = Frame->CurrentDialogue()->Items()->Item(1);
  EXPECT_TRUE(Copy->Ident().startsWith(QStringLiteral("q_how-")));
  EXPECT_EQ(Copy->Position(), (TPointF{600, 100}));
  EXPECT_EQ(Copy->Items()->Count(), 2);
  // The subtree moves as a whole: with the pasted item at (600, 100), its first grandchild stands
  // 304 below it at the same X.
  EXPECT_EQ(Copy->Items()->Item(0)->Items()->Item(0)->Position(), (TPointF{600, 404}));
  EXPECT_EQ(*Copy->Text()->Find(QStringLiteral("de-de")), QStringLiteral("Wie geht's?"));
  EXPECT_EQ(Copy->Character(), QStringLiteral("host"));
  EXPECT_EQ(ChartDifference(), "");
  // The copies are what is selected now.
  EXPECT_EQ(SelectedElements(), QList<TVeltrixDialogueCustomItem*>{Copy});
  ASSERT_EQ(History()->count(), 1);
  EXPECT_EQ(History()->undoText(), QStringLiteral("Paste ") + Copy->Ident());
  EXPECT_NE(Saved(), Before);
}

TEST_F(TChartClipboard, PasteGoesUnderTheSelectedPatternWhereItsRulesAllow)
{
  Open("tavern.dia");
  Select({QStringLiteral("f_nod"), QStringLiteral("e_bell")});
  Frame->CopySelection();
  // An item takes items and events.
  Select({QStringLiteral("a_ale")});
  // The fragment holds an item and an event, and one call has to sort them into the two
  // collections of a_ale. The point passed is (0, 0), yet the checks below want the item placed by
  // its new parent and siblings.
  ASSERT_TRUE(Frame->PasteText(ClipboardData(TVeltrixDialogueFragment::MimeType()), QPointF(0, 0)));
  EndGesture();
  TVeltrixDialogueItem* Ale = Item("a_ale");
  ASSERT_EQ(Ale->Items()->Count(), 2);
  EXPECT_TRUE(Ale->Items()->Item(1)->Ident().startsWith(QStringLiteral("f_nod-")));
  ASSERT_EQ(Ale->Events()->Count(), 1);
  EXPECT_TRUE(Ale->Events()->Item(0)->Ident().startsWith(QStringLiteral("e_bell-")));
  // The copied r_bye refers to f_bye, which is not among the copies: it stays as it was.
  EXPECT_EQ(Ale->Items()->Item(1)->Items()->Item(0)->Reference(), QStringLiteral("f_bye"));
  // Below a_ale, right of what stood below it already.
  const TPointF Under = Ale->Items()->Item(1)->Position();
  EXPECT_GT(Under.Y, Item("a_ale")->Position().Y);
  // The right edge of f_pour is its X plus the width of its pattern; the copy must start beyond
  // it, or the two would overlap.
  EXPECT_GT(Under.X, Item("f_pour")->Position().X + PatternOf(QStringLiteral("f_pour"))->Width());
  EXPECT_EQ(ChartDifference(), "");

  // A character takes nothing: the items go to the top level, the events need an item.
  Select({QStringLiteral("greta")});
  // Emptied so that the comparison below sees the message of this paste alone.
  Dialogs.Messages.clear();
  const QByteArray Before = Saved();
  // The clipboard still holds f_nod and e_bell. The item could go to the top level, but the event
  // has no place there, so the whole paste is refused and the saved bytes stay equal: nothing is
  // pasted in part.
  EXPECT_FALSE(Frame->PasteText(ClipboardData(TVeltrixDialogueFragment::MimeType()), QPointF(0, 0)));
  EXPECT_EQ(Dialogs.Messages, QStringList{QStringLiteral("Events are pasted into an item: select the item first.")});
  EXPECT_EQ(Saved(), Before);
  Select({QStringLiteral("f_nod")});
  Frame->CopySelection();
  Select({QStringLiteral("greta")});
  const int TopLevel = Frame->CurrentDialogue()->Items()->Count();
  // With the event gone from the clipboard, the same selection is no obstacle: the item passes
  // over greta and becomes one more item at the top level.
  ASSERT_TRUE(Frame->PasteText(ClipboardData(TVeltrixDialogueFragment::MimeType()), QPointF(900, 40)));
  EXPECT_EQ(Frame->CurrentDialogue()->Items()->Count(), TopLevel + 1);
}

TEST_F(TChartClipboard, PasteIntoAnotherDialogueKeepsFreeIdentifiersAndDropsWhatCannotResolve)
{
  Open("tavern.dia");
  Select({QStringLiteral("a_rumours"), QStringLiteral("greta")});
  Frame->CopySelection();
  Frame->DialoguesList()->setCurrentIndex(1);
  ASSERT_EQ(Frame->CurrentDialogue()->Ident(), QStringLiteral("bard"));
  Select({});
  Frame->PasteClipboard(QPointF(700, 1900));
  EndGesture();
  // Found under its old name because bard had no a_rumours, so no fresh identifier was needed.
  TVeltrixDialogueItem* Rumours = Item("a_rumours");
  ASSERT_TRUE(Rumours);
  EXPECT_EQ(Rumours->Parent(), Frame->CurrentDialogue());
  EXPECT_TRUE(Frame->CurrentDialogue()->FindCharacterById(QStringLiteral("greta")));
  // The speaker came along; q_more, which r_more and the redirect name, did not.
  EXPECT_EQ(Item("f_rumour")->CharacterRef()->Ident(), QStringLiteral("greta"));
  EXPECT_EQ(Item("r_more")->Reference(), QString());
  // A step of one element is named after its identifier, a step of several by their number. Only
  // a_rumours and greta count here, not the items that came along below a_rumours.
  EXPECT_EQ(History()->undoText(), QStringLiteral("Paste 2 elements"));
  EXPECT_EQ(ChartDifference(), "");
}

TEST_F(TChartClipboard, CopiesPasteIntoTheSystemOfAnotherWindow)
{
  Open("tavern.dia");
  const QByteArray Tavern = Saved();
  Select({QStringLiteral("q_more")});
  Frame->CopySelection();
  TVeltrixDialogueFlowChartFrame Other;
  Other.SetImageList(&Images.Icons());
  Other.LoadDialogueSystemFromFile(Sample("hello.dia"));
  // The second frame has its own system and undo stack, so the clipboard is the only link between
  // the two. Nothing is selected in it by the test, and the item is expected at the top level.
  Other.PasteClipboard(QPointF(700, 100));
  EndGesture();
  TVeltrixDialogueItem* More = Other.CurrentDialogue()->FindItem(QStringLiteral("q_more"));
  ASSERT_TRUE(More);
  EXPECT_EQ(More->Parent(), Other.CurrentDialogue());
  // r_bye still refers to f_bye, which came along; tavern's speakers did not.
  EXPECT_EQ(Other.CurrentDialogue()->FindItem(QStringLiteral("r_bye"))->Reference(), QStringLiteral("f_bye"));
  EXPECT_EQ(More->Character(), QString());
  EXPECT_EQ(Other.UndoStack()->undoText(), QStringLiteral("Paste q_more"));
  // The source window must be unaffected by a paste elsewhere: same saved bytes and no step in its
  // history.
  EXPECT_EQ(Saved(), Tavern);
  EXPECT_EQ(History()->count(), 0);
}

TEST_F(TChartClipboard, CutDeletesWhatItCopiesWithoutAskingAndPastesBackUnderItsOwnNames)
{
  Open("hello.dia");
  Select({QStringLiteral("a_tired")});
  const QByteArray Before = Saved();
  Frame->CutSelection();
  EndGesture();
  EXPECT_FALSE(Item("a_tired"));
  // f_rest stands below a_tired and goes with it, and no question may be asked on the way.
  EXPECT_FALSE(Item("f_rest"));
  EXPECT_TRUE(Dialogs.Asked.isEmpty());
  ASSERT_EQ(History()->count(), 1);
  EXPECT_EQ(History()->undoText(), QStringLiteral("Cut a_tired"));
  EXPECT_EQ(ChartDifference(), "");

  Select({QStringLiteral("q_how")});
  // The cut has freed both identifiers, so the paste brings them back unchanged under q_how. The
  // place comes from the selection, which is why a default point is enough.
  Frame->PasteClipboard(QPointF());
  EndGesture();
  ASSERT_TRUE(Item("a_tired"));
  EXPECT_EQ(Item("a_tired")->Parent(), Item("q_how"));
  EXPECT_EQ(Item("f_rest")->Parent(), Item("a_tired"));
  // The paste and the cut are separate steps, so it takes two undos to get back to the bytes saved
  // at the start.
  History()->undo();
  History()->undo();
  EXPECT_EQ(Saved(), Before);
}

TEST_F(TChartClipboard, DuplicatePutsCopiesBesideTheirOriginals)
{
  Open("tavern.dia");
  Select({QStringLiteral("f_nod"), QStringLiteral("e_pour"), QStringLiteral("guest")});
  Frame->DuplicateSelection();
  EndGesture();
  TVeltrixDialogueItem* No = Item("a_no");
  // Each copy joins the collection of its original: the item under a_no, the event in f_pour, the
  // character in the dialogue. a_no had one item and now has two, with the copy last, 32 to the
  // right of and 32 below its original.
  ASSERT_EQ(No->Items()->Count(), 2);
  TVeltrixDialogueItem* Copy = No->Items()->Item(1);
  EXPECT_TRUE(Copy->Ident().startsWith(QStringLiteral("f_nod-")));
  const TPointF Original = Item("f_nod")->Position();
  EXPECT_EQ(Copy->Position(), (TPointF{Original.X + 32, Original.Y + 32}));
  EXPECT_EQ(Item("f_pour")->Events()->Count(), 3);
  EXPECT_EQ(Frame->CurrentDialogue()->Characters()->Count(), 3);
  // Three copies in three different collections still make a single step, and all three are
  // selected afterwards.
  EXPECT_EQ(History()->undoText(), QStringLiteral("Duplicate 3 elements"));
  EXPECT_EQ(SelectedElements().size(), 3);
  EXPECT_EQ(ChartDifference(), "");
}

// One gesture for the undo test: Selected is selected first, then Act runs on the frame. Act does
// no checking itself, as the test compares the files before and after it.
struct TClipboardStep
{
  const char* Name;
  QStringList Selected;
  std::function<void(TVeltrixDialogueFlowChartFrame*)> Act;
};

const TClipboardStep ClipboardSteps[] = {
  {"cut an item with its subtree", {QStringLiteral("q_more")}, [](auto* AFrame) { AFrame->CutSelection(); }},
  {"cut a character and an event", {QStringLiteral("greta"), QStringLiteral("e_more")},
   [](auto* AFrame) { AFrame->CutSelection(); }},
  {"paste on the chart", {QStringLiteral("f_rumour")},
   [](auto* AFrame) {
     AFrame->CopySelection();
     // f_rumour is still selected after the copying; without clearing, the copy would be pasted
     // under it and not on the chart.
     AFrame->FlowChart()->Selection()->Clear();
     AFrame->PasteClipboard(QPointF(900, 300));
   }},
  {"paste under an item", {QStringLiteral("a_room")},
   [](auto* AFrame) {
     AFrame->CopySelection();
     AFrame->FlowChart()->Selection()->Clear();
     // The table stands outside the fixture, so the pattern is looked up through the frame. a_room
     // is deselected first, leaving f_pour as the only parent for the paste.
     AFrame->FlowChart()->Selection()->Select(AFrame->FindPatternByIdent(QStringLiteral("f_pour")));
     AFrame->PasteClipboard(QPointF(900, 300));
   }},
  {"duplicate", {QStringLiteral("q_welcome"), QStringLiteral("guest")},
   [](auto* AFrame) { AFrame->DuplicateSelection(); }},
};

TEST_F(TChartClipboard, CutPasteAndDuplicateUndoToTheFileBeforeAndRedoToTheFileAfter)
{
  for (const TClipboardStep& Step : ClipboardSteps) {
    SCOPED_TRACE(Step.Name);
    Open("tavern.dia");
    const QByteArray Before = Saved();
    Select(Step.Selected);
    Step.Act(Frame.get());
    EndGesture();
    const QByteArray After = Saved();
    // A gesture that did nothing would pass the undo checks below by default, so a change is
    // demanded first. Each round opens the sample anew, and its history must then hold exactly one
    // step.
    ASSERT_NE(After, Before);
    EXPECT_TRUE(Frame->Modified());
    ASSERT_EQ(History()->count(), 1) << History()->undoText().toStdString();
    History()->undo();
    EXPECT_EQ(Saved(), Before);
    EXPECT_EQ(ChartDifference(), "");
    // Undoing the only step leads back to the state as opened, so the modified mark has to go as
    // well.
    EXPECT_FALSE(Frame->Modified());
    History()->redo();
    EXPECT_EQ(Saved(), After);
    EXPECT_EQ(ChartDifference(), "");
  }
}

QByteArray SampleText(const char* AName)
{
  // The raw bytes of the sample, not a system loaded and written again. A file that does not open
  // gives an empty array, which would be refused with a different message than the table expects.
  QFile File(Sample(AName));
  File.open(QIODevice::ReadOnly);
  return File.readAll();
}

QByteArray HelloFragment()
{
  // The text stands on its own, so the system may go when the function returns. Each call builds a
  // new text, which lets a case alter its own without touching the others.
  auto System = LoadSample("hello.dia");
  TVeltrixDialogue* Hello = System->Dialogues()->Item(0);
  return TVeltrixDialogueFragment::Of(Hello, ElementsIn(Hello, {QStringLiteral("a_fine")})).ToText();
}

struct TRefusedCase
{
  const char* Name;
  // A function and not the text itself, so that the samples are loaded while the test runs and not
  // while the table is initialised.
  std::function<QByteArray()> Text;
  // The start of the message that says why.
  const char* Why;
};

// The rows go from text that is no fragment at all, through a fragment of another version, to
// damaged ones. Raising fragment="1" to "2" in an otherwise good text, for instance, must name
// both versions in the message. Where the reason ends in a colon, the detail after it is left
// open, since only the start is compared.
const TRefusedCase RefusedCases[] = {
  {"an empty clipboard", [] { return QByteArray(); }, "The clipboard holds no dialogue elements."},
  {"plain text", [] { return QByteArray("Hello, world!\n"); }, "The clipboard holds no dialogue elements."},
  {"other XML", [] { return QByteArray("<?xml version=\"1.0\"?><dialogues-list/>"); },
   "The clipboard holds no copied dialogue elements."},
  {"a whole dialogue file", [] { return SampleText("hello.dia"); }, "The clipboard holds no copied dialogue elements."},
  {"a fragment of another version",
   [] { return HelloFragment().replace("fragment=\"1\"", "fragment=\"2\""); },
   "The dialogue elements on the clipboard are of version 2; this designer pastes version 1 only."},
  {"a fragment cut short", [] { return HelloFragment().left(HelloFragment().size() / 2); },
   "The dialogue elements on the clipboard are malformed: "},
  {"a fragment with broken markup", [] { return HelloFragment().replace("</item>", "</itme>"); },
   "The dialogue elements on the clipboard are malformed: "},
  {"a fragment of two dialogues",
   [] {
     QByteArray Text = HelloFragment();
     const qsizetype At = Text.indexOf("</dialogues>");
     // The second dialogue goes in just before the closing tag, so the markup stays well formed
     // and only the number of dialogues is wrong.
     return Text.insert(At, "\t<dialogue id=\"second\" position=\"0;0\" />\r\n");
   },
   "The dialogue elements on the clipboard are malformed: one dialogue expected, 2 found."},
};

TEST_F(TChartClipboard, ForeignOrMalformedTextIsRefusedWithWhyAndChangesNothing)
{
  Open("hello.dia");
  const QByteArray Before = Saved();
  for (const TRefusedCase& Case : RefusedCases) {
    SCOPED_TRACE(Case.Name);
    Dialogs.Messages.clear();
    // q_how could take the items, so a refusal can only come from the text. The selection is made
    // anew for each case.
    Select({QStringLiteral("q_how")});
    // Through the clipboard as another program leaves it: plain text only.
    auto* Data = new QMimeData;
    Data->setText(QString::fromUtf8(Case.Text()));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(Data);
    Frame->PasteClipboard(QPointF(10, 10));
    EndGesture();
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    EXPECT_TRUE(Dialogs.Messages.first().startsWith(QString::fromUtf8(Case.Why))) << Dialogs.Messages.first().toStdString();
    EXPECT_EQ(Saved(), Before);
    EXPECT_EQ(History()->count(), 0);
    EXPECT_FALSE(Frame->Modified());
  }
  // What passes as the fragment's text pastes.
  Dialogs.Messages.clear();
  // The fragment that the cases above spoil is accepted when left as it is, so their refusals come
  // from the changes made to it.
  EXPECT_TRUE(Frame->PasteText(HelloFragment(), QPointF(10, 10)));
  EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

} // namespace
