/*
 * Tests the dialogue sandbox frame by building small dialogues in code, running them with
 * ShowDialogue and acting as the user would. The fixture owns the author's system with one
 * dialogue "d" and the frame. Each test adds items, starts a run, clicks answers or Skip or lets
 * timers fire, and then compares labels, boxes, the state table and the transcript. The frame
 * plays a clone, so several tests also check that the author's own objects were left alone.
 * Widgets dropped with deleteLater go away once deferred deletes are sent by hand, as no event
 * loop runs between the statements.
 */
#include "authoring/ActivityIndicator.h"
#include "authoring/DialogueSandboxAnswer.h"
#include "authoring/DialogueSandboxFrame.h"
#include "authoring/SandboxStateTable.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/PropertyBag.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The transcript without the time field of each line.
QStringList Lines(const TVeltrixDialogueSandboxFrame& AFrame)
{
  // Cuts each line at its first space and keeps the rest, later spaces included: "T OnEnd.Item:
  // yes" becomes "OnEnd.Item: yes". Skipping empty parts makes an empty memo an empty list instead
  // of a list with one blank entry.
  QStringList Result;
  for (const QString& Line : AFrame.Memo()->toPlainText().split(u'\n', Qt::SkipEmptyParts))
    Result.append(Line.section(u' ', 1));
  return Result;
}

// Returns the new item, so that callers can nest children under it or set a condition, reference
// or display time. The text is stored under "en-us", the entry the label checks depend on.
TVeltrixDialogueItem* AddItem(TVeltrixDialogueItemCollection* AItems, const QString& AIdent,
                              TVeltrixDialogueItemKind AKind, const QString& AText)
{
  TVeltrixDialogueItem* Item = AItems->AddItem();
  Item->SetIdent(AIdent);
  Item->SetKind(AKind);
  Item->Text()->AddOrSetValue(QStringLiteral("en-us"), AText);
  return Item;
}

// Member order matters: Dialogue is made from System and so has to follow it, and Frame, declared
// last, is destroyed before the system whose dialogue it was given.
class TSandbox : public testing::Test
{
protected:
  TSandbox()
  {
    Dialogue->SetIdent("d");
    // A fixed size on a shown window gives the layout checks and mouse clicks real geometry to
    // work with.
    Frame.resize(800, 600);
    Frame.show();
  }

  TVeltrixDialogueSystem System;
  TVeltrixDialogue* Dialogue = System.Dialogues()->AddDialogue();
  TVeltrixDialogueSandboxFrame Frame;
};

TEST_F(TSandbox, ShowsAQuestionWithItsAnswersAndFollowsTheChoice)
{
  TVeltrixDialogueItem* Question = AddItem(Dialogue->Items(), "q", TVeltrixDialogueItemKind::Question, "Tea?");
  Question->SetDisplayName("Host");
  AddItem(Question->Items(), "yes", TVeltrixDialogueItemKind::Answer, "Yes");
  TVeltrixDialogueItem* No = AddItem(Question->Items(), "no", TVeltrixDialogueItemKind::Answer, "No");
  AddItem(No->Items(), "bye", TVeltrixDialogueItemKind::Flow, "Bye then.");

  Frame.ShowDialogue(Dialogue);
  // isHidden tells whether the box itself was hidden, without depending on its parents as
  // isVisible does.
  EXPECT_FALSE(Frame.QuestionBox()->isHidden());
  EXPECT_EQ(Frame.QuestionLabel()->text(), "Tea?");
  EXPECT_EQ(Frame.QuestionNameLabel()->text(), "<Host>");
  ASSERT_EQ(Frame.AnswerControls().size(), 2);
  EXPECT_EQ(Frame.AnswerControls()[1]->Label()->text(), "No");
  EXPECT_EQ(Lines(Frame), QStringList({"OnStart.Dialogue: d", "OnBegin.Item: q (question) text=\"Tea?\"",
                                       "OnBegin.Item: yes (answer) text=\"Yes\"",
                                       "OnBegin.Item: no (answer) text=\"No\""}));

  QTest::mouseClick(Frame.AnswerControls()[1], Qt::LeftButton);
  // Carries out pending deleteLater calls now, so widgets of the answered question are gone before
  // the checks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The first four lines were checked above; what follows comes from the click.
  const QStringList After = Lines(Frame).mid(4);
  // The answer that was not chosen is ended too, and the run goes on with the child of the chosen
  // one.
  EXPECT_TRUE(After.contains("OnEnd.Item: yes"));
  EXPECT_TRUE(After.contains("OnBegin.Item: bye (flow) text=\"Bye then.\""));
  EXPECT_TRUE(Frame.AnswerControls().isEmpty());
  EXPECT_FALSE(Frame.FlowBox()->isHidden());
  EXPECT_EQ(Frame.FlowLabel()->text(), "Bye then.");
  // The author's own system was never started.
  EXPECT_EQ(Dialogue->CurrentItem(), nullptr);
}

