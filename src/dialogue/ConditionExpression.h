#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

// A value a condition computes with: a Boolean, a number or a text.
using TVeltrixConditionValue = std::variant<bool, double, QString>;

// What a condition reads while it is evaluated.
struct TVeltrixConditionContext
{
  // The object registered under a variable name; none when there is no such variable.
  std::function<QObject*(const QString& AName)> Variable;
  // How often the item named AIdent was started in this run; an empty AIdent
  // means the item the condition belongs to. Empty when no item has the name.
  std::function<std::optional<int>(const QString& AIdent)> Visits;
};

// The outcome of one evaluation. Problems lists what went wrong on the way,
// each once: a path that names nothing (read as false, the evaluation goes
// on) and, when Failed, the operation that stopped it (operands of the wrong
// kinds, a division by zero).
struct TVeltrixConditionResult
{
  TVeltrixConditionValue Value = false;
  bool Failed = false;
  QStringList Problems;

  // True exactly when the evaluation did not fail and gave the Boolean true.
  bool Holds() const;
};

// A condition of an item: a small expression over literals, the properties of
// the system's variables ("player.gold"), visit counts ("visited(hub)",
// "visited()"), comparisons, "and", "or", "not", arithmetic and parentheses.
// It is parsed once, into a flat tree that evaluating walks; nothing in it can
// call a method, write anything or loop. docs/CONDITIONS.md describes the
// language.
class TVeltrixConditionExpression
{
public:
  // Deeper nesting than this is refused, so evaluating never runs deep.
  static constexpr int MaxDepth = 64;

  // Parses AText; an empty or blank text is the condition that always holds.
  explicit TVeltrixConditionExpression(const QString& AText);

  QString Text() const { return FText; }
  bool IsValid() const { return FErrorColumn == 0; }
  bool IsEmpty() const { return IsValid() && FRoot < 0; }
  // What is wrong with the text and where: the 1-based column (in UTF-16
  // code units) of the token at fault, or one past the end; 0 when valid.
  QString ErrorMessage() const { return FErrorMessage; }
  int ErrorColumn() const { return FErrorColumn; }
  // "invalid condition - MESSAGE at column N"; empty when valid.
  QString ErrorText() const;

  // Evaluates the expression; an empty one gives true, an invalid one fails.
  TVeltrixConditionResult Evaluate(const TVeltrixConditionContext& AContext) const;
  // The item identifiers that visited(...) names, in the order written.
  QStringList VisitedIdents() const;

  enum class TOp : quint8
  {
    Literal,
    Path,
    Visited,
    Not,
    Negate,
    And,
    Or,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Add,
    Subtract,
    Multiply,
    Divide
  };

  struct TNode
  {
    TOp Op = TOp::Literal;
    int Left = -1;
    int Right = -1;
    TVeltrixConditionValue Literal = false;
    // Path: the variable, then the properties; Visited: the identifier
    // (empty for the item itself).
    QStringList Names;
  };

private:
  class TParser;
  class TEvaluator;

  QString FText;
  std::vector<TNode> FNodes;
  int FRoot = -1;
  QString FErrorMessage;
  int FErrorColumn = 0;
};
