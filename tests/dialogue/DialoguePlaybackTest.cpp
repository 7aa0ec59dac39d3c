#include "ExpectThrow.h"
#include "PlaybackFixture.h"

#include "core/UnhandledError.h"
#include "dialogue/Timer.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <map>
#include <tuple>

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
  // Starting the dialogue at an item checks it the same way.
  for (const auto& Case : Errors) {
    ExpectThrowWithMessage<EVeltrixDialogueException>([&] { Dialogue->StartItem(Case.Item); },
                                                      QString::fromUtf8(Case.Message));
    ExpectThrowWithMessage<EVeltrixDialogueException>([&] { Dialogue->StartAt(Case.Item); },
                                                      QString::fromUtf8(Case.Message));
  }
  EXPECT_TRUE(Take().isEmpty());
  EXPECT_EQ(Dialogue->CurrentItem(), nullptr);
  EXPECT_FALSE(Dialogue->Started());

  Dialogue->StartItem(Link);
  EXPECT_EQ(Take(), QStringList({"BeginItem target []", "SkipAvailability target false"}));
  EXPECT_EQ(Dialogue->CurrentItem(), Target);
  Dialogue->StartItem(Target);
  EXPECT_TRUE(Take().isEmpty());
}

TEST_F(Playback, StartAtPicksUpAtAnItemOfAnyDepthAsIfPlaybackHadReachedIt)
{
  TVeltrixDialogueItem* Question = AddItem(Dialogue, QStringLiteral("q"), Q::Question);
  TVeltrixDialogueItem* Yes = AddItem(Question, QStringLiteral("yes"), Q::Answer);
  TVeltrixDialogueItem* Bye = Timed(AddItem(Yes, QStringLiteral("bye"), Q::Flow), 1000);
  TVeltrixDialogueItem* Link = AddItem(Dialogue, QStringLiteral("link"), Q::Reference);
  Link->SetReference(QStringLiteral("bye"));

  Dialogue->StartAt(Bye);
  EXPECT_EQ(Take(), QStringList({"StartDialogue d [bye]", "BeginItem bye []", "BeginTimeout bye 1000",
                                 "SkipAvailability bye true"}));
  EXPECT_TRUE(Dialogue->Started());
  EXPECT_EQ(Dialogue->CurrentItem(), Bye);
  Clock.Advance(1000);
  EXPECT_EQ(Take(), QStringList({"EndTimeout bye", "EndItem bye", "StopDialogue d"}));

  // A reference starts the item it names; a question offers its answers.
  Dialogue->StartAt(Link);
  EXPECT_EQ(Take().first(), "StartDialogue d [bye]");
  Dialogue->Stop();
  Take();
  Dialogue->StartAt(Question);
  EXPECT_EQ(Take(), QStringList({"StartDialogue d [q]", "BeginItem q [yes]", "SkipAvailability q false"}));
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

// Stop lets go of what a pause held: resuming a later pause must not give an
// item of the earlier one its time back after it has timed out.
TEST_F(Playback, StopLetsGoOfWhatAPauseHeld)
{
  TVeltrixDialogueItem* Question = AddItem(Dialogue, QStringLiteral("q"), Q::Question);
  TVeltrixDialogueItem* Quick = Timed(AddItem(Question, QStringLiteral("quick"), Q::Answer), 100);
  TVeltrixDialogueItem* Slow = Timed(AddItem(Question, QStringLiteral("slow"), Q::Answer), 1000);
  Dialogue->Start();
  Quick->Start();
  Slow->Start();
  Dialogue->Pause();
  Dialogue->Stop();

  Dialogue->Start();
  Quick->Start();
  Slow->Start();
  Take();
  Clock.Advance(100);
  EXPECT_EQ(Take(), QStringList({"EndTimeout quick"}));
  Dialogue->Pause();
  Dialogue->Pause();
  Clock.Advance(1000);
  EXPECT_EQ(Take(), QStringList({"Pause d", "EndTimeout slow"}));
}

// A host may free the current item or the whole dialogue from any
// notification. Playback must neither touch what is gone nor leave anything
// running: a play through every kind of step (a timed flow text into a
// question whose answers the host starts, a pause and its resume, an answer
// that times out and is chosen, a skip down a flow chain, the end) goes on
// with what is left, and a final stop leaves no item started and no timer
// running. Run under the sanitizer build as well.
class PlaybackDeletion : public PlaybackFixture,
                         public testing::WithParamInterface<std::tuple<const char*, bool>>
{
protected:
  QPointer<TVeltrixDialogue> Alive = Dialogue;
  bool Deleted = false;

  PlaybackDeletion()
  {
    TVeltrixDialogueItem* Flow = Timed(AddItem(Dialogue, QStringLiteral("f")), 100);
    AddEvent(Flow, QStringLiteral("ef"), TVeltrixDialogueEventTrigger::OnBegin);
    TVeltrixDialogueItem* Question = Timed(AddItem(Flow, QStringLiteral("q"), Q::Question), 1000);
    AddEvent(Question, QStringLiteral("eq"), TVeltrixDialogueEventTrigger::OnTimeout);
    TVeltrixDialogueItem* Chosen = Timed(AddItem(Question, QStringLiteral("a1"), Q::Answer), 500);
    AddItem(Question, QStringLiteral("a2"), Q::Answer);
    TVeltrixDialogueItem* Chain = AddItem(AddItem(Chosen, QStringLiteral("c1")), QStringLiteral("c2"));
    AddItem(Chain, QStringLiteral("r"), Q::Question);
    auto Begin = System->OnBeginDialogueItem;
    System->OnBeginDialogueItem = [Begin](TVeltrixDialogueItem* I, const TVeltrixDialogueItems& AItems) {
      Begin(I, AItems);
      if (I->Kind() == Q::Question)
        for (const QPointer<TVeltrixDialogueItem>& Answer : QList<QPointer<TVeltrixDialogueItem>>(AItems.begin(), AItems.end()))
          if (Answer)
            Answer->Start();
    };
  }

  // Chains a handler that frees the target once, after the notification was logged.
  template <class TSlot>
  void DeleteFrom(TSlot& ASlot)
  {
    ASlot = [this, Previous = ASlot](auto&&... AArgs) {
      Previous(AArgs...);
      if (!Deleted)
        DeleteTarget();
    };
  }

  void DeleteTarget()
  {
    const bool WholeDialogue = std::get<1>(GetParam());
    if (!Alive)
      return;
    Deleted = true;
    if (WholeDialogue)
      delete Alive.data();
    else if (TVeltrixDialogueItem* Current = Alive->CurrentItem())
      delete Current;
    else if (Alive->Items()->Count() > 0)
      delete Alive->Items()->Item(0); // the stop announcement: nothing is current any more
    else
      Deleted = false;
  }

  TVeltrixDialogueItem* Find(const char* AId) const
  {
    return Alive ? Alive->FindItem(QString::fromLatin1(AId)) : nullptr;
  }

  void PlayThrough()
  {
    Alive->Start();
    if (Alive) {
      Alive->Pause();
      if (Alive)
        Alive->Pause();
    }
    Clock.Advance(100);
    Clock.Advance(500);
    if (TVeltrixDialogueItem* Answer = Find("a1"))
      Alive->SelectItem(Answer);
    if (Alive)
      Alive->Skip(false);
    Clock.Advance(10000);
    if (Alive)
      Alive->Stop();
  }

  static bool AnyStarted(const TVeltrixDialogueParentItem* AParent)
  {
    for (int I = 0; I < AParent->Items()->Count(); ++I)
      if (AParent->Items()->Item(I)->Started() || AnyStarted(AParent->Items()->Item(I)))
        return true;
    return false;
  }
};

TEST_P(PlaybackDeletion, FreeingFromAHandlerEndsThePlayCleanly)
{
  const QString Notification = QString::fromLatin1(std::get<0>(GetParam()));
  const std::map<QString, std::function<void()>> Hooks = {
    {QStringLiteral("StartDialogue"), [&] { DeleteFrom(System->OnStartDialogue); }},
    {QStringLiteral("StopDialogue"), [&] { DeleteFrom(System->OnStopDialogue); }},
    {QStringLiteral("Pause"), [&] { DeleteFrom(System->OnPauseDialogue); }},
    {QStringLiteral("BeginItem"), [&] { DeleteFrom(System->OnBeginDialogueItem); }},
    {QStringLiteral("EndItem"), [&] { DeleteFrom(System->OnEndDialogueItem); }},
    {QStringLiteral("BeginTimeout"), [&] { DeleteFrom(System->OnBeginItemTimeout); }},
    {QStringLiteral("EndTimeout"), [&] { DeleteFrom(System->OnEndItemTimeout); }},
    {QStringLiteral("SkipAvailability"), [&] { DeleteFrom(System->OnSkipAvailability); }},
    {QStringLiteral("Skipped"), [&] { DeleteFrom(System->OnSkippedDialogue); }},
    {QStringLiteral("BeginEvent"), [&] { DeleteFrom(System->OnBeginDialogueItemEvent); }},
    {QStringLiteral("EndEvent"), [&] { DeleteFrom(System->OnEndDialogueItemEvent); }},
  };
  Hooks.at(Notification)();

  PlayThrough();

  EXPECT_TRUE(Deleted);
  EXPECT_EQ(Clock.RunningTimers(), 0);
  if (std::get<1>(GetParam())) {
    EXPECT_EQ(System->Dialogues()->Count(), 0);
    return;
  }
  ASSERT_TRUE(Alive);
  EXPECT_FALSE(Alive->Started());
  EXPECT_EQ(Alive->CurrentItem(), nullptr);
  EXPECT_FALSE(AnyStarted(Alive));
}

INSTANTIATE_TEST_SUITE_P(
  EveryNotification, PlaybackDeletion,
  testing::Combine(testing::Values("StartDialogue", "StopDialogue", "Pause", "BeginItem", "EndItem", "BeginTimeout",
                                   "EndTimeout", "SkipAvailability", "Skipped", "BeginEvent", "EndEvent"),
                   testing::Bool()),
  [](const testing::TestParamInfo<PlaybackDeletion::ParamType>& AInfo) {
    return std::string(std::get<0>(AInfo.param)) + (std::get<1>(AInfo.param) ? "_Dialogue" : "_CurrentItem");
  });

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
