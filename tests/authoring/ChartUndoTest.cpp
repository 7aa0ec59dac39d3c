/*
 * Makes changes through the chart, the editor and the grids, then walks the undo stack and checks
 * two things at each stop: the saved bytes of the system, and whether the chart differs from a
 * freshly drawn one. A gesture ends with EndGesture, and several changes before that call become
 * one step. Most tests keep a list of saved states in which the stack's index picks the expected
 * file. The tests go from a table of single changes, through steps that hold only the elements
 * they touch, to seeded random sequences.
 */
#include "ChartHistoryFixture.h"
#include "ChartSnapshot.h"
#include "RandomAuthor.h"

#include "authoring/DialogueStateCommand.h"
#include "authoring/DialogueTranslationFrame.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueWriter.h"

#include <QSet>
#include <QTableWidget>
#include <QUndoStack>

#include <functional>
#include <iostream>

namespace {

// The chart's undo history: every change made on the chart is one step that
// undoes to the model as it was, byte for byte, and redoes to the model as it
// became, with the chart showing the model after each.
class TChartUndo : public TChartHistoryFixture
{
public:
  // What the event loop does once a gesture's event has been handled.
  void EndGesture()
  {
    // Answers and inputs left unused are dropped, so that they can't reply to a question of the
    // next gesture.
    Dialogs.Answers.clear();
    Dialogs.Inputs.clear();
    FlushDeferredDeletes();
    // Only queued calls are delivered, for all receivers. Tests call EndGesture before counting
    // steps, so work put off until after the event has been done by then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }

  // Whether the step at AIndex keeps only the elements it changed.
  bool IsLocalStep(int AIndex) const
  {
    // The cast holds because the chart's steps are TDialogueStateCommand objects. AIndex must be
    // below count(), since QUndoStack gives null for any other index.
    return static_cast<const TDialogueStateCommand*>(History()->command(AIndex))->Change().IsLocal();
  }

  // The editor's Apply on AIdent with a new identifier.
  void ApplyIdent(const char* AIdent, const char* ANewIdent)
  {
    // The edit button has to come first, because it puts the element into the editor whose Ident
    // field is then overwritten. After the Apply the pattern is found only under ANewIdent, and
    // the caller still has to end the gesture.
    PatternOf(QString::fromLatin1(AIdent))->EditButton()->Click();
    qobject_cast<QLineEdit*>(EditorControl(QStringLiteral("Ident")))->setText(QString::fromLatin1(ANewIdent));
    Frame->Editor()->Btn_Apply()->click();
  }

  // Empty when the chart shows what a chart freshly drawn from the model shows.
};

// --- every kind of change, on a small dialogue

struct TChangeCase
{
  const char* Name;
  // The running test is passed in because the table is built before any fixture exists.
  std::function<void(TChartUndo&)> Change;
  // What Edit > Undo names: "Undo " and this.
  QString Step;
};

void ClickDelete(TChartUndo& AT, const char* AIdent)
{
  // The answer has to be waiting before the click, as the question comes up while the click is
  // handled. AIdent must name a deletable pattern, or the cast gives null.
  AT.Dialogs.Answers = {QMessageBox::Yes};
  qobject_cast<TFlowChartDialogueDeletablePattern*>(AT.PatternOf(QString::fromLatin1(AIdent)))->DeleteButton()->Click();
}

void DropItemOn(TChartUndo& AT, const char* AIdent, const char* AId, const char* AReference = "")
{
  // Fills in the input dialog that the drop opens, so it must be set first. Value 1 becomes the
  // identifier, 3 the text and 4 the identifier of the item referred to, empty for an ordinary
  // item. The lambda copies the pointers, so they must outlive the drop, as string literals do.
  AT.Dialogs.Inputs = {[=](QList<TValue>& AValues) {
    AValues[1] = TValue(QString::fromLatin1(AId));
    AValues[3] = TValue(QStringLiteral("text of ") + QString::fromLatin1(AId));
    AValues[4] = TValue(QString::fromLatin1(AReference));
    return true;
  }};
  AT.PatternOf(QString::fromLatin1(AIdent))->PatternDragDrop(AT.Frame->TemplatePattern(QStringLiteral("Item")),
                                                            QPointF(10, 10));
}

// Each row runs on a newly opened hello.dia, so rows don't build on one another and may be
// reordered. A row must change the saved file and leave exactly one step with the name given in
// Step.
const TChangeCase ChangeCases[] = {
  {"create an item", [](TChartUndo& AT) { DropItemOn(AT, "q_how", "n_new"); }, "Create n_new"},
  {"create an item with a reference", [](TChartUndo& AT) { DropItemOn(AT, "a_fine", "n_ref", "f_rest"); },
   "Create n_ref"},
  {"create an event",
   [](TChartUndo& AT) {
     AT.Dialogs.Inputs = {[](QList<TValue>& AValues) {
       AValues[1] = TValue(QStringLiteral("e_new"));
       AValues[2] = TValue(QStringLiteral("some data"));
       return true;
     }};
     AT.DropTemplate(QStringLiteral("Event"), QStringLiteral("f_hello"));
   },
   "Create e_new"},
  {"create a character",
   [](TChartUndo& AT) {
     AT.Dialogs.Inputs = {[](QList<TValue>& AValues) {
       AValues[0] = TValue(QStringLiteral("guest"));
       AValues[1] = TValue(QStringLiteral("Guest"));
       return true;
     }};
     AT.DropTemplate(QStringLiteral("Character"), QStringLiteral("hello"));
   },
   "Create guest"},
  {"delete an item with its subtree",
   [](TChartUndo& AT) { ClickDelete(AT, "a_fine"); },
   "Delete a_fine"},
  {"delete an item without lines of its own", [](TChartUndo& AT) { ClickDelete(AT, "f_rest"); }, "Delete f_rest"},
  {"delete a character",
   [](TChartUndo& AT) { ClickDelete(AT, "host"); },
   "Delete host"},
  {"link an item to another: a reference",
   [](TChartUndo& AT) {
     // The pattern that receives the drop becomes the parent and the dragged one the target of the
     // link, hence "Link f_glad to a_tired".
     AT.PatternOf(QStringLiteral("a_tired"))->PatternDragDrop(AT.PatternOf(QStringLiteral("f_glad")), QPointF(5, 5));
   },
   "Link f_glad to a_tired"},
  {"unlink an item from its parent",
   [](TChartUndo& AT) {
     AT.Dialogs.Answers = {QMessageBox::Yes};
     AT.LineBetween(QStringLiteral("a_tired"), QStringLiteral("f_rest"))->UnlinkerMouseUp(Qt::RightButton);
   },
   "Unlink f_rest from a_tired"},
  {"move a pattern with what hangs on it",
   [](TChartUndo& AT) { AT.PatternOf(QStringLiteral("q_how"))->TranslatePosition(QPointF(120, -30)); },
   "Move q_how"},
  {"drag a pattern to another place",
   [](TChartUndo& AT) {
     AT.Frame->FlowChart()->BoxDragDrop(AT.PatternOf(QStringLiteral("a_tired")), QPointF(500, 300));
   },
   "Move a_tired"},
  {"the enabled check box",
   [](TChartUndo& AT) {
     TFlowChartCheckBox* Box = AT.PatternOf(QStringLiteral("f_glad"))->CheckBox();
     // Setting the box doesn't stand in for a click, so the handler is called by hand once the new
     // state is in place.
     Box->SetIsChecked(false);
     Box->OnClick(Box);
   },
   "Disable f_glad"},
  {"apply an edit with the translation grid",
   [](TChartUndo& AT) {
     AT.PatternOf(QStringLiteral("f_hello"))->EditButton()->Click();
     // The identifier and a translation change in one Apply, which must give one step. The step is
     // named after the new identifier, f_welcome, not f_hello.
     qobject_cast<QLineEdit*>(AT.EditorControl(QStringLiteral("Ident")))->setText(QStringLiteral("f_welcome"));
     AT.Frame->Translation()->Grid()->item(1, 1)->setText(QStringLiteral("Willkommen!"));
     AT.Frame->Editor()->Btn_Apply()->click();
   },
   "Edit f_welcome"},
};

TEST_F(TChartUndo, EachKindOfChangeIsOneStepThatUndoesAndRedoesExactly)
{
  for (const TChangeCase& Case : ChangeCases) {
    SCOPED_TRACE(Case.Name);
    Open("hello.dia");
    const QByteArray Before = Saved();
    Case.Change(*this);
    EndGesture();
    const QByteArray After = Saved();
    // Without a real change the undo checks below would pass for nothing.
    ASSERT_NE(After, Before);
    ASSERT_EQ(History()->count(), 1);
    EXPECT_EQ(History()->undoText(), Case.Step);
    EXPECT_TRUE(Frame->Modified());
    // Remembers how many questions the change itself asked, so that one asked by undo or redo
    // shows up as a higher count.
    const qsizetype Questions = Dialogs.Asked.size();

    History()->undo();
    EXPECT_EQ(Saved(), Before);
    EXPECT_EQ(ChartDifference(), "");
    EXPECT_FALSE(Frame->Modified());

    History()->redo();
    EXPECT_EQ(Saved(), After);
    EXPECT_EQ(ChartDifference(), "");
    EXPECT_TRUE(Frame->Modified());
    EXPECT_EQ(Dialogs.Asked.size(), Questions) << "undo and redo ask nothing";
  }
}

TEST_F(TChartUndo, CreatingADialogueUndoesToTheDialogueShownBefore)
{
  Open("tavern.dia");
  // Starting on the second dialogue shows that undo returns to the one on show before, and doesn't
  // just fall back to the first.
  Frame->DialoguesList()->setCurrentIndex(1);
  const QByteArray Before = Saved();
  const int Dialogues = Frame->DialoguesList()->count();
  Dialogs.Answers = {QMessageBox::Yes};
  Frame->FlowChart()->BoxDragDrop(Frame->TemplatePattern(QStringLiteral("Dialogue")), QPointF(100, 100));
  EndGesture();
  ASSERT_EQ(Frame->DialoguesList()->count(), Dialogues + 1);
  const QByteArray After = Saved();
  EXPECT_TRUE(History()->undoText().startsWith(QStringLiteral("Create dialogue ")));

  History()->undo();
  EXPECT_EQ(Saved(), Before);
  EXPECT_EQ(Frame->DialoguesList()->count(), Dialogues);
  EXPECT_EQ(Frame->DialoguesList()->currentIndex(), 1);
  EXPECT_EQ(ChartDifference(), "");

  History()->redo();
  EXPECT_EQ(Saved(), After);
  // Indexes start at 0, so the old count is the index of the dialogue added at the end: with 2
  // dialogues before, the new one is at 2.
  EXPECT_EQ(Frame->DialoguesList()->currentIndex(), Dialogues);
  EXPECT_EQ(ChartDifference(), "");
}

TEST_F(TChartUndo, WhatChangesNothingIsNoStep)
{
  Open("tavern.dia");
  // A delete the author declines.
  Dialogs.Answers = {QMessageBox::No};
  // Any deletable pattern will do here, since the answer is No.
  qobject_cast<TFlowChartDialogueDeletablePattern*>(
    Frame->FlowChart()->findChildren<TFlowChartDialogueDeletablePattern*>().first())
    ->DeleteButton()
    ->Click();
  EndGesture();
  // Another dialogue, another language.
  Frame->DialoguesList()->setCurrentIndex(1);
  Frame->LanguagesList()->setCurrentIndex(2);
  EndGesture();
  // Neither the declined delete nor the switch of dialogue or language may reach the history.
  EXPECT_EQ(History()->count(), 0);
  EXPECT_FALSE(History()->canUndo());
}

TEST_F(TChartUndo, UndoingBackToTheSavedStateClearsTheModifiedMark)
{
  Open("hello.dia");
  PatternOf(QStringLiteral("q_how"))->TranslatePosition(QPointF(10, 10));
  EndGesture();
  // The saved state is now index 1, after the first move. The second move goes to 2 (modified),
  // the undos to 1 (clean) and 0 (modified again, as the file holds the first move), and the redo
  // back to 1 (clean).
  Frame->SetModified(false); // saved
  PatternOf(QStringLiteral("a_fine"))->TranslatePosition(QPointF(10, 10));
  EndGesture();
  EXPECT_TRUE(Frame->Modified());
  History()->undo();
  EXPECT_FALSE(Frame->Modified());
  History()->undo();
  EXPECT_TRUE(Frame->Modified());
  History()->redo();
  EXPECT_FALSE(Frame->Modified());

  // A language other than the saved one is a change no undo takes back.
  Frame->LanguagesList()->setCurrentIndex(2);
  // This ends at index 1 again, which counted as unmodified just before, so only the language can
  // be what keeps the mark set.
  History()->undo();
  History()->redo();
  EXPECT_TRUE(Frame->Modified());
}

TEST_F(TChartUndo, ShowingAnotherSystemEmptiesTheHistory)
{
  Open("hello.dia");
  PatternOf(QStringLiteral("q_how"))->TranslatePosition(QPointF(10, 10));
  EndGesture();
  ASSERT_TRUE(History()->canUndo());
  Open("tavern.dia");
  EXPECT_EQ(History()->count(), 0);

  // An empty system handed straight to the frame must clear the history just as opening a file
  // does.
  Frame->ShowDialogueSystem(new TVeltrixDialogueSystem, true);
  EXPECT_EQ(History()->count(), 0);
  EXPECT_FALSE(Frame->Modified());
}

TEST_F(TChartUndo, AStepInAnotherDialogueShowsThatDialogueWhenUndone)
{
  Open("tavern.dia");
  const QByteArray Before = Saved();
  TFlowChartDialoguePattern* Root = Frame->FlowChart()->findChildren<TFlowChartDialoguePattern*>().first();
  Root->TranslatePosition(QPointF(30, 30));
  EndGesture();
  Frame->DialoguesList()->setCurrentIndex(1);
  History()->undo();
  // The move was made in dialogue 0 while 1 is now on show, so undo has to switch the chooser
  // back.
  EXPECT_EQ(Frame->DialoguesList()->currentIndex(), 0);
  EXPECT_EQ(Saved(), Before);
  EXPECT_EQ(ChartDifference(), "");
}

// --- steps that keep only the elements they change

// Undoes every step back to the start, then redoes them all, checking the
// file and the chart against AStates (the file after each step) each time.
void UndoAndRedoAll(TChartUndo& AT, const QList<QByteArray>& AStates)
{
  // AStates[K] is the file when the stack's index is K, so the list needs one entry more than
  // there are steps, starting before the first. With 3 steps there are 4 states, and the first
  // undo goes to index 2 and is compared with AStates[2]. The redo loop leaves the history at its
  // end, where callers carry on. A failed ASSERT leaves only this function, not the test that
  // called it.
  while (AT.History()->canUndo()) {
    AT.History()->undo();
    AT.EndGesture();
    ASSERT_EQ(AT.Saved(), AStates[AT.History()->index()]) << "undo to " << AT.History()->index();
    ASSERT_EQ(AT.ChartDifference(), "") << "undo to " << AT.History()->index();
  }
  while (AT.History()->canRedo()) {
    AT.History()->redo();
    AT.EndGesture();
    ASSERT_EQ(AT.Saved(), AStates[AT.History()->index()]) << "redo to " << AT.History()->index();
    ASSERT_EQ(AT.ChartDifference(), "") << "redo to " << AT.History()->index();
  }
}

TEST_F(TChartUndo, MovesTheEnabledBoxAndAppliesKeepOnlyTheElementsTheyChange)
{
  Open("hello.dia");
  QList<QByteArray> States = {Saved()};
  PatternOf(QStringLiteral("q_how"))->TranslatePosition(QPointF(120, -30));
  EndGesture();
  States.append(Saved());
  TFlowChartCheckBox* Box = PatternOf(QStringLiteral("f_glad"))->CheckBox();
  Box->SetIsChecked(false);
  Box->OnClick(Box);
  EndGesture();
  States.append(Saved());
  ApplyIdent("a_fine", "a_good");
  EndGesture();
  States.append(Saved());
  ASSERT_EQ(History()->count(), 3);
  // All three kinds of change must be stored by element. A step that kept the whole dialogue would
  // still undo correctly, so the byte checks alone wouldn't notice.
  for (int I = 0; I < 3; ++I)
    EXPECT_TRUE(IsLocalStep(I)) << "step " << I;
  UndoAndRedoAll(*this, States);
}

// One gesture that moves the dialogue with everything it carries and then
// some of it again notes each element once, as it was before the first move,
// so that the step undoes to the start.
TEST_F(TChartUndo, AGestureMovingElementsAgainKeepsEachOnceAndUndoesExactly)
{
  Open("tavern.dia");
  QList<QByteArray> States = {Saved()};
  TFlowChartDialoguePattern* Dialogue = PatternOf(Frame->CurrentDialogue()->Ident());
  // The three moves share one gesture. The dialogue carries a_ale along in the first and the last,
  // and a_ale also moves by itself in between, so it is touched three times.
  Dialogue->TranslatePosition(QPointF(80, 40));
  PatternOf(QStringLiteral("a_ale"))->TranslatePosition(QPointF(40, 0));
  Dialogue->TranslatePosition(QPointF(-20, 10));
  EndGesture();
  States.append(Saved());
  ASSERT_EQ(History()->count(), 1);
  ASSERT_TRUE(IsLocalStep(0));
  const auto* Step = static_cast<const TDialogueStateCommand*>(History()->command(0));
  QSet<TDialogueElementPlace> Places;
  for (const TDialogueElementChange& Change : Step->Change().Elements)
    Places.insert(Change.Place);
  // A set drops duplicates, so equal sizes mean that no place was noted twice.
  EXPECT_EQ(Places.size(), Step->Change().Elements.size());
  // Guards against the dialogue having moved alone, in which case there would be no repeated
  // elements to test.
  EXPECT_GT(Places.size(), 5);
  UndoAndRedoAll(*this, States);
}

// A local step before a step that keeps the dialogue's state: the second
// starts from the state the first left, though no step wrote it.
TEST_F(TChartUndo, AMoveThenADeleteUndoBothExactly)
{
  Open("hello.dia");
  QList<QByteArray> States = {Saved()};
  PatternOf(QStringLiteral("q_how"))->TranslatePosition(QPointF(60, 45));
  EndGesture();
  States.append(Saved());
  ClickDelete(*this, "a_fine");
  EndGesture();
  States.append(Saved());
  ASSERT_EQ(History()->count(), 2);
  EXPECT_TRUE(IsLocalStep(0));
  // The delete isn't stored by element, so the two kinds of step sit next to each other and have
  // to meet in the same state.
  EXPECT_FALSE(IsLocalStep(1));
  UndoAndRedoAll(*this, States);
  // Undone twice more and moved again: the steps after a redo start right too.
  History()->undo();
  // The history is back at index 0. The next move discards both undone steps, so the move and the
  // delete that follow make a new history of two.
  History()->undo();
  EndGesture();
  PatternOf(QStringLiteral("f_hello"))->TranslatePosition(QPointF(-20, 10));
  EndGesture();
  // Rebuilt to fit the new history: the start, then the file after the new move. The state after
  // the delete is added below, which gives three entries for two steps.
  States = {States.first(), Saved()};
  ClickDelete(*this, "q_how");
  EndGesture();
  States.append(Saved());
  UndoAndRedoAll(*this, States);
}

TEST_F(TChartUndo, AnApplyThatRenamesAnElementTakesTheItemsReferringToItAlong)
{
  Open("hello.dia");
  // Step 0 creates n_ref, which refers to f_rest, so that the rename in step 1 has a reference to
  // carry along.
  DropItemOn(*this, "a_fine", "n_ref", "f_rest");
  EndGesture();
  // The list starts after step 0, so States[0] belongs to index 1 and States[1] to index 2.
  // UndoAndRedoAll expects a list starting at index 0, so the undo and redo are checked by hand
  // here.
  QList<QByteArray> States = {Saved()};
  ApplyIdent("f_rest", "f_quiet");
  EndGesture();
  // Only f_rest was edited, yet the item that refers to it must follow, and the step must still be
  // a local one that covers both.
  ASSERT_EQ(ElementOf<TVeltrixDialogueItem>(QStringLiteral("n_ref"))->Reference(), "f_quiet");
  ASSERT_TRUE(IsLocalStep(1));
  States.append(Saved());
  History()->undo();
  EXPECT_EQ(ElementOf<TVeltrixDialogueItem>(QStringLiteral("n_ref"))->Reference(), "f_rest");
  EXPECT_EQ(Saved(), States[0]);
  EXPECT_EQ(ChartDifference(), "");
  // The pattern must show the old name too, not just the model.
  EXPECT_EQ(PatternOf(QStringLiteral("f_rest"))->Caption()->Text(), "f_rest");
  History()->redo();
  EXPECT_EQ(Saved(), States[1]);
  EXPECT_EQ(ChartDifference(), "");
  // A step in another dialogue shows this one again when undone.
  Open("tavern.dia");
  States = {Saved()};
  ApplyIdent("a_ale", "a_beer");
  EndGesture();
  States.append(Saved());
  // Leaves the dialogue holding the renamed element, so that undo has to bring it back on show.
  Frame->DialoguesList()->setCurrentIndex(1);
  History()->undo();
  EXPECT_EQ(Frame->DialoguesList()->currentIndex(), 0);
  EXPECT_EQ(Saved(), States[0]);
  EXPECT_EQ(ChartDifference(), "");
}

// The editor shows the element as the undo left it, so that applying it
// again does not bring back what was undone.
TEST_F(TChartUndo, UndoingAnApplyWhileTheEditorIsOpenOnTheElementShowsItAsItWas)
{
  Open("hello.dia");
  const QByteArray Before = Saved();
  PatternOf(QStringLiteral("f_hello"))->EditButton()->Click();
  qobject_cast<QLineEdit*>(EditorControl(QStringLiteral("Ident")))->setText(QStringLiteral("f_welcome"));
  Frame->Editor()->Btn_Apply()->click();
  EndGesture();
  // The element goes by its new name now. The editor is opened on it again so that the undo
  // happens while it is on show.
  PatternOf(QStringLiteral("f_welcome"))->EditButton()->Click();
  ASSERT_FALSE(Frame->Editor()->isHidden());
  History()->undo();
  EXPECT_EQ(Saved(), Before);
  ASSERT_FALSE(Frame->Editor()->isHidden());
  EXPECT_EQ(qobject_cast<QLineEdit*>(EditorControl(QStringLiteral("Ident")))->text(), "f_hello");
  // The fields must hold the undone values by now. Had they kept f_welcome, this Apply would
  // rename the element again and the file would no longer equal Before.
  Frame->Editor()->Btn_Apply()->click();
  EndGesture();
  EXPECT_EQ(Saved(), Before);
  EXPECT_EQ(History()->count(), 1) << "an Apply that changes nothing is no step";
}

// The grids write the element at once: what they change is a step of its own,
// not part of whatever the author does next.
TEST_F(TChartUndo, AGridEditIsAStepOfItsOwn)
{
  Open("hello.dia");
  const QByteArray Before = Saved();
  PatternOf(QStringLiteral("f_hello"))->EditButton()->Click();
  QTableWidget* Grid = Frame->Translation()->Grid();
  Grid->item(1, 1)->setText(QStringLiteral("Servus!"));
  // Writes the grid into the element without the editor's Apply button. The check below shows that
  // cell (1, 1) holds the German text.
  Frame->Translation()->ApplyTranslations(ElementOf<TVeltrixDialogueItem>(QStringLiteral("f_hello")));
  EndGesture();
  ASSERT_EQ(*ElementOf<TVeltrixDialogueItem>(QStringLiteral("f_hello"))->Text()->Find("de-de"), "Servus!");
  // The file between the two steps. Undoing the move must stop exactly here, which fails if the
  // grid's text was recorded together with the move.
  const QByteArray Edited = Saved();
  ASSERT_EQ(History()->count(), 1);
  EXPECT_EQ(History()->undoText(), "Edit f_hello");
  PatternOf(QStringLiteral("q_how"))->TranslatePosition(QPointF(30, 30));
  EndGesture();
  ASSERT_EQ(History()->count(), 2);
  History()->undo();
  EXPECT_EQ(Saved(), Edited) << "undoing the move keeps the grid's text";
  History()->undo();
  EXPECT_EQ(Saved(), Before);
  EXPECT_EQ(ChartDifference(), "");
  History()->redo();
  EXPECT_EQ(Saved(), Edited);
}

// --- seeded sequences of every kind of change on the samples

TEST_F(TChartUndo, SeededSequencesUndoToTheStartAndRedoToTheEndByteForByte)
{
  // Each sample is run with 4 seeds of 40 gestures, 320 in all. Fewer steps than that may be
  // recorded, since a gesture can leave none.
  constexpr int Steps = 40;
  constexpr int Seeds = 4;
  // The author is given the frame once, before the first Open, so Open has to show each sample in
  // that same frame.
  TRandomAuthor Author(Frame.get(), Dialogs);
  int Recorded = 0;
  for (const char* Sample : {"tavern.dia", "hello.dia"})
    for (unsigned Seed = 1; Seed <= Seeds; ++Seed) {
      SCOPED_TRACE(std::string(Sample) + " seed " + std::to_string(Seed));
      Author.Seed(Seed);
      // Keeps the log in a failure message to the gestures of the current sequence.
      Author.Log.clear();
      Open(Sample);
      // The system after each recorded step; a gesture that leaves no step changes nothing.
      QList<QByteArray> States = {Saved()};
      for (int Step = 0; Step < Steps; ++Step) {
        Author.DoRandomStep();
        EndGesture();
        // States holds one entry more than there are steps, so the sizes match only when this
        // gesture added exactly one. With 3 states and 2 steps, a new step makes the count 3 and
        // the file is appended as the fourth state. A gesture that left two steps would append
        // nothing and fail the check below.
        if (History()->count() == States.size())
          States.append(Saved());
        ASSERT_EQ(History()->count(), States.size() - 1) << Author.Log.join(u'\n').toStdString();
        // If no step was added, the last state is still the old one, so a change that escaped the
        // history is caught at the gesture that made it.
        ASSERT_EQ(Saved(), States.last()) << "a change without a step:\n" << Author.Log.join(u'\n').toStdString();
      }
      Recorded += History()->count();
      while (History()->canUndo()) {
        History()->undo();
        // Work queued by the undo must be finished before the chart is compared, as it is after an
        // ordinary gesture.
        EndGesture();
        ASSERT_EQ(Saved(), States[History()->index()]) << "undo to " << History()->index() << "\n"
                                                       << Author.Log.join(u'\n').toStdString();
        ASSERT_EQ(ChartDifference(), "") << "undo to " << History()->index();
      }
      // Back at index 0 the system is as it was opened, so nothing may count as modified.
      EXPECT_FALSE(Frame->Modified());
      while (History()->canRedo()) {
        History()->redo();
        EndGesture();
        ASSERT_EQ(Saved(), States[History()->index()]) << "redo to " << History()->index();
        ASSERT_EQ(ChartDifference(), "") << "redo to " << History()->index();
      }
      EXPECT_EQ(Saved(), States.last());
    }
  std::cout << "undo sequences: " << Recorded << " steps undone and redone\n";
}

} // namespace

namespace {

TEST_F(TChartUndo, UndoKeepsThePlaceScrolledToOnTheDialogueOnShow)
{
  Open("tavern.dia");
  Frame->FlowChart()->ScrollTo(QPointF(0, 300));
  // Read back from the chart, which need not have scrolled by the full 300. The check that follows
  // makes sure it did scroll, or an undo that jumps to the top would go unnoticed.
  const QPointF Scrolled = Frame->FlowChart()->GetScrollOffset();
  ASSERT_GT(Scrolled.y(), 0);
  PatternOf(QStringLiteral("a_ale"))->TranslatePosition(QPointF(40, 0));
  EndGesture();
  History()->undo();
  EXPECT_EQ(Frame->FlowChart()->GetScrollOffset(), Scrolled);
}

} // namespace
