/*
 * Exercises the dialogue chart frame as a whole: loading and drawing, creating, linking, deleting
 * and editing elements. Actions go through patterns, lines, lists or the frame's handlers, and the
 * results are read back from both the chart and the model, which have to agree. Dialog replies are
 * queued in Dialogs beforehand, and the questions and messages it collects are compared
 * afterwards. Where an action may delete objects later, FlushDeferredDeletes runs before the
 * result is checked. Some tests also compare the chart with one drawn afresh from a saved copy,
 * which exposes state that a reload would not reproduce.
 */
#include "AuthoringFixture.h"
#include "ChartSnapshot.h"

#include "authoring/DialogueParametersFrame.h"
#include "authoring/DialogueProjectBar.h"
#include "authoring/DialogueTranslationFrame.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartInputRows.h"
#include "flowchart/FlowChartManagerFrame.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

using TFrameLoading = TAuthoringFixture;
using TFrameEditing = TAuthoringFixture;

// Every item below AParent, depth first.
void CollectItems(const TVeltrixDialogueItemCollection* AItems, QList<TVeltrixDialogueItem*>& AResult)
{
  // An item is added ahead of its children, and the list holds the pointers themselves. Comparing
  // two results therefore checks order and identity. AResult is appended to, not cleared.
  for (int I = 0; I < AItems->Count(); ++I) {
    AResult.append(AItems->Item(I));
    CollectItems(AItems->Item(I)->Items(), AResult);
  }
}

// Writes to memory, so that two states of a system can be compared byte by byte without touching
// the disk.
QByteArray Saved(TVeltrixDialogueSystem* ASystem)
{
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  ASystem->SaveToStream(&Buffer);
  return Buffer.data();
}

// --- loading

TEST_F(TFrameLoading, DrawsTheFirstDialogueOfTheRicherSample)
{
  Open("tavern.dia");
  ASSERT_EQ(Frame->DialoguesList()->count(), 2);
  EXPECT_EQ(Frame->DialoguesList()->currentText(), "tavern");
  EXPECT_EQ(Frame->ProjectName()->text(), Frame->DialogueSystem()->Id());
  TVeltrixDialogue* Tavern = Frame->DialogueSystem()->Dialogues()->Item(0);
  EXPECT_EQ(Frame->CurrentDialogue(), Tavern);

  // One pattern per element of the shown dialogue, none for the other one.
  QList<TVeltrixDialogueItem*> Items;
  CollectItems(Tavern->Items(), Items);
  int Events = 0;
  for (TVeltrixDialogueItem* Item : Items) {
    Events += Item->Events()->Count();
    EXPECT_NE(PatternOf(Item->Ident()), nullptr) << Item->Ident().toStdString();
  }
  // The 1 stands for the dialogue's own pattern; characters, items at every depth and events add
  // one each. The total catches duplicates and leftovers, which the lookups by identifier above
  // cannot see.
  EXPECT_EQ(PatternsOnChart(Frame.get()), 1 + Tavern->Characters()->Count() + Items.size() + Events);
  // "bard" belongs to the second dialogue, which is not on show.
  EXPECT_EQ(PatternOf("bard"), nullptr);

  // Text is compared only when it is not null: "" demands an empty text, whereas nullptr skips the
  // check. "r_bye" shows "..." because it has no text of its own to show.
  struct TCase
  {
    const char* Ident;
    const char* Caption;
    int Icon;
    const char* Text;
  };
  const TCase Cases[] = {
    {"tavern", "tavern", 0, ""},
    {"q_welcome", "q_welcome", 1, "Welcome to the Rusty Anchor! What can I get you?"},
    {"a_rumours", "a_rumours", 2, "Heard any rumours?"},
    {"f_rumour", "f_rumour", 3, "They say the old mill is haunted."},
    {"r_bye", "r_bye", 4, "..."},
    {"n_note", "n_note", 5, "Add a third answer once the mill quest exists."},
    {"e_bell", "e_bell", 8, nullptr},
    {"e_wave", "e_wave", 10, nullptr},
    {"e_key", "e_key", 11, nullptr},
    {"e_more", "e_more", 5, "q_more"},
    {"greta", "Greta (greta)", 23, "Greta"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Ident);
    TFlowChartDialoguePattern* Pattern = PatternOf(Case.Ident);
    ASSERT_NE(Pattern, nullptr);
    EXPECT_EQ(Pattern->Caption()->Text(), Case.Caption);
    EXPECT_TRUE(ShowsPicture(Pattern->Icon(), Case.Icon));
    EXPECT_TRUE(ShowsPicture(Pattern->EditIcon(), 24));
    // Comparing against a null pointer is avoided here, so the events without an expected text are
    // checked for caption and pictures only.
    if (Case.Text) {
      EXPECT_EQ(Pattern->Text()->Text(), Case.Text);
    }
  }
  // The tool tip holds what a pattern may show cut short, and who speaks.
  const std::pair<const char*, const char*> ToolTips[] = {
    {"tavern", "tavern"},
    {"f_rumour", "f_rumour\nGreta: They say the old mill is haunted."},
    {"n_note", "n_note\nAuthor's note: Add a third answer once the mill quest exists."},
    {"e_more", "e_more\nq_more"},
  };
  for (const auto& [Ident, ToolTip] : ToolTips)
    EXPECT_EQ(PatternOf(Ident)->toolTip(), ToolTip) << Ident;
  // The check box mirrors the element's enabled state as loaded: the note is disabled in the
  // sample, the question is not.
  EXPECT_FALSE(PatternOf("n_note")->CheckBox()->IsChecked());
  EXPECT_TRUE(PatternOf("q_welcome")->CheckBox()->IsChecked());
  EXPECT_EQ(PatternOf("greta")->DisplayName(), "Greta (greta (Character))");
  EXPECT_EQ(PatternOf("r_bye")->DisplayName(), "r_bye (reference)");
}

TEST_F(TFrameLoading, DrawsReferencesAsDottedSecondLines)
{
  Open("tavern.dia");
  struct TCase
  {
    const char* Item;
    const char* Target;
  };
  for (const TCase& Case : {TCase{"r_bye", "f_bye"}, TCase{"r_more", "q_more"}}) {
    SCOPED_TRACE(Case.Item);
    TFlowChartDialoguePattern* Item = PatternOf(Case.Item);
    auto* Element = qobject_cast<TVeltrixDialogueItem*>(Item->Instance());
    EXPECT_EQ(Element->Reference(), Case.Target);
    EXPECT_EQ(Element->Kind(), TVeltrixDialogueItemKind::Reference);
    // Two owners are the parent and the referenced item. Stopping here on another count keeps the
    // line lookups below from working on a chart of a different shape.
    ASSERT_EQ(Item->CountLineOwners(), 2);
    // The real parent owns the pattern and keeps a solid line.
    auto* Parent = qobject_cast<TFlowChartPattern*>(Item->parent());
    ASSERT_NE(Parent, nullptr);
    EXPECT_EQ(Parent->GetLinePair(Item)->Line->Dash(), Qt::SolidLine);
    // LineBetween gives null when the two are not linked, so this has to hold before the dash is
    // read.
    ASSERT_NE(LineBetween(Case.Target, Case.Item), nullptr);
    EXPECT_EQ(LineBetween(Case.Target, Case.Item)->Dash(), Qt::DotLine);
  }
  // The frame keeps its own list of drawn references: here one entry each for "r_bye" and
  // "r_more".
  ASSERT_EQ(Frame->References().size(), 2);
}

