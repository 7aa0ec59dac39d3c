/*
 * Runs item events by starting and stopping items, and checks which object a scope names, when an
 * event acts, and how method, property and redirect events succeed or fail. ItemEvents holds one
 * answer whose events work on a TEventTarget registered as the variable "target"; RedirectChains
 * builds questions that redirect to one another. Effects are read from the target, from the
 * fixture's Log and, for failures, from the messages TDebugLog captures. Both fixtures clear
 * StartFirstItem, and the tests start the items they want themselves. The .moc at the end belongs
 * to TEventTarget.
 */
#include "PlaybackFixture.h"

#include <QtGlobal>

namespace {

// A target for method and property events.
class TEventTarget : public QObject
{
  Q_OBJECT
  Q_PROPERTY(qint32 Score READ Score WRITE SetScore)
  Q_PROPERTY(QString Label READ Label)

public:
  qint32 Score() const { return FScore; }
  void SetScore(qint32 AValue) { FScore = AValue; }
  // The property has no WRITE, which makes it the target for a property event that must fail.
  QString Label() const { return QStringLiteral("fixed"); }

  // Writes down the arguments it received, so a test can compare the whole call: "speed" and 5
  // give "Apply speed=5".
  Q_INVOKABLE void Apply(const QString& AProperty, qint32 AValue) { Calls << QStringLiteral("Apply %1=%2").arg(AProperty).arg(AValue); }
  // Takes no arguments, so an event that passes a property and a value cannot call it.
  Q_INVOKABLE void Reset() { Calls << QStringLiteral("Reset"); }
  // Matches the arguments an event passes and fails only once it runs; its message has to turn up
  // in the log line.
  Q_INVOKABLE void Fail(const QString&, qint32) { throw EVeltrixException(QStringLiteral("target refused")); }

  QStringList Calls;

private:
  qint32 FScore = 0;
};

// Collects what the engine writes to the debug log.
class TDebugLog
{
public:
  // The message handler belongs to the whole process. The previous one is kept and put back on
  // destruction, so captures have to end in the reverse order of their creation, as locals do.
  TDebugLog() { FPrevious = qInstallMessageHandler(&TDebugLog::Handle); }
  ~TDebugLog() { qInstallMessageHandler(FPrevious); }
  // The handler is a plain function without an object, so the lines are static. They outlive a
  // capture and are shared by all tests, which is why each test clears them before it counts.
  static QStringList& Lines()
  {
    static QStringList Instance;
    return Instance;
  }

private:
  // Takes messages of any type and does not pass them on, so an unrelated Qt warning would also
  // count as a line.
  static void Handle(QtMsgType, const QMessageLogContext&, const QString& AMessage) { Lines() << AMessage; }
  QtMessageHandler FPrevious;
};

} // namespace

class ItemEvents : public PlaybackFixture
{
protected:
  TEventTarget Target;
  // Initialized after the base fixture has been constructed, so Dialogue already exists at this
  // point.
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("item"), TVeltrixDialogueItemKind::Answer);

  ItemEvents()
  {
    StartFirstItem = false;
    System->AddVariable(QStringLiteral("target"), &Target);
  }

  TVeltrixDialogueItemEvent* AddAction(TVeltrixDialogueEventKind AKind, const QString& AScope, const QString& AData = {})
  {
    // The number of events so far gives the identifiers e0, e1 and so on; after the list is
    // cleared, counting starts at e0 again.
    TVeltrixDialogueItemEvent* Event = AddEvent(Item, QStringLiteral("e%1").arg(Item->Events()->Count()),
                                                TVeltrixDialogueEventTrigger::OnBegin);
    Event->SetKind(AKind);
    Event->SetScope(AScope);
    // Without AData the event gets no data entry at all, instead of an empty one.
    if (!AData.isEmpty())
      Event->Data()->Add(QStringLiteral("*"), AData);
    return Event;
  }

  // One full iteration: starting fires the OnBegin events, and stopping lets the item be started
  // again.
  void Run()
  {
    Item->Start();
    Item->Stop(false);
  }
};