TEST_F(TSandbox, TheStateIsEditableAndKeptFromRunToRunUntilReset)
{
  TVeltrixDialogueItem* Shop = AddItem(Dialogue->Items(), "shop", TVeltrixDialogueItemKind::Question, "Buy?");
  // With no gold in the state the condition fails, so the first run offers just "work"; choosing
  // it pays 12.
  AddItem(Shop->Items(), "buy", TVeltrixDialogueItemKind::Answer, "Ten coins.")->SetCondition("state.gold >= 10");
  TVeltrixDialogueItem* Work = AddItem(Shop->Items(), "work", TVeltrixDialogueItemKind::Answer, "Work.");
  TVeltrixDialogueItem* Paid = AddItem(Work->Items(), "paid", TVeltrixDialogueItemKind::Flow, "Here.");
  TVeltrixDialogueItemEvent* Wage = Paid->Events()->AddEvent();
  Wage->SetKind(TVeltrixDialogueEventKind::ObjProperty);
  Wage->SetScope("state");
  Wage->AddParameter("gold", TValue(12));
  QTableWidget* Table = Frame.StateTable()->Table();
  // Reads the table as name=value strings. The blank row kept at the end for new properties shows
  // up as "=".
  const auto Rows = [Table] {
    QStringList Out;
    for (int Row = 0; Row < Table->rowCount(); ++Row)
      Out << Table->item(Row, 0)->text() + u'=' + Table->item(Row, 1)->text();
    return Out;
  };

  Frame.ShowDialogue(Dialogue);
  EXPECT_EQ(Frame.AnswerControls().size(), 1);
  EXPECT_EQ(Rows(), QStringList{"="});
  // The author's system is left as it was.
  EXPECT_EQ(System.GetVariable("state"), nullptr);

  // A property event of the run writes the state, and the table shows it.
  QTest::mouseClick(Frame.AnswerControls()[0], Qt::LeftButton);
  EXPECT_EQ(Rows(), QStringList({"gold=12", "="}));

  // The empty last row adds a property; values are typed as --set types them.
  Table->item(1, 0)->setText("name");
  Table->item(1, 1)->setText("'Bo'");
  EXPECT_EQ(Frame.State()->Value("name"), QVariant(QStringLiteral("Bo")));
  Table->item(0, 1)->setText("9");
  EXPECT_EQ(Frame.State()->Value("gold"), QVariant(9));
  EXPECT_EQ(Rows(), QStringList({"gold=9", "name=Bo", "="}));

  // A new run sees the state the last one left.
  Table->item(0, 1)->setText("10");
  // The condition is gold >= 10, so 10 is the lowest value that brings the "buy" answer back, and
  // as the first item it comes first.
  Frame.ShowDialogue(Dialogue);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(Frame.AnswerControls().size(), 2);
  EXPECT_EQ(Frame.AnswerControls()[0]->Label()->text(), "Ten coins.");

  // Clearing a name removes its property; Reset empties the state.
  Table->item(1, 0)->setText("");
  EXPECT_EQ(Frame.State()->Names(), QStringList{"gold"});
  Frame.StateTable()->ResetButton()->click();
  EXPECT_EQ(Rows(), QStringList{"="});
  // With the gold gone the condition fails again, leaving one answer as in the first run.
  Frame.ShowDialogue(Dialogue);
  EXPECT_EQ(Frame.AnswerControls().size(), 1);
}

