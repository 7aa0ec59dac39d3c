/*
 * Drives the element editor of the dialogue chart through its own controls and checks what reaches
 * the model. A test opens a sample, clicks a pattern's edit button, looks up a control by field
 * name, changes it or leaves it, and applies. The answers that dialogs will give are queued in
 * Dialogs before the action that asks for them. The last two tests leave the single field aside
 * and watch which actions on the chart mark the system modified.
 */
#include "AuthoringFixture.h"

#include "authoring/ConditionEdit.h"
#include "authoring/DialogueTranslationFrame.h"
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartInputRows.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <functional>

namespace {

using TDialogueEditor = TAuthoringFixture;

// Serializes into memory. The byte array is returned by value, so it outlives the local buffer.
QByteArray Saved(TVeltrixDialogueSystem* ASystem)
{
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  ASystem->SaveToStream(&Buffer);
  return Buffer.data();
}

QByteArray FileBytes(const QString& AFileName)
{
  // A file that cannot be opened yields an empty array, so the comparison with a real save fails
  // instead of the helper reporting an error.
  QFile File(AFileName);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

TEST_F(TDialogueEditor, ApplyWithoutAChangeKeepsEverySampleByteForByte)
{
  for (const char* Name : {"hello.dia", "tavern.dia", "toll.dia"}) {
    SCOPED_TRACE(Name);
    Open(Name);
    int Applied = 0;
    for (int D = 0; D < Frame->DialoguesList()->count(); ++D) {
      Frame->DialoguesList()->setCurrentIndex(D);
      // The patterns are collected before the first click. A guarded pointer turns null when its
      // pattern is destroyed, so an apply that rebuilt the chart stops the test at the null check
      // instead of leaving a dangling pointer.
      QList<QPointer<TFlowChartDialoguePattern>> Patterns;
      for (TFlowChartDialoguePattern* Pattern : Frame->FlowChart()->findChildren<TFlowChartDialoguePattern*>())
        Patterns.append(Pattern);
      for (const QPointer<TFlowChartDialoguePattern>& Pattern : Patterns) {
        ASSERT_FALSE(Pattern.isNull());
        Pattern->EditButton()->Click();
        ASSERT_EQ(Frame->Editor()->Instance(), Pattern->Instance());
        Frame->Editor()->Btn_Apply()->click();
        // Pending deletions run inside the loop, so a pattern discarded by this apply is really
        // gone before the next one is checked.
        FlushDeferredDeletes();
        ++Applied;
      }
    }
    // Guards against a loop that hardly ran: with few or no patterns the byte comparison below
    // would pass without having tested an apply.
    EXPECT_GT(Applied, 7);
    EXPECT_EQ(Saved(Frame->DialogueSystem()), FileBytes(Sample(Name)));
  }
}

// The chooser shows the character the item resolves to and writes that
// character's identifier; an untouched choice keeps what was stored.
TEST_F(TDialogueEditor, TheCharacterChooserShowsTheSpeakerAndWritesItsIdentifier)
{
  // One row sets Stored on the item, expects Shown in the chooser, picks Chosen and expects
  // Written. "guest" and "Traveller" both show Traveller, and each is kept as spelled when
  // untouched; picking Greta writes "greta". "ghost" matches no character, so it is shown as it
  // stands and survives an unchanged apply.
  struct TCase
  {
    QString Stored;
    QString Shown;
    QString Chosen; // null: applied unchanged
    QString Written;
  };
  const TCase Cases[] = {
    {"guest", "Traveller", QString(), "guest"},  {"Traveller", "Traveller", QString(), "Traveller"},
    {"Traveller", "Traveller", "Greta", "greta"}, {"", "", "Traveller", "guest"},
    {"ghost", "ghost", QString(), "ghost"},       {"ghost", "ghost", "", ""},
    {"guest", "Traveller", "", ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Stored.toStdString() << " -> " << Case.Chosen.toStdString());
    Open("tavern.dia");
    auto* Item = ElementOf<TVeltrixDialogueItem>("a_ale");
    // Drops the character object the item got from loading, so that only the string set next says
    // who speaks.
    Item->SetCharacterRef(nullptr);
    Item->SetCharacter(Case.Stored);
    PatternOf("a_ale")->EditButton()->Click();
    auto* Chooser = qobject_cast<QComboBox*>(EditorControl("Character"));
    ASSERT_NE(Chooser, nullptr);
    EXPECT_EQ(Chooser->currentText(), Case.Shown);
    EXPECT_EQ(Chooser->itemText(0), "");
    // Null and empty differ here: a null Chosen leaves the chooser alone, while "" picks the blank
    // entry at index 0 and so clears the character.
    if (!Case.Chosen.isNull())
      Chooser->setCurrentIndex(Chooser->findText(Case.Chosen));
    Frame->Editor()->Apply();
    EXPECT_EQ(Item->Character(), Case.Written);
  }
}

TEST_F(TDialogueEditor, TheDisplayNameFieldHoldsOnlyTheStoredName)
{
  struct TCase
  {
    const char* Ident;
    QString Shown;
  };
  // "a_ale" has no stored name, so its field must stay empty and an unchanged apply must not store
  // a substitute name.
  for (const TCase& Case : {TCase{"a_ale", ""}, TCase{"n_note", "Author's note"}}) {
    SCOPED_TRACE(Case.Ident);
    Open("tavern.dia");
    auto* Item = ElementOf<TVeltrixDialogueItem>(Case.Ident);
    PatternOf(Case.Ident)->EditButton()->Click();
    auto* Field = qobject_cast<QLineEdit*>(EditorControl("DisplayName"));
    ASSERT_NE(Field, nullptr);
    EXPECT_EQ(Field->text(), Case.Shown);
    Frame->Editor()->Apply();
    EXPECT_EQ(Item->StoredDisplayName(), Case.Shown);
  }
  // What the author types is stored as typed.
  PatternOf("a_ale")->EditButton()->Click();
  // The control is looked up again after the new edit click; the one found in the loop belonged to
  // an earlier edit.
  qobject_cast<QLineEdit*>(EditorControl("DisplayName"))->setText("Thirsty guest");
  Frame->Editor()->Apply();
  EXPECT_EQ(ElementOf<TVeltrixDialogueItem>("a_ale")->StoredDisplayName(), "Thirsty guest");
}

TEST_F(TDialogueEditor, TheConditionIsCheckedAsItIsTypedAndApplyWaitsUntilItParses)
{
  Open("toll.dia");
  auto* Item = ElementOf<TVeltrixDialogueItem>("a_pay");
  EXPECT_EQ(PatternOf("a_pay")->Text()->Text(), "if state.gold >= 10\nHere are ten coins.");
  PatternOf("a_pay")->EditButton()->Click();
  auto* Field = qobject_cast<TVeltrixConditionEdit*>(EditorControl("Condition"));
  ASSERT_NE(Field, nullptr);
  EXPECT_EQ(Field->text(), "state.gold >= 10");
  EXPECT_TRUE(Field->Problem()->text().isEmpty());

  Field->setText("state.gold >= 10 and");
  // The typed text is 20 characters long. The message counts columns from 1, so the end is column
  // 21, while the cursor position counts from 0 and stands at 20 after the refused apply.
  EXPECT_EQ(Field->Problem()->text(), "expected a value, found the end at column 21");
  Frame->Editor()->Btn_Apply()->click();
  EXPECT_EQ(Dialogs.Messages, QStringList{"invalid condition - expected a value, found the end at column 21"});
  EXPECT_EQ(Item->Condition(), "state.gold >= 10");
  // Asks whether the editor would show if the frame did, because the test never shows the frame
  // itself.
  EXPECT_TRUE(Frame->Editor()->isVisibleTo(Frame.get()));
  EXPECT_EQ(Field->cursorPosition(), 20);

  Field->setText("state.gold >= 10 and state.met");
  EXPECT_TRUE(Field->Problem()->text().isEmpty());
  Frame->Editor()->Btn_Apply()->click();
  EXPECT_EQ(Item->Condition(), "state.gold >= 10 and state.met");
  EXPECT_EQ(PatternOf("a_pay")->Text()->Text(), "if state.gold >= 10 and state.met\nHere are ten coins.");

  // Cleared, the item is always available and the pattern shows its text alone.
  PatternOf("a_pay")->EditButton()->Click();
  qobject_cast<QLineEdit*>(EditorControl("Condition"))->clear();
  Frame->Editor()->Apply();
  EXPECT_EQ(Item->Condition(), QString());
  EXPECT_EQ(Item->ConditionExpression(), nullptr);
  EXPECT_EQ(PatternOf("a_pay")->Text()->Text(), "Here are ten coins.");
}

// Every change made on the chart marks the system modified; drawing,
// switching dialogues and looking at an element do not.
TEST_F(TDialogueEditor, ChangesOnTheChartMarkTheSystemModified)
{
  // Confirms an input dialog with the proposed values untouched.
  auto Accept = [](QList<TValue>&) { return true; };
  struct TCase
  {
    const char* Name;
    std::function<void()> Act;
    bool Changes;
  };
  const TCase Cases[] = {
    {"look", [&] { PatternOf("a_ale")->EditButton()->Click(); }, false},
    {"switch dialogue", [&] { Frame->DialoguesList()->setCurrentIndex(1); }, false},
    {"select a grid row",
     [&] {
       PatternOf("q_welcome")->EditButton()->Click();
       Frame->Translation()->Grid()->selectRow(1);
     },
     false},
    {"create item",
     [&] {
       Dialogs.Inputs = {Accept};
       DropTemplate("Item", "q_welcome");
     },
     true},
    {"create character",
     [&] {
       Dialogs.Inputs = {Accept};
       DropTemplate("Character", "tavern");
     },
     true},
    {"create event",
     [&] {
       Dialogs.Inputs = {Accept};
       DropTemplate("Event", "a_ale");
     },
     true},
    {"delete item",
     [&] {
       Dialogs.Answers = {QMessageBox::Yes};
       qobject_cast<TFlowChartDialogueDeletablePattern*>(PatternOf("f_rumour"))->DeleteButtonClick();
       // Deferred deletions run within the action, so that whatever they report still falls into
       // the signal count taken below.
       FlushDeferredDeletes();
     },
     true},
    {"delete event",
     [&] {
       Dialogs.Answers = {QMessageBox::Yes};
       qobject_cast<TFlowChartDialogueDeletablePattern*>(PatternOf("e_bell"))->DeleteButtonClick();
       FlushDeferredDeletes();
     },
     true},
    {"reference", [&] { PatternOf("f_rumour")->PatternDragDrop(PatternOf("f_price"), QPointF(1, 1)); }, true},
    {"unlink",
     [&] {
       Dialogs.Answers = {QMessageBox::Yes};
       LineBetween("q_welcome", "a_rumours")->UnlinkerMouseUp(Qt::RightButton);
       FlushDeferredDeletes();
     },
     true},
    {"move", [&] { PatternOf("q_welcome")->TranslatePosition(QPointF(5, 5)); }, true},
    {"enable",
     [&] {
       PatternOf("n_note")->CheckBox()->SetIsChecked(true);
       Frame->DoEnabledCheckBoxClick(PatternOf("n_note")->CheckBox());
     },
     true},
    {"apply",
     [&] {
       PatternOf("a_ale")->EditButton()->Click();
       // Applying counts as a change even when no field was touched.
       Frame->Editor()->Apply();
     },
     true},
    {"add a translation",
     [&] {
       PatternOf("a_ale")->EditButton()->Click();
       Dialogs.Queries = {[](QStringList&) { return true; }};
       Frame->Translation()->Btn_AddClick();
     },
     true},
    {"language", [&] { Frame->LanguagesList()->setCurrentIndex(2); }, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Open("tavern.dia");
    EXPECT_FALSE(Frame->Modified());
    // The spy starts after the sample is open and so misses what loading emits. One signal is
    // expected even where an action changes several things, since the state goes from unmodified
    // to modified once.
    QSignalSpy Spy(Frame.get(), &TVeltrixDialogueFlowChartFrame::ModifiedChanged);
    Case.Act();
    EXPECT_EQ(Frame->Modified(), Case.Changes);
    EXPECT_EQ(Spy.size(), Case.Changes ? 1 : 0);
    // Loading a system starts it unmodified.
    Open("tavern.dia");
    EXPECT_FALSE(Frame->Modified());
    // The chosen language outlives opening a file, so the last case would leak into whatever
    // follows. Setting it back can itself mark the system modified, hence the reset after it.
    Frame->LanguagesList()->setCurrentIndex(0);
    Frame->SetModified(false);
  }
}

// An item without children or references leaves nothing that would report
// the deletion on its way: the delete itself marks the change.
TEST_F(TDialogueEditor, DeletingALeafItemAddedSinceTheSaveMarksTheSystemModified)
{
  Open("tavern.dia");
  Dialogs.Inputs = {[](QList<TValue>& AValues) {
    // Slot 1 of the item dialog holds the identifier. A fixed one lets the test find the new
    // pattern again.
    AValues[1] = TValue(QStringLiteral("f_new"));
    return true;
  }};
  DropTemplate("Item", "q_welcome");
  // Adding the item has marked the system, so the mark is cleared here; from now on only the
  // deletion can set it.
  Frame->SetModified(false);
  QSignalSpy Changed(Frame.get(), &TVeltrixDialogueFlowChartFrame::SystemChanged);
  Dialogs.Answers = {QMessageBox::Yes};
  qobject_cast<TFlowChartDialogueDeletablePattern*>(PatternOf("f_new"))->DeleteButtonClick();
  FlushDeferredDeletes();
  EXPECT_EQ(PatternOf("f_new"), nullptr);
  EXPECT_TRUE(Frame->Modified());
  EXPECT_EQ(Changed.size(), 1);
}

} // namespace