TEST_F(ItemEvents, ResolveTheirScope)
{
  QObject UI;
  Item->SetUIElement(&UI);
  // The name "shadow" is given to an item and to a variable, to show that the item is preferred.
  TVeltrixDialogueItem* Shadow = AddItem(Dialogue, QStringLiteral("shadow"));
  QObject Variable;
  System->AddVariable(QStringLiteral("shadow"), &Variable);
  TVeltrixDialogueItemEvent* Event = AddAction(TVeltrixDialogueEventKind::Misc, QString());

  // An empty scope and "self" both mean the event. "ui" and "self" are read in any letter case,
  // whereas a variable's name must match exactly, so "Target" finds nothing.
  const struct
  {
    const char* Scope;
    QObject* Expected;
  } Cases[] = {
    {"", Event}, {"ui", &UI}, {"UI", &UI}, {"Ui", &UI}, {"self", Event}, {"Self", Event}, {"SELF", Event},
    {"shadow", Shadow}, {"target", &Target}, {"Target", nullptr}, {"nothing", nullptr},
  };
  for (const auto& Case : Cases) {
    Event->SetScope(QString::fromLatin1(Case.Scope));
    EXPECT_EQ(Event->GetScopeObject(), Case.Expected) << "scope \"" << Case.Scope << '"';
  }
  // Without an element, "ui" gives null and does not fall back to the event.
  Item->SetUIElement(nullptr);
  Event->SetScope(QStringLiteral("ui"));
  EXPECT_EQ(Event->GetScopeObject(), nullptr);
}

TEST_F(ItemEvents, ActOnlyFromTheNthIterationOn)
{
  TVeltrixDialogueItemEvent* Event = AddAction(TVeltrixDialogueEventKind::ObjProperty, QStringLiteral("target"));
  Event->SetIterations(3);
  Event->AddParameter(QStringLiteral("Score"), TValue(1));
  for (int Run = 1; Run <= 4; ++Run) {
    // Reset before each run, so that a 1 can only come from the run being checked. With 3
    // iterations set, runs 1 and 2 leave 0 and runs 3 and 4 write 1.
    Target.SetScore(0);
    // The loop variable hides the method of the same name, hence the explicit this.
    this->Run();
    // Runs in which the action is held back are counted too; otherwise the third would never be
    // reached.
    EXPECT_EQ(Event->IterationCount(), Run);
    EXPECT_EQ(Target.Score(), Run >= 3 ? 1 : 0) << "run " << Run;
  }
  // The begin of the event is announced in each of the four runs, also in those without an action.
  EXPECT_EQ(Log.count(QStringLiteral("BeginEvent e0")), 4);
}

TEST_F(ItemEvents, AHostThatHandlesTheEventSuppressesItsAction)
{
  TVeltrixDialogueItemEvent* Event = AddAction(TVeltrixDialogueEventKind::ObjProperty, QStringLiteral("target"));
  Event->SetIterations(5);
  Event->AddParameter(QStringLiteral("Score"), TValue(7));
  // Setting AHandled tells the engine that the host has dealt with the event itself.
  System->OnBeginDialogueItemEvent = [](TVeltrixDialogueItemEvent*, QObject*, bool& AHandled) { AHandled = true; };
  for (int I = 0; I < 6; ++I)
    Run();
  // Six runs pass the limit of 5, so the action would have been due in the last two; the handler
  // alone prevents it. The runs are counted nevertheless.
  EXPECT_EQ(Target.Score(), 0);
  EXPECT_EQ(Event->IterationCount(), 6);
}

TEST_F(ItemEvents, DisabledEventsDoNothing)
{
  TVeltrixDialogueItemEvent* Event = AddAction(TVeltrixDialogueEventKind::ObjProperty, QStringLiteral("target"));
  Event->AddParameter(QStringLiteral("Score"), TValue(7));
  Event->SetIterations(2);
  Event->SetEnabled(false);
  Run();
  // Calling Execute directly must not get round the disabled state either, and neither way may
  // raise the iteration count.
  Event->Execute();
  EXPECT_EQ(Target.Score(), 0);
  EXPECT_EQ(Event->IterationCount(), 0);
  EXPECT_FALSE(Log.join(u'\n').contains(QStringLiteral("e0")));
}

