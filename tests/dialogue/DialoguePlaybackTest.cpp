#include "ExpectThrow.h"
#include "PlaybackFixture.h"

#include "core/UnhandledError.h"
#include "dialogue/Timer.h"

#include <QEventLoop>
#include <QTimer>

using Playback = PlaybackFixture;
using Q = TVeltrixDialogueItemKind;

TEST_F(Playback, ARunFromStartToStopRaisesTheNotificationsInOrder)
{
  TVeltrixDialogueItem* Question = AddItem(Dialogue, QStringLiteral("q"), Q::Question);
  TVeltrixDialogueItem* Yes = AddItem(Question, QStringLiteral("yes"), Q::Answer);
  AddItem(Question, QStringLiteral("no"), Q::Answer);
  Timed(AddItem(Yes, QStringLiteral("bye"), Q::Flow), 1000);
  AddEvent(Question, QStringLiteral("hello"), TVeltrixDialogueEventTrigger::OnBegin);

  Dialogue->Start();
  EXPECT_EQ(Take(), QStringList({"StartDialogue d [q]", "BeginItem q [yes,no]", "BeginEvent hello",
                                 "SkipAvailability q false"}));
  EXPECT_TRUE(Dialogue->Started());
  EXPECT_EQ(Dialogue->CurrentItem(), Question);

  Dialogue->SelectItem(Yes);
  EXPECT_EQ(Take(), QStringList({"EndEvent hello", "EndItem q", "BeginItem bye []", "BeginTimeout bye 1000",
                                 "SkipAvailability bye true"}));

  Clock.Advance(999);
  EXPECT_TRUE(Take().isEmpty());
  Clock.Advance(1);
  EXPECT_EQ(Take(), QStringList({"EndTimeout bye", "EndItem bye", "StopDialogue d"}));
  EXPECT_FALSE(Dialogue->Started());
  EXPECT_EQ(Dialogue->CurrentItem(), nullptr);
  EXPECT_EQ(Clock.RunningTimers(), 0);
}

TEST_F(Playback, StartWithoutItemsStaysIdleAndDisabledItemsAreNotAnnounced)
{
  Dialogue->Start();
  EXPECT_TRUE(Take().isEmpty());
  EXPECT_FALSE(Dialogue->Started());

  AddItem(Dialogue, QStringLiteral("off"), Q::Flow, false);
  Dialogue->Start();
  EXPECT_EQ(Take(), QStringList({"StartDialogue d []"}));
  EXPECT_TRUE(Dialogue->Started());
}

TEST_F(Playback, AFlowTextTimesOutIntoItsFirstChild)
{
  TVeltrixDialogueItem* Flow = Timed(AddItem(Dialogue, QStringLiteral("f")), 2000);
  AddItem(Flow, QStringLiteral("c1"), Q::Question);
  AddItem(Flow, QStringLiteral("c2"), Q::Question);
  AddEvent(Flow, QStringLiteral("late"), TVeltrixDialogueEventTrigger::OnTimeout);
  Dialogue->Start();
  Take();

  Clock.Advance(2000);
  EXPECT_EQ(Take(), QStringList({"EndTimeout f", "BeginEvent late", "EndEvent late", "EndItem f", "BeginItem c1 []",
                                 "SkipAvailability c1 false"}));
  EXPECT_EQ(Dialogue->CurrentItem()->Ident(), QStringLiteral("c1"));
  EXPECT_FALSE(Flow->Started());
}

TEST_F(Playback, AQuestionTimesOutAndStaysCurrent)
{
  TVeltrixDialogueItem* Question = Timed(AddItem(Dialogue, QStringLiteral("q"), Q::Question), 3000);
  AddItem(Question, QStringLiteral("a"), Q::Answer);
  Dialogue->Start();
  Take();

  Clock.Advance(3000);
  EXPECT_EQ(Take(), QStringList({"EndTimeout q", "EndItem q"}));
  EXPECT_EQ(Dialogue->CurrentItem(), Question);
  EXPECT_TRUE(Dialogue->Started());
  EXPECT_FALSE(Question->Started());
}

