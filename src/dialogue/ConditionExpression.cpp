/*
 * Turns a condition text into a flat vector of nodes that refer to their children by index, then
 * computes a value by walking that vector from the root. The expression's constructor runs the
 * parser, which pulls tokens from the lexer one at a time, and it turns a thrown TSyntaxError into
 * a stored message and column. Evaluate hands the finished nodes to an evaluator, which reaches
 * variables and visit counts only through the callbacks of the context. Trouble while evaluating
 * takes two ways: a noted problem lets the walk go on, while a thrown TEvaluationFailure ends it
 * and is caught in Evaluate.
 */
#include "dialogue/ConditionExpression.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QVariant>
#include <cstring>

using TOp = TVeltrixConditionExpression::TOp;
using TNode = TVeltrixConditionExpression::TNode;

namespace {

// ---- tokens ----

enum class TTokenKind : quint8
{
  End,
  Number,
  Text,
  Name,
  Symbol
};

struct TToken
{
  TTokenKind Kind = TTokenKind::End;
  // Begin and End are a half-open range of UTF-16 offsets into the condition text. The parser
  // resumes at End and reports Begin + 1 as the column.
  int Begin = 0;
  int End = 0;
  QString Text; // a name, a symbol, or a text literal's content
  double Number = 0;
};

// Thrown by the lexer and the parser, caught in the expression's constructor. Column is 1-based
// and must not be 0, because IsValid takes a stored column of 0 to mean that there was no error.
struct TSyntaxError
{
  QString Message;
  int Column;
};

bool IsNameStart(QChar AChar)
{
  return AChar.isLetter() || AChar == u'_';
}

bool IsNamePart(QChar AChar)
{
  return AChar.isLetterOrNumber() || AChar == u'_';
}

// Reads one token at a time from the text, on demand, so that the parser can
// read the argument of visited(...) by rules of its own (identifiers of items
// may hold "-" and ".").
class TLexer
{
public:
  // Keeps a reference, so the text must outlive the lexer. The parser passes the expression's own
  // FText.
  explicit TLexer(const QString& AText) : FText(AText) {}

  // Keeps no position between calls: the caller passes the End of the previous token. That lets
  // the parser read the same stretch twice by different rules.
  TToken Next(int APos) const
  {
    int Pos = SkipBlanks(APos);
    TToken Token;
    // An End token still carries a position, so an error there points one past the text: "1 +" is
    // reported at column 4.
    Token.Begin = Token.End = Pos;
    if (Pos >= FText.size())
      return Token;
    const QChar C = FText[Pos];
    if (C.isDigit())
      return LexNumber(Pos);
    if (C == u'"' || C == u'\'')
      return LexText(Pos);
    // Keywords come out as plain names and the parser tells them apart. The longest run is taken,
    // so "order" is one name and not "or" followed by "der".
    if (IsNameStart(C)) {
      int End = Pos + 1;
      while (End < FText.size() && IsNamePart(FText[End]))
        ++End;
      return Make(TTokenKind::Name, Pos, End);
    }
    return LexSymbol(Pos);
  }

  // An item identifier: everything up to a blank, a parenthesis or a quote;
  // a token of kind End when there is none.
  TToken NextIdentifier(int APos) const
  {
    const int Pos = SkipBlanks(APos);
    int End = Pos;
    while (End < FText.size() && !FText[End].isSpace() && FText[End] != u'(' && FText[End] != u')' &&
           FText[End] != u'"' && FText[End] != u'\'')
      ++End;
    if (End == Pos) {
      // Kind stays End even when text follows, as at a second "(". Begin still marks the spot for
      // the error column.
      TToken None;
      None.Begin = None.End = Pos;
      return None;
    }
    return Make(TTokenKind::Name, Pos, End);
  }

  int SkipBlanks(int APos) const
  {
    while (APos < FText.size() && FText[APos].isSpace())
      ++APos;
    return APos;
  }

private:
  TToken Make(TTokenKind AKind, int ABegin, int AEnd) const
  {
    TToken Token;
    Token.Kind = AKind;
    Token.Begin = ABegin;
    Token.End = AEnd;
    Token.Text = FText.mid(ABegin, AEnd - ABegin);
    return Token;
  }

  TToken LexNumber(int APos) const
  {
    int End = APos;
    while (End < FText.size() && FText[End].isDigit())
      ++End;
    // A point belongs to the number only when a digit follows it: "1.5" is one token, while "3."
    // gives the number 3 and then the symbol ".". Signs are not read here; a leading "-" becomes a
    // Negate node.
    if (End + 1 < FText.size() && FText[End] == u'.' && FText[End + 1].isDigit()) {
      End += 1;
      while (End < FText.size() && FText[End].isDigit())
        ++End;
    }
    TToken Token = Make(TTokenKind::Number, APos, End);
    Token.Number = Token.Text.toDouble();
    return Token;
  }