TEST_F(TSandbox, RealTimerRunsTheDisplayTime)
{
  TVeltrixDialogueItem* First = AddItem(Dialogue->Items(), "f1", TVeltrixDialogueItemKind::Flow, "One");
  First->SetDisplayTime(200);
  AddItem(First->Items(), "f2", TVeltrixDialogueItemKind::Flow, "Two");

  Frame.ShowDialogue(Dialogue);
  // Checked before qWaitFor runs the event loop, in which the 200 ms timer can fire.
  EXPECT_TRUE(Frame.FlowTimeout()->IsAnimating());
  EXPECT_TRUE(Lines(Frame).contains("OnBeginTimeout.Item: f1 (200 ms)"));
  // Returns as soon as the line appears; 5000 ms is just the limit for a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Lines(Frame).contains("OnEndTimeout.Item: f1"); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Frame.FlowLabel()->text() == "Two"; }, 5000));
  EXPECT_FALSE(Frame.FlowTimeout()->IsAnimating());
  // The engine offers Skip once it moved on to a flow item itself.
  EXPECT_FALSE(Frame.SkipButton()->isHidden());
}

TEST_F(TSandbox, EmptyOrMissingDialogueLeavesTheSandboxEmpty)
{
  Frame.ShowDialogue(nullptr);
  EXPECT_EQ(Frame.Cloned(), nullptr);
  EXPECT_TRUE(Frame.Memo()->toPlainText().isEmpty());
  Frame.ShowDialogue(Dialogue);
  EXPECT_TRUE(Frame.QuestionBox()->isHidden());
  EXPECT_TRUE(Frame.FlowBox()->isHidden());
  EXPECT_TRUE(Frame.SkipButton()->isHidden());
  // Nothing starts, and the transcript says why.
  EXPECT_EQ(Lines(Frame), QStringList("Dialogue d has no items"));
  EXPECT_FALSE(Dialogue->Started());

  // A run after one with items starts its transcript afresh.
  AddItem(Dialogue->Items(), "f", TVeltrixDialogueItemKind::Flow, "Hi");
  Frame.ShowDialogue(Dialogue);
  EXPECT_EQ(Lines(Frame).first(), "OnStart.Dialogue: d");
  // The item has to be really gone before the next run, so the deferred delete is sent at once
  // instead of waiting for an event loop.
  Dialogue->Items()->Item(0)->deleteLater();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Frame.ShowDialogue(Dialogue);
  // The single line also shows that the transcript of the run before was dropped.
  EXPECT_EQ(Lines(Frame), QStringList("Dialogue d has no items"));
}

// The question and flow boxes stay at the top and the transcript with Skip at
// the bottom, whatever is on show.
TEST_F(TSandbox, KeepsItsLayoutWhateverIsShown)
{
  TVeltrixDialogueItem* Question = AddItem(Dialogue->Items(), "q", TVeltrixDialogueItemKind::Question, "Tea?");
  TVeltrixDialogueItem* Yes = AddItem(Question->Items(), "yes", TVeltrixDialogueItemKind::Answer, "Yes");
  AddItem(Yes->Items(), "f", TVeltrixDialogueItemKind::Flow, "Here you are.");
  // Deletes go first, because removing a widget can itself post a layout request, which the second
  // call then handles.
  auto Settle = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  };
  auto ExpectLayout = [&](const char* AState) {
    SCOPED_TRACE(AState);
    Settle();
    const int Bottom = Frame.height();
    // QRect::bottom() is the last row inside the rectangle: in a frame 600 high, a button touching
    // the lower edge has bottom 599.
    EXPECT_EQ(Frame.SkipButton()->geometry().bottom(), Bottom - 1);
    // The 8 is the gap and the 1 again allows for the inclusive bottom: a memo ending at row 560
    // needs Skip to start at 569, leaving rows 561 to 568 free.
    EXPECT_EQ(Frame.Memo()->geometry().bottom() + 8 + 1, Frame.SkipButton()->geometry().top());
    // The casts give both boxes one type, which the braced list needs for the loop.
    for (QWidget* Box : {static_cast<QWidget*>(Frame.QuestionBox()), static_cast<QWidget*>(Frame.FlowBox())})
      if (!Box->isHidden()) {
        EXPECT_LE(Box->geometry().top(), 8 + 80 + 8);
      }
  };
  ExpectLayout("empty");
  Frame.ShowDialogue(Dialogue);
  ExpectLayout("question");
  QTest::mouseClick(Frame.AnswerControls()[0], Qt::LeftButton);
  ASSERT_FALSE(Frame.FlowBox()->isHidden());
  EXPECT_TRUE(Frame.QuestionBox()->isHidden());
  ExpectLayout("flow");
  // With the question box hidden, the flow box moves up to the top margin instead of staying below
  // an empty space.
  EXPECT_EQ(Frame.FlowBox()->geometry().top(), 8);
  // The flow item has no children, so skipping it ends the dialogue.
  Frame.DoSkipClick();
  ASSERT_TRUE(Lines(Frame).contains("OnEnd.Dialogue: d"));
  ExpectLayout("ended");
}