TEST_F(Playback, SelectingAnAnswerStopsTheOthersAndStartsTheFollowUp)
{
  TVeltrixDialogueItem* Question = AddItem(Dialogue, QStringLiteral("q"), Q::Question);
  TVeltrixDialogueItem* First = Timed(AddItem(Question, QStringLiteral("a1"), Q::Answer), 5000);
  TVeltrixDialogueItem* Second = Timed(AddItem(Question, QStringLiteral("a2"), Q::Answer), 5000);
  AddItem(Second, QStringLiteral("next"), Q::Question);
  // The host shows the answers and runs their display times.
  auto Begin = System->OnBeginDialogueItem;
  System->OnBeginDialogueItem = [&, Begin](TVeltrixDialogueItem* I, const TVeltrixDialogueItems& AItems) {
    Begin(I, AItems);
    if (I->Kind() == Q::Question)
      for (TVeltrixDialogueItem* Answer : AItems)
        Answer->Start();
  };
  Dialogue->Start();
  Take();
  ASSERT_TRUE(First->Started());

  Dialogue->SelectItem(Second);
  EXPECT_EQ(Take(), QStringList({"EndItem a1", "EndItem a2", "EndItem q", "BeginItem next []",
                                 "SkipAvailability next false"}));
  EXPECT_EQ(Clock.RunningTimers(), 0);

  // An answer without follow-up ends the dialogue; a non-answer is ignored.
  Dialogue->SelectItem(Dialogue->FindItem(QStringLiteral("next")));
  EXPECT_TRUE(Take().isEmpty());
  Dialogue->SelectItem(First);
  EXPECT_EQ(Take(), QStringList({"EndItem next", "StopDialogue d"}));
}

TEST_F(Playback, SkipRunsDownAFlowChain)
{
  struct TCase
  {
    bool Single;
    QStringList Expected;
  };
  const TCase Cases[] = {
    {false, {"EndItem f1", "BeginItem q []", "SkipAvailability q false", "Skipped f1 q"}},
    {true, {"EndItem f1", "BeginItem f2 [q]", "SkipAvailability f2 true", "Skipped f1 f2"}},
  };
  TVeltrixDialogueItem* F1 = AddItem(Dialogue, QStringLiteral("f1"));
  TVeltrixDialogueItem* F2 = AddItem(F1, QStringLiteral("f2"));
  AddItem(F2, QStringLiteral("q"), Q::Question);
  for (const TCase& Case : Cases) {
    Dialogue->Stop();
    Dialogue->Start();
    Take();
    Dialogue->Skip(Case.Single);
    EXPECT_EQ(Take(), Case.Expected) << (Case.Single ? "single" : "full");
  }

  // On a question nothing happens.
  Dialogue->Skip(false);
  Dialogue->Skip(false);
  EXPECT_EQ(Take(), QStringList({"EndItem f2", "BeginItem q []", "SkipAvailability q false", "Skipped f2 q"}));
}

TEST_F(Playback, SkipToTheEndOfAChainStopsTheDialogue)
{
  TVeltrixDialogueItem* F1 = AddItem(Dialogue, QStringLiteral("f1"));
  AddItem(F1, QStringLiteral("f2"));
  Dialogue->Start();
  Take();
  Dialogue->Skip(false);
  EXPECT_EQ(Take(), QStringList({"EndItem f1", "StopDialogue d", "Skipped f1 -"}));
}

