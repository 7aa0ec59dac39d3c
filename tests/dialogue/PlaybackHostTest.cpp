/*
 * Runs dialogues with a playback host attached to the system and checks both what the host shows
 * (question, answers, flow text, skip button) and the transcript it writes. The fixture builds one
 * dialogue: a question with two answers, one of which leads to two flow texts in a row. Time comes
 * from a manual clock that drives the system's timers and stamps the transcript, so lines can be
 * compared exactly. Tests that follow one run step by step read it through TakeTranscript; those
 * that restart or trim it read the host's transcript directly.
 */
#include "DialogueFixture.h"

#include "dialogue/ManualClock.h"
#include "dialogue/PlaybackHost.h"

using Kind = TVeltrixDialogueItemKind;

class PlaybackHost : public DialogueFixture
{
protected:
  TVeltrixManualClock Clock;
  TVeltrixPlaybackHost Host;
  TVeltrixDialogueItem* Question = nullptr;
  TVeltrixDialogueItem* Stay = nullptr;
  TVeltrixDialogueItem* Leave = nullptr;

  PlaybackHost()
  {
    System->TimerFactory = Clock.Factory();
    // Stamps lines from the same clock that fires the timers: after Advance(1000) a line starts
    // with "t1000".
    Host.SetClock([this] { return QStringLiteral("t%1").arg(Clock.Now()); });
    Host.Attach(System.get());
    Dialogue->SetIdent(QStringLiteral("d"));
    Question = AddItem(Dialogue, QStringLiteral("q"), Kind::Question);
    Question->Text()->Add(QStringLiteral("en-us"), QStringLiteral("Who goes there?"));
    Stay = AddItem(Question, QStringLiteral("stay"), Kind::Answer);
    // Only this answer gets a display time, so it alone raises a timeout line when the question is
    // shown.
    Stay->SetDisplayTime(1500);
    Leave = AddItem(Question, QStringLiteral("leave"), Kind::Answer);
    TVeltrixDialogueItem* Flow = AddItem(Stay, QStringLiteral("f1"));
    AddItem(Flow, QStringLiteral("f2"));
    TVeltrixDialogueItemEvent* Sound = AddEvent(Flow, QStringLiteral("snd"), TVeltrixDialogueEventTrigger::OnBegin);
    Sound->SetKind(TVeltrixDialogueEventKind::Audio);
    Sound->SetScope(QStringLiteral("ui"));
    Sound->Data()->Add(QStringLiteral("*"), QStringLiteral("door.wav"));
  }

  // Returns the lines added since the last call by remembering how many were already seen. The
  // count is a position from the transcript's start, so it is meaningful only while the transcript
  // grows and is not restarted or trimmed.
  QStringList TakeTranscript()
  {
    QStringList Lines = Host.Transcript().mid(FSeen);
    FSeen = Host.Transcript().size();
    return Lines;
  }

private:
  qsizetype FSeen = 0;
};

TEST_F(PlaybackHost, ShowsTheQuestionWithItsStartedAnswers)
{
  Dialogue->Start();
  EXPECT_EQ(TakeTranscript(), QStringList({
                                "t0 OnStart.Dialogue: d",
                                "t0 OnBegin.Item: q (question) text=\"Who goes there?\"",
                                "t0 OnBegin.Item: stay (answer) text=\"\"",
                                "t0 OnBeginTimeout.Item: stay (1500 ms)",
                                "t0 OnBegin.Item: leave (answer) text=\"\"",
                              }));
  EXPECT_EQ(Host.Question(), Question);
  EXPECT_EQ(Host.Answers(), QList<TVeltrixDialogueItem*>({Stay, Leave}));
  EXPECT_TRUE(Stay->Started());
  EXPECT_FALSE(Host.SkipVisible());
  // The host shows the first items itself; it does not make one current.
  EXPECT_EQ(Dialogue->CurrentItem(), Question);
}