TEST_F(TFrameLoading, KeepsAReferenceThatNamesNothingOnTheChart)
{
  TVeltrixDialogueSystem System;
  TVeltrixDialogue* Dialogue = System.Dialogues()->AddDialogue();
  TVeltrixDialogueItem* Item = Dialogue->Items()->AddItem();
  Item->SetIdent("lonely");
  Item->SetReference("nowhere");
  // The second argument says whether the frame owns the system. It is false here because System
  // lives on the stack.
  Frame->ShowDialogueSystem(&System, false);
  EXPECT_EQ(Item->Reference(), "nowhere");
  // Only the line from the dialogue is drawn, since the reference has no pattern to start a second
  // one from.
  EXPECT_EQ(PatternOf("lonely")->CountLineOwners(), 1);
  // The frame is destroyed while System is still alive, so the next check can see whether tearing
  // down the chart took the item out of the model.
  Frame.reset();
  EXPECT_EQ(Dialogue->Items()->Count(), 1) << "a frame that does not own the system leaves it whole";
}

TEST_F(TFrameLoading, SystemWithoutDialoguesLeavesTheChartEmpty)
{
  TVeltrixDialogueSystem System;
  Frame->ShowDialogueSystem(&System, false);
  EXPECT_EQ(Frame->DialoguesList()->count(), 0);
  // With nothing to list, the chooser must have no selection rather than point at entry 0.
  EXPECT_EQ(Frame->DialoguesList()->currentIndex(), -1);
  EXPECT_EQ(PatternsOnChart(Frame.get()), 0);
}

TEST_F(TFrameLoading, LanguageChoiceOverridesTheFileAndRefreshesWithoutRebuilding)
{
  // Index 2 is "de-de". It is chosen before any file is open and must win over the language the
  // file brings along.
  Frame->LanguagesList()->setCurrentIndex(2);
  Open("hello.dia");
  EXPECT_EQ(Frame->DialogueSystem()->Language(), 2);
  // A guarded pointer shows whether a language change keeps the pattern: had the chart been
  // rebuilt, it would be null further down.
  const QPointer<TFlowChartDialoguePattern> Hello = PatternOf("f_hello");
  EXPECT_EQ(Hello->Text()->Text(), "Hallo, Welt!");

  Frame->LanguagesList()->setCurrentIndex(0);
  ASSERT_TRUE(Hello);
  EXPECT_EQ(PatternOf("f_hello"), Hello.data());
  EXPECT_EQ(Hello->Text()->Text(), "Hello, world!");
  // No text for en-uk and none under "*": the chart shows "...".
  Frame->LanguagesList()->setCurrentIndex(1);
  EXPECT_EQ(Hello->Text()->Text(), "...");
  // The entry under "*" stands in for any language without a text of its own. The map is written
  // directly, behind the frame's back, so the refresh below has to be requested by hand.
  ElementOf<TVeltrixDialogueItem>("f_hello")->Text()->AddOrSetValue("*", "Hi");
  Frame->RefreshPatterns();
  EXPECT_EQ(Hello->Text()->Text(), "Hi");
}

TEST_F(TFrameLoading, SwitchingDialoguesRedrawsOnlyForAnotherOne)
{
  Open("tavern.dia");
  // Turns null as soon as the pattern is destroyed, which tells a kept chart from one that was
  // redrawn with equal content.
  const QPointer<TFlowChartDialoguePattern> Root = PatternOf("tavern");
  TVeltrixDialogue* Tavern = Frame->DialogueSystem()->Dialogues()->Item(0);
  QList<TVeltrixDialogueItem*> Before;
  CollectItems(Tavern->Items(), Before);
  Frame->DialoguesList()->setCurrentIndex(0);
  EXPECT_TRUE(Root) << "choosing the shown dialogue keeps the chart";
  Frame->DialoguesList()->setCurrentIndex(1);
  // No deferred deletions are flushed first, so the old patterns must be gone by the time the
  // switch returns.
  EXPECT_FALSE(Root);
  EXPECT_NE(PatternOf("bard"), nullptr);
  EXPECT_EQ(PatternOf("q_welcome"), nullptr);
  // Emptying the chart left the model alone.
  QList<TVeltrixDialogueItem*> After;
  CollectItems(Tavern->Items(), After);
  EXPECT_EQ(After, Before);
  // ElementOf goes by what is on the chart: it finds nothing here although the model still holds
  // "r_bye".
  EXPECT_EQ(ElementOf<TVeltrixDialogueItem>("r_bye"), nullptr);
  for (TVeltrixDialogueItem* Item : After)
    if (Item->Ident().startsWith("r_")) {
      EXPECT_FALSE(Item->Reference().isEmpty()) << "references survive emptying the chart";
    }
  EXPECT_EQ(Tavern->Characters()->Count(), 2);
}

TEST_F(TFrameLoading, AClearFromWithinAClearStillLeavesTheModelAlone)
{
  Open("tavern.dia");
  TVeltrixDialogue* Tavern = Frame->CurrentDialogue();
  QList<TVeltrixDialogueItem*> Before;
  CollectItems(Tavern->Items(), Before);
  // A handler that empties the chart while the dialogue's pattern lets go of its
  // items, before the item patterns themselves go.
  int Clears = 0;
  // Runs while the outer clear is taking the dialogue's pattern apart, which puts the inner clear
  // in the middle of it.
  PatternOf("tavern")->OnUnattached = [&](TFlowChartPattern*, TFlowChartPattern*) {
    // Only the first call starts another clear. The counter is raised before the nested call, so
    // the handler cannot recurse without end when that clear triggers it again.
    if (Clears++ == 0)
      Frame->ClearFlowChart();
  };
  Frame->ClearFlowChart();
  // Without this the test would also pass if the handler had never run and no nesting had taken
  // place.
  EXPECT_GT(Clears, 0);
  // Both clears share this one flag, and it has to be down again once the outer clear has
  // returned.
  EXPECT_FALSE(VeltrixDialogueChart::ClearingFlowChart);
  EXPECT_EQ(PatternsOnChart(Frame.get()), 0);
  QList<TVeltrixDialogueItem*> After;
  CollectItems(Tavern->Items(), After);
  EXPECT_EQ(After, Before);
  EXPECT_EQ(Tavern->Characters()->Count(), 2);
  // Emptying the chart only changes what is drawn, so it must not count as a change to the system.
  EXPECT_FALSE(Frame->Modified());
}