  TToken LexText(int APos) const
  {
    const QChar Quote = FText[APos];
    QString Content;
    for (int Pos = APos + 1; Pos < FText.size(); ++Pos) {
      const QChar C = FText[Pos];
      if (C == Quote) {
        // The range covers both quotes, so that reading resumes after the closing one, while Text
        // is replaced by the content without quotes and escapes.
        TToken Token = Make(TTokenKind::Text, APos, Pos + 1);
        Token.Text = Content;
        return Token;
      }
      // A backslash makes the next character literal, whatever it is: \" gives a quote and \n
      // gives the letter n. A backslash that ends the whole text stands for itself, and the text
      // is then unterminated.
      if (C == u'\\' && Pos + 1 < FText.size())
        ++Pos;
      Content += FText[Pos];
    }
    // The column is that of the opening quote, since the end of the text would not show which
    // literal was left open.
    throw TSyntaxError{QStringLiteral("unterminated text"), APos + 1};
  }

  TToken LexSymbol(int APos) const
  {
    static const QStringList Pairs = {QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<="),
                                      QStringLiteral(">=")};
    const QString Two = FText.mid(APos, 2);
    // Pairs are tried before single characters; otherwise "<=" would be read as "<" and the "="
    // left over would be refused. At the last character Two is shorter and matches no pair.
    if (Pairs.contains(Two))
      return Make(TTokenKind::Symbol, APos, APos + 2);
    const QChar C = FText[APos];
    if (QStringLiteral("<>+-*/().").contains(C))
      return Make(TTokenKind::Symbol, APos, APos + 1);
    if (C == u'=')
      throw TSyntaxError{QStringLiteral("use \"==\" to compare"), APos + 1};
    // The three refusals from the single "=" on catch operators of other languages and name the
    // spelling to use here. They must stay after the pair test, or "==" and "!=" would end up in
    // them.
    if (Two == u"&&" || Two == u"||")
      throw TSyntaxError{QStringLiteral("use \"%1\"").arg(Two == u"&&" ? u"and" : u"or"), APos + 1};
    if (C == u'!')
      throw TSyntaxError{QStringLiteral("use \"not\" to negate"), APos + 1};
    throw TSyntaxError{QStringLiteral("unexpected character \"%1\"").arg(C), APos + 1};
  }

  const QString& FText;
};

bool IsSymbol(const TToken& AToken, QStringView ASymbol)
{
  // The kind is compared as well as the text, so a quoted "(" or "or" in a condition is a value
  // and is not taken for syntax. IsWord does the same for names and is case-sensitive: "AND" is
  // not the operator.
  return AToken.Kind == TTokenKind::Symbol && AToken.Text == ASymbol;
}

bool IsWord(const TToken& AToken, QStringView AWord)
{
  return AToken.Kind == TTokenKind::Name && AToken.Text == AWord;
}

QString Describe(const TToken& AToken)
{
  // Text literals are not quoted back, because their token holds the content without its quotes.
  switch (AToken.Kind) {
  case TTokenKind::End: return QStringLiteral("the end");
  case TTokenKind::Text: return QStringLiteral("a text");
  default: return QStringLiteral("\"%1\"").arg(AToken.Text);
  }
}

const QList<std::pair<QString, TOp>>& ComparisonOps()
{
  static const QList<std::pair<QString, TOp>> Ops = {
    {QStringLiteral("=="), TOp::Equal},   {QStringLiteral("!="), TOp::NotEqual}, {QStringLiteral("<"), TOp::Less},
    {QStringLiteral("<="), TOp::LessEqual}, {QStringLiteral(">"), TOp::Greater}, {QStringLiteral(">="), TOp::GreaterEqual},
  };
  return Ops;
}

std::optional<TOp> ComparisonOp(const TToken& AToken)
{
  if (AToken.Kind != TTokenKind::Symbol)
    return std::nullopt;
  for (const auto& [Symbol, Op] : ComparisonOps())
    if (AToken.Text == Symbol)
      return Op;
  return std::nullopt;
}

bool IsKeyword(const QString& AName)
{
  // These names cannot start a path. After a "." they are ordinary property names, because
  // ParsePath does not ask here: "player.not" is accepted.
  return AName == u"and" || AName == u"or" || AName == u"not" || AName == u"true" || AName == u"false" ||
         AName == u"visited";
}

} // namespace

// ---- parser ----

