/*
 * Plays one dialogue on the terminal, fed by a list of choices or by a person. In TSession,
 * Prepare loads the file and connects clock, host and state to the system. Play then loops: show
 * the state, take a choice and apply it, or let a display time run out when there is no choice to
 * take. Time is either a manual clock moved on to its next timer or real time in a Qt event loop,
 * which TTerminalHost ends when the transcript changes. Bad choices and engine exceptions leave
 * the loop and become status 1 in Run.
 */
#include "cli/PlayCommand.h"

#include "cli/Terminal.h"
#include "core/UnhandledError.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/LanguageMap.h"
#include "dialogue/ManualClock.h"
#include "dialogue/PlaybackHost.h"
#include "dialogue/PropertyBag.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QRegularExpression>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

// "HH:MM:SS.zzz" of a play time in milliseconds.
QString ElapsedText(qint64 AMilliseconds)
{
  // Each larger unit is taken off by the remainder, except hours, which may grow past two digits.
  // 3723045 ms gives 1, 62 % 60 = 2, 3723 % 60 = 3 and 45, so "01:02:03.045".
  return QStringLiteral("%1:%2:%3.%4")
    .arg(AMilliseconds / 3600000, 2, 10, QLatin1Char('0'))
    .arg(AMilliseconds / 60000 % 60, 2, 10, QLatin1Char('0'))
    .arg(AMilliseconds / 1000 % 60, 2, 10, QLatin1Char('0'))
    .arg(AMilliseconds % 1000, 3, 10, QLatin1Char('0'));
}

// The speaker's name as a person reads it: the item's own display name, its
// character's name, or the character it names; empty for narration.
QString SpeakerOf(const TVeltrixDialogueItem* AItem)
{
  if (!AItem->StoredDisplayName().isEmpty())
    return AItem->StoredDisplayName();
  // A character without a name of its own falls through to the text stored in the item.
  if (const TVeltrixDialogueCharacter* Character = AItem->CharacterRef(); Character && !Character->Name().isEmpty())
    return Character->Name();
  return AItem->Character();
}

// A host that prints the transcript as it grows and wakes a waiting loop.
// Each line is printed as it comes, so it keeps none but the last.
class TTerminalHost : public TVeltrixPlaybackHost
{
public:
  TTerminalHost(TVeltrixTerminal& ATerminal, bool APrintTranscript)
    : FTerminal(ATerminal), FPrintTranscript(APrintTranscript)
  {
    SetTranscriptLimit(1);
  }

  // Set only while Wait runs its loop and null otherwise, so transcript changes outside a wait
  // have nothing to quit.
  QEventLoop* Waiting = nullptr;

protected:
  void TranscriptChanged() override
  {
    if (FPrintTranscript)
      FTerminal.Out(Transcript().last());
    if (Waiting)
      Waiting->quit();
  }

private:
  TVeltrixTerminal& FTerminal;
  bool FPrintTranscript;
};

// A choice that is not one: ends the play with status 1.
struct TBadChoice
{
  QString Message;
};

// While it lives, the engine's debug log (failed event actions, refused
// redirects) goes to AReport instead of Qt's handler, and what conditions log
// (a path that names nothing, an evaluation that failed) to ANote; other
// messages do not.
class TEventFailureLog
{
public:
  using TReport = std::function<void(const QString&)>;

  TEventFailureLog(TReport AReport, TReport ANote)
  {
    // Both receivers are in place before Handle is installed, so the first message already finds
    // them. They are shared statics, so only one log may live at a time.
    Report() = std::move(AReport);
    Note() = std::move(ANote);
    Previous() = qInstallMessageHandler(&Handle);
  }

  ~TEventFailureLog()
  {
    // The old handler comes back first; clearing the receivers earlier would let messages slip
    // past them while Handle is still installed.
    qInstallMessageHandler(Previous());
    Report() = nullptr;
    Note() = nullptr;
  }