TEST_F(Playback, PauseHoldsTheRunningTimersAndResumeGivesThemFullIntervals)
{
  TVeltrixDialogueItem* Question = Timed(AddItem(Dialogue, QStringLiteral("q"), Q::Question), 5000);
  TVeltrixDialogueItem* First = Timed(AddItem(Question, QStringLiteral("a1"), Q::Answer), 4000);
  Timed(AddItem(Question, QStringLiteral("a2"), Q::Answer), 6000);
  Dialogue->Start();
  First->Start();
  Question->Items()->Item(1)->Start();
  Take();
  Clock.Advance(1000);

  Dialogue->Pause();
  EXPECT_EQ(Take(), QStringList({"Pause d"}));
  EXPECT_TRUE(Dialogue->Paused());
  EXPECT_EQ(Clock.RunningTimers(), 0);
  Clock.Advance(10000);
  EXPECT_TRUE(Take().isEmpty());

  Dialogue->Pause();
  EXPECT_TRUE(Take().isEmpty());
  EXPECT_FALSE(Dialogue->Paused());
  EXPECT_EQ(Clock.RunningTimers(), 3);
  Clock.Advance(3999);
  EXPECT_TRUE(Take().isEmpty());
  Clock.Advance(1);
  EXPECT_EQ(Take(), QStringList({"EndTimeout a1"}));
  EXPECT_TRUE(First->Started());
}

TEST_F(Playback, PauseBeforeAnyItemAndWhileIdle)
{
  StartFirstItem = false;
  AddItem(Dialogue, QStringLiteral("f"));
  Dialogue->Pause();
  EXPECT_TRUE(Take().isEmpty());
  EXPECT_FALSE(Dialogue->Paused());

  Dialogue->Start();
  Take();
  Dialogue->Pause();
  EXPECT_EQ(Take(), QStringList({"Pause d"}));
  EXPECT_TRUE(Dialogue->Paused());
}

TEST_F(Playback, ResumeLeavesItemsStoppedMeanwhileAlone)
{
  TVeltrixDialogueItem* Question = Timed(AddItem(Dialogue, QStringLiteral("q"), Q::Question), 1000);
  AddItem(Question, QStringLiteral("a"), Q::Answer);
  Dialogue->Start();
  Dialogue->Pause();
  Dialogue->Stop();
  StartFirstItem = false;
  Dialogue->Start();
  Take();

  Dialogue->StartItem(AddItem(Dialogue, QStringLiteral("other"), Q::Question));
  Dialogue->Pause();
  Dialogue->Pause();
  Clock.Advance(5000);
  EXPECT_FALSE(Take().contains(QStringLiteral("EndTimeout q")));
}

TEST_F(Playback, StopAnnouncesTheEndOnceEvenWhenAFlowLeafReentersIt)
{
  TVeltrixDialogueItem* Question = AddItem(Dialogue, QStringLiteral("q"), Q::Question);
  TVeltrixDialogueItem* Answer = AddItem(Question, QStringLiteral("a"), Q::Answer);
  AddItem(Answer, QStringLiteral("leaf"));
  AddEvent(Question, QStringLiteral("e"), TVeltrixDialogueEventTrigger::OnTimeout);
  Dialogue->Start();
  Answer->Start();
  Dialogue->FindItem(QStringLiteral("leaf"))->Start();
  Take();

  Dialogue->Stop();
  // Children stop before their parents. The flow leaf stops the dialogue from
  // inside, which stops the rest and announces the end; the outer call adds nothing.
  EXPECT_EQ(Take(), QStringList({"EndItem leaf", "EndItem a", "EndEvent e", "EndItem q", "StopDialogue d"}));
  EXPECT_FALSE(Dialogue->Started());

  Dialogue->Stop();
  EXPECT_TRUE(Take().isEmpty());
}

TEST_F(Playback, StartingAnotherItemAfterAFlowLeafStopsTheDialogueFirst)
{
  AddItem(Dialogue, QStringLiteral("leaf"));
  TVeltrixDialogueItem* Other = AddItem(Dialogue, QStringLiteral("other"), Q::Question);
  Dialogue->Start();
  Take();
  Dialogue->StartItem(Other);
  EXPECT_EQ(Take(), QStringList({"EndItem leaf", "StopDialogue d", "BeginItem other []",
                                 "SkipAvailability other false"}));
  EXPECT_FALSE(Dialogue->Started());
  EXPECT_EQ(Dialogue->CurrentItem(), Other);
}