TEST_F(ItemEvents, StoppingAnItemAnnouncesTheEndOfEveryEnabledEvent)
{
  AddEvent(Item, QStringLiteral("begin"), TVeltrixDialogueEventTrigger::OnBegin);
  AddEvent(Item, QStringLiteral("off"), TVeltrixDialogueEventTrigger::OnEnd, false);
  AddEvent(Item, QStringLiteral("end"), TVeltrixDialogueEventTrigger::OnEnd);
  AddEvent(Item, QStringLiteral("timeout"), TVeltrixDialogueEventTrigger::OnTimeout);
  Run();
  // Starting begins "begin" and stopping begins "end". Then the end of each enabled event is
  // announced in list order, even for "timeout", which never began. The disabled "off" does not
  // appear, and the item's own end comes last.
  EXPECT_EQ(Take(), QStringList({"BeginItem item []", "BeginEvent begin", "BeginEvent end", "EndEvent begin",
                                 "EndEvent end", "EndEvent timeout", "EndItem item"}));
}

TEST_F(ItemEvents, AnObjPropertyEventCanDisableItself)
{
  TVeltrixDialogueItemEvent* Event = AddAction(TVeltrixDialogueEventKind::ObjProperty, QStringLiteral("self"));
  Event->AddParameter(QStringLiteral("Enabled"), TValue(false));
  // Comes after Enabled and is no longer written, because the event has disabled itself by then;
  // its scope stays "self".
  Event->AddParameter(QStringLiteral("Scope"), TValue(QStringLiteral("ignored")));
  Run();
  EXPECT_FALSE(Event->Enabled());
  EXPECT_EQ(Event->Scope(), QStringLiteral("self"));
}

TEST_F(ItemEvents, MethodEventsCallTheNamedMethodWithEveryParameter)
{
  // The data names the method in any letter case, so "apply" finds Apply. The parameters called
  // "property" and "value" supply its two arguments.
  TVeltrixDialogueItemEvent* Event = AddAction(TVeltrixDialogueEventKind::Method, QStringLiteral("target"),
                                               QStringLiteral("apply"));
  Event->AddParameter(QStringLiteral("property"), TValue(QStringLiteral("speed")));
  Event->AddParameter(QStringLiteral("value"), TValue(5));
  Run();
  EXPECT_EQ(Target.Calls, QStringList({"Apply speed=5"}));

  // Without "value" nothing is called, although the method exists.
  Target.Calls.clear();
  Event->RemoveParameter(QStringLiteral("value"));
  // The event again has two parameters, which shows that their names matter and not their number.
  Event->AddParameter(QStringLiteral("other"), TValue(5));
  Run();
  EXPECT_TRUE(Target.Calls.isEmpty());
}

TEST_F(ItemEvents, FailedActionsAreLoggedNotRaised)
{
  struct TCase
  {
    TVeltrixDialogueEventKind Kind;
    const char* Data;
    QList<std::pair<QString, TValue>> Parameters;
    const char* LogStart;
  };
  // Each row fails in its own way: a method that takes no arguments, a value that is no number, a
  // method that throws, a property without a setter and a property given a text that is no number.
  // Only the start of the log line is compared; the throwing method's own message is part of it.
  const TCase Cases[] = {
    {TVeltrixDialogueEventKind::Method, "Reset",
     {{"property", TValue(QStringLiteral("a"))}, {"value", TValue(1)}},
     "failure in event.execute(method) on calling method: \"Reset\" - "},
    {TVeltrixDialogueEventKind::Method, "apply",
     {{"property", TValue(QStringLiteral("a"))}, {"value", TValue(QStringLiteral("many"))}},
     "failure in event.execute(method) on calling method: \"apply\" - "},
    {TVeltrixDialogueEventKind::Method, "Fail",
     {{"property", TValue(QStringLiteral("a"))}, {"value", TValue(1)}},
     "failure in event.execute(method) on calling method: \"Fail\" - target refused"},
    {TVeltrixDialogueEventKind::ObjProperty, "", {{"Label", TValue(QStringLiteral("x"))}},
     "failure in event.execute(method) on setting property: \"Label\" - "},
    {TVeltrixDialogueEventKind::ObjProperty, "", {{"Score", TValue(QStringLiteral("high"))}},
     "failure in event.execute(method) on setting property: \"Score\" - "},
  };
  for (const TCase& Case : Cases) {
    // Removes the previous row's event, which would otherwise run again and log a second line.
    Item->Events()->Clear();
    TVeltrixDialogueItemEvent* Event = AddAction(Case.Kind, QStringLiteral("target"), QString::fromLatin1(Case.Data));
    for (const auto& [Name, Value] : Case.Parameters)
      Event->AddParameter(Name, Value);
    TDebugLog Capture;
    TDebugLog::Lines().clear();
    EXPECT_NO_THROW(Run()) << Case.LogStart;
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_EQ(TDebugLog::Lines().size(), 1) << Case.LogStart;
    EXPECT_TRUE(TDebugLog::Lines().first().startsWith(QString::fromLatin1(Case.LogStart)))
      << TDebugLog::Lines().first().toStdString();
  }
  EXPECT_TRUE(Target.Calls.isEmpty());
  EXPECT_EQ(Target.Score(), 0);
}