  TEventFailureLog(const TEventFailureLog&) = delete;
  TEventFailureLog& operator=(const TEventFailureLog&) = delete;

private:
  static void Handle(QtMsgType AType, const QMessageLogContext& AContext, const QString& AMessage)
  {
    // The type is tested first, so a debug message goes to Report whatever its category. Only
    // other levels are sorted by category, which may be null and is checked before the comparison.
    if (AType == QtDebugMsg && Report())
      Report()(AMessage);
    else if (Note() && AContext.category && qstrcmp(AContext.category, "veltrix.condition") == 0)
      Note()(AMessage);
    else if (Previous())
      Previous()(AType, AContext, AMessage);
    else
      std::fprintf(stderr, "%s\n", qPrintable(AMessage));
  }

  // Qt takes a plain function as message handler and passes it no object, so the receivers must be
  // reachable without one.
  static TReport& Report()
  {
    static TReport Instance;
    return Instance;
  }

  static TReport& Note()
  {
    static TReport Instance;
    return Instance;
  }

  static QtMessageHandler& Previous()
  {
    static QtMessageHandler Instance = nullptr;
    return Instance;
  }
};

} // namespace

class TVeltrixPlayCommand::TSession
{
public:
  TSession(TVeltrixTerminal& ATerminal, const TOptions& AOptions)
    : FTerminal(ATerminal), FOptions(AOptions), FHost(ATerminal, AOptions.Transcript), FChoices(AOptions.Choices)
  {
  }

  int Run()
  {
    // Prepare has already reported the reason when it returns false.
    if (!Prepare())
      return 1;
    // Declared before the log, whose callback writes to it by reference, so it outlives the last
    // message that can arrive.
    bool EventFailed = false;
    const TEventFailureLog Failures(
      [&](const QString& AMessage) {
        FTerminal.FileError(FOptions.File, AMessage);
        EventFailed = true;
      },
      [&](const QString& AMessage) { FTerminal.Err(QStringLiteral("%1: warning: %2").arg(FOptions.File, AMessage)); });
    int Status = 1;
    try {
      Status = Play();
    } catch (const TBadChoice& E) {
      FTerminal.FileError(FOptions.File, E.Message);
    } catch (const EVeltrixException& E) {
      FTerminal.FileError(FOptions.File, E);
    }
    // A failed event only turns success into 1; a bad choice keeps its 1 and the step limit its 3.
    return Status == 0 && EventFailed ? 1 : Status;
  }

private:
  bool Prepare()
  {
    try {
      FSystem.LoadFromFile(FOptions.File);
    } catch (const EVeltrixException& E) {
      FTerminal.FileError(FOptions.File, E);
      return false;
    }
    // Null from either branch, an empty file or an unknown identifier, ends in the report below,
    // so Play can rely on a dialogue.
    FDialogue = FOptions.Dialogue.isEmpty()
                  ? (FSystem.Dialogues()->Count() > 0 ? FSystem.Dialogues()->Item(0) : nullptr)
                  : FSystem.FindDialogue(FOptions.Dialogue);
    if (!FDialogue) {
      FTerminal.FileError(FOptions.File, FOptions.Dialogue.isEmpty()
                                           ? QStringLiteral("the file holds no dialogue")
                                           : QStringLiteral("no dialogue \"%1\"").arg(FOptions.Dialogue));
      return false;
    }
    if (!FOptions.Language.isEmpty()) {
      try {
        FSystem.SetLanguageName(FOptions.Language);
      } catch (const EVeltrixException& E) {
        FTerminal.FileError(FOptions.File, E);
        return false;
      }
    }
    if (FOptions.Realtime) {
      // Started after loading, so the time spent on the file does not count as play time.
      FRealTime.start();
      FHost.SetClock([this] { return ElapsedText(FRealTime.elapsed()); });
    } else {
      // The factory must be set before Play starts the dialogue, so that its display times run on
      // FClock, the same clock that stamps the transcript.
      FSystem.TimerFactory = FClock.Factory();
      FHost.SetClock([this] { return ElapsedText(FClock.Now()); });
    }
    FHost.Attach(&FSystem);
    FState.RegisterWith(&FSystem);
    for (const auto& [Name, Value] : FOptions.State)
      FState.SetValue(Name, Value);
    return true;
  }