// Recursive descent, lowest precedence first: or, and, not, one comparison,
// + and -, * and /, unary minus, then values. Every node records its depth;
// a tree deeper than MaxDepth is refused, which also bounds the recursion
// here (parentheses and prefixes count as they nest).
class TVeltrixConditionExpression::TParser
{
public:
  TParser(const QString& AText, std::vector<TNode>& ANodes) : FLexer(AText), FNodes(ANodes) {}

  // Returns the index of the root node, or -1 for a blank text. Nodes are appended as parsing goes
  // on, so a throw leaves some behind, and the constructor clears them.
  int Parse()
  {
    FToken = FLexer.Next(0);
    if (FToken.Kind == TTokenKind::End)
      return -1;
    const int Root = ParseOr();
    // ParseOr stops at the first token it cannot use. Without this test "1 2" would pass as the
    // condition 1.
    if (FToken.Kind != TTokenKind::End)
      Fail(QStringLiteral("unexpected %1").arg(Describe(FToken)));
    return Root;
  }

private:
  void Advance() { FToken = FLexer.Next(FToken.End); }

  [[noreturn]] void Fail(const QString& AMessage) const { throw TSyntaxError{AMessage, FToken.Begin + 1}; }

  int Add(TNode ANode, int AColumn)
  {
    // A leaf has depth 1 and a parent one more than its deeper child. Children are added before
    // their parent, so their depths are known here. Chains lean left and deepen with each operand:
    // 64 values joined by "and" reach depth 64 and pass, 65 are refused.
    int Depth = 1;
    for (int Child : {ANode.Left, ANode.Right})
      if (Child >= 0)
        Depth = qMax(Depth, FDepths[Child] + 1);
    if (Depth > MaxDepth)
      throw TSyntaxError{QStringLiteral("the condition is nested too deeply"), AColumn};
    FNodes.push_back(std::move(ANode));
    // FDepths must grow in step with FNodes, since both are read with the same index.
    FDepths.push_back(Depth);
    return static_cast<int>(FNodes.size()) - 1;
  }

  int Binary(TOp AOp, int ALeft, int ARight, int AColumn)
  {
    TNode Node;
    Node.Op = AOp;
    Node.Left = ALeft;
    Node.Right = ARight;
    return Add(std::move(Node), AColumn);
  }

  // Counts prefixes and parentheses as they nest.
  struct TNesting
  {
    TNesting(TParser& AParser, int AColumn) : Parser(AParser)
    {
      // Add checks the depth only once the recursion below it has returned, so the way down needs
      // a count of its own. Parentheses add no node at all and are limited only here. When this
      // throws, the destructor does not run and the count stays one too high, which has no effect
      // because the throw ends the parse.
      if (++Parser.FNesting > MaxDepth)
        throw TSyntaxError{QStringLiteral("the condition is nested too deeply"), AColumn};
    }
    ~TNesting() { --Parser.FNesting; }
    TParser& Parser;
  };

  int ParseOr()
  {
    int Left = ParseAnd();
    while (IsWord(FToken, u"or")) {
      // The column is taken before Advance replaces the token, so that a depth error points at the
      // operator. The other operator methods do the same.
      const int Column = FToken.Begin + 1;
      Advance();
      // Folding into Left groups from the left: "a.x or b.x or c.x" becomes (a.x or b.x) or c.x.
      Left = Binary(TOp::Or, Left, ParseAnd(), Column);
    }
    return Left;
  }

  int ParseAnd()
  {
    int Left = ParseNot();
    while (IsWord(FToken, u"and")) {
      const int Column = FToken.Begin + 1;
      Advance();
      Left = Binary(TOp::And, Left, ParseNot(), Column);
    }
    return Left;
  }

  int ParseNot()
  {
    if (!IsWord(FToken, u"not"))
      return ParseComparison();
    const int Column = FToken.Begin + 1;
    const TNesting Nested(*this, Column);
    Advance();
    // The operand is another "not" or a whole comparison, so "not a.b == 1" means not (a.b == 1).
    // Nested lives until the return and so counts during the recursive call.
    return Binary(TOp::Not, ParseNot(), -1, Column);
  }

  int ParseComparison()
  {
    const int Left = ParseSum();
    const std::optional<TOp> Op = ComparisonOp(FToken);
    if (!Op)
      return Left;
    const int Column = FToken.Begin + 1;
    Advance();
    const int Node = Binary(*Op, Left, ParseSum(), Column);
    // An ordinary left-to-right reading of "1 < 2 < 3" would compare a Boolean with 3, so the
    // second "<" is refused, here at column 7.
    if (ComparisonOp(FToken))
      Fail(QStringLiteral("comparisons do not chain: join them with \"and\""));
    return Node;
  }

