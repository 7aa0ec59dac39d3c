/*
 * Plays small dialogues built in memory and checks how item conditions steer them: which items are
 * offered, which one a run moves on to, and what is logged when a condition cannot be read. The
 * tests build a tree with AddItem, attach conditions through If and back-links through Refer, then
 * drive it with Start, SelectItem, Skip or the clock. Conditions read the shared Player, so
 * changing Player.Gold changes the next evaluation. Begun empties the fixture's log, so an
 * expectation covers just the steps since the one before.
 */
#include "PlaybackFixture.h"

#include <QLoggingCategory>

namespace {

using Q = TVeltrixDialogueItemKind;

// The host's state that conditions read and property events write.
class TPlayer : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int Gold MEMBER Gold)

public:
  int Gold = 0;
};

// Collects the lines conditions log.
class TConditionLog
{
public:
  // Qt has one message handler for the whole process, so the constructor keeps the one it replaces
  // and the destructor puts it back. Two of these objects must end in the reverse order of their
  // creation.
  TConditionLog() { FPrevious = qInstallMessageHandler(&TConditionLog::Handle); }
  ~TConditionLog() { qInstallMessageHandler(FPrevious); }
  static QStringList& Lines()
  {
    // The handler is a plain function without an object, so the lines live in a static. They
    // outlast the TConditionLog that gathered them.
    static QStringList Instance;
    return Instance;
  }

private:
  static void Handle(QtMsgType, const QMessageLogContext& AContext, const QString& AMessage)
  {
    // Messages of other categories are dropped while this handler is installed; they are not
    // passed on to FPrevious.
    if (QLatin1String(AContext.category) == QLatin1String("veltrix.condition"))
      Lines() << AMessage;
  }
  QtMessageHandler FPrevious;
};

class ConditionPlayback : public PlaybackFixture
{
protected:
  TPlayer Player;

  // The property is named Gold, yet conditions and events spell it player.gold: the lookup does
  // not depend on case.
  ConditionPlayback() { System->AddVariable(QStringLiteral("player"), &Player); }

  static TVeltrixDialogueItem* If(TVeltrixDialogueItem* AItem, const QString& ACondition)
  {
    AItem->SetCondition(ACondition);
    return AItem;
  }

  static TVeltrixDialogueItem* Refer(TVeltrixDialogueParentItem* AParent, const QString& AId, const QString& ATarget)
  {
    TVeltrixDialogueItem* Item = AddItem(AParent, AId, Q::Reference);
    Item->SetReference(ATarget);
    return Item;
  }

  // The lines naming the items begun since the last call, without the rest.
  QStringList Begun()
  {
    QStringList Out;
    for (const QString& Line : Take())
      if (Line.startsWith(u"BeginItem") || Line.startsWith(u"StartDialogue"))
        Out << Line;
    return Out;
  }
};

TEST_F(ConditionPlayback, AnAnswerWhoseConditionFailsIsNotOffered)
{
  TVeltrixDialogueItem* Shop = AddItem(Dialogue, QStringLiteral("shop"), Q::Question);
  If(AddItem(Shop, QStringLiteral("buy"), Q::Answer), QStringLiteral("player.gold >= 10"));
  AddItem(Shop, QStringLiteral("leave"), Q::Answer);

  // 9 is one short of the bound, so only leave appears in the brackets, which list the items on
  // offer when shop begins. 10 meets the bound.
  Player.Gold = 9;
  Dialogue->Start();
  EXPECT_EQ(Begun(), QStringList({"StartDialogue d [shop]", "BeginItem shop [leave]"}));
  EXPECT_EQ(Shop->GetAvailableItems().size(), 1);

  // Evaluated whenever the engine asks, not once for the run.
  Player.Gold = 10;
  EXPECT_EQ(Idents(Shop->GetAvailableItems()), QStringList({"buy", "leave"}));
}