TEST_F(ItemEvents, RedirectsStartTheNamedItem)
{
  TVeltrixDialogueItem* Question = AddItem(Dialogue, QStringLiteral("q"), TVeltrixDialogueItemKind::Question);
  AddAction(TVeltrixDialogueEventKind::Redirect, QString(), QStringLiteral("q"));
  Dialogue->Start();
  // Starting the item fires its redirect, which starts the question within this same call; on
  // return the question is already current.
  Dialogue->StartItem(Item);
  EXPECT_EQ(Dialogue->CurrentItem(), Question);
  // The item that fired the event was current, so starting the target stopped it.
  EXPECT_FALSE(Item->Started());
  EXPECT_TRUE(Question->Started());
}

TEST_F(ItemEvents, RedirectsToNothingDoNothingAndBrokenReferencesRaise)
{
  TVeltrixDialogueItemEvent* Event = AddAction(TVeltrixDialogueEventKind::Redirect, QString());
  Dialogue->Start();
  Dialogue->StartItem(Item);
  // A redirect without data is no error: the item simply stays current.
  EXPECT_EQ(Dialogue->CurrentItem(), Item);

  TVeltrixDialogueItem* Broken = AddItem(Dialogue, QStringLiteral("broken"), TVeltrixDialogueItemKind::Reference);
  Broken->SetReference(QStringLiteral("missing"));
  // The event now leads to a reference whose own target does not exist. Unlike a failed method or
  // property, this is raised to the caller.
  Event->Data()->AddOrSetValue(QStringLiteral("*"), QStringLiteral("broken"));
  // The item is still running from above; it has to be stopped for the next start to fire OnBegin
  // again.
  Item->Stop(false);
  EXPECT_THROW(Item->Start(), EVeltrixDialogueException);
}

// Questions q0..qN-1 of a new dialogue, each with an OnBegin redirect to the
// one after it; the last one's redirect names ALastTarget.
class RedirectChains : public PlaybackFixture
{
protected:
  RedirectChains() { StartFirstItem = false; }

  QList<TVeltrixDialogueItem*> Chain(int ACount, const QString& ALastTarget)
  {
    QList<TVeltrixDialogueItem*> Items;
    for (int I = 0; I < ACount; ++I)
      Items << AddItem(Dialogue, QStringLiteral("q%1").arg(I), TVeltrixDialogueItemKind::Question);
    // A second loop, because each redirect needs the identifier of the item after it. Chain(3,
    // "q1") gives q0 to q1, q1 to q2 and q2 back to q1.
    for (int I = 0; I < ACount; ++I) {
      TVeltrixDialogueItemEvent* Event = AddEvent(Items[I], QStringLiteral("r%1").arg(I), TVeltrixDialogueEventTrigger::OnBegin);
      Event->SetKind(TVeltrixDialogueEventKind::Redirect);
      Event->Data()->Add(QStringLiteral("*"), I + 1 < ACount ? Items[I + 1]->Ident() : ALastTarget);
    }
    return Items;
  }

  // Picks out the items still running. After a chain this should be just the one where it ended.
  static QStringList Started(const QList<TVeltrixDialogueItem*>& AItems)
  {
    QStringList Out;
    for (const TVeltrixDialogueItem* Item : AItems)
      if (Item->Started())
        Out << Item->Ident();
    return Out;
  }
};