TEST_F(TFrameLoading, ShowingASystemOrADialogueScrollsTheChartToItsDialogue)
{
  struct TCase
  {
    const char* Name;
    std::function<void(TAuthoringFixture&)> Action;
    // The scroll offset expected afterwards. For "bard" the room of 40 comes off both stored
    // coordinates: 40 - 40 = 0 and 1804 - 40 = 1764.
    QPointF Offset;
  };
  // "bard" is stored at 40;1804: the chart shows it with the room it keeps from the origin.
  const TCase Cases[] = {
    {"opening a file", [](TAuthoringFixture& F) { F.Open("hello.dia"); }, QPointF(0, 0)},
    {"switching the dialogue", [](TAuthoringFixture& F) { F.Frame->DialoguesList()->setCurrentIndex(1); },
     QPointF(0, 1764)},
    {"a new system",
     [](TAuthoringFixture& F) {
       F.Frame->Cleanup();
       // Passing true hands the new system to the frame, which is why the test does not delete it.
       F.Frame->ShowDialogueSystem(new TVeltrixDialogueSystem, true);
     },
     QPointF(0, 0)},
  };
  // A fixed size smaller than the drawing, on a frame that is shown, gives the scroll bars a range
  // to move in.
  Frame->resize(640, 480);
  Frame->show();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Open("tavern.dia");
    TFlowChartBox* Box = Frame->FlowChart()->FlowChartBox();
    // Brings the content size up to date first, so that the maximum read on the next lines belongs
    // to the sample just opened.
    Box->UpdateContent();
    Box->verticalScrollBar()->setValue(Box->verticalScrollBar()->maximum());
    Box->horizontalScrollBar()->setValue(Box->horizontalScrollBar()->maximum());
    // The chart must be scrolled well away from the origin before the action; otherwise the cases
    // expecting 0;0 would pass without any scrolling.
    ASSERT_GT(Frame->FlowChart()->GetScrollOffset().y(), 100);
    Case.Action(*this);
    // Lets queued events run before the offset is read, in case scrolling or layout is finished
    // there.
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame->FlowChart()->GetScrollOffset(), Case.Offset);
  }
}

TEST_F(TFrameLoading, DialoguesIconSitsInItsMargins)
{
  QLabel* Icon = nullptr;
  // The picture label has no accessor, so it is found as the label in the chooser's group that
  // carries a pixmap.
  for (QLabel* Label : Frame->DialoguesList()->parentWidget()->findChildren<QLabel*>())
    if (!Label->pixmap().isNull())
      Icon = Label;
  ASSERT_NE(Icon, nullptr);
  // Width 40 with margins 8, 8, 0, 8: the picture fills the 24 pixels between the vertical margins.
  EXPECT_EQ(Icon->contentsMargins(), QMargins(8, 8, 0, 8));
  // The contents rectangle leaves out the margins. With 8 on the left and 0 on the right, the
  // label itself is 48 pixels wide.
  EXPECT_EQ(Icon->contentsRect().width(), 40);
  EXPECT_EQ(Icon->pixmap().size(), QSize(24, 24));
}

TEST_F(TFrameLoading, TheProjectBarRunsAboveTheChartWithItsThreeGroups)
{
  Frame->show();
  // The geometry is valid only after the layout has run, which happens while the shown frame
  // handles its events.
  QCoreApplication::processEvents();
  const QWidget* Bar = Frame->ProjectBar();
  EXPECT_EQ(Bar->geometry(), QRect(0, 0, Frame->width(), 40));
  EXPECT_EQ(Frame->FlowChart()->mapTo(Frame.get(), QPoint(0, 0)).y(), 40);

  // Left to right: the project's name, the dialogues, the language.
  struct TCase
  {
    QWidget* Control;
    const char* Caption;
    int GroupWidth; // 0: the group takes the room the other two leave
  };
  const TCase Cases[] = {
    {Frame->ProjectName(), "Project", 240},
    {Frame->DialoguesList(), "Dialogues", 0},
    {Frame->LanguagesList(), "Language", 200},
  };
  // Running right edge of the groups seen so far. Each group must start exactly there, so a gap,
  // an overlap or a different order fails. The fixed groups take 240 + 200 = 440 pixels, and the
  // dialogues get the frame's width less 440.
  int Left = 0;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Caption);
    QWidget* Group = Case.Control->parentWidget();
    EXPECT_EQ(Group->parentWidget(), Bar);
    EXPECT_EQ(Group->x(), Left);
    if (Case.GroupWidth > 0) {
      EXPECT_EQ(Group->width(), Case.GroupWidth);
    }
    Left += Group->width();
    QStringList Captions;
    // Labels without text are skipped, since the one holding a picture is no caption.
    for (const QLabel* Label : Group->findChildren<QLabel*>())
      if (!Label->text().isEmpty())
        Captions.append(Label->text());
    EXPECT_EQ(Captions, QStringList{Case.Caption});
  }
  EXPECT_EQ(Left, Frame->width());
  QStringList Languages;
  for (int I = 0; I < Frame->LanguagesList()->count(); ++I)
    Languages.append(Frame->LanguagesList()->itemText(I));
  // The order matters beyond this test: other tests choose a language by index, such as 1 for
  // "en-uk" and 2 for "de-de".
  EXPECT_EQ(Languages, (QStringList{"en-us", "en-uk", "de-de", "de-at", "de-ch"}));
  EXPECT_EQ(Frame->LanguagesList()->currentIndex(), 0);
}

TEST_F(TFrameLoading, MovingAPatternMovesItsElement)
{
  Open("hello.dia");
  TFlowChartDialoguePattern* Pattern = PatternOf("q_how");
  Pattern->TranslatePosition(QPointF(30, 12));
  const TPointF At = ElementOf<TVeltrixDialogueItem>("q_how")->Position();
  // The model must hold the absolute position on the chart, not one relative to the parent
  // pattern. The comparison is made in float precision, so a rounding difference in the last
  // digits passes.
  EXPECT_FLOAT_EQ(At.X, Pattern->AbsolutePosition().x());
  EXPECT_FLOAT_EQ(At.Y, Pattern->AbsolutePosition().y());
}

TEST_F(TFrameLoading, FailedOpenKeepsTheSystemOnShow)
{
  Open("hello.dia");
  TVeltrixDialogueSystem* Shown = Frame->DialogueSystem();
  // An element is being edited when the load fails, so the open editor is part of what the frame
  // has to get through unharmed.
  PatternOf("f_hello")->EditButton()->Click();
  QTemporaryDir Dir;
  const QString Broken = Dir.filePath("broken.dia");
  QFile File(Broken);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  // The text breaks off inside an attribute, so reading fails only after a dialogue and its items
  // have begun.
  File.write("<dialogues><dialogue id=\"x\"><items><item id=");
  // Closing writes out the buffered bytes; without it the frame might find an empty file.
  File.close();
  EXPECT_ANY_THROW(Frame->LoadDialogueSystemFromFile(Broken));
  EXPECT_EQ(Frame->DialogueSystem(), Shown);
  // Eight patterns are the complete chart of "hello.dia", so nothing was removed and nothing of
  // the broken file was added.
  EXPECT_EQ(PatternsOnChart(Frame.get()), 8);
  EXPECT_EQ(Frame->CurrentDialogue(), Shown->Dialogues()->Item(0));
  EXPECT_EQ(Frame->DialoguesList()->count(), 1);
}

// --- creating elements

TEST_F(TFrameEditing, CreatingADialogueAsksForASystemFirst)
{
  // Refusing the system must refuse the dialogue too, as there would be nothing to put it in.
  Dialogs.Answers = {QMessageBox::No};
  DropTemplate("Dialogue");
  EXPECT_EQ(Frame->DialogueSystem(), nullptr);
  EXPECT_EQ(PatternsOnChart(Frame.get()), 0);

  Dialogs.Answers = {QMessageBox::Yes};
  // One yes is enough: the same drop creates the system and then the dialogue inside it.
  DropTemplate("Dialogue");
  ASSERT_NE(Frame->DialogueSystem(), nullptr);
  ASSERT_EQ(Frame->DialogueSystem()->Dialogues()->Count(), 1);
  EXPECT_EQ(PatternsOnChart(Frame.get()), 1);
  EXPECT_EQ(Frame->DialoguesList()->count(), 1);
  EXPECT_EQ(Frame->DialoguesList()->currentIndex(), 0);

  // A second one asks to switch; the former stays selectable.
  Dialogs.Answers = {QMessageBox::Yes};
  DropTemplate("Dialogue");
  EXPECT_EQ(Frame->DialogueSystem()->Dialogues()->Count(), 2);
  // The chart shows only the new dialogue, while the model and the chooser hold both.
  EXPECT_EQ(PatternsOnChart(Frame.get()), 1);
  EXPECT_EQ(Frame->DialoguesList()->count(), 2);
  EXPECT_EQ(Frame->DialoguesList()->currentIndex(), 1);
  // The questions add up over all three drops. The first appears twice because the refused attempt
  // left no system behind.
  EXPECT_EQ(Dialogs.Asked,
            QStringList({"No DialogueSystem found! Would you like to create a new one?",
                         "No DialogueSystem found! Would you like to create a new one?",
                         "A dialogue already exists! Do you want to create a new one and switch to a new blueprint?"}));
}

