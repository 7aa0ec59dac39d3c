/*
 * Tests the condition language of TVeltrixConditionExpression: syntax, operators, property reading
 * and the answer when something cannot be read. An expression is parsed from its text and then
 * evaluated against a context of two callbacks, one finding variables and one giving visit counts,
 * which the fixture serves from two hash tables. Syntax errors stay with the expression, while
 * problems met during evaluation come back in the result. A name that leads nowhere is noted and
 * read as false, or as 0 for a visit count; a type error keeps the condition from holding.
 */
#include "core/QtPrinters.h"
#include "dialogue/ConditionExpression.h"

#include <QHash>
#include <QPointF>
#include <gtest/gtest.h>

namespace {

// A host object with a property of every type conditions read.
class TConditionTarget : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int Gold MEMBER Gold)
  Q_PROPERTY(double Health MEMBER Health)
  Q_PROPERTY(float Speed MEMBER Speed)
  Q_PROPERTY(qint64 Score MEMBER Score)
  Q_PROPERTY(uint Level MEMBER Level)
  Q_PROPERTY(quint8 Keys MEMBER Keys)
  Q_PROPERTY(bool Met MEMBER Met)
  Q_PROPERTY(QString Name MEMBER Name)
  Q_PROPERTY(QChar Initial MEMBER Initial)
  Q_PROPERTY(TStage Stage MEMBER Stage)
  Q_PROPERTY(TConditionTarget* Friend MEMBER Friend)
  Q_PROPERTY(QPointF Where MEMBER Where)

public:
  // Stored in a single byte, and read by conditions as the enumerator's name, such as 'Started',
  // not as a number.
  enum class TStage : quint8
  {
    Unknown,
    Started,
    Done
  };
  Q_ENUM(TStage)

  int Gold = 12;
  double Health = 0.5;
  float Speed = 1.5F;
  // Too large for 32 bits but exact as a double, the type in which conditions hold numbers.
  qint64 Score = 5000000000;
  uint Level = 3;
  quint8 Keys = 2;
  bool Met = true;
  QString Name = QStringLiteral("Mara");
  QChar Initial = u'M';
  TStage Stage = TStage::Started;
  // The fixture sets it for Player only, so player.friend.friend is a null object in the middle of
  // a path.
  TConditionTarget* Friend = nullptr;
  QPointF Where;
};

// Evaluates conditions against the variables "player" and "quest" and the
// visit counts of the items "hub" (2) and "gate-1" (0); the item itself was
// visited once.
class ConditionExpression : public testing::Test
{
protected:
  TConditionTarget Player;
  TConditionTarget Companion;
  // Holds "player" alone; looking up "quest" gives a null pointer, which the tests use as an
  // unknown variable.
  QHash<QString, QObject*> Variables{{QStringLiteral("player"), &Player}};
  // The empty name is the item itself, asked for by visited() without an argument.
  QHash<QString, int> Visits{{QString(), 1}, {QStringLiteral("hub"), 2}, {QStringLiteral("gate-1"), 0}};

  ConditionExpression()
  {
    Player.Friend = &Companion;
    Companion.Name = QStringLiteral("Ilo");
    // The class declares no "mood", so this adds a dynamic property, which the class's meta-object
    // does not list.
    Player.setProperty("mood", QStringLiteral("grim"));
  }

  // Both callbacks capture this and read the tables when called, so the context must not outlive
  // the fixture.
  TVeltrixConditionContext Context() const
  {
    TVeltrixConditionContext Out;
    Out.Variable = [this](const QString& AName) { return Variables.value(AName, nullptr); };
    Out.Visits = [this](const QString& AIdent) -> std::optional<int> {
      // Separates an item with a count of 0, such as gate-1, from a name that belongs to no item.
      if (!Visits.contains(AIdent))
        return std::nullopt;
      return Visits.value(AIdent);
    };
    return Out;
  }

  // Parses and evaluates in one step. EXPECT_TRUE does not stop the test, so a text that fails to
  // parse is reported and still evaluated.
  TVeltrixConditionResult Evaluate(const QString& AText) const
  {
    const TVeltrixConditionExpression Expression(AText);
    EXPECT_TRUE(Expression.IsValid()) << AText.toStdString() << ": " << Expression.ErrorText().toStdString();
    return Expression.Evaluate(Context());
  }
};