TEST_F(Playback, StartItemResolvesReferencesAndRejectsForeignItems)
{
  StartFirstItem = false;
  TVeltrixDialogueItem* Target = AddItem(Dialogue, QStringLiteral("target"), Q::Question);
  TVeltrixDialogueItem* Link = AddItem(Dialogue, QStringLiteral("link"), Q::Reference);
  Link->SetReference(QStringLiteral("target"));
  TVeltrixDialogueItem* Broken = AddItem(Dialogue, QStringLiteral("broken"), Q::Reference);
  Broken->SetReference(QStringLiteral("nowhere"));
  TVeltrixDialogue* Other = System->Dialogues()->AddDialogue();
  TVeltrixDialogueItem* Foreign = AddItem(Other, QStringLiteral("foreign"));

  const struct
  {
    TVeltrixDialogueItem* Item;
    const char* Message;
  } Errors[] = {
    {nullptr, "invalid dialogue item - empty"},
    {Foreign, "invalid dialogue item - not belonging to this dialogue"},
    {Broken, "invalid dialogue item - reference not found"},
  };
  for (const auto& Case : Errors)
    ExpectThrowWithMessage<EVeltrixDialogueException>([&] { Dialogue->StartItem(Case.Item); },
                                                      QString::fromUtf8(Case.Message));
  EXPECT_TRUE(Take().isEmpty());
  EXPECT_EQ(Dialogue->CurrentItem(), nullptr);

  Dialogue->StartItem(Link);
  EXPECT_EQ(Take(), QStringList({"BeginItem target []", "SkipAvailability target false"}));
  EXPECT_EQ(Dialogue->CurrentItem(), Target);
  Dialogue->StartItem(Target);
  EXPECT_TRUE(Take().isEmpty());
}

TEST_F(Playback, AReferenceTimesOutIntoTheItemItNames)
{
  TVeltrixDialogueItem* Link = Timed(AddItem(Dialogue, QStringLiteral("link"), Q::Reference), 500);
  Link->SetReference(QStringLiteral("target"));
  AddItem(Dialogue, QStringLiteral("target"), Q::Question);
  StartFirstItem = false;
  Dialogue->Start();
  Link->Start();
  Take();
  Clock.Advance(500);
  EXPECT_EQ(Take(), QStringList({"EndTimeout link", "EndItem link", "BeginItem target []",
                                 "SkipAvailability target false"}));
}

TEST_F(Playback, ItemsWithoutDisplayTimeNeverTimeOut)
{
  TVeltrixDialogueItem* Flow = Timed(AddItem(Dialogue, QStringLiteral("f")), -5);
  AddItem(Flow, QStringLiteral("next"));
  Dialogue->Start();
  EXPECT_EQ(Clock.RunningTimers(), 0);
  EXPECT_FALSE(Clock.RunToNextTimer());
}

TEST(QtTimer, FiresThroughTheEventLoopAndReportsEscapingErrors)
{
  QString Reported;
  SetUnhandledErrorHandler([&](const QString& AMessage) { Reported = AMessage; });
  TVeltrixQtTimer Timer;
  QEventLoop Loop;
  int Fired = 0;
  Timer.SetInterval(5);
  Timer.SetOnTimer([&] {
    ++Fired;
    Timer.SetEnabled(false);
    Loop.quit();
    throw EVeltrixException(QStringLiteral("failed in a timer"));
  });
  Timer.SetEnabled(true);
  QTimer::singleShot(5000, &Loop, &QEventLoop::quit);
  Loop.exec();
  SetUnhandledErrorHandler(nullptr);

  EXPECT_EQ(Fired, 1);
  EXPECT_EQ(Reported, QStringLiteral("failed in a timer"));
  EXPECT_FALSE(Timer.Enabled());
}