TEST_F(TFrameEditing, CreatesCharactersItemsAndEventsWithProposedIdentifiers)
{
  Open("hello.dia");
  QList<QList<TValue>> Proposed;
  auto Accept = [&](QList<TValue>& AValues) {
    // Keeps a copy of what the dialog proposes, so the test can find the created elements by
    // identifiers it does not know in advance.
    Proposed.append(AValues);
    return true;
  };
  auto TypeText = [&](QList<TValue>& AValues) {
    // The proposal is copied before slot 3, the text, is overwritten; what is recorded is the
    // offer, not the typed value.
    Proposed.append(AValues);
    AValues[3] = TValue(QStringLiteral("Typed"));
    return true;
  };
  // The replies are used up in order, one for each drop: character, item, event.
  Dialogs.Inputs = {Accept, TypeText, Accept};
  DropTemplate("Character", "hello");
  DropTemplate("Item", "f_hello");
  ASSERT_EQ(Proposed.size(), 2);
  // The identifier is in slot 1 for items and events but in slot 0 for characters. The size check
  // above has to come first, since a dialog that never opened leaves nothing to index.
  const QString ItemId = Proposed[1][1].AsString();
  DropTemplate("Event", ItemId);
  ASSERT_EQ(Proposed.size(), 3);

  struct TCase
  {
    QString Id;
    const char* Pattern;
  };
  // The number at the end runs from 0 to 9999 without leading zeros: "flow-item-7" matches,
  // "flow-item-07" does not.
  const TCase Cases[] = {{Proposed[0][0].AsString(), "^-item-(0|[1-9][0-9]{0,3})$"},
                         {ItemId, "^flow-item-(0|[1-9][0-9]{0,3})$"},
                         {Proposed[2][1].AsString(), "^text-event-(0|[1-9][0-9]{0,3})$"}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Id.toStdString());
    EXPECT_TRUE(QRegularExpression(Case.Pattern).match(Case.Id).hasMatch());
    EXPECT_NE(PatternOf(Case.Id), nullptr);
  }
  TVeltrixDialogue* Hello = Frame->CurrentDialogue();
  EXPECT_EQ(Hello->Characters()->Count(), 2);
  auto* Item = ElementOf<TVeltrixDialogueItem>(ItemId);
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->Kind(), TVeltrixDialogueItemKind::Flow);
  EXPECT_EQ(*Item->Text()->Find("*"), "Typed");
  EXPECT_EQ(PatternOf(ItemId)->Text()->Text(), "Typed") << "a text under \"*\" shows in every language";
  EXPECT_EQ(Item->Events()->Count(), 1);
  EXPECT_EQ(Item->Events()->Item(0)->Trigger(), TVeltrixDialogueEventTrigger::OnBegin);
  // An item hangs on its parent by a line, whereas an event sits inside the pattern of its item;
  // hence the two different checks.
  EXPECT_TRUE(PatternOf("f_hello")->IsAttached(PatternOf(ItemId)));
  EXPECT_TRUE(PatternOf(ItemId)->IsContained(PatternOf(Proposed[2][1].AsString())));
}

TEST_F(TFrameEditing, CreatingAnItemKeepsItsTypedKindAndReference)
{
  struct TCase
  {
    const char* Reference;
    TVeltrixDialogueItemKind Kind;
    TVeltrixDialogueItemKind Result;
    // Whether a second, dotted line is expected. "q_welcome" is on the chart, yet gets none: the
    // item is dropped onto it, so the reference names its own parent and the one solid line
    // already joins them.
    bool Dotted;
  };
  // A reference that names an item on the chart is drawn, and the item is a
  // reference then, as when the file is read again; one that names nothing is kept as typed.
  const TCase Cases[] = {
    {"q_more", TVeltrixDialogueItemKind::Reference, TVeltrixDialogueItemKind::Reference, true},
    {"q_more", TVeltrixDialogueItemKind::Question, TVeltrixDialogueItemKind::Reference, true},
    {"nowhere", TVeltrixDialogueItemKind::Answer, TVeltrixDialogueItemKind::Answer, false},
    {"q_welcome", TVeltrixDialogueItemKind::Reference, TVeltrixDialogueItemKind::Reference, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Reference);
    Open("tavern.dia");
    Dialogs.Inputs = {[&](QList<TValue>& AValues) {
      // The slots of the item dialog are 0 for the kind, 1 for the identifier and 4 for the
      // reference. Slots 2 and 3 keep their proposals.
      AValues[0] = TValue::FromEnum(Case.Kind);
      AValues[1] = TValue(QStringLiteral("r_new"));
      AValues[4] = TValue(QString::fromLatin1(Case.Reference));
      return true;
    }};
    DropTemplate("Item", "q_welcome");
    auto* Item = ElementOf<TVeltrixDialogueItem>("r_new");
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->Parent(), ElementOf<TVeltrixDialogueItem>("q_welcome"));
    // For a Question referring to "q_more" the result is Reference, because the drawn line
    // decides. For an Answer referring to "nowhere" no line is drawn and the typed kind stays.
    EXPECT_EQ(Item->Kind(), Case.Result);
    EXPECT_EQ(Item->Reference(), Case.Reference);
    EXPECT_EQ(PatternOf("r_new")->parent(), PatternOf("q_welcome"));
    EXPECT_EQ(LineBetween("q_welcome", "r_new")->Dash(), Qt::SolidLine);
    if (Case.Dotted) {
      ASSERT_NE(LineBetween(Case.Reference, "r_new"), nullptr);
      EXPECT_EQ(LineBetween(Case.Reference, "r_new")->Dash(), Qt::DotLine);
    }
    EXPECT_EQ(PatternOf("r_new")->CountLineOwners(), Case.Dotted ? 2 : 1);
    // A separate frame draws a saved copy. It shows whether the new item looks the same after a
    // reload as it does right after its creation.
    TVeltrixDialogueFlowChartFrame Fresh;
    Fresh.SetImageList(&Images.Icons());
    const QString Chart = ChartSnapshot::Of(Frame.get());
    EXPECT_EQ(Chart, ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh))
      << ChartSnapshot::FirstDifference(Chart, ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh));
  }
}