  int ParseSum()
  {
    int Left = ParseProduct();
    while (IsSymbol(FToken, u"+") || IsSymbol(FToken, u"-")) {
      const TOp Op = FToken.Text == u"+" ? TOp::Add : TOp::Subtract;
      const int Column = FToken.Begin + 1;
      Advance();
      // The right side is a single product, which makes 10 - 4 - 3 come out as (10 - 4) - 3 = 3.
      Left = Binary(Op, Left, ParseProduct(), Column);
    }
    return Left;
  }

  int ParseProduct()
  {
    int Left = ParseUnary();
    while (IsSymbol(FToken, u"*") || IsSymbol(FToken, u"/")) {
      const TOp Op = FToken.Text == u"*" ? TOp::Multiply : TOp::Divide;
      const int Column = FToken.Begin + 1;
      Advance();
      // Both sides are unary terms, so "2 * -3" needs no parentheses, and 8 / 4 / 2 gives (8 / 4)
      // / 2 = 1.
      Left = Binary(Op, Left, ParseUnary(), Column);
    }
    return Left;
  }

  int ParseUnary()
  {
    if (!IsSymbol(FToken, u"-"))
      return ParsePrimary();
    const int Column = FToken.Begin + 1;
    const TNesting Nested(*this, Column);
    Advance();
    // Minus binds tighter than "*", so "-2 * 3" is (-2) * 3.
    return Binary(TOp::Negate, ParseUnary(), -1, Column);
  }

  int ParsePrimary()
  {
    const int Column = FToken.Begin + 1;
    switch (FToken.Kind) {
    case TTokenKind::Number: return Literal(FToken.Number);
    case TTokenKind::Text: return Literal(FToken.Text);
    case TTokenKind::Name:
      if (FToken.Text == u"true" || FToken.Text == u"false")
        return Literal(FToken.Text == u"true");
      if (FToken.Text == u"visited")
        return ParseVisited();
      // The other keywords have been handled above, so this stops "and", "or" and "not" from being
      // read as variables.
      if (IsKeyword(FToken.Text))
        Fail(QStringLiteral("expected a value, found %1").arg(Describe(FToken)));
      return ParsePath();
    case TTokenKind::Symbol:
      if (FToken.Text == u"(") {
        const TNesting Nested(*this, Column);
        Advance();
        const int Inner = ParseOr();
        Expect(u")");
        // The inner node is returned as it is: parentheses shape the tree but leave no node in it.
        return Inner;
      }
      break;
    case TTokenKind::End:
      break;
    }
    Fail(QStringLiteral("expected a value, found %1").arg(Describe(FToken)));
  }

  template <class T>
  int Literal(T AValue)
  {
    TNode Node;
    // AValue is a copy, so it survives Advance replacing the token it came from. Op needs no
    // setting, because a new node is a Literal by default.
    Node.Literal = AValue;
    const int Column = FToken.Begin + 1;
    Advance();
    return Add(std::move(Node), Column);
  }

  void Expect(QStringView ASymbol)
  {
    if (!IsSymbol(FToken, ASymbol))
      Fail(QStringLiteral("expected \"%1\", found %2").arg(ASymbol, Describe(FToken)));
    Advance();
  }

  // A variable and one or more properties: player.gold, quest.log.count.
  int ParsePath()
  {
    TNode Node;
    Node.Op = TOp::Path;
    const int Column = FToken.Begin + 1;
    Node.Names << FToken.Text;
    Advance();
    // A name on its own is refused, so each Path node holds a variable and at least one property.
    // ReadPath relies on that.
    if (!IsSymbol(FToken, u"."))
      Fail(QStringLiteral("expected \".\" and a property after \"%1\" (a variable is read as variable.property)")
             .arg(Node.Names.first()));
    while (IsSymbol(FToken, u".")) {
      Advance();
      if (FToken.Kind != TTokenKind::Name)
        Fail(QStringLiteral("expected a property name after \".\", found %1").arg(Describe(FToken)));
      Node.Names << FToken.Text;
      Advance();
    }
    return Add(std::move(Node), Column);
  }