TEST_F(ConditionPlayback, StartSelectSkipAndTimeoutsMoveOnToTheFirstItemWhoseConditionHolds)
{
  // Gold stays 0, so each item asking for more than 100 fails. Such an item stands before its
  // unconditional sibling at four places, which makes Start, the timeout, SelectItem and Skip each
  // pass over one.
  If(AddItem(Dialogue, QStringLiteral("rich-start"), Q::Flow), QStringLiteral("player.gold > 100"));
  TVeltrixDialogueItem* Start = Timed(AddItem(Dialogue, QStringLiteral("start")), 500);
  If(AddItem(Start, QStringLiteral("rich-next")), QStringLiteral("player.gold > 100"));
  TVeltrixDialogueItem* Ask = AddItem(Start, QStringLiteral("ask"), Q::Question);
  TVeltrixDialogueItem* Pay = AddItem(Ask, QStringLiteral("pay"), Q::Answer);
  If(AddItem(Pay, QStringLiteral("thanks-rich"), Q::Flow), QStringLiteral("player.gold > 100"));
  TVeltrixDialogueItem* Thanks = AddItem(Pay, QStringLiteral("thanks"), Q::Flow);
  If(AddItem(Thanks, QStringLiteral("bonus"), Q::Flow), QStringLiteral("player.gold > 100"));
  AddItem(Thanks, QStringLiteral("bye"), Q::Flow);

  Dialogue->Start();
  EXPECT_EQ(Begun(), QStringList({"StartDialogue d [start]", "BeginItem start [ask]"}));
  Clock.Advance(500);
  EXPECT_EQ(Begun(), QStringList({"BeginItem ask [pay]"}));
  Dialogue->SelectItem(Pay);
  EXPECT_EQ(Begun(), QStringList({"BeginItem thanks [bye]"}));
  Dialogue->Skip(true);
  EXPECT_EQ(Begun(), QStringList({"BeginItem bye []"}));
}

TEST_F(ConditionPlayback, AOnceOnlyQuestionIsAskedOnce)
{
  TVeltrixDialogueItem* Hub = AddItem(Dialogue, QStringLiteral("hub"), Q::Question);
  TVeltrixDialogueItem* Ask = AddItem(Hub, QStringLiteral("ask"), Q::Answer);
  // visited() without an argument counts the item that carries the condition. It is 0 when ask is
  // first chosen, so intro is asked; after that it is 1 and the choice falls to again.
  TVeltrixDialogueItem* Intro = If(AddItem(Ask, QStringLiteral("intro"), Q::Question), QStringLiteral("visited() == 0"));
  TVeltrixDialogueItem* Ok = AddItem(Intro, QStringLiteral("ok"), Q::Answer);
  Refer(Ok, QStringLiteral("back-from-intro"), QStringLiteral("hub"));
  TVeltrixDialogueItem* Again = AddItem(Ask, QStringLiteral("again"), Q::Flow);
  Refer(Again, QStringLiteral("back-from-again"), QStringLiteral("hub"));

  Dialogue->Start();
  Dialogue->SelectItem(Ask);
  EXPECT_EQ(Dialogue->CurrentItem(), Intro);
  EXPECT_EQ(Intro->VisitCount(), 1);
  Dialogue->SelectItem(Ok);
  EXPECT_EQ(Dialogue->CurrentItem(), Hub);
  // Start began hub once and the reference below ok began it again, which makes 2.
  EXPECT_EQ(Hub->VisitCount(), 2);

  Dialogue->SelectItem(Ask);
  EXPECT_EQ(Dialogue->CurrentItem(), Again);

  // A new run counts from zero.
  Dialogue->Stop();
  EXPECT_EQ(Intro->VisitCount(), 0);
  Dialogue->Start();
  Take();
  Dialogue->SelectItem(Ask);
  EXPECT_EQ(Dialogue->CurrentItem(), Intro);
}

TEST_F(ConditionPlayback, AGreetingDiffersOnTheSecondVisit)
{
  TVeltrixDialogueItem* Door = AddItem(Dialogue, QStringLiteral("door"), Q::Question);
  TVeltrixDialogueItem* Knock = AddItem(Door, QStringLiteral("knock"), Q::Answer);
  // The two conditions on hall exclude each other, so knock leads to first while hall has 0 visits
  // and to welcome-back from then on.
  TVeltrixDialogueItem* First = If(AddItem(Knock, QStringLiteral("first")), QStringLiteral("visited(hall) == 0"));
  TVeltrixDialogueItem* Hall = AddItem(First, QStringLiteral("hall"), Q::Question);
  TVeltrixDialogueItem* Leave = AddItem(Hall, QStringLiteral("leave"), Q::Answer);
  Refer(Leave, QStringLiteral("out"), QStringLiteral("door"));
  TVeltrixDialogueItem* Back = If(AddItem(Knock, QStringLiteral("welcome-back")), QStringLiteral("visited(hall) > 0"));
  Refer(Back, QStringLiteral("hall-again"), QStringLiteral("hall"));

  Dialogue->Start();
  Dialogue->SelectItem(Knock);
  EXPECT_EQ(Dialogue->CurrentItem(), First);
  Dialogue->Skip(true);
  EXPECT_EQ(Dialogue->CurrentItem(), Hall);
  Dialogue->SelectItem(Leave);
  EXPECT_EQ(Dialogue->CurrentItem(), Door);

  Dialogue->SelectItem(Knock);
  // hall has begun once by now and the reference below welcome-back has not been followed yet, so
  // the probe finds 1.
  EXPECT_EQ(Dialogue->CurrentItem(), Back);
  // visited() of a reference counts the item it names.
  EXPECT_TRUE(If(AddItem(Dialogue, QStringLiteral("probe")), QStringLiteral("visited(hall-again) == 1"))->ConditionHolds());
}