  int Play()
  {
    FDialogue->Start();
    // A dialogue with items may still end at once (its events can stop it).
    if (!FDialogue->Started() && FDialogue->Items()->Count() == 0) {
      Say(QStringLiteral("-- the dialogue has no items"));
      return 0;
    }
    for (;;) {
      if (!FDialogue->Started()) {
        Say(QStringLiteral("-- the dialogue has ended"));
        return 0;
      }
      ShowState();
      // No choice does not mean the end yet: a running display time can still move the dialogue
      // on. Only without one does the play stop, with status 0, to wait for input.
      const std::optional<QString> Choice = NextChoice();
      if (!Choice) {
        if (TimerPending()) {
          // Display times alone may move a dialogue round in a circle forever.
          if (FStepsWithoutInput >= FOptions.MaxSteps) {
            FTerminal.Err(QStringLiteral("%1: stopped after %2 display times ran out without input (--max-steps)")
                            .arg(FOptions.File)
                            .arg(FOptions.MaxSteps));
            return StepLimitStatus;
          }
          // Counted after the check, so with MaxSteps 2 two display times run out and the third
          // attempt returns StepLimitStatus.
          ++FStepsWithoutInput;
          Wait();
          continue;
        }
        FTerminal.Out(QStringLiteral("-- waiting for input"));
        return 0;
      }
      // Any choice restarts the count, an explicit "wait" included, so the limit only concerns
      // display times in a row without input.
      FStepsWithoutInput = 0;
      if (*Choice == u"q")
        return 0;
      Apply(*Choice);
    }
  }

  // The next choice: from the given list, else typed by a person.
  std::optional<QString> NextChoice()
  {
    // Given choices go first even on an interactive terminal; a person is asked once the list is
    // used up.
    if (!FChoices.isEmpty())
      return FChoices.takeFirst().trimmed();
    if (!FTerminal.Interactive())
      return std::nullopt;
    FTerminal.Out(QStringLiteral("> (number: answer, s: skip, n: next, w: wait, q: quit)"));
    QString Line;
    // The end of input counts as quitting, which ends the play with status 0.
    if (!FTerminal.ReadLine(Line))
      return QStringLiteral("q");
    return Line.trimmed();
  }

  void Apply(const QString& AChoice)
  {
    if (AChoice == u"wait" || AChoice == u"w") {
      // Without a running timer there is nothing to wait for; in real time the event loop might
      // then never be ended.
      if (!TimerPending())
        throw TBadChoice{QStringLiteral("bad choice \"%1\" - no display time is running").arg(AChoice)};
      Wait();
      return;
    }
    // Keeps the two words apart for the call below, which gets the opposite: false for skip, true
    // for next.
    const bool Skip = AChoice == u"skip" || AChoice == u"s";
    if (Skip || AChoice == u"next" || AChoice == u"n") {
      if (!FHost.SkipVisible())
        throw TBadChoice{QStringLiteral("bad choice \"%1\" - skipping is not available").arg(AChoice)};
      // skip: past the whole chain of flow texts, as the sandbox's button;
      // next: on to the next item of the current flow text only.
      FDialogue->Skip(!Skip);
      return;
    }
    bool Ok = false;
    const int Number = AChoice.toInt(&Ok);
    const QList<TVeltrixDialogueItem*> Answers = FHost.Answers();
    // Answers are numbered from 1 as ShowState prints them, so with three answers "3" selects
    // index 2, while "0" and "4" are refused. Text that is no number, an empty line included,
    // fails through Ok.
    if (!Ok || Number < 1 || Number > Answers.size())
      throw TBadChoice{QStringLiteral("bad choice \"%1\" - %2 answers are shown").arg(AChoice).arg(Answers.size())};
    FDialogue->SelectItem(Answers[Number - 1]);
  }

  bool TimerPending() const
  {
    // The manual clock knows its own running timers. In real time there is no such count, so the
    // item tree is searched instead.
    if (!FOptions.Realtime)
      return FClock.RunningTimers() > 0;
    return AnyTimerRunning(FDialogue);
  }

  static bool AnyTimerRunning(TVeltrixDialogueParentItem* AParent)
  {
    for (int I = 0; I < AParent->Items()->Count(); ++I) {
      TVeltrixDialogueItem* Item = AParent->Items()->Item(I);
      // The search goes down into an item even if that item has not started, since a timer may run
      // anywhere below it.
      if ((Item->Started() && Item->ExecTimer()->Enabled()) || AnyTimerRunning(Item))
        return true;
    }
    return false;
  }