  // visited() or visited(ID), where ID is an item identifier as written or a text.
  int ParseVisited()
  {
    TNode Node;
    Node.Op = TOp::Visited;
    const int Column = FToken.Begin + 1;
    Advance();
    if (!IsSymbol(FToken, u"("))
      Fail(QStringLiteral("expected \"(\" after \"visited\", found %1").arg(Describe(FToken)));
    // The position after "(" is kept because the argument may be read twice. For visited(hub-1),
    // Next yields "hub", which is neither a text nor ")", so NextIdentifier starts again from here
    // and yields "hub-1".
    const int AfterParenthesis = FToken.End;
    FToken = FLexer.Next(AfterParenthesis);
    if (FToken.Kind == TTokenKind::Text) {
      // Quoting allows identifiers with blanks, quotes or parentheses, which NextIdentifier would
      // stop at.
      Node.Names << FToken.Text;
      Advance();
    } else if (!IsSymbol(FToken, u")")) {
      FToken = FLexer.NextIdentifier(AfterParenthesis);
      // NextIdentifier says only that nothing was found. The position is read again with Next so
      // that the message can name what stands there.
      if (FToken.Kind == TTokenKind::End)
        Fail(QStringLiteral("expected an item identifier or \")\", found %1").arg(Describe(FLexer.Next(AfterParenthesis))));
      Node.Names << FToken.Text;
      Advance();
    }
    Expect(u")");
    return Add(std::move(Node), Column);
  }

  TLexer FLexer;
  std::vector<TNode>& FNodes;
  std::vector<int> FDepths;
  TToken FToken;
  int FNesting = 0;
};

// ---- property reads ----

namespace {

struct TPropertyRead
{
  // Kind tells which field counts: Target for Object (it may be null), Value for Plain, TypeName
  // for Unreadable. The defaults describe a property that was not found.
  enum TKind : quint8
  {
    Missing,
    Object,
    Plain,
    Unreadable
  } Kind = Missing;
  QObject* Target = nullptr;
  TVeltrixConditionValue Value = false;
  QString TypeName;
};

qint64 EnumerationValue(const QVariant& AValue)
{
  // The bits of the enumeration, whatever its underlying type's width,
  // sign-extended when that type is signed.
  qint64 Out = 0;
  // The cap keeps the copy within Out, whatever size the type reports.
  const qsizetype Size = qMin<qsizetype>(AValue.metaType().sizeOf(), sizeof(Out));
  std::memcpy(&Out, AValue.constData(), static_cast<size_t>(Size));
  const bool Signed = !(AValue.metaType().flags() & QMetaType::IsUnsignedEnumeration);
  // Example: a signed one-byte enumeration holding -1 gives Out = 255 on a little-endian machine.
  // Bit 7 is set, so the bits from 8 up are filled and Out becomes -1. Full-width values are left
  // out because they need no extension and a shift by 64 is undefined.
  if (Signed && Size > 0 && Size < static_cast<qsizetype>(sizeof(Out)) && ((Out >> (Size * 8 - 1)) & 1))
    Out |= ~qint64(0) << (Size * 8);
  return Out;
}

TPropertyRead Converted(const QVariant& AValue)
{
  TPropertyRead Read;
  Read.Kind = TPropertyRead::Plain;
  const QMetaType Type = AValue.metaType();
  if (Type.flags() & QMetaType::PointerToQObject) {
    // A null pointer is still an Object, with a null Target. ReadPath decides what that means for
    // the rest of the path.
    Read.Kind = TPropertyRead::Object;
    Read.Target = AValue.value<QObject*>();
    return Read;
  }
  switch (Type.id()) {
  case QMetaType::Bool: Read.Value = AValue.toBool(); return Read;
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
  case QMetaType::Float:
  // All numeric types become double, the one number kind conditions have. Integers beyond 2^53 may
  // lose their last digits: 9007199254740993 reads as 9007199254740992.
  case QMetaType::Double: Read.Value = AValue.toDouble(); return Read;
  case QMetaType::QString: Read.Value = AValue.toString(); return Read;
  case QMetaType::QChar: Read.Value = QString(AValue.toChar()); return Read;
  case QMetaType::QByteArray: Read.Value = QString::fromUtf8(AValue.toByteArray()); return Read;
  default: break;
  }
  // There is no QMetaEnum here to give a name, so the enumeration reads as its number. Declared
  // enumeration properties are given their key in ReadProperty before they come this far.
  if (Type.flags() & QMetaType::IsEnumeration) {
    Read.Value = static_cast<double>(EnumerationValue(AValue));
    return Read;
  }
  Read.Kind = TPropertyRead::Unreadable;
  Read.TypeName = AValue.isValid() ? QString::fromLatin1(Type.name()) : QStringLiteral("nothing");
  return Read;
}

// A declared property found ignoring case, else a dynamic one.
TPropertyRead ReadProperty(const QObject* AObject, const QString& AName)
{
  const QMetaObject* Class = AObject->metaObject();
  // Properties are visited from the base class down and the first match ends the search. A
  // declared property therefore hides a dynamic one whose name differs only in case.
  for (int I = 0; I < Class->propertyCount(); ++I) {
    const QMetaProperty Property = Class->property(I);
    if (AName.compare(QLatin1String(Property.name()), Qt::CaseInsensitive) != 0)
      continue;
    const QVariant Value = Property.read(AObject);
    if (Property.isEnumType() && Value.isValid()) {
      const QMetaEnum Enum = Property.enumerator();
      const int Raw = static_cast<int>(EnumerationValue(Value));
      // valueToKey gives null for a value without a key, which makes Key empty. Flags come out as
      // their keys joined by "|".
      const QByteArray Key = Enum.isFlag() ? Enum.valueToKeys(Raw) : QByteArray(Enum.valueToKey(Raw));
      TPropertyRead Read;
      Read.Kind = TPropertyRead::Plain;
      // An enumeration reads as its key, so a condition compares it with a text. Without a key it
      // falls back to the number, and comparing that with a text then fails as a mix of kinds.
      Read.Value = Key.isEmpty() ? TVeltrixConditionValue(static_cast<double>(Raw)) : QString::fromLatin1(Key);
      return Read;
    }
    return Converted(Value);
  }
  for (const QByteArray& Name : AObject->dynamicPropertyNames())
    if (AName.compare(QString::fromUtf8(Name), Qt::CaseInsensitive) == 0)
      return Converted(AObject->property(Name.constData()));
  return {};
}

QString KindName(const TVeltrixConditionValue& AValue)
{
  // The cases follow the order of the alternatives in TVeltrixConditionValue and must change along
  // with it.
  switch (AValue.index()) {
  case 0: return QStringLiteral("true or false");
  case 1: return QStringLiteral("a number");
  default: return QStringLiteral("a text");
  }
}

// Ends the evaluation from any depth and is caught in Evaluate. Problems that need not stop the
// walk go through Note instead.
struct TEvaluationFailure
{
  QString Message;
};

} // namespace

