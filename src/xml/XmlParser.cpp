/*
 * Builds the document's node tree in one forward pass over the text. parseChildren loops over the
 * content of one node and hands what starts with "<" to parseNode, which picks the construct; a
 * start tag calls parseChildren again for its own content, and a true result from parseNode ends
 * the current level. The scanners below them work with absolute positions, because a fill may move
 * the decoded window under an index. A construct asks the document's hook for a node first and
 * creates its own when none comes back. The name tables and fLastData carry state from one
 * construct to the next.
 */
#include "xml/XmlParser.h"

#include "xml/XmlAttribute.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlErrors.h"
#include "xml/XmlStreamReader.h"
#include "xml/XmlText.h"

#include "core/TrimControl.h"

#include <array>
#include <typeinfo>
#include <cstring>

namespace {

constexpr char16_t cEndOfData = 0xFFFF; // the reader's -1 seen as a character

// The arena aligns to 8.
static_assert(alignof(TMz_XmlElement) <= 8 && alignof(TMz_XmlNamespace) <= 8);

bool isWhitespace(char16_t pChar)
{
  // Backspace (8) counts as whitespace here too. parseChildren and readAttributes spell out the
  // same five codes in their switches, so a change here has to be made there as well.
  return pChar == 32 || pChar == 9 || pChar == 10 || pChar == 13 || pChar == 8;
}

// Filled at compile time. The colon is left out on purpose of the split in readName: a token ends
// in front of it, and the prefix and the local part come out as two tokens.
constexpr std::array<bool, 128> cTokenChars = [] {
  std::array<bool, 128> Table{};
  for (char16_t C = u'A'; C <= u'Z'; ++C)
    Table[C] = true;
  for (char16_t C = u'a'; C <= u'z'; ++C)
    Table[C] = true;
  for (char16_t C = u'0'; C <= u'9'; ++C)
    Table[C] = true;
  Table[u'_'] = Table[u'-'] = Table[u'.'] = true;
  return Table;
}();

bool isTokenChar(char16_t pChar)
{
  // The range test has to come first: the table has 128 entries, and a larger character would
  // index past it.
  return pChar < 128 && cTokenChars[pChar];
}

// Equal texts; inline, as the interning tables compare on every name and
// names are short.
bool sameText(const QString& pA, QStringView pB)
{
  const qsizetype Size = pB.size();
  if (pA.size() != Size)
    return false;
  const char16_t* const A = reinterpret_cast<const char16_t*>(pA.constData());
  const char16_t* const B = pB.utf16();
  for (qsizetype I = 0; I < Size; ++I)
    if (A[I] != B[I])
      return false;
  return true;
}

bool isContentChar(char16_t pChar)
{
  // A ">" ends the run as well, so that parseChildren meets it next and reports it instead of
  // taking it into the text.
  return pChar != 0 && pChar != u'<' && pChar != u'>' && pChar != cEndOfData;
}

// Counts the open start tags while one is being read.
class TDepthGuard
{
public:
  explicit TDepthGuard(int& pDepth) : fDepth(pDepth) { ++fDepth; }
  // Runs on an exception too, so the depth is right again however the tag is left.
  ~TDepthGuard() { --fDepth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
  int& fDepth;
};

const QString cCommentName = QStringLiteral("COMMENT");
const QString cDataName = QStringLiteral("CDATA");
const QString cDocTypeName = QStringLiteral("DOCTYPE");
// What a TName points to where a part is absent, so that prefix() and local() can be dereferenced
// without a null test.
const QString cNoName;

} // namespace

// Both arguments are kept as references and must outlive the parser.
TMz_XmlParser::TMz_XmlParser(TMz_XmlDocument& pDocument, TMz_StreamReader& pReader)
  : fDocument(pDocument), fReader(pReader)
{
}

// ---- characters ----

// Called per character of markup: kept inline.
Q_ALWAYS_INLINE char16_t TMz_XmlParser::next()
{
  return static_cast<char16_t>(fReader.Read());
}

Q_ALWAYS_INLINE bool TMz_XmlParser::eod()
{
  // Standing at the end of the decoded text is not enough: the data has ended when asking for one
  // more character brings nothing either.
  return fReader.eod() && !fReader.readAhead(fReader.position() + 1);
}

template <class TKeep>
qint64 TMz_XmlParser::scan(qint64 pFrom, TKeep pKeep)
{
  qint64 From = pFrom;
  for (;;) {
    // Indices into the window; a fill may move it.
    const QStringView Text = fReader.decodedText();
    const qint64 Start = fReader.decodedStart();
    const char16_t* const Chars = Text.utf16();
    const qsizetype End = Text.size();
    // Turns the absolute position into an index: with a window starting at 1000, position 1005 is
    // index 5.
    qsizetype I = From - Start;
    while (I < End && pKeep(Chars[I]))
      ++I;
    if (I < End)
      return Start + I;
    // All characters up to here passed, so the next round starts behind them instead of testing
    // them again.
    From = Start + End;
    fReader.readAhead(From + fDocument.token_buffer_size());
    // A fill that adds nothing means the end of the data. The result then equals decodedEnd(),
    // which is how readUntilChar and readQuoted tell a missing stop character from a found one.
    if (fReader.decodedEnd() == From)
      return From;
  }
}

QStringView TMz_XmlParser::textBetween(qint64 pStart, qint64 pEnd) const
{
  // A view into the reader's window: copy or intern it before the next read, which may move the
  // text.
  return fReader.decodedText().mid(pStart - fReader.decodedStart(), pEnd - pStart);
}

const QString& TMz_XmlParser::internName(QStringView pText)
{
  // Needs at least one character, as front() and back() are read; readToken passes no less. For
  // "id" the sum is 2 * 131 + 105 * 31 + 100 = 3617, which modulo 256 gives slot 33.
  const std::size_t Slot =
    (std::size_t(pText.size()) * 131 + pText.front().unicode() * 31 + pText.back().unicode()) % fRecentNames.size();
  const QString*& Recent = fRecentNames[Slot];
  if (Recent && sameText(*Recent, pText))
    return *Recent;
  // The transparent hash and comparison let the view be looked up as it is; a QString is built
  // just for a name not yet in the set.
  auto It = fNames.find(pText);
  if (It == fNames.end())
    It = fNames.emplace(pText.toString()).first;
  Recent = &*It; // the set's elements never move
  return *Recent;
}

QString TMz_XmlParser::internValue(QStringView pText)
{
  // Longer values get a text of their own. Empty ones must leave here too, since the slot below is
  // computed from the first and last character.
  constexpr qsizetype cLongestShared = 16;
  if (pText.isEmpty() || pText.size() > cLongestShared)
    return pText.toString();
  const char16_t* const Chars = pText.utf16();
  const qsizetype Size = pText.size();
  // For "True" this is 4 * 131 + 84 * 31 + 117 * 7 + 101 = 4048, which modulo 1024 gives slot 976.
  const std::size_t Slot =
    (std::size_t(Size) * 131 + Chars[0] * 31 + Chars[Size / 2] * 7 + Chars[Size - 1]) % fRecentValues.size();
  // Two values that meet in one slot simply replace each other. Strings handed out before keep
  // their text, as QString shares its data by reference count.
  QString& Recent = fRecentValues[Slot];
  if (!sameText(Recent, pText))
    Recent = pText.toString();
  return Recent;
}

void TMz_XmlParser::skipWhitespace()
{
  // With nothing decoded past the position there is nothing to scan; the next() in parseChildren
  // then fetches more, and its whitespace cases skip what comes.
  const qint64 Position = fReader.position();
  if (Position < fReader.decodedEnd())
    fReader.setPosition(scan(Position, [](char16_t pChar) { return isWhitespace(pChar); }));
}

// ---- errors and hook ----

void TMz_XmlParser::fail(const QString& pMessage) const
{
  throw EMz_XmlParseError(&fDocument, &fReader, pMessage);
}

void TMz_XmlParser::fail(const char* pFormat, const QStringList& pArgs) const
{
  throw EMz_XmlParseError::CreateFmt(&fDocument, &fReader, QString::fromLatin1(pFormat), pArgs);
}

TMz_XmlNode* TMz_XmlParser::offerHook(TMz_XmlNode* pCurrent, const QString& pNamespace, const QString& pName,
                                      TMz_XmlNodeKind pKind)
{
  if (!fDocument.fOnCreateNode)
    return nullptr;
  // Stays null when the hook declines, which tells the caller to create the node itself.
  TMz_XmlNode* Node = nullptr;
  fDocument.fOnCreateNode(&fDocument, &fReader, pCurrent, pNamespace, pName, pKind, Node);
  return Node;
}

bool TMz_XmlParser::isHeldByParent(TMz_XmlNode* pNode)
{
  // True just for an element found in its parent's child list. Callers use it to decide who
  // destroys the node: the parent, or the parser with a plain delete.
  TMz_XmlElement* Parent = pNode->parent() ? pNode->parent()->asElement() : nullptr;
  TMz_XmlElement* Element = pNode->asElement();
  return Parent && Element && Parent->nodes().contains(Element);
}

void TMz_XmlParser::appendValue(TMz_XmlNode* pNode, const QString& pText)
{
  if (pText.isEmpty())
    return;
  // A plain element's text grows in place, so that many runs cost linear
  // time; a hook's node class may have its own idea of setRawValue.
  if (typeid(*pNode) == typeid(TMz_XmlElement)) {
    pNode->fValue.append(pText);
    return;
  }
  // Other classes get the whole joined text through their own accessors, so an override sees the
  // old value and the new run together.
  const QString Value = pNode->getRawValue();
  pNode->setRawValue(Value.isEmpty() ? pText : Value + pText);
}

TMz_XmlElement* TMz_XmlParser::createElement(TMz_XmlNode* pParent, const QString& pNamespace, const QString& pName)
{
  // The room is made before the node is built, so that its entry in the parent's list needs no
  // block from the heap.
  if (TMz_XmlElement* Parent = pParent ? pParent->asElement() : nullptr)
    Parent->reserveChildFrom(fDocument.fNodeArena);
  return new (fDocument.fNodeArena) TMz_XmlElement(&fDocument, pParent, pNamespace, pName);
}

TMz_XmlAttribute* TMz_XmlParser::createAttribute(TMz_XmlNode* pParent, const QString& pNamespace,
                                                 const QString& pName)
{
  if (TMz_XmlElement* Parent = pParent ? pParent->asElement() : nullptr)
    Parent->reserveAttributeFrom(fDocument.fNodeArena);
  return new (fDocument.fNodeArena) TMz_XmlAttribute(&fDocument, pParent, pNamespace, pName);
}

void TMz_XmlParser::release(TMz_XmlNode* pNode)
{
  // A held node goes through its parent, so that the child list keeps no pointer to a destroyed
  // node.
  if (isHeldByParent(pNode))
    pNode->parent()->asElement()->remove(pNode->asElement());
  else
    delete pNode;
}

// ---- scanners ----

const QString& TMz_XmlParser::readToken()
{
  // Leading whitespace is skipped. An empty result means a zero character or the end of the data;
  // a character that cannot start a token raises an error instead.
  while (!eod()) {
    const char16_t C = next();
    if (C == 0)
      return cNoName;
    if (isWhitespace(C))
      continue;
    if (!isTokenChar(C))
      fail(QStringLiteral("invalid character for token"));
    // next() has already stepped over the first character, so the token starts one position back.
    const qint64 Start = fReader.position() - 1;
    const qint64 End = scan(Start + 1, [](char16_t pChar) { return isTokenChar(pChar); });
    fReader.setPosition(End);
    return internName(textBetween(Start, End));
  }
  return cNoName;
}

TMz_XmlParser::TName TMz_XmlParser::readName()
{
  // "svg:rect" gives prefix "svg" and local "rect"; "rect" alone keeps the empty prefix. The first
  // token is taken as local until a colon shows that it was the prefix. If the data ends behind
  // the colon, local is empty, which the callers report.
  TName Name{&cNoName, &readToken()};
  if (fReader.Current() == u':') {
    Name.fPrefix = Name.fLocal;
    fReader.forward(1);
    Name.fLocal = &readToken();
  }
  return Name;
}

QString TMz_XmlParser::readUntilText(QStringView pTerminator)
{
  // On success the reader is left on the first character of the terminator, which the caller still
  // has to consume. Without a terminator the result is empty and the reader stands at the end, so
  // the caller's check of the next character fails.
  const qint64 Start = fReader.position();
  qint64 From = Start;
  for (;;) {
    // Indices into the window; a fill may move it.
    const QStringView Text = fReader.decodedText();
    const qint64 Base = fReader.decodedStart();
    // The last index at which the terminator still fits: 7 for a text of 10 and a terminator of 3.
    // It is negative for a shorter text, and the loop then does not run.
    const qsizetype Last = Text.size() - pTerminator.size();
    // The first character's search is vectorised; most of its hits are the terminator.
    for (qsizetype At = Text.indexOf(pTerminator.front(), From - Base); At >= 0 && At <= Last;
         At = Text.indexOf(pTerminator.front(), At + 1)) {
      if (Text.mid(At, pTerminator.size()) == pTerminator) {
        fReader.setPosition(Base + At);
        return Text.mid(Start - Base, Base + At - Start).toString();
      }
    }
    // Taken before the fill, to see whether it added anything and to place the restart. With an
    // end of 100 and "-->" the search resumes at 98, so that "--" at 98 and 99 is matched once ">"
    // arrives at 100.
    const qint64 End = fReader.decodedEnd();
    fReader.readAhead(End + fDocument.token_buffer_size());
    if (fReader.decodedEnd() == End) {
      fReader.setPosition(std::max(Start, End));
      return {};
    }
    // A terminator cut by the block boundary is found on the next pass.
    From = std::max(Start, End - pTerminator.size() + 1);
  }
}

QString TMz_XmlParser::readUntilChar(char16_t pStop)
{
  const qint64 Start = fReader.position();
  const qint64 End = scan(Start, [pStop](char16_t pChar) { return pChar != pStop; });
  fReader.setPosition(End);
  // The stop character is not consumed when found. Reaching the end of the decoded text means
  // there was none.
  if (End >= fReader.decodedEnd())
    return {};
  return textBetween(Start, End).toString();
}

QString TMz_XmlParser::readContent()
{
  const qint64 Start = fReader.position();
  const qint64 End = scan(Start, [](char16_t pChar) { return isContentChar(pChar); });
  fReader.setPosition(End);
  // Trimmed here, so only the kept part is copied.
  const QStringView Run = TrimControl(textBetween(Start, End));
  // References are decoded after the trimming, so a character written as a reference at either end
  // of the run is not trimmed away.
  return Run.contains(u'&') ? decodeXmlEntities(Run) : Run.toString();
}

QString TMz_XmlParser::readQuoted()
{
  char16_t Quote = next();
  while (isWhitespace(Quote))
    Quote = next();
  if (Quote == 0)
    return {};
  if (Quote != u'"' && Quote != u'\'')
    fail(QStringLiteral("invalid character"));
  const qint64 Start = fReader.position();
  bool HasReference = false;
  const qint64 End = scan(Start, [Quote, &HasReference](char16_t pChar) {
    // Noted during the scan, which saves a second pass over the value to look for references.
    HasReference |= pChar == u'&';
    return pChar != Quote;
  });
  // No closing quote up to the end of the data. The empty value raises no error here; for a start
  // tag, readAttributes then returns false and parseStartTag reports the tag as not closed.
  if (End >= fReader.decodedEnd()) {
    fReader.setPosition(End);
    return {};
  }
  // Steps over the closing quote, which is not part of the value.
  fReader.setPosition(End + 1);
  const QStringView Value = textBetween(Start, End);
  return HasReference ? decodeXmlEntities(Value) : internValue(Value);
}

// ---- tags ----

void TMz_XmlParser::readAttributeValue(TMz_XmlNode* pAttribute, const char* pMessage)
{
  for (;;) {
    const char16_t C = next();
    if (C == 0)
      fail(QStringLiteral("unexpected end of data (#0)"));
    if (C == cEndOfData)
      fail(QStringLiteral("unexpected end of data (#$FFFF)"));
    if (isWhitespace(C))
      continue;
    // An attribute without a value, as b in <a b>. The character is given back because
    // readAttributes needs it to end the tag.
    if (C == u'/' || C == u'>') {
      fReader.revert(1);
      return;
    }
    if (C == u'=') {
      pAttribute->fValue = readQuoted(); // the parser's own node: no hook override to honour
      return;
    }
    fail(pMessage, {pAttribute->getQualifiedName()});
  }
}

bool TMz_XmlParser::readAttributes(TMz_XmlNode* pNode)
{
  // The result tells the caller whether content follows: true behind ">" or "?>", false behind
  // "/>".
  while (!eod()) {
    const char16_t C = next();
    switch (C) {
    case 0: fail(QStringLiteral("unexpected end of data (#0)"));
    case cEndOfData: fail(QStringLiteral("unexpected end of data (#$FFFF)"));
    case 8:
    case 9:
    case 10:
    case 13:
    case 32: continue;
    case u'/':
      // No end tag will follow, so the node is closed here; parseStartTag checks for that.
      pNode->setClosed(true);
      if (next() != u'>')
        fail(QStringLiteral("\">\" expected behind \"/\""));
      return false;
    case u'>': return true;
    case u'?':
      // Returning true behind "?>" lets parseHeader read the rest of the document as content of
      // the header node.
      if (pNode->kind() != mzDocument && pNode->kind() != mzStylesheet)
        fail(QStringLiteral("invalid charater \"?\" - only allowed for xml header tag"));
      if (next() != u'>')
        fail(QStringLiteral("invalid charater - \">\" expected behind \"?\""));
      return true;
    // Whatever else comes is taken for the start of an attribute name.
    default: readAttribute(pNode);
    }
  }
  // The data ended inside the tag. The node is not marked as closed, which is how parseStartTag
  // notices.
  return false;
}

void TMz_XmlParser::readAttribute(TMz_XmlNode* pNode)
{
  // readAttributes has consumed the first character of the name; readName needs it back.
  fReader.revert(1);
  const TName Name = readName();
  if (Name.local().isEmpty()) {
    if (Name.prefix().isEmpty())
      fail(QStringLiteral("missing attribute name - invalid character found"));
    fail("incomplete namespace declaration \"%s\" for attribute name", {Name.prefix()});
  }
  TMz_XmlElement* Element = pNode->asElement();

  // A declaration such as xmlns:svg="..." arrives as prefix "xmlns" and local "svg", the local
  // part being the prefix it defines. It is not offered to the hook.
  if (Name.prefix() == u"xmlns") {
    if (!Element)
      fail("failed to define namespace in none element node \"%s\"", {pNode->getQualifiedName()});
    Element->reserveAttributeFrom(fDocument.fNodeArena);
    auto* Namespace = new (fDocument.fNodeArena) TMz_XmlNamespace(&fDocument, Element, QString(), Name.local());
    try {
      readAttributeValue(Namespace, "invalid character while parsing namespace \"%s\"");
    } catch (...) {
      // Both registrations have to go before the delete, or the element would keep a dangling
      // pointer.
      Element->removeAttribute(Namespace);
      Element->removeNamespace(Namespace);
      delete Namespace;
      throw;
    }
    return;
  }

  TMz_XmlNode* Attribute = offerHook(pNode, Name.prefix(), Name.local(), mzAttribute);
  // A hook that supplies the node must also read the value from the reader, since the parser does
  // so just for its own. An "=" left behind would be taken for the start of the next name and
  // raise an error.
  const bool Own = Attribute == nullptr;
  try {
    if (Own) {
      Attribute = createAttribute(pNode, Name.prefix(), Name.local());
      readAttributeValue(Attribute, "invalid character while parsing attribute \"%s\"");
    }
    // Tested as soon as the attribute is read, so it is judged by the declarations met up to this
    // point.
    if (!Name.prefix().isEmpty() && !Attribute->defined(Name.prefix()))
      fail("namespace \"%s\" not defined for attribute \"%s\"", {Name.prefix(), Name.local()});
  } catch (...) {
    // Still null when creating the attribute itself threw.
    if (Attribute) {
      if (Element)
        if (auto* Registered = dynamic_cast<TMz_XmlAttribute*>(Attribute)) {
          Element->removeAttribute(Registered);
          Element->removeNamespace(dynamic_cast<TMz_XmlNamespace*>(Registered));
        }
      delete Attribute;
    }
    throw;
  }
  if (Own && !Element)
    delete Attribute; // registered nowhere
}

// ---- constructs ----

void TMz_XmlParser::parseChildren(TMz_XmlNode* pNode)
{
  for (;;) {
    skipWhitespace(); // the indentation between tags, in one scan
    // What lies before the next construct is never read again.
    fReader.releaseBefore(fReader.position());
    const char16_t C = next();
    switch (C) {
    // The end of the data ends any level without an error here; parseStartTag finds its tag still
    // open and reports it.
    case 0:
    case cEndOfData: return;
    case 8:
    case 9:
    case 10:
    case 13:
    case 32: continue;
    case u'<':
      // True means this level is finished: its end tag was read, or a header has taken the rest of
      // the document.
      if (parseNode(pNode))
        return;
      continue;
    case u'>': fail(QStringLiteral("invalid character \">\" found"));
    default: parseText(pNode);
    }
  }
}

void TMz_XmlParser::parseText(TMz_XmlNode* pNode)
{
  if (pNode && pNode->closed())
    fail(QStringLiteral("invalid character found"));
  if (!pNode || !pNode->asElement())
    fail(QStringLiteral("node values only allowed for element nodes"));
  // parseChildren has consumed the first character of the run; it belongs to the text.
  fReader.revert(1);
  const QString Run = readContent();
  if (Run.isEmpty())
    return;
  appendValue(pNode, Run);
}

bool TMz_XmlParser::parseNode(TMz_XmlNode* pNode)
{
  // Counts constructs rather than nodes: <a></a> adds two, one for the start tag and one for the
  // end tag.
  ++fDocument.fNodeCount;
  const qint64 Start = fReader.position() - 1; // the "<"
  const char16_t C = next();
  switch (C) {
  case u'/': return parseEndTag(pNode);
  case 0:
  case cEndOfData: return false;
  case u'!': return parseBang(pNode, Start);
  case u'?': return parseHeader(pNode);
  default:
    fReader.revert(1);
    parseStartTag(pNode);
    return false;
  }
}

bool TMz_XmlParser::parseEndTag(TMz_XmlNode* pNode)
{
  if (!pNode || !pNode->asElement())
    fail(QStringLiteral("parent node is not a xml element"));
  const TName Name = readName();
  // Prefix and local part must both match the open element.
  if (!pNode->equals(Name.prefix(), Name.local()))
    fail("failed to close tag \"%s\" - closing tag \"%s\" found instead", {pNode->name(), Name.local()});
  if (next() != u'>')
    fail("invalid character in closing tag %s", {Name.local()});
  // Marks the element for the check in parseStartTag; the true result then makes parseChildren
  // return to it.
  pNode->setClosed(true);
  return true;
}

bool TMz_XmlParser::parseBang(TMz_XmlNode* pNode, qint64 pStart)
{
  switch (next()) {
  case u'-':
    if (next() != u'-')
      fail(QStringLiteral("\"<!--\" expected for valid comment, but \"<!-\" found"));
    parseComment(pNode);
    return false;
  case u'[':
    if (readToken() != u"CDATA")
      fail(QStringLiteral("invalid character - \"CDATA[\" expected behind \"<![\""));
    if (next() != u'[')
      fail(QStringLiteral("invalid character - \"[\" expected behind \"<![CDATA\""));
    parseData(pNode, pStart);
    return false;
  case u'D':
  case u'd':
    // The first letter is already consumed, so the token read is "OCTYPE". Upper-casing accepts
    // any spelling: "d" and "octype" give "DOCTYPE".
    if ((QStringLiteral("D") + readToken()).toUpper() != u"DOCTYPE")
      fail(QStringLiteral("\"<!DOCTYPE\" expected for valid doctype-definition, but \"<!D?\" found"));
    parseDocType(pNode);
    return false;
  default:
    return false; // "<!" and the character are dropped
  }
}

TMz_XmlElement* TMz_XmlParser::createSpecial(TMz_XmlNode* pParent, const QString& pName, TMz_XmlNodeKind pKind)
{
  TMz_XmlElement* Node = createElement(pParent, QString(), pName);
  Node->setKind(pKind);
  return Node;
}

void TMz_XmlParser::parseComment(TMz_XmlNode* pNode)
{
  TMz_XmlNode* Node = offerHook(pNode, QString(), cCommentName, mzComment);
  const bool Own = Node == nullptr;
  if (Own)
    Node = createSpecial(pNode, cCommentName, mzComment);
  try {
    // The value stops in front of "-->"; the three reads below consume it. If the data ended
    // first, the first of them fails.
    Node->setRawValue(readUntilText(u"-->"));
    if (next() != u'-' || next() != u'-')
      fail(QStringLiteral("invalid character found - \"-\" expected"));
    if (next() != u'>')
      fail(QStringLiteral("invalid character found - \">\" expected"));
    Node->setClosed(true);
  } catch (...) {
    release(Node);
    throw;
  }
  if (Own && !isHeldByParent(Node)) {
    delete Node; // top level before any header: not kept
    return;
  }
  if (fDocument.fOnNodeClosed && Node->asElement()) {
    // The hook may destroy the element and what it holds.
    fLastData = nullptr;
    fDocument.fOnNodeClosed(&fDocument, Node->asElement());
  }
}

void TMz_XmlParser::parseData(TMz_XmlNode* pNode, qint64 pStart)
{
  // Reads the text of one section and consumes its "]]>"; shared by the joining path and the one
  // that makes a new node.
  auto readSection = [this] {
    QString Value = readUntilText(u"]]>");
    if (next() != u']' || next() != u']')
      fail(QStringLiteral("invalid character found - \"]\" expected"));
    if (next() != u'>')
      fail(QStringLiteral("invalid character found - \">\" expected"));
    return Value;
  };

  // A section that directly follows the previous one continues its text: the
  // writer splits a "]]>" in the text that way.
  if (fLastData && pStart == fLastDataEnd) {
    const QString Value = readSection();
    appendValue(fLastData, Value);
    // Moved on so that a third section directly behind this one joins too.
    fLastDataEnd = fReader.position();
    return;
  }

  TMz_XmlNode* Node = offerHook(pNode, QString(), cDataName, mzData);
  const bool Own = Node == nullptr;
  if (Own)
    Node = createSpecial(pNode, cDataName, mzData);
  try {
    if (Own)
      Node->fValue = readSection(); // moved in: the parser's own node
    else
      Node->setRawValue(readSection());
    Node->setClosed(true);
  } catch (...) {
    release(Node);
    throw;
  }
  if (Own && !isHeldByParent(Node)) {
    delete Node;
    fLastData = nullptr;
    return;
  }
  // Remembered together with the position just behind its "]]>", which is what the next section's
  // start is compared with.
  fLastData = Node;
  fLastDataEnd = fReader.position();
}

void TMz_XmlParser::parseDocType(TMz_XmlNode* pNode)
{
  TMz_XmlNode* Node = offerHook(pNode, QString(), cDocTypeName, mzDocType);
  const bool Own = Node == nullptr;
  if (Own)
    Node = createSpecial(pNode, cDocTypeName, mzDocType);
  try {
    // For <!DOCTYPE html> the text handed over is " html", as the token ended in front of the
    // space. Unlike comments and tags, a document type is not reported to fOnNodeClosed.
    Node->setRawValue(readUntilChar(u'>'));
    if (next() != u'>')
      fail(QStringLiteral("invalid character found - \">\" expected"));
    Node->setClosed(true);
  } catch (...) {
    release(Node);
    throw;
  }
  if (Own && !isHeldByParent(Node))
    delete Node;
}

bool TMz_XmlParser::parseHeader(TMz_XmlNode* pNode)
{
  const QString Name = readToken();
  if (fReader.Current() == u':')
    fail(QStringLiteral("namespace declaration not allowed for xml core node"));
  if (Name != u"xml" && Name != u"xml-stylesheet")
    fail(QStringLiteral("xml header expected"));
  // The header becomes the root, and a document has room for one.
  if (fDocument.root())
    fail(QStringLiteral("xml header already exist"));
  const TMz_XmlNodeKind Kind = Name == u"xml" ? mzDocument : mzStylesheet;
  try {
    // The hook's node goes straight to the root.
    fDocument.setRoot(std::unique_ptr<TMz_XmlNode>(offerHook(pNode, QString(), Name, Kind)));
    // The hook gave no node, so the root is still empty and the parser's own goes in.
    if (!fDocument.root())
      fDocument.setRoot(std::unique_ptr<TMz_XmlNode>(createSpecial(nullptr, Name, Kind)));
    TMz_XmlNode* Root = fDocument.root();
    // What follows the header becomes the content of the root, so this call runs to the end of the
    // document.
    if (readAttributes(Root))
      parseChildren(Root);
  } catch (...) {
    // The document has owned the node since setRoot, so clearing the root is the whole cleanup;
    // release must not be used on it.
    fDocument.setRoot(nullptr);
    throw;
  }
  // Ends the calling parseChildren, as the text behind the header has been read above.
  return true;
}

void TMz_XmlParser::parseStartTag(TMz_XmlNode* pNode)
{
  // Tested before this tag is counted: with a limit of 2048, that many nested tags pass and the
  // next one inside them fails.
  if (fDepth >= cMaxDepth)
    fail("elements nested deeper than %d levels", {QString::number(cMaxDepth)});
  const TName Name = readName();
  if (Name.local().isEmpty()) {
    if (Name.prefix().isEmpty())
      fail(QStringLiteral("invalid char in tag name"));
    fail("incomplete namespace declaration \"%s\" for tag name", {Name.prefix()});
  }
  TMz_XmlNode* Node = offerHook(pNode, Name.prefix(), Name.local(), mzDefault);
  const bool Own = Node == nullptr;
  if (Own)
    Node = createElement(pNode, Name.prefix(), Name.local());
  try {
    // Lives to the end of the try block, so the tag no longer counts when the closing hook runs.
    const TDepthGuard Depth(fDepth);
    if (readAttributes(Node))
      parseChildren(Node);
    // Tested after the attributes, so that a tag may use a prefix it declares itself, as in <x:a
    // xmlns:x="u">.
    if (!Name.prefix().isEmpty() && !Node->defined(Name.prefix()))
      fail("namespace \"%s\" not defined for tag \"%s\"", {Name.prefix(), Name.local()});
    // Set by "/>" or by the matching end tag. It is still unset when the data ended inside the tag
    // or its content.
    if (!Node->closed())
      fail("tag \"%s\" not closed", {Node->getQualifiedName()});
  } catch (...) {
    release(Node);
    throw;
  }
  if (Own && !isHeldByParent(Node)) {
    delete Node; // top level before any header: not kept
    return;
  }
  // Reached after the content was parsed, so nested elements are reported before the one that
  // contains them.
  if (fDocument.fOnNodeClosed && Node->asElement()) {
    // The hook may destroy the element and what it holds.
    fLastData = nullptr;
    fDocument.fOnNodeClosed(&fDocument, Node->asElement());
  }
}