TEST_F(PlaybackHost, ChoosingAnAnswerMovesOnAndOffersSkipForFlowTexts)
{
  Dialogue->Start();
  TakeTranscript();
  Clock.Advance(1000);
  // Chosen at 1000 ms, before the 1500 ms of "stay" are over, so no OnEndTimeout line appears.
  // Both answers end before their question, and the flow text below the chosen answer follows at
  // once.
  Dialogue->SelectItem(Stay);
  EXPECT_EQ(TakeTranscript(), QStringList({
                                "t1000 OnEnd.Item: stay",
                                "t1000 OnEnd.Item: leave",
                                "t1000 OnEnd.Item: q",
                                "t1000 OnBegin.Item: f1 (flow) text=\"\"",
                                "t1000 OnBegin.Event: snd (audio) scope=\"ui\" data=\"door.wav\"",
                                "t1000 OnSkipAvailability.Dialogue: d = True",
                              }));
  EXPECT_EQ(Host.Flow()->Ident(), QStringLiteral("f1"));
  EXPECT_EQ(Host.Question(), nullptr);
  EXPECT_TRUE(Host.Answers().isEmpty());
  EXPECT_TRUE(Host.SkipVisible());

  // No question lies ahead of f1, so the skip runs to the end of the dialogue: f2 is passed
  // without a begin line and the end of the skipped range is written as "?".
  Dialogue->Skip(false);
  EXPECT_EQ(TakeTranscript(), QStringList({
                                "t1000 OnEnd.Event: snd (audio)",
                                "t1000 OnEnd.Item: f1",
                                "t1000 OnEnd.Dialogue: d",
                                "t1000 OnSkipped.Dialogue: \"d\" from \"f1\" to \"?\"",
                              }));
  EXPECT_FALSE(Host.SkipVisible());
  EXPECT_EQ(Host.Flow(), nullptr);
}

TEST_F(PlaybackHost, ANewRunStartsANewTranscript)
{
  Dialogue->Start();
  // Exactly the display time of "stay", so its timeout is the last line of the first run.
  Clock.Advance(1500);
  EXPECT_EQ(Host.Transcript().last(), QStringLiteral("t1500 OnEndTimeout.Item: stay"));
  Dialogue->Stop();
  Dialogue->Start();
  // The second run starts at the same 1500 ms at which the first one stopped. That its start line
  // comes first and no "t0 " line is left shows that the old lines were dropped and not just added
  // to.
  EXPECT_EQ(Host.Transcript().first(), QStringLiteral("t1500 OnStart.Dialogue: d"));
  EXPECT_EQ(Host.Transcript().count(QStringLiteral("t1500 OnStart.Dialogue: d")), 1);
  EXPECT_FALSE(Host.Transcript().join(u'\n').contains(QStringLiteral("t0 ")));
}

TEST_F(PlaybackHost, ADialogueOpeningWithAFlowTextOffersSkip)
{
  TVeltrixDialogue* Story = System->Dialogues()->AddDialogue();
  Story->SetIdent(QStringLiteral("story"));
  TVeltrixDialogueItem* Opening = AddItem(Story, QStringLiteral("opening"));
  TVeltrixDialogueItem* Ask = AddItem(Opening, QStringLiteral("ask"), Kind::Question);
  Story->Start();
  EXPECT_EQ(Host.Flow(), Opening);
  EXPECT_TRUE(Host.SkipVisible());
  // Offered, not announced: the transcript holds only what the engine raised.
  EXPECT_FALSE(Host.Transcript().join(u'\n').contains(QStringLiteral("OnSkipAvailability")));

  // Unlike the skip in the fixture's dialogue, this one meets a question and stops there, and a
  // question offers no skip.
  Story->Skip(false);
  EXPECT_EQ(Story->CurrentItem(), Ask);
  EXPECT_FALSE(Host.SkipVisible());
}

TEST_F(PlaybackHost, ALoopOfDisplayTimesRunsInBoundedMemory)
{
  TVeltrixDialogue* Loop = System->Dialogues()->AddDialogue();
  Loop->SetIdent(QStringLiteral("loop"));
  TVeltrixDialogueItem* First = AddItem(Loop, QStringLiteral("first"));
  First->SetDisplayTime(1);
  TVeltrixDialogueItem* Second = AddItem(First, QStringLiteral("second"));
  Second->SetDisplayTime(1);
  // Closes the loop by name: when "second" is over, the reference leads back to "first".
  AddItem(Second, QStringLiteral("back"), Kind::Reference)->SetReference(QStringLiteral("first"));
  Host.SetTranscriptLimit(4);

  Loop->Start();
  // Each step fires one 1 ms timer, so 20000 steps end at 20000 ms. Odd steps move from "first" to
  // "second" and even ones back, hence the last step leaves "first" showing.
  for (int Step = 0; Step < 20000; ++Step)
    ASSERT_TRUE(Clock.RunToNextTimer());
  EXPECT_TRUE(Loop->Started());
  EXPECT_EQ(Clock.Now(), 20000);
  // Each item reuses its one timer, and the transcript keeps only its tail.
  EXPECT_LE(Clock.TimerCount(), 3);
  // With a limit of 4 just the newest lines remain, here the final change from "second" back to
  // "first".
  EXPECT_EQ(Host.Transcript(), QStringList({
                                 "t20000 OnEnd.Item: second",
                                 "t20000 OnBegin.Item: first (flow) text=\"\"",
                                 "t20000 OnBeginTimeout.Item: first (1 ms)",
                                 "t20000 OnSkipAvailability.Dialogue: loop = True",
                               }));
}