  // Lets time run to the next due display-time timer.
  void Wait()
  {
    if (!FOptions.Realtime) {
      FClock.RunToNextTimer();
      return;
    }
    QEventLoop Loop;
    std::optional<QString> Error;
    // Exceptions must not pass through Qt's event loop. The handler therefore keeps the message
    // and ends the loop, and the error is thrown again after exec has returned, where Run can
    // catch it.
    SetUnhandledErrorHandler([&](const QString& AMessage) {
      Error = AMessage;
      Loop.quit();
    });
    FHost.Waiting = &Loop;
    Loop.exec();
    // The pointer and the handler refer to locals of this call, so both are cleared before it
    // returns or throws.
    FHost.Waiting = nullptr;
    SetUnhandledErrorHandler(nullptr);
    if (Error)
      throw EVeltrixException(*Error);
  }

  void ShowState()
  {
    // In transcript mode the host prints the entries itself, so showing the state too would mix
    // both outputs.
    if (FOptions.Transcript)
      return;
    // A question takes precedence over a flow text when both are present.
    TVeltrixDialogueItem* Shown = FHost.Question() ? FHost.Question() : FHost.Flow();
    if (!Shown)
      return;
    const QString Speaker = SpeakerOf(Shown);
    FTerminal.Out(Speaker.isEmpty() ? Shown->GetCurrentText()
                                    : QStringLiteral("[%1] %2").arg(Speaker, Shown->GetCurrentText()));
    const QList<TVeltrixDialogueItem*> Answers = FHost.Answers();
    for (int I = 0; I < Answers.size(); ++I)
      FTerminal.Out(QStringLiteral("  %1) %2").arg(QString::number(I + 1), Answers[I]->GetCurrentText()));
    if (FHost.SkipVisible())
      FTerminal.Out(QStringLiteral("  s) skip\n  n) next"));
  }

  void Say(const QString& ALine)
  {
    if (!FOptions.Transcript)
      FTerminal.Out(ALine);
  }

  TVeltrixTerminal& FTerminal;
  TOptions FOptions;
  // Declared before FSystem, which holds its timer factory, so the clock is destroyed after the
  // system.
  TVeltrixManualClock FClock;
  QElapsedTimer FRealTime;
  // The host and the state outlive the system that points at them.
  TTerminalHost FHost;
  TVeltrixPropertyBag FState;
  TVeltrixDialogueSystem FSystem;
  QPointer<TVeltrixDialogue> FDialogue;
  // A copy that NextChoice uses up from the front; FOptions keeps the full list.
  QStringList FChoices;
  int FStepsWithoutInput = 0;
};

TVeltrixPlayCommand::TVeltrixPlayCommand(TVeltrixTerminal& ATerminal) : FTerminal(ATerminal)
{
}

TVeltrixPlayCommand::~TVeltrixPlayCommand() = default;

bool TVeltrixPlayCommand::ParseSetting(const QString& AText, std::pair<QString, QVariant>& ASetting, QString& AError)
{
  const QString Prefix = QString::fromLatin1(TVeltrixPropertyBag::VariableName) + u'.';
  // The first equals sign splits the text, so the value may contain more of them. In
  // "state.gold=5" the prefix has 6 characters and the sign is at 10, so the name is the 4
  // characters from 6, "gold", and the value text is "5".
  const qsizetype Equals = AText.indexOf(u'=');
  const QString Name = Equals < 0 ? QString() : AText.mid(Prefix.size(), Equals - Prefix.size());
  static const QRegularExpression PropertyName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  // An empty name, as in "state.=5", fails the pattern. ASetting is left untouched on failure.
  if (!AText.startsWith(Prefix) || Equals < 0 || !PropertyName.match(Name).hasMatch()) {
    AError = QStringLiteral("--set takes state.NAME=VALUE, not \"%1\"").arg(AText);
    return false;
  }
  ASetting = {Name, TVeltrixPropertyBag::ParseValue(AText.mid(Equals + 1))};
  return true;
}

int TVeltrixPlayCommand::Run(const TOptions& AOptions)
{
  // Each run gets a session of its own, so no state, clock or leftover choice carries over.
  return TSession(FTerminal, AOptions).Run();
}