TEST_F(TFrameEditing, CancelledOrMisplacedCreationsChangeNothing)
{
  Open("hello.dia");
  Dialogs.Inputs = {[](QList<TValue>&) { return false; }};
  DropTemplate("Item", "f_hello");
  // "f_hello" had one child before, so the cancelled dialog has neither added an item nor left a
  // half-made one.
  EXPECT_EQ(ElementOf<TVeltrixDialogueItem>("f_hello")->Items()->Count(), 1);

  // A template offered to the wrong parent by code gets the message.
  bool Allowed = true;
  QObject* Instance = nullptr;
  // Both dialogs would be confirmed if they were opened, so the refusals below can only come from
  // the check of the parent.
  Dialogs.Inputs = {[](QList<TValue>&) { return true; }, [](QList<TValue>&) { return true; }};
  Frame->DoCanCreateCharacter(Frame->TemplatePattern("Character"), PatternOf("f_hello"), Allowed, Instance);
  EXPECT_FALSE(Allowed);
  Frame->DoCanCreateEvent(Frame->TemplatePattern("Event"), PatternOf("hello"), Allowed, Instance);
  EXPECT_FALSE(Allowed);
  EXPECT_EQ(Instance, nullptr);
  EXPECT_EQ(Dialogs.Messages, QStringList({"Invalid parent node!", "Invalid item event owner"}));
}

// --- linking and unlinking

TEST_F(TFrameEditing, LinkingAnItemToASecondItemMakesItAReference)
{
  Open("hello.dia");
  TFlowChartDialoguePattern* Glad = PatternOf("f_glad");
  // Onto the dialogue: nothing is linked, the pattern only moves.
  PatternOf("hello")->PatternDragDrop(Glad, QPointF(5, 5));
  // The single owner is still the parent the item had before the drop.
  EXPECT_EQ(Glad->CountLineOwners(), 1);

  // The pattern that receives the drop becomes the target of the reference, and the dragged one
  // becomes the referring item. Its parent line stays.
  PatternOf("f_rest")->PatternDragDrop(Glad, QPointF(5, 5));
  auto* Item = ElementOf<TVeltrixDialogueItem>("f_glad");
  EXPECT_EQ(Item->Kind(), TVeltrixDialogueItemKind::Reference);
  EXPECT_EQ(Item->Reference(), "f_rest");
  ASSERT_NE(LineBetween("f_rest", "f_glad"), nullptr);
  EXPECT_EQ(LineBetween("f_rest", "f_glad")->Dash(), Qt::DotLine);
  EXPECT_TRUE(ShowsPicture(Glad->Icon(), 4));

  // A newer reference replaces the older one.
  PatternOf("q_how")->PatternDragDrop(Glad, QPointF(5, 5));
  EXPECT_EQ(Item->Reference(), "q_how");
  EXPECT_EQ(Item->Kind(), TVeltrixDialogueItemKind::Reference);
  // An item stores a single reference, so the line from the former target has to go along with the
  // old value.
  EXPECT_FALSE(PatternOf("f_rest")->IsAttached(Glad));
  EXPECT_EQ(LineBetween("q_how", "f_glad")->Dash(), Qt::DotLine);
}

// A host's frame that keeps every item where it is and watches what moves.
class TGuardedFrame : public TVeltrixDialogueFlowChartFrame
{
public:
  // Refuses every link and counts how often it was asked, which shows that the frame consults the
  // override before it links anything.
  void DoCanLink(TFlowChartPattern*, TFlowChartPattern*, bool& AAllowed) override
  {
    ++LinkQuestions;
    AAllowed = false;
  }
  void DoPatternMoved(TFlowChartPattern* ASender) override
  {
    // Notes the pattern and then passes the call on. The base handler writes the new position to
    // the element, so leaving that call out would let chart and model drift apart.
    Moved.append(ASender);
    TVeltrixDialogueFlowChartFrame::DoPatternMoved(ASender);
  }

  int LinkQuestions = 0;
  QList<TFlowChartPattern*> Moved;
};

TEST_F(TFrameEditing, AFrameThatOverridesAHandlerIsAskedInItsPlace)
{
  auto Guarded = std::make_unique<TGuardedFrame>();
  // Frame takes over ownership on the next line; this plain pointer keeps access to the members of
  // the derived class.
  TGuardedFrame* Host = Guarded.get();
  Frame = std::move(Guarded);
  // The fixture's own frame has just been replaced, so the new one needs its pictures set before a
  // sample is opened.
  Frame->SetImageList(&Images.Icons());
  Open("hello.dia");
  TFlowChartDialoguePattern* Glad = PatternOf("f_glad");
  PatternOf("f_rest")->PatternDragDrop(Glad, QPointF(5, 5));
  EXPECT_EQ(Host->LinkQuestions, 1);
  EXPECT_EQ(Glad->CountLineOwners(), 1);
  EXPECT_EQ(ElementOf<TVeltrixDialogueItem>("f_glad")->Reference(), "");

  // Opening the sample and the refused drop may already have reported moves; only the one made
  // next should count.
  Host->Moved.clear();
  PatternOf("q_how")->TranslatePosition(QPointF(30, 12));
  ASSERT_FALSE(Host->Moved.isEmpty());
  // Only the first entry is compared, because patterns below the moved one may report moves as
  // well.
  EXPECT_EQ(Host->Moved.first(), PatternOf("q_how"));
  EXPECT_FLOAT_EQ(ElementOf<TVeltrixDialogueItem>("q_how")->Position().X, PatternOf("q_how")->AbsolutePosition().x());
}

TEST_F(TFrameEditing, EventsStayWithTheItemThatHoldsThem)
{
  Open("tavern.dia");
  TFlowChartDialoguePattern* Bell = PatternOf("e_bell");
  // An event belongs to one item and cannot be linked to a second. The drop must change neither
  // the pattern's parent nor the owner in the model.
  PatternOf("a_ale")->PatternDragDrop(Bell, QPointF(5, 5));
  EXPECT_EQ(Bell->parent(), PatternOf("q_welcome"));
  EXPECT_TRUE(PatternOf("q_welcome")->IsContained(Bell));
  EXPECT_FALSE(PatternOf("a_ale")->IsContained(Bell));
  EXPECT_EQ(qobject_cast<TVeltrixDialogueItemEvent*>(Bell->Instance())->DialogueItem(),
            ElementOf<TVeltrixDialogueItem>("q_welcome"));
}

TEST_F(TFrameEditing, UnlinkingFollowsTheAnswerAndTheLineKind)
{
  Open("tavern.dia");
  TFlowChartDialoguePattern* Bye = PatternOf("r_bye");
  auto* Item = ElementOf<TVeltrixDialogueItem>("r_bye");

  Dialogs.Answers = {QMessageBox::No};
  LineBetween("f_bye", "r_bye")->UnlinkerMouseUp(Qt::RightButton);
  // After a no, both the parent line and the dotted line are still there.
  EXPECT_EQ(Bye->CountLineOwners(), 2);

  // The dotted line goes: the item is an ordinary flow item again.
  Dialogs.Answers = {QMessageBox::Yes};
  LineBetween("f_bye", "r_bye")->UnlinkerMouseUp(Qt::RightButton);
  FlushDeferredDeletes();
  // The pattern must be the same object as before: removing a reference line does not recreate the
  // item.
  ASSERT_EQ(PatternOf("r_bye"), Bye);
  EXPECT_EQ(Item->Kind(), TVeltrixDialogueItemKind::Flow);
  EXPECT_EQ(Item->Reference(), "");
  EXPECT_TRUE(ShowsPicture(Bye->Icon(), 3));

  // The only line goes: the item and everything below it leave the model.
  auto* Parent = qobject_cast<TFlowChartDialoguePattern*>(Bye->parent());
  auto* ParentItem = qobject_cast<TVeltrixDialogueItem*>(Parent->Instance());
  const int Before = ParentItem->Items()->Count();
  Dialogs.Answers = {QMessageBox::Yes};
  // The parent line is now the item's only line, so the same gesture that removed just a reference
  // a moment ago deletes the whole item.
  Parent->GetLinePair(Bye)->Line->UnlinkerMouseUp(Qt::RightButton);
  FlushDeferredDeletes();
  EXPECT_EQ(PatternOf("r_bye"), nullptr);
  // Only direct children are counted, so the difference is 1 however many elements went with the
  // item.
  EXPECT_EQ(ParentItem->Items()->Count(), Before - 1);
}

