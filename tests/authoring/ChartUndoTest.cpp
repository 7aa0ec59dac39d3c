#include "AuthoringFixture.h"
#include "ChartSnapshot.h"
#include "RandomAuthor.h"

#include "authoring/DialogueTranslationFrame.h"
#include "dialogue/DialogueWriter.h"

#include <QTableWidget>
#include <QUndoStack>

#include <functional>
#include <iostream>

namespace {

// The chart's undo history: every change made on the chart is one step that
// undoes to the model as it was, byte for byte, and redoes to the model as it
// became, with the chart showing the model after each.
class TChartUndo : public TAuthoringFixture
{
public:
  TChartUndo() { Fresh.SetImageList(&Images.Icons()); }

  QUndoStack* History() const { return Frame->UndoStack(); }

  // The system as a file.
  QByteArray Saved() const
  {
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    Frame->DialogueSystem()->SaveToStream(&Buffer);
    return Buffer.data();
  }

  // What the event loop does once a gesture's event has been handled.
  void EndGesture()
  {
    Dialogs.Answers.clear();
    Dialogs.Inputs.clear();
    FlushDeferredDeletes();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }

  // Empty when the chart shows what a chart freshly drawn from the model shows.
  std::string ChartDifference()
  {
    const QString Chart = ChartSnapshot::Of(Frame.get());
    const QString Expected = ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh);
    return Chart == Expected ? std::string() : ChartSnapshot::FirstDifference(Chart, Expected);
  }

  TVeltrixDialogueFlowChartFrame Fresh;
};

// --- every kind of change, on a small dialogue

struct TChangeCase
{
  const char* Name;
  std::function<void(TChartUndo&)> Change;
  // What Edit > Undo names: "Undo " and this.
  QString Step;
};

void ClickDelete(TChartUndo& AT, const char* AIdent)
{
  AT.Dialogs.Answers = {QMessageBox::Yes};
  qobject_cast<TFlowChartDialogueDeletablePattern*>(AT.PatternOf(QString::fromLatin1(AIdent)))->DeleteButton()->Click();
}

void DropItemOn(TChartUndo& AT, const char* AIdent, const char* AId, const char* AReference = "")
{
  AT.Dialogs.Inputs = {[=](QList<TValue>& AValues) {
    AValues[1] = TValue(QString::fromLatin1(AId));
    AValues[3] = TValue(QStringLiteral("text of ") + QString::fromLatin1(AId));
    AValues[4] = TValue(QString::fromLatin1(AReference));
    return true;
  }};
  AT.PatternOf(QString::fromLatin1(AIdent))->PatternDragDrop(AT.Frame->TemplatePattern(QStringLiteral("Item")),
                                                            QPointF(10, 10));
}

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
     Box->SetIsChecked(false);
     Box->OnClick(Box);
   },
   "Disable f_glad"},
  {"apply an edit with the translation grid",
   [](TChartUndo& AT) {
     AT.PatternOf(QStringLiteral("f_hello"))->EditButton()->Click();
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
    ASSERT_NE(After, Before);
    ASSERT_EQ(History()->count(), 1);
    EXPECT_EQ(History()->undoText(), Case.Step);
    EXPECT_TRUE(Frame->Modified());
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
  EXPECT_EQ(Frame->DialoguesList()->currentIndex(), Dialogues);
  EXPECT_EQ(ChartDifference(), "");
}

TEST_F(TChartUndo, WhatChangesNothingIsNoStep)
{
  Open("tavern.dia");
  // A delete the author declines.
  Dialogs.Answers = {QMessageBox::No};
  qobject_cast<TFlowChartDialogueDeletablePattern*>(
    Frame->FlowChart()->findChildren<TFlowChartDialogueDeletablePattern*>().first())
    ->DeleteButton()
    ->Click();
  EndGesture();
  // Another dialogue, another language.
  Frame->DialoguesList()->setCurrentIndex(1);
  Frame->LanguagesList()->setCurrentIndex(2);
  EndGesture();
  EXPECT_EQ(History()->count(), 0);
  EXPECT_FALSE(History()->canUndo());
}

TEST_F(TChartUndo, UndoingBackToTheSavedStateClearsTheModifiedMark)
{
  Open("hello.dia");
  PatternOf(QStringLiteral("q_how"))->TranslatePosition(QPointF(10, 10));
  EndGesture();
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
  EXPECT_EQ(Frame->DialoguesList()->currentIndex(), 0);
  EXPECT_EQ(Saved(), Before);
  EXPECT_EQ(ChartDifference(), "");
}

// --- seeded sequences of every kind of change on the samples

TEST_F(TChartUndo, SeededSequencesUndoToTheStartAndRedoToTheEndByteForByte)
{
  constexpr int Steps = 40;
  constexpr int Seeds = 4;
  TRandomAuthor Author(Frame.get(), Dialogs);
  int Recorded = 0;
  for (const char* Sample : {"tavern.dia", "hello.dia"})
    for (unsigned Seed = 1; Seed <= Seeds; ++Seed) {
      SCOPED_TRACE(std::string(Sample) + " seed " + std::to_string(Seed));
      Author.Seed(Seed);
      Author.Log.clear();
      Open(Sample);
      // The system after each recorded step; a gesture that leaves no step changes nothing.
      QList<QByteArray> States = {Saved()};
      for (int Step = 0; Step < Steps; ++Step) {
        Author.DoRandomStep();
        EndGesture();
        if (History()->count() == States.size())
          States.append(Saved());
        ASSERT_EQ(History()->count(), States.size() - 1) << Author.Log.join(u'\n').toStdString();
        ASSERT_EQ(Saved(), States.last()) << "a change without a step:\n" << Author.Log.join(u'\n').toStdString();
      }
      Recorded += History()->count();
      while (History()->canUndo()) {
        History()->undo();
        EndGesture();
        ASSERT_EQ(Saved(), States[History()->index()]) << "undo to " << History()->index() << "\n"
                                                       << Author.Log.join(u'\n').toStdString();
        ASSERT_EQ(ChartDifference(), "") << "undo to " << History()->index();
      }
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
  const QPointF Scrolled = Frame->FlowChart()->GetScrollOffset();
  ASSERT_GT(Scrolled.y(), 0);
  PatternOf(QStringLiteral("a_ale"))->TranslatePosition(QPointF(40, 0));
  EndGesture();
  History()->undo();
  EXPECT_EQ(Frame->FlowChart()->GetScrollOffset(), Scrolled);
}

} // namespace