TEST_F(TSandbox, ADialogueOpeningWithAFlowTextCanBeSkipped)
{
  TVeltrixDialogueItem* Opening = AddItem(Dialogue->Items(), "hi", TVeltrixDialogueItemKind::Flow, "Hello.");
  AddItem(Opening->Items(), "q", TVeltrixDialogueItemKind::Question, "Tea?");

  Frame.ShowDialogue(Dialogue);
  EXPECT_EQ(Frame.FlowLabel()->text(), "Hello.");
  ASSERT_FALSE(Frame.SkipButton()->isHidden());
  QTest::mouseClick(Frame.SkipButton(), Qt::LeftButton);
  EXPECT_FALSE(Frame.QuestionBox()->isHidden());
  EXPECT_EQ(Frame.QuestionLabel()->text(), "Tea?");
  // A question waits for an answer, so Skip goes away once it is reached.
  EXPECT_TRUE(Frame.SkipButton()->isHidden());
}

TEST_F(TSandbox, ARedirectCycleStopsWhereItWouldReEnter)
{
  TVeltrixDialogueItem* A = AddItem(Dialogue->Items(), "a", TVeltrixDialogueItemKind::Flow, "A.");
  TVeltrixDialogueItem* B = AddItem(A->Items(), "b", TVeltrixDialogueItemKind::Flow, "B.");
  AddItem(B->Items(), "end", TVeltrixDialogueItemKind::Flow, "End.");
  // Builds a cycle: a redirects to b, and b back to a. Entering a leads to b, whose redirect would
  // enter a again, so the run stays on b and shows "B.".
  for (auto [From, To] : {std::pair{A, "b"}, std::pair{B, "a"}}) {
    TVeltrixDialogueItemEvent* Redirect = From->Events()->AddEvent();
    Redirect->SetIdent(QStringLiteral("to_%1").arg(QLatin1String(To)));
    Redirect->SetKind(TVeltrixDialogueEventKind::Redirect);
    Redirect->Data()->Add(QStringLiteral("*"), QLatin1String(To));
  }

  Frame.ShowDialogue(Dialogue);
  EXPECT_EQ(Frame.FlowLabel()->text(), "B.");
  EXPECT_FALSE(Frame.SkipButton()->isHidden());
}

} // namespace

TEST_F(TSandbox, ALoopOfDisplayTimesKeepsTheTranscriptInStep)
{
  TVeltrixDialogueItem* First = AddItem(Dialogue->Items(), "first", TVeltrixDialogueItemKind::Flow, "One");
  First->SetDisplayTime(1);
  TVeltrixDialogueItem* Second = AddItem(First->Items(), "second", TVeltrixDialogueItemKind::Flow, "Two");
  Second->SetDisplayTime(1);
  // The reference leads back to the first item, so the run has no end of its own and goes round
  // until it is stopped below.
  AddItem(Second->Items(), "back", TVeltrixDialogueItemKind::Reference, "")->SetReference("first");
  // The host keeps a short tail; the memo still shows every line once, in order.
  Frame.SetTranscriptLimit(5);

  Frame.ShowDialogue(Dialogue);
  // More than 60 lines are far beyond the limit of 5, so the kept tail has been trimmed many times
  // by then.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame.TranscriptWritten() > 60; }, 10000));
  // Stops the loop, so that no line is added between the comparisons; the memo keeps its text.
  Frame.ShowDialogue(nullptr);
  const QStringList Memo = Frame.Memo()->toPlainText().split(u'\n');
  ASSERT_EQ(Memo.size(), Frame.TranscriptWritten());
  // The tail's length is read from the frame: with 70 lines written and 5 kept, the memo from
  // index 65 on must equal the tail.
  EXPECT_EQ(Memo.mid(Memo.size() - Frame.Transcript().size()), Frame.Transcript());
  // A second copy of the first line would mean that the memo was filled again from the start.
  EXPECT_EQ(Memo.count(Memo.first()), 1);
}