TEST_F(TFrameEditing, RemovingThePrimaryLineOfAReferencedItemMovesItUnderItsReference)
{
  Open("tavern.dia");
  TFlowChartDialoguePattern* More = PatternOf("r_more");
  TFlowChartDialoguePattern* Target = PatternOf("q_more");
  auto* Parent = qobject_cast<TFlowChartDialoguePattern*>(More->parent());
  auto* ParentItem = qobject_cast<TVeltrixDialogueItem*>(Parent->Instance());
  auto* TargetItem = qobject_cast<TVeltrixDialogueItem*>(Target->Instance());
  auto* Item = ElementOf<TVeltrixDialogueItem>("r_more");
  const int Before = ParentItem->Items()->Count();
  Dialogs.Answers = {QMessageBox::Yes};
  // With a second line to fall back on, the item is not deleted: "q_more", so far only the target
  // of the reference, takes it over.
  Parent->GetLinePair(More)->Line->UnlinkerMouseUp(Qt::RightButton);
  FlushDeferredDeletes();
  // The reference became the item's parent, on the chart and in the model.
  ASSERT_EQ(PatternOf("r_more"), More);
  EXPECT_EQ(More->parent(), Target);
  EXPECT_EQ(ParentItem->Items()->Count(), Before - 1);
  EXPECT_EQ(Item->Parent(), TargetItem);
  // The link is now expressed by nesting. A reference kept alongside would name the item's own
  // parent.
  EXPECT_EQ(Item->Reference(), "");
  EXPECT_EQ(Item->Kind(), TVeltrixDialogueItemKind::Flow);
  EXPECT_EQ(LineBetween("q_more", "r_more")->Dash(), Qt::SolidLine);
  TVeltrixDialogueFlowChartFrame Fresh;
  Fresh.SetImageList(&Images.Icons());
  const QString Chart = ChartSnapshot::Of(Frame.get());
  // A fresh drawing follows the nesting in the saved model, so a move made on the chart alone
  // would show up as a difference.
  EXPECT_EQ(Chart, ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh))
    << ChartSnapshot::FirstDifference(Chart, ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh));
}

TEST_F(TFrameEditing, AnItemNeverComesToBelongToItsOwnDescendant)
{
  Open("tavern.dia");
  TFlowChartDialoguePattern* Welcome = PatternOf("q_welcome");
  // Linked below its own child, the item refers to that child.
  PatternOf("a_ale")->PatternDragDrop(Welcome, QPointF(5, 5));
  // The link closes a loop on the chart, but in the model it is a name only; the nesting still
  // runs from "q_welcome" down to "a_ale".
  EXPECT_EQ(ElementOf<TVeltrixDialogueItem>("q_welcome")->Reference(), "a_ale");
  ASSERT_EQ(LineBetween("a_ale", "q_welcome")->Dash(), Qt::DotLine);

  // Its parent line stays: the only other line comes from below it.
  LineBetween("tavern", "q_welcome")->UnlinkerMouseUp(Qt::RightButton);
  FlushDeferredDeletes();
  // The refusal comes before any question. Moving the item below its own child would cut the whole
  // branch loose from the dialogue.
  EXPECT_TRUE(Dialogs.Asked.isEmpty());
  EXPECT_EQ(Dialogs.Messages,
            QStringList({"This item cannot be unlinked from its parent: its other links come from items below it!"}));
  EXPECT_EQ(Welcome->parent(), PatternOf("tavern"));
  EXPECT_NE(LineBetween("tavern", "q_welcome"), nullptr);
  TVeltrixDialogueFlowChartFrame Fresh;
  Fresh.SetImageList(&Images.Icons());
  QString Chart = ChartSnapshot::Of(Frame.get());
  EXPECT_EQ(Chart, ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh))
    << ChartSnapshot::FirstDifference(Chart, ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh));

  // Deleting it takes its subtree; switching dialogues leaves nothing behind.
  const int Items = Frame->CurrentDialogue()->Items()->Count();
  Dialogs.Answers = {QMessageBox::Yes};
  qobject_cast<TFlowChartDialogueDeletablePattern*>(Welcome)->DeleteButton()->Click();
  FlushDeferredDeletes();
  // The count covers the dialogue's direct items, where "q_welcome" is a single entry although its
  // children vanish too. One of those children was the target of its reference.
  EXPECT_EQ(Frame->CurrentDialogue()->Items()->Count(), Items - 1);
  EXPECT_EQ(PatternOf("a_ale"), nullptr);
  // Switching away and back redraws the chart from the model, so a leftover of the loop in either
  // of them would surface in the comparison below.
  Frame->DialoguesList()->setCurrentIndex(1);
  Frame->DialoguesList()->setCurrentIndex(0);
  Chart = ChartSnapshot::Of(Frame.get());
  EXPECT_EQ(Chart, ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh))
    << ChartSnapshot::FirstDifference(Chart, ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh));
}

// --- deleting

TEST_F(TFrameEditing, DeletingACharacterClearsItFromItems)
{
  Open("hello.dia");
  auto* Hello = ElementOf<TVeltrixDialogueItem>("f_hello");
  // The test depends on this item naming the character that is about to be deleted.
  ASSERT_EQ(Hello->Character(), "host");
  auto* Host = qobject_cast<TFlowChartDialogueCharacterPattern*>(PatternOf("host"));

  Dialogs.Answers = {QMessageBox::No};
  Host->DeleteButton()->Click();
  // After a no the character is still in the model.
  EXPECT_EQ(Frame->CurrentDialogue()->Characters()->Count(), 1);

  Dialogs.Answers = {QMessageBox::Yes};
  Host->DeleteButton()->Click();
  EXPECT_EQ(PatternOf("host"), nullptr);
  EXPECT_EQ(Frame->CurrentDialogue()->Characters()->Count(), 0);
  // The name is cleared in the item as well, since it would otherwise point to a character that no
  // longer exists.
  EXPECT_EQ(Hello->Character(), "");
  EXPECT_EQ(Dialogs.Asked.last(), "Would you really like to delete this character?");
}

