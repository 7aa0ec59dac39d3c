/*
 * Checks a bag of named values: how typed text becomes a number, flag or text, how names are kept
 * and changes reported, and how the bag serves as a variable of a dialogue system. In the last
 * role, property events write into it and item conditions read from it under the name "state".
 */
#include "DialogueFixture.h"

#include "dialogue/ConditionExpression.h"
#include "dialogue/PropertyBag.h"

TEST(PropertyBag, ParsesTextsAsNumbersFlagsOrTexts)
{
  // Quotes force a text, so '10' stays a text while 10 becomes a number. 5000000000 does not fit
  // 32 bits and therefore becomes a 64-bit integer.
  const struct
  {
    const char* Text;
    QVariant Value;
  } Cases[] = {
    {"10", QVariant(10)},
    {"-3", QVariant(-3)},
    {"5000000000", QVariant(qlonglong(5000000000))},
    {"2.5", QVariant(2.5)},
    {"true", QVariant(true)},
    {"FALSE", QVariant(false)},
    {"Bo", QVariant(QStringLiteral("Bo"))},
    {"'10'", QVariant(QStringLiteral("10"))},
    {"\"true\"", QVariant(QStringLiteral("true"))},
    {"", QVariant(QString())},
    {"1,5", QVariant(QStringLiteral("1,5"))},
  };
  for (const auto& Case : Cases) {
    const QVariant Value = TVeltrixPropertyBag::ParseValue(QString::fromUtf8(Case.Text));
    EXPECT_EQ(Value, Case.Value) << Case.Text;
    // QVariant can call values of different numeric types equal, so the type is compared
    // separately.
    EXPECT_EQ(Value.metaType(), Case.Value.metaType()) << Case.Text;
    // What the table shows reads back to the same value.
    EXPECT_EQ(TVeltrixPropertyBag::ParseValue(TVeltrixPropertyBag::ValueText(Value)), Value) << Case.Text;
  }
}

TEST(PropertyBag, KeepsNamesInTheOrderFirstSetAndMatchesThemIgnoringCase)
{
  TVeltrixPropertyBag Bag;
  int Changes = 0;
  Bag.OnChanged = [&] { ++Changes; };
  Bag.SetValue(QStringLiteral("gold"), 10);
  Bag.SetValue(QStringLiteral("met"), true);
  // Overwrites "gold" in place: the first spelling and position stay, and the value becomes 12.
  Bag.SetValue(QStringLiteral("Gold"), 12);
  EXPECT_EQ(Bag.Names(), QStringList({"gold", "met"}));
  EXPECT_EQ(Bag.Value(QStringLiteral("GOLD")), QVariant(12));
  Bag.Remove(QStringLiteral("GOLD"));
  EXPECT_EQ(Bag.Names(), QStringList({"met"}));
  Bag.Clear();
  EXPECT_TRUE(Bag.Names().isEmpty());
  // Three sets, one removal and one clear make five notifications.
  EXPECT_EQ(Changes, 5);
}

using PropertyBagVariable = DialogueFixture;

TEST_F(PropertyBagVariable, IsWhatPropertyEventsWriteAndConditionsRead)
{
  TVeltrixPropertyBag Bag;
  EXPECT_TRUE(Bag.RegisterWith(System.get()));
  EXPECT_EQ(System->GetVariable(QStringLiteral("state")), &Bag);

  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("rich"));
  // With nothing set yet, "gold" has no value that reaches 10, so the condition fails.
  Item->SetCondition(QStringLiteral("state.gold >= 10 and not state.met"));
  EXPECT_FALSE(Item->ConditionHolds());

  TVeltrixDialogueItemEvent* Pay = AddEvent(Item, QStringLiteral("pay"), TVeltrixDialogueEventTrigger::OnBegin);
  Pay->SetKind(TVeltrixDialogueEventKind::ObjProperty);
  Pay->SetScope(QStringLiteral("state"));
  Pay->AddParameter(QStringLiteral("gold"), TValue(10));
  Pay->Execute();
  EXPECT_EQ(Bag.Value(QStringLiteral("gold")), QVariant(10));
  EXPECT_TRUE(Item->ConditionHolds());

  // The spelling "Met" reaches the name the condition reads as "met", which turns "not state.met"
  // false.
  SetObjectProperty(&Bag, QStringLiteral("Met"), TValue(true));
  EXPECT_FALSE(Item->ConditionHolds());
}

TEST_F(PropertyBagVariable, NeverReplacesAVariableOfTheSystem)
{
  QObject Own;
  System->AddVariable(QStringLiteral("state"), &Own);
  TVeltrixPropertyBag Bag;
  // The name is taken, so registering reports false and leaves the earlier object in place.
  EXPECT_FALSE(Bag.RegisterWith(System.get()));
  EXPECT_EQ(System->GetVariable(QStringLiteral("state")), &Own);
}