// ---- evaluation ----

class TVeltrixConditionExpression::TEvaluator
{
public:
  TEvaluator(const std::vector<TNode>& ANodes, const TVeltrixConditionContext& AContext, TVeltrixConditionResult& AResult)
    : FNodes(ANodes), FContext(AContext), FResult(AResult)
  {
  }

  // A value, or the mark of a path that named nothing: false on its own and
  // to "not", "and" and "or"; a comparison with it is false, and arithmetic
  // on it passes the mark on.
  struct TOperand
  {
    TVeltrixConditionValue Value = false;
    bool Missing = false;
  };

  // Recurses once per tree level, which the parser has limited to MaxDepth. Operators not handled
  // in the switch have two operands and go on to Binary.
  TOperand Eval(int AIndex)
  {
    const TNode& Node = FNodes[static_cast<size_t>(AIndex)];
    switch (Node.Op) {
    case TOp::Literal: return {Node.Literal};
    case TOp::Path: return ReadPath(Node.Names);
    case TOp::Visited: return {Visits(Node.Names.isEmpty() ? QString() : Node.Names.first())};
    case TOp::Not: return {!Flag(Eval(Node.Left), u"not")};
    // The right side is evaluated only when the left one is true, so its problems and failures do
    // not show otherwise: "false and 1" gives false, while "true and 1" fails because 1 is not a
    // Boolean. "or" skips its right side when the left one is true.
    case TOp::And: return {Flag(Eval(Node.Left), u"and") && Flag(Eval(Node.Right), u"and")};
    case TOp::Or: return {Flag(Eval(Node.Left), u"or") || Flag(Eval(Node.Right), u"or")};
    case TOp::Negate: {
      const TOperand Operand = Eval(Node.Left);
      // Without this test the placeholder false of a missing operand would reach Number and fail
      // the evaluation.
      return Operand.Missing ? Operand : TOperand{-Number(Operand.Value, u"-")};
    }
    default: break;
    }
    const TOperand Left = Eval(Node.Left);
    // The right side is evaluated even when the left one is missing, so the problems of both are
    // noted.
    const TOperand Right = Eval(Node.Right);
    // Relies on the six comparisons standing together in TOp, from Equal to GreaterEqual.
    const bool Comparison = Node.Op >= TOp::Equal && Node.Op <= TOp::GreaterEqual;
    if (Left.Missing || Right.Missing)
      return Comparison ? TOperand{false} : TOperand{false, true};
    return {Binary(Node.Op, Left.Value, Right.Value)};
  }