TEST_F(RedirectChains, ACycleIsRefusedWhereItWouldReEnterAndTheDialogueStaysThere)
{
  struct TCase
  {
    int Length;
    const char* Target; // the last item's redirect, back into the cycle
    const char* Refused;
  };
  // In the first row q0 redirects to q1, whose event r1 names q0 while q0's own redirect is still
  // in progress, so r1 is refused and q1 stays current. The last row closes the cycle at q1
  // instead, so the check has to cover more than the item the chain began with.
  const TCase Cases[] = {
    {2, "q0", "failure in event.execute(redirect) on starting item: \"q0\" - event \"r1\" of item \"q1\" would re-enter the redirects in progress"},
    {3, "q0", "failure in event.execute(redirect) on starting item: \"q0\" - event \"r2\" of item \"q2\" would re-enter the redirects in progress"},
    {3, "q1", "failure in event.execute(redirect) on starting item: \"q1\" - event \"r2\" of item \"q2\" would re-enter the redirects in progress"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Refused);
    Dialogue->Stop();
    Dialogue->Items()->Clear();
    const QList<TVeltrixDialogueItem*> Items = Chain(Case.Length, QString::fromLatin1(Case.Target));
    Dialogue->Start();
    TDebugLog Capture;
    TDebugLog::Lines().clear();
    // Twice: a refusal leaves no redirect behind that would refuse the next run.
    for (int Run = 0; Run < 2; ++Run) {
      Dialogue->StartItem(Items.first());
      EXPECT_EQ(Dialogue->CurrentItem(), Items.last());
      EXPECT_EQ(Started(Items), QStringList({Items.last()->Ident()}));
      Dialogue->Stop();
      Dialogue->Start();
    }
    // Exactly one line per run: the refusal is neither repeated on the way back out nor missing
    // the second time.
    EXPECT_EQ(TDebugLog::Lines(), QStringList({QString::fromUtf8(Case.Refused), QString::fromUtf8(Case.Refused)}));
  }
}

TEST_F(RedirectChains, NestingStopsAtTheDocumentedDepth)
{
  // Ten items more than the limit, so the chain stops because of the limit and not because it runs
  // out.
  const int Length = TVeltrixDialogueItemEvent::MaxRedirectDepth + 10;
  const QList<TVeltrixDialogueItem*> Items = Chain(Length, QString());
  Dialogue->Start();
  TDebugLog Capture;
  TDebugLog::Lines().clear();
  Dialogue->StartItem(Items.first());

  // Starting q0 is not a redirect. The redirects of the items before this index use up the whole
  // depth, so this item is the last one started and its own redirect is the one refused.
  const int Last = TVeltrixDialogueItemEvent::MaxRedirectDepth;
  EXPECT_EQ(Dialogue->CurrentItem(), Items[Last]);
  EXPECT_EQ(Started(Items), QStringList({Items[Last]->Ident()}));
  // The second argument fills all three "%2" places, since event number, item number and limit are
  // the same here.
  EXPECT_EQ(TDebugLog::Lines(),
            QStringList({QStringLiteral("failure in event.execute(redirect) on starting item: \"q%1\" - event \"r%2\" of "
                                        "item \"q%2\" would nest deeper than %2 redirects")
                           .arg(Last + 1)
                           .arg(Last)}));
}

TEST_F(RedirectChains, ARedirectThatRaisesLeavesNoChainBehind)
{
  TVeltrixDialogueItem* Broken = AddItem(Dialogue, QStringLiteral("broken"), TVeltrixDialogueItemKind::Reference);
  Broken->SetReference(QStringLiteral("missing"));
  // q0 redirects to q1 and q1 to the broken reference, so the exception passes through two nested
  // redirects.
  const QList<TVeltrixDialogueItem*> Items = Chain(2, QStringLiteral("broken"));
  Dialogue->Start();
  EXPECT_THROW(Dialogue->StartItem(Items[0]), EVeltrixDialogueException);

  // Were q0 and q1 still listed as in progress, q1 could not be redirected to.
  TVeltrixDialogueItem* Other = AddItem(Dialogue, QStringLiteral("other"), TVeltrixDialogueItemKind::Question);
  TVeltrixDialogueItemEvent* Event = AddEvent(Other, QStringLiteral("to_q1"), TVeltrixDialogueEventTrigger::OnBegin);
  Event->SetKind(TVeltrixDialogueEventKind::Redirect);
  Event->Data()->Add(QStringLiteral("*"), QStringLiteral("q1"));
  // Without this, q1 would redirect to the broken reference again and raise before the check
  // below.
  Items[1]->Events()->Clear();
  Dialogue->Stop();
  Dialogue->Start();
  Dialogue->StartItem(Other);
  EXPECT_EQ(Dialogue->CurrentItem(), Items[1]);
}

#include "ItemEventTest.moc"