// Several rows fix how operators group. Subtraction and division go from the left: 10 - 4 - 3 is
// 3, where grouping from the right would give 9, and 12 / 4 / 3 is 1 instead of 9. "and" binds
// tighter than "or", so true or false and false is true until parentheses change it. "not" takes
// in the whole comparison 1 > 2. Inside visited(), gate-1 is one name and no subtraction.
TEST_F(ConditionExpression, ComputesTheValuesOfWellFormedExpressions)
{
  const struct
  {
    const char* Text;
    TVeltrixConditionValue Value;
  } Cases[] = {
    {"true", true},
    {"false", false},
    {"42", 42.0},
    {"2.25", 2.25},
    {"\"it's\"", QStringLiteral("it's")},
    {"'say \"hi\"'", QStringLiteral("say \"hi\"")},
    {"'a\\'b\\\\'", QStringLiteral("a'b\\")},
    {"1 + 2 * 3", 7.0},
    {"(1 + 2) * 3", 9.0},
    {"10 - 4 - 3", 3.0},
    {"12 / 4 / 3", 1.0},
    {"-3 + 5", 2.0},
    {"- -2", 2.0},
    {"'ab' + 'cd'", QStringLiteral("abcd")},
    {"1 + 2 == 3", true},
    {"2 != 2", false},
    {"2 < 3", true},
    {"3 <= 3", true},
    {"4 > 4", false},
    {"4 >= 4", true},
    {"'apple' < 'banana'", true},
    {"'b' == 'b'", true},
    {"true == false", false},
    {"not true", false},
    {"not not true", true},
    {"true and false", false},
    {"false or true", true},
    {"true or false and false", true},
    {"(true or false) and false", false},
    {"not 1 > 2", true},
    {"player.gold >= 10", true},
    {"player.gold * 2 == 24", true},
    {"player.Gold == player.GOLD", true},
    {"player.name == 'Mara' and player.met", true},
    {"player.friend.name", QStringLiteral("Ilo")},
    {"player.mood", QStringLiteral("grim")},
    {"player.MOOD == 'grim'", true},
    {"visited()", 1.0},
    {"visited() == 1", true},
    {"visited(hub)", 2.0},
    {"visited( hub ) >= 2", true},
    {"visited(gate-1) == 0", true},
    {"visited('hub') + visited(\"gate-1\")", 2.0},
    // Words are names unless they stand alone.
    {"player.gold > 0 and visited(hub) > 1 or player.met", true},
  };
  for (const auto& Case : Cases) {
    const TVeltrixConditionResult Result = Evaluate(QString::fromUtf8(Case.Text));
    EXPECT_FALSE(Result.Failed) << Case.Text << ": " << Result.Problems.join(u';').toStdString();
    // A value that is no Boolean is noted as one that cannot decide.
    EXPECT_EQ(Result.Problems.isEmpty(), std::holds_alternative<bool>(Case.Value)) << Case.Text;
    EXPECT_EQ(Result.Value, Case.Value) << Case.Text;
  }
}

// Columns count from 1 and point at the start of the token that does not fit. When the text ends
// too early the column is one past its last character: "(1 + 2" has 6 characters, so the error is
// at 7. An unterminated text is the exception, reported at its opening quote.
TEST_F(ConditionExpression, ReportsTheColumnOfASyntaxError)
{
  const struct
  {
    const char* Text;
    int Column;
    const char* Message;
  } Cases[] = {
    {"state.gold >=", 14, "expected a value, found the end"},
    {">= 3", 1, "expected a value, found \">=\""},
    {"1 +* 2", 4, "expected a value, found \"*\""},
    {"(1 + 2", 7, "expected \")\", found the end"},
    {"1 + 2)", 6, "unexpected \")\""},
    {"state.gold = 10", 12, "use \"==\" to compare"},
    {"!state.met", 1, "use \"not\" to negate"},
    {"a.b && c.d", 5, "use \"and\""},
    {"a.b || c.d", 5, "use \"or\""},
    {"gold > 3", 6, "expected \".\" and a property after \"gold\" (a variable is read as variable.property)"},
    {"state.", 7, "expected a property name after \".\", found the end"},
    {"state.7", 7, "expected a property name after \".\", found \"7\""},
    {"'open", 1, "unterminated text"},
    {"1 < 2 < 3", 7, "comparisons do not chain: join them with \"and\""},
    {"visited", 8, "expected \"(\" after \"visited\", found the end"},
    {"visited(hub", 12, "expected \")\", found the end"},
    {"visited(a b)", 11, "expected \")\", found \"b\""},
    {"true and", 9, "expected a value, found the end"},
    {"not", 4, "expected a value, found the end"},
    {"and true", 1, "expected a value, found \"and\""},
    {"3 # 4", 3, "unexpected character \"#\""},
    {"state.gold 10", 12, "unexpected \"10\""},
  };
  for (const auto& Case : Cases) {
    const TVeltrixConditionExpression Expression(QString::fromUtf8(Case.Text));
    EXPECT_FALSE(Expression.IsValid()) << Case.Text;
    EXPECT_EQ(Expression.ErrorColumn(), Case.Column) << Case.Text;
    EXPECT_EQ(Expression.ErrorMessage(), QString::fromUtf8(Case.Message)) << Case.Text;
  }
  EXPECT_EQ(TVeltrixConditionExpression(QStringLiteral("1 +")).ErrorText(),
            QStringLiteral("invalid condition - expected a value, found the end at column 4"));
}