  static TVeltrixConditionValue Binary(TOp AOp, const TVeltrixConditionValue& ALeft, const TVeltrixConditionValue& ARight)
  {
    switch (AOp) {
    case TOp::Equal: return Equal(ALeft, ARight, u"==");
    // Operands of different kinds fail here too: 1 != "a" is an error, not true.
    case TOp::NotEqual: return !Equal(ALeft, ARight, u"!=");
    case TOp::Less: return Order(ALeft, ARight, u"<") < 0;
    case TOp::LessEqual: return Order(ALeft, ARight, u"<=") <= 0;
    case TOp::Greater: return Order(ALeft, ARight, u">") > 0;
    case TOp::GreaterEqual: return Order(ALeft, ARight, u">=") >= 0;
    case TOp::Add: return Sum(ALeft, ARight);
    case TOp::Subtract: return Number(ALeft, u"-") - Number(ARight, u"-");
    case TOp::Multiply: return Number(ALeft, u"*") * Number(ARight, u"*");
    case TOp::Divide: {
      const double Left = Number(ALeft, u"/");
      const double Right = Number(ARight, u"/");
      if (Right == 0)
        throw TEvaluationFailure{QStringLiteral("division by zero")};
      return Left / Right;
    }
    default: return false;
    }
  }

private:
  void Note(const QString& AProblem)
  {
    if (!FResult.Problems.contains(AProblem))
      FResult.Problems.append(AProblem);
  }

  TOperand ReadPath(const QStringList& ANames)
  {
    const QString Path = ANames.join(u'.');
    // The callback may be unset, and calling an empty std::function throws. Without it, every
    // variable counts as unknown.
    QObject* Target = FContext.Variable ? FContext.Variable(ANames.first()) : nullptr;
    if (!Target) {
      Note(QStringLiteral("no variable \"%1\" (in \"%2\") - read as false").arg(ANames.first(), Path));
      return {false, true};
    }
    for (qsizetype I = 1; I < ANames.size(); ++I) {
      // Target is null when the previous property held a null object. The next name is then
      // reported as missing and nothing is read through the pointer.
      const TPropertyRead Read = Target ? ReadProperty(Target, ANames[I]) : TPropertyRead();
      switch (Read.Kind) {
      case TPropertyRead::Missing:
        Note(QStringLiteral("no property \"%1\" (in \"%2\") - read as false").arg(ANames[I], Path));
        return {false, true};
      case TPropertyRead::Unreadable:
        throw TEvaluationFailure{
          QStringLiteral("property \"%1\" (in \"%2\") holds %3, which conditions cannot read").arg(ANames[I], Path, Read.TypeName)};
      case TPropertyRead::Object:
        Target = Read.Target;
        break;
      case TPropertyRead::Plain:
        // A plain value has no properties, so a path that goes on past it names nothing: for
        // player.gold.x with a numeric gold, the problem names "x".
        if (I + 1 < ANames.size()) {
          Note(QStringLiteral("no property \"%1\" (in \"%2\") - read as false").arg(ANames[I + 1], Path));
          return {false, true};
        }
        return {Read.Value};
      }
    }
    // Reached when the last name gave an object. That fails the evaluation even if the pointer is
    // null, unlike a name that is not found.
    throw TEvaluationFailure{QStringLiteral("\"%1\" is an object, not a value").arg(Path)};
  }

  TVeltrixConditionValue Visits(const QString& AIdent)
  {
    const std::optional<int> Count = FContext.Visits ? FContext.Visits(AIdent) : std::nullopt;
    if (!Count)
      Note(QStringLiteral("visited(%1) names no item - read as 0").arg(AIdent));
    // The count is a number and not a Boolean, so "visited(hub) and true" fails, while
    // "visited(hub) > 0 and true" works.
    return static_cast<double>(Count.value_or(0));
  }

  static bool Flag(const TOperand& AOperand, QStringView AOp)
  {
    if (AOperand.Missing)
      return false;
    const TVeltrixConditionValue& AValue = AOperand.Value;
    // Numbers and texts are not converted to a truth value; any kind but a Boolean fails.
    if (const bool* Value = std::get_if<bool>(&AValue))
      return *Value;
    throw TEvaluationFailure{QStringLiteral("\"%1\" needs true or false, not %2").arg(AOp, KindName(AValue))};
  }

  static double Number(const TVeltrixConditionValue& AValue, QStringView AOp)
  {
    if (const double* Value = std::get_if<double>(&AValue))
      return *Value;
    throw TEvaluationFailure{QStringLiteral("\"%1\" needs numbers, not %2").arg(AOp, KindName(AValue))};
  }

  static void SameKind(const TVeltrixConditionValue& ALeft, const TVeltrixConditionValue& ARight, QStringView AOp)
  {
    if (ALeft.index() != ARight.index())
      throw TEvaluationFailure{
        QStringLiteral("\"%1\" cannot compare %2 with %3").arg(AOp, KindName(ALeft), KindName(ARight))};
  }