TEST_F(TFrameEditing, DeletingAnItemOrAnEventRemovesItFromTheModel)
{
  Open("tavern.dia");
  auto* Welcome = ElementOf<TVeltrixDialogueItem>("q_welcome");
  const int Events = Welcome->Events()->Count();
  // One reply for each of the two deletions below. Removing a whole subtree uses up just one of
  // them.
  Dialogs.Answers = {QMessageBox::Yes, QMessageBox::Yes};
  qobject_cast<TFlowChartDialogueDeletablePattern*>(PatternOf("e_bell"))->DeleteButton()->Click();
  EXPECT_EQ(Welcome->Events()->Count(), Events - 1);
  EXPECT_EQ(PatternOf("e_bell"), nullptr);

  // The item goes with its subtree; the reference into it loses its target.
  const int Items = Frame->CurrentDialogue()->Items()->Count();
  qobject_cast<TFlowChartDialogueDeletablePattern*>(PatternOf("q_welcome"))->DeleteButton()->Click();
  FlushDeferredDeletes();
  EXPECT_EQ(Frame->CurrentDialogue()->Items()->Count(), Items - 1);
  EXPECT_EQ(PatternOf("q_welcome"), nullptr);
  // "f_bye" lies below the deleted item. It is also the target of "r_bye", so its removal has to
  // cope with the dotted line leading out of it.
  EXPECT_EQ(PatternOf("f_bye"), nullptr);
  EXPECT_EQ(Dialogs.Asked, QStringList({"Would you really like to delete this event?",
                                        "Would you really like to delete this item?"}));
}

// --- editing

TEST_F(TFrameEditing, EditButtonMarksThePatternAndTheChooserSetsTheCharacter)
{
  Open("tavern.dia");
  TFlowChartDialoguePattern* Rumour = PatternOf("f_rumour");
  Rumour->EditButton()->Click();
  EXPECT_EQ(Frame->CurrentEdit(), Rumour);
  EXPECT_TRUE(Rumour->Rectangle()->Stroke().Enabled);
  EXPECT_EQ(Rumour->Rectangle()->Stroke().Color, 0xFFFF0000u);
  // Choosing an element also brings the editor's tab to the front.
  EXPECT_EQ(Frame->Manager()->TabControl()->currentWidget(), Frame->Manager()->EditorTab());
  EXPECT_FALSE(Frame->Translation()->isHidden());
  EXPECT_FALSE(Frame->Parameters()->isHidden());

  auto* Chooser = qobject_cast<QComboBox*>(EditorControl("Character"));
  ASSERT_NE(Chooser, nullptr);
  EXPECT_EQ(Chooser->itemText(0), "");
  EXPECT_EQ(Chooser->currentText(), "Greta");
  // This choice is not applied: another pattern is edited before Apply, and the same entry is
  // picked again later.
  Chooser->setCurrentIndex(Chooser->findText("Traveller"));

  // Editing another pattern moves the mark.
  PatternOf("q_welcome")->EditButton()->Click();
  EXPECT_FALSE(Rumour->Rectangle()->Stroke().Enabled);
  Rumour->EditButton()->Click();
  // The control is fetched anew because the pointer from the first edit belongs to fields the
  // editor has since replaced.
  Chooser = qobject_cast<QComboBox*>(EditorControl("Character"));
  ASSERT_NE(Chooser, nullptr);
  Chooser->setCurrentIndex(Chooser->findText("Traveller"));
  Frame->Editor()->Apply();
  auto* Item = ElementOf<TVeltrixDialogueItem>("f_rumour");
  // The list shows the name "Traveller", but the item stores that character's identifier.
  EXPECT_EQ(Item->Character(), "guest");
  // Applying ends the edit: the mark, the current pattern and the translation grid all go.
  EXPECT_EQ(Frame->CurrentEdit(), nullptr);
  EXPECT_FALSE(Rumour->Rectangle()->Stroke().Enabled);
  EXPECT_TRUE(Frame->Translation()->isHidden());
}

TEST_F(TFrameEditing, CheckBoxEnablesAndShowsTheElementWithoutMarking)
{
  Open("tavern.dia");
  PatternOf("q_welcome")->EditButton()->Click();
  TFlowChartDialoguePattern* Note = PatternOf("n_note");
  Note->CheckBox()->SetIsChecked(true);
  Frame->DoEnabledCheckBoxClick(Note->CheckBox());
  EXPECT_TRUE(ElementOf<TVeltrixDialogueItem>("n_note")->Enabled());
  // Two states part here: the editor takes over the note's element, while the pattern marked as
  // being edited stays "q_welcome".
  EXPECT_EQ(Frame->Editor()->Instance(), Note->Instance());
  EXPECT_EQ(Frame->CurrentEdit(), PatternOf("q_welcome"));
  EXPECT_FALSE(Note->Rectangle()->Stroke().Enabled);
}

TEST_F(TFrameEditing, ApplyingAKindChangeDropsTheReferenceLine)
{
  struct TCase
  {
    // In the first case the reference is still set: dropping its line resets the kind, and the
    // item ends as Flow although Question was chosen. In the second the reference is already empty
    // when the edit is applied, and the chosen Question stays.
    bool ClearReference;
    TVeltrixDialogueItemKind Kind;
  };
  for (const TCase& Case : {TCase{false, TVeltrixDialogueItemKind::Flow},
                            TCase{true, TVeltrixDialogueItemKind::Question}}) {
    SCOPED_TRACE(Case.ClearReference);
    Open("tavern.dia");
    TFlowChartDialoguePattern* Bye = PatternOf("r_bye");
    Bye->EditButton()->Click();
    auto* Item = qobject_cast<TVeltrixDialogueItem*>(Bye->Instance());
    Item->SetKind(TVeltrixDialogueItemKind::Question);
    if (Case.ClearReference)
      Item->SetReference(QString());
    // The element has been changed directly, as the editor's fields would do it. The handler then
    // has to bring line, kind and reference into agreement.
    Frame->DoEditorApply(Item, Bye);
    FlushDeferredDeletes();
    EXPECT_EQ(Item->Kind(), Case.Kind);
    EXPECT_EQ(Item->Reference(), "");
    EXPECT_EQ(Bye->CountLineOwners(), 1);
    EXPECT_FALSE(PatternOf("f_bye")->IsAttached(Bye));
    EXPECT_TRUE(Dialogs.Asked.isEmpty()) << "the editor unlinks without asking";
  }
}

TEST_F(TFrameEditing, ApplyingAnEditRedrawsThePatternOfEveryKind)
{
  Open("tavern.dia");
  struct TCase
  {
    const char* Ident;
    const char* Caption;
    const char* DisplayName;
  };
  const TCase Cases[] = {
    {"tavern", "tavern-2", "tavern-2 (Dialogue)"},
    {"greta", "Greta (greta-2)", "Greta (greta-2 (Character))"},
    {"q_welcome", "q_welcome-2", "q_welcome-2 (question)"},
    {"e_bell", "e_bell-2", "e_bell-2 (audio)"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Ident);
    TFlowChartDialoguePattern* Pattern = PatternOf(Case.Ident);
    ASSERT_NE(Pattern, nullptr);
    auto* Element = qobject_cast<TVeltrixDialogueCustomItem*>(Pattern->Instance());
    Element->SetIdent(QString::fromLatin1(Case.Ident) + "-2");
    // Renaming in the model alone does not touch the pattern; this call redraws it and, for a
    // dialogue, the entry in the list.
    Frame->DoEditorApply(Element, Pattern);
    EXPECT_EQ(Pattern->Caption()->Text(), Case.Caption);
    EXPECT_EQ(Pattern->DisplayName(), Case.DisplayName);
  }
  // A renamed dialogue is listed under its new name.
  EXPECT_EQ(Frame->DialoguesList()->itemText(0), "tavern-2");
  EXPECT_TRUE(Dialogs.Messages.isEmpty());

  // A pattern showing something that is no dialogue element is left as it is.
  QObject Stranger;
  TFlowChartDialoguePattern* Item = PatternOf("a_ale");
  QObject* Ale = Item->Instance();
  Item->SetInstance(&Stranger);
  Frame->DoEditorApply(&Stranger, Item);
  // The caption is text stored in the pattern, so it keeps the last drawn value. The display name
  // below is worked out from the current instance and changes at once.
  EXPECT_EQ(Item->Caption()->Text(), "a_ale");
  EXPECT_EQ(Item->DisplayName(), " (?)");
  Item->SetInstance(nullptr);
  EXPECT_EQ(Item->DisplayName(), "<EMPTY> (?)");
  // The original element goes back before Stranger, a local object, is destroyed, so the pattern
  // is not left pointing at it.
  Item->SetInstance(Ale);
}