TEST_F(ConditionPlayback, APropertyEventChangesAConditionMidDialogue)
{
  TVeltrixDialogueItem* Shop = AddItem(Dialogue, QStringLiteral("shop"), Q::Question);
  If(AddItem(Shop, QStringLiteral("buy"), Q::Answer), QStringLiteral("player.gold >= 10"));
  TVeltrixDialogueItem* Work = AddItem(Shop, QStringLiteral("work"), Q::Answer);
  TVeltrixDialogueItem* Earn = AddItem(Work, QStringLiteral("earn"), Q::Flow);
  // Runs as earn begins, so gold is 10 before the reference leads back to shop. The scope names
  // the object, and the parameter its property and new value.
  TVeltrixDialogueItemEvent* Pay = AddEvent(Earn, QStringLiteral("pay"), TVeltrixDialogueEventTrigger::OnBegin);
  Pay->SetKind(TVeltrixDialogueEventKind::ObjProperty);
  Pay->SetScope(QStringLiteral("player"));
  Pay->AddParameter(QStringLiteral("gold"), TValue(10));
  Refer(Earn, QStringLiteral("back"), QStringLiteral("shop"));

  Dialogue->Start();
  EXPECT_EQ(Begun(), QStringList({"StartDialogue d [shop]", "BeginItem shop [work]"}));
  Dialogue->SelectItem(Work);
  EXPECT_EQ(Begun(), QStringList({"BeginItem earn [back]"}));
  EXPECT_EQ(Player.Gold, 10);
  Dialogue->Skip(true);
  EXPECT_EQ(Begun(), QStringList({"BeginItem shop [buy,work]"}));
}

TEST_F(ConditionPlayback, ABrokenOrUnreadableConditionHidesItsItemAndLogsOnce)
{
  const TConditionLog Log;
  TConditionLog::Lines().clear();
  // The text is 13 characters long, so the value missing after it is reported at column 14.
  If(AddItem(Dialogue, QStringLiteral("broken")), QStringLiteral("player.gold >"));
  If(AddItem(Dialogue, QStringLiteral("unknown")), QStringLiteral("quest.done"));
  // An unknown variable reads as false and "not" turns that into true, so this item is offered
  // although its condition logs a message.
  If(AddItem(Dialogue, QStringLiteral("negated")), QStringLiteral("not quest.done"));
  // Keeps Start from beginning negated, which leaves one logged line a run.
  StartFirstItem = false;

  for (int Run = 0; Run < 3; ++Run) {
    Dialogue->Start();
    Dialogue->Stop();
  }
  EXPECT_EQ(Begun(), QStringList({"StartDialogue d [negated]", "StartDialogue d [negated]", "StartDialogue d [negated]"}));
  // Three runs evaluate the conditions again, yet there is one message per item and not one per
  // run.
  EXPECT_EQ(TConditionLog::Lines(),
            QStringList({
              "condition of item \"broken\" (player.gold >): invalid condition - expected a value, found the end at column 14",
              "condition of item \"unknown\" (quest.done): no variable \"quest\" (in \"quest.done\") - read as false",
              "condition of item \"negated\" (not quest.done): no variable \"quest\" (in \"quest.done\") - read as false",
            }));
}

TEST_F(ConditionPlayback, ItemsWithoutAConditionCostNoEvaluation)
{
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("plain"));
  EXPECT_EQ(Item->ConditionExpression(), nullptr);
  Item->SetCondition(QStringLiteral("  "));
  EXPECT_EQ(Item->ConditionExpression(), nullptr);
  Item->SetCondition(QStringLiteral("false"));
  ASSERT_NE(Item->ConditionExpression(), nullptr);
  EXPECT_TRUE(Dialogue->GetAvailableItems().isEmpty());

  // A copy keeps the condition, parsed once for both.
  TVeltrixDialogueSystem* Copy = System->Clone(nullptr);
  TVeltrixDialogueItem* Copied = Copy->Dialogues()->Item(0)->Items()->Item(0);
  EXPECT_EQ(Copied->Condition(), QStringLiteral("false"));
  EXPECT_EQ(Copied->ConditionExpression(), Item->ConditionExpression());
  delete Copy;
}

} // namespace

#include "ConditionPlaybackTest.moc"