  static bool Equal(const TVeltrixConditionValue& ALeft, const TVeltrixConditionValue& ARight, QStringView AOp)
  {
    SameKind(ALeft, ARight, AOp);
    // Numbers must match exactly, with no tolerance: 0.1 + 0.2 == 0.3 is false.
    return ALeft == ARight;
  }

  // Numbers by value, texts by their UTF-16 code units.
  static int Order(const TVeltrixConditionValue& ALeft, const TVeltrixConditionValue& ARight, QStringView AOp)
  {
    // Must come first: std::get below throws an exception that Evaluate does not catch when the
    // right side is of another kind.
    SameKind(ALeft, ARight, AOp);
    if (const double* Left = std::get_if<double>(&ALeft)) {
      const double Right = std::get<double>(ARight);
      return *Left < Right ? -1 : (*Left > Right ? 1 : 0);
    }
    if (const QString* Left = std::get_if<QString>(&ALeft))
      return Left->compare(std::get<QString>(ARight));
    throw TEvaluationFailure{QStringLiteral("\"%1\" needs numbers or texts, not true or false").arg(AOp)};
  }

  static TVeltrixConditionValue Sum(const TVeltrixConditionValue& ALeft, const TVeltrixConditionValue& ARight)
  {
    const QString* LeftText = std::get_if<QString>(&ALeft);
    const QString* RightText = std::get_if<QString>(&ARight);
    if (LeftText && RightText)
      return *LeftText + *RightText;
    // A text is not joined with another kind: "a" + 1 fails. Two operands without a text go on to
    // Number, which refuses Booleans.
    if (LeftText || RightText)
      throw TEvaluationFailure{QStringLiteral("\"+\" joins two texts or adds two numbers, not %1 and %2")
                                 .arg(KindName(ALeft), KindName(ARight))};
    return Number(ALeft, u"+") + Number(ARight, u"+");
  }

  const std::vector<TNode>& FNodes;
  const TVeltrixConditionContext& FContext;
  TVeltrixConditionResult& FResult;
};

// ---- the expression ----

bool TVeltrixConditionResult::Holds() const
{
  const bool* Value = std::get_if<bool>(&this->Value);
  // A number or text result gives a null pointer and so does not hold, even when the evaluation
  // did not fail.
  return !Failed && Value && *Value;
}

TVeltrixConditionExpression::TVeltrixConditionExpression(const QString& AText) : FText(AText)
{
  try {
    FRoot = TParser(FText, FNodes).Parse();
  } catch (const TSyntaxError& E) {
    // Drops the nodes added before the error, so VisitedIdents lists nothing for an invalid
    // condition.
    FNodes.clear();
    FRoot = -1;
    FErrorMessage = E.Message;
    FErrorColumn = E.Column;
  }
}

QString TVeltrixConditionExpression::ErrorText() const
{
  if (IsValid())
    return QString();
  return QStringLiteral("invalid condition - %1 at column %2").arg(FErrorMessage).arg(FErrorColumn);
}

TVeltrixConditionResult TVeltrixConditionExpression::Evaluate(const TVeltrixConditionContext& AContext) const
{
  TVeltrixConditionResult Result;
  if (!IsValid()) {
    Result.Failed = true;
    Result.Problems.append(ErrorText());
    return Result;
  }
  if (FRoot < 0) {
    Result.Value = true;
    return Result;
  }
  try {
    // The evaluator adds to Result.Problems while it runs, and Value is set afterwards. The
    // missing mark is dropped here: a path that names nothing, standing alone, gives false with a
    // problem and without Failed.
    Result.Value = TEvaluator(FNodes, AContext, Result).Eval(FRoot).Value;
  } catch (const TEvaluationFailure& E) {
    Result.Value = false;
    Result.Failed = true;
    // Problems noted before the failure are kept, and the failure comes last.
    Result.Problems.append(E.Message);
    return Result;
  }
  // A condition such as "1 + 2" is reported but not marked Failed. Value keeps the 3, and Holds is
  // false.
  if (!std::holds_alternative<bool>(Result.Value))
    Result.Problems.append(QStringLiteral("the condition gives %1, not true or false").arg(KindName(Result.Value)));
  return Result;
}

QStringList TVeltrixConditionExpression::VisitedIdents() const
{
  // Repeated identifiers are kept, and visited() without an argument is left out because it names
  // no other item.
  QStringList Out;
  // Nodes are stored as they are completed, which keeps the written order
  // for the visited(...) calls, which have no children.
  for (const TNode& Node : FNodes)
    if (Node.Op == TOp::Visited && !Node.Names.isEmpty())
      Out.append(Node.Names.first());
  return Out;
}