TEST_F(TFrameEditing, TheEditorLetsGoOfAnElementThatLeavesTheChart)
{
  struct TCase
  {
    const char* Name;
    const char* Edited;
    std::function<void(TAuthoringFixture&)> Action;
  };
  const TCase Cases[] = {
    {"deleting the edited item", "f_rumour",
     [](TAuthoringFixture& F) {
       F.Dialogs.Answers = {QMessageBox::Yes};
       qobject_cast<TFlowChartDialogueDeletablePattern*>(F.PatternOf("f_rumour"))->DeleteButton()->Click();
     }},
    {"deleting the edited event", "e_bell",
     [](TAuthoringFixture& F) {
       F.Dialogs.Answers = {QMessageBox::Yes};
       qobject_cast<TFlowChartDialogueDeletablePattern*>(F.PatternOf("e_bell"))->DeleteButton()->Click();
     }},
    {"deleting an item above the edited one", "f_rumour",
     [](TAuthoringFixture& F) {
       F.Dialogs.Answers = {QMessageBox::Yes};
       // The edited "f_rumour" is not deleted by name here. It goes because it lies below
       // "a_rumours", and the editor must notice that as well.
       qobject_cast<TFlowChartDialogueDeletablePattern*>(F.PatternOf("a_rumours"))->DeleteButton()->Click();
     }},
    {"unlinking the edited item's only line", "n_note",
     [](TAuthoringFixture& F) {
       F.Dialogs.Answers = {QMessageBox::Yes};
       F.LineBetween("q_welcome", "n_note")->UnlinkerMouseUp(Qt::RightButton);
     }},
    {"switching the dialogue", "f_rumour", [](TAuthoringFixture& F) { F.Frame->DialoguesList()->setCurrentIndex(1); }},
    {"opening a file", "f_rumour", [](TAuthoringFixture& F) { F.Open("hello.dia"); }},
    {"a new system", "greta",
     [](TAuthoringFixture& F) {
       F.Frame->Cleanup();
       F.Frame->ShowDialogueSystem(new TVeltrixDialogueSystem, true);
     }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Open("tavern.dia");
    PatternOf(Case.Edited)->EditButton()->Click();
    ASSERT_FALSE(Frame->Editor()->isHidden());
    // The editor must be filled and open before the action; otherwise the checks below would hold
    // without it having let go of anything.
    ASSERT_FALSE(Frame->Editor()->Grp_Fields()->ValueControls().isEmpty());
    Case.Action(*this);
    FlushDeferredDeletes();
    EXPECT_EQ(Frame->Editor()->Instance(), nullptr);
    EXPECT_TRUE(Frame->Editor()->Grp_Fields()->ValueControls().isEmpty());
    // Asks for the explicit hidden state. A test for visibility would be no use, since the frame
    // itself is not shown and none of its children would count as visible.
    EXPECT_TRUE(Frame->Editor()->isHidden());
    EXPECT_TRUE(Frame->Translation()->isHidden());
    EXPECT_TRUE(Frame->Parameters()->isHidden());
    EXPECT_EQ(Frame->CurrentEdit(), nullptr);
  }
  // Choosing an element shows the editor again.
  Open("hello.dia");
  PatternOf("f_hello")->EditButton()->Click();
  EXPECT_FALSE(Frame->Editor()->isHidden());
  EXPECT_EQ(Frame->Editor()->Instance(), PatternOf("f_hello")->Instance());
}

TEST_F(TFrameEditing, GridsWriteTheirMapsOnApply)
{
  Open("hello.dia");
  TFlowChartDialoguePattern* Hello = PatternOf("f_hello");
  Hello->EditButton()->Click();
  auto* Item = qobject_cast<TVeltrixDialogueItem*>(Hello->Instance());
  EXPECT_EQ(Frame->Translation()->Item(), Item);
  Dialogs.Queries = {[](QStringList& AValues) {
    // The two values of the query are the language and its text, in that order.
    AValues = QStringList({"en-uk", "Hello, mate!"});
    return true;
  }};
  Frame->Translation()->Btn_AddClick();
  // The new text is in the item's map as soon as the row is added, before Apply is called.
  EXPECT_EQ(*Item->Text()->Find("en-uk"), "Hello, mate!");
  Frame->Editor()->Apply();
  // The sample brings English and German texts, and "en-uk" makes the third. A count of 3 after
  // Apply means that writing the grid back neither lost nor doubled a row.
  EXPECT_EQ(Item->Text()->Count(), 3);
  EXPECT_TRUE(Frame->Translation()->isHidden());
  EXPECT_TRUE(Frame->Parameters()->isHidden());
  Frame->LanguagesList()->setCurrentIndex(1);
  EXPECT_EQ(Hello->Text()->Text(), "Hello, mate!");
}

TEST_F(TFrameEditing, EditsSurviveASaveAndARead)
{
  Open("tavern.dia");
  Dialogs.Inputs = {[](QList<TValue>& AValues) {
    AValues[1] = TValue(QStringLiteral("f_new"));
    AValues[3] = TValue(QStringLiteral("New line"));
    return true;
  }};
  DropTemplate("Item", "q_welcome");
  PatternOf("f_new")->TranslatePosition(QPointF(17, 23));
  // Drops the new item onto "f_rumour", which makes it a reference, so the save has to carry a
  // reference besides the text and the position.
  PatternOf("f_rumour")->PatternDragDrop(PatternOf("f_new"), QPointF(1, 1));

  const QByteArray First = Saved(Frame->DialogueSystem());
  TVeltrixDialogueSystem Reread;
  QBuffer Buffer;
  Buffer.setData(First);
  Buffer.open(QIODevice::ReadOnly);
  Reread.LoadFromStream(&Buffer);
  // Saving the reread system must give the same bytes, so nothing was lost or rewritten on the way
  // through the file.
  EXPECT_EQ(Saved(&Reread), First);
  TVeltrixDialogueItem* New = nullptr;
  QList<TVeltrixDialogueItem*> Items;
  // The reread system is on no chart, so the item is searched for in the model rather than through
  // ElementOf.
  CollectItems(Reread.Dialogues()->Item(0)->Items(), Items);
  for (TVeltrixDialogueItem* Item : Items)
    if (Item->Ident() == "f_new")
      New = Item;
  ASSERT_NE(New, nullptr);
  EXPECT_EQ(New->Reference(), "f_rumour");
  EXPECT_EQ(New->Kind(), TVeltrixDialogueItemKind::Reference);
  EXPECT_EQ(*New->Text()->Find("*"), "New line");
  // The expected position is read from the chart instead of being worked out from the shift of
  // 17;23, because the drop that followed may have moved the pattern again.
  const QPointF At = PatternOf("f_new")->AbsolutePosition();
  EXPECT_FLOAT_EQ(New->Position().X, At.x());
  EXPECT_FLOAT_EQ(New->Position().Y, At.y());
}

} // namespace