// Numeric properties of each width arrive as double, a QChar as a text of one letter, and an
// enumeration as the name of its enumerator.
TEST_F(ConditionExpression, ReadsPropertiesOfEveryTypeByReflection)
{
  const struct
  {
    const char* Path;
    TVeltrixConditionValue Value;
  } Cases[] = {
    {"player.Gold", 12.0},
    {"player.Health", 0.5},
    {"player.Speed", 1.5},
    {"player.Score", 5000000000.0},
    {"player.Level", 3.0},
    {"player.Keys", 2.0},
    {"player.Met", true},
    {"player.Name", QStringLiteral("Mara")},
    {"player.Initial", QStringLiteral("M")},
    {"player.Stage", QStringLiteral("Started")},
    {"player.mood", QStringLiteral("grim")},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(Evaluate(QString::fromUtf8(Case.Path)).Value, Case.Value) << Case.Path;

  // What the host changes is read at the moment of evaluation.
  Player.Gold = 3;
  Player.Stage = TConditionTarget::TStage::Done;
  // A dynamic property can change its type as well: mood was a text and reads as a number from now
  // on.
  Player.setProperty("mood", 7);
  EXPECT_EQ(Evaluate(QStringLiteral("player.gold")).Value, TVeltrixConditionValue(3.0));
  EXPECT_EQ(Evaluate(QStringLiteral("player.stage == 'Done'")).Value, TVeltrixConditionValue(true));
  EXPECT_EQ(Evaluate(QStringLiteral("player.mood")).Value, TVeltrixConditionValue(7.0));
}

// A missing name does not end the evaluation. It makes the arithmetic and the comparison around it
// false, so player.wings >= 10 and player.wings < 10 are both false, and so is player.wings ==
// false. "not" and "or" then work on that false as usual, which is why not (player.wings >= 10)
// holds. An unknown item differs: its count is a real 0, so comparing it with 0 gives true.
TEST_F(ConditionExpression, AnUnknownVariableOrPropertyReadsAsFalse)
{
  const struct
  {
    const char* Text;
    bool Holds;
    const char* Problem;
  } Cases[] = {
    {"quest.stage", false, "no variable \"quest\" (in \"quest.stage\") - read as false"},
    {"not quest.done", true, "no variable \"quest\" (in \"quest.done\") - read as false"},
    {"player.wings", false, "no property \"wings\" (in \"player.wings\") - read as false"},
    {"player.gold.count", false, "no property \"count\" (in \"player.gold.count\") - read as false"},
    {"player.friend.friend.name", false, "no property \"name\" (in \"player.friend.friend.name\") - read as false"},
    {"visited(nowhere) == 0", true, "visited(nowhere) names no item - read as 0"},
    // A comparison with what names nothing is false, arithmetic on it too.
    {"player.wings >= 10", false, "no property \"wings\" (in \"player.wings\") - read as false"},
    {"player.wings < 10", false, "no property \"wings\" (in \"player.wings\") - read as false"},
    {"player.wings == false", false, "no property \"wings\" (in \"player.wings\") - read as false"},
    {"-player.wings * 2 + 1 != 1", false, "no property \"wings\" (in \"player.wings\") - read as false"},
    {"not (player.wings >= 10)", true, "no property \"wings\" (in \"player.wings\") - read as false"},
    {"player.wings or player.met", true, "no property \"wings\" (in \"player.wings\") - read as false"},
  };
  for (const auto& Case : Cases) {
    const TVeltrixConditionResult Result = Evaluate(QString::fromUtf8(Case.Text));
    EXPECT_EQ(Result.Holds(), Case.Holds) << Case.Text;
    EXPECT_EQ(Result.Problems, QStringList{QString::fromUtf8(Case.Problem)}) << Case.Text;
  }
  // Each problem is listed once, however often it is met.
  EXPECT_EQ(Evaluate(QStringLiteral("not quest.a or quest.a")).Problems.size(), 1);
}

// Wrong types and a division by zero keep the condition from holding, and "not player.gold" does
// not turn that into true. The last row has a different cause: player.gold evaluates to a number
// without trouble, but a number cannot decide a condition.
TEST_F(ConditionExpression, AFailedEvaluationDoesNotHold)
{
  const struct
  {
    const char* Text;
    const char* Problem;
  } Cases[] = {
    {"player.gold == '12'", "\"==\" cannot compare a number with a text"},
    {"player.met < true", "\"<\" needs numbers or texts, not true or false"},
    {"not player.gold", "\"not\" needs true or false, not a number"},
    {"player.gold and true", "\"and\" needs true or false, not a number"},
    {"player.name * 2", "\"*\" needs numbers, not a text"},
    {"'a' + 1", "\"+\" joins two texts or adds two numbers, not a text and a number"},
    {"-player.name == 1", "\"-\" needs numbers, not a text"},
    {"player.gold / 0 > 1", "division by zero"},
    {"player.where", "property \"where\" (in \"player.where\") holds QPointF, which conditions cannot read"},
    {"player.friend", "\"player.friend\" is an object, not a value"},
    {"player.gold", "the condition gives a number, not true or false"},
  };
  for (const auto& Case : Cases) {
    const TVeltrixConditionResult Result = Evaluate(QString::fromUtf8(Case.Text));
    EXPECT_FALSE(Result.Holds()) << Case.Text;
    EXPECT_EQ(Result.Problems, QStringList{QString::fromUtf8(Case.Problem)}) << Case.Text;
  }
  // "and" and "or" stop at the first operand that decides.
  EXPECT_TRUE(Evaluate(QStringLiteral("true or 1 / 0 > 1")).Holds());
  // The number on the right would be a type error for "and", so the absence of a failure shows
  // that it was not evaluated.
  EXPECT_FALSE(Evaluate(QStringLiteral("false and player.gold")).Failed);
}

// A blank text means that no condition is set, so it holds.
TEST_F(ConditionExpression, EmptyAndBlankConditionsAlwaysHold)
{
  for (const QString& Text : {QString(), QStringLiteral("   ")}) {
    const TVeltrixConditionExpression Expression(Text);
    EXPECT_TRUE(Expression.IsValid());
    EXPECT_TRUE(Expression.IsEmpty());
    EXPECT_TRUE(Expression.Evaluate(Context()).Holds());
  }
  const TVeltrixConditionExpression Broken(QStringLiteral("1 <"));
  EXPECT_FALSE(Broken.IsEmpty());
  // Evaluating an expression with a syntax error is allowed and simply does not hold.
  EXPECT_FALSE(Broken.Evaluate(Context()).Holds());
}

TEST_F(ConditionExpression, RefusesNestingDeeperThanItsLimit)
{
  const int Limit = TVeltrixConditionExpression::MaxDepth;
  const auto Parenthesised = [](int ADepth) {
    return QString(ADepth, u'(') + QStringLiteral("true") + QString(ADepth, u')');
  };
  EXPECT_TRUE(TVeltrixConditionExpression(Parenthesised(Limit - 1)).IsValid());
  // Far past the limit, to show that the parser stops counting levels in time instead of recursing
  // 100000 deep.
  const TVeltrixConditionExpression Deep(Parenthesised(100000));
  EXPECT_EQ(Deep.ErrorMessage(), QStringLiteral("the condition is nested too deeply"));

  // A long flat chain is as deep as it is long.
  QStringList Terms(Limit + 1, QStringLiteral("true"));
  // Limit + 1 terms are refused without a single parenthesis, while Limit - 1 terms below both
  // parse and evaluate.
  const TVeltrixConditionExpression Chain(Terms.join(QStringLiteral(" and ")));
  EXPECT_EQ(Chain.ErrorMessage(), QStringLiteral("the condition is nested too deeply"));
  Terms.resize(Limit - 1);
  EXPECT_TRUE(TVeltrixConditionExpression(Terms.join(QStringLiteral(" and "))).Evaluate(Context()).Holds());
}

// The names come from the parsed text alone, with no context given. They keep the order of the
// text, lose their quotes and leave out visited() without an argument; x.y-2 shows that a name may
// contain dots and hyphens.
TEST_F(ConditionExpression, ListsTheItemsVisitedNames)
{
  const TVeltrixConditionExpression Expression(
    QStringLiteral("visited(hub) > 0 and (visited() == 0 or visited('gate-1') < visited(x.y-2))"));
  EXPECT_EQ(Expression.VisitedIdents(), QStringList({"hub", "gate-1", "x.y-2"}));
}

} // namespace

#include "ConditionExpressionTest.moc"
