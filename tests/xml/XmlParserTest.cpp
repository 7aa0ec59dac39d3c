/*
 * Loads XML text into document trees and checks the resulting nodes, the exact error messages with
 * their positions, and what saving writes back. Tests feed literals to a document's load calls,
 * then walk the tree through rootOf and child, or let loadError turn a parse error into a string.
 * Hook tests install their callback before the load, since it runs while the text is being read.
 * Each test builds its own documents, so they share nothing but the constant header, and that
 * header matters because a load without one keeps no tree.
 */
#include "ExpectThrow.h"

#include "xml/XmlAttribute.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlErrors.h"
#include "xml/XmlParser.h"
#include "xml/XmlStreamReader.h"

#include "core/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Expected positions build on this length: the first character after the header is number 22, so
// in cHeader + "<a =x/>" the "=" is number 25. Changing the header shifts the numbers written out
// in the tests below.
const QString cHeader = QStringLiteral(R"(<?xml version="1.0"?>)"); // 21 characters

// The message of the error a load of pText raises in a document named "x.xml";
// empty when it loads.
QString loadError(const QString& pText, TMz_XmlDocument& pDocument)
{
  // Set before the load so that the name is in place when an error message is put together. Other
  // exception types are not caught here and reach the test.
  pDocument.setFilename(QStringLiteral("x.xml"));
  try {
    pDocument.loadFromString(pText);
  } catch (const EMz_XmlParseError& Error) {
    return Error.Message();
  }
  return {};
}

// For cases where the message alone matters: the document, with whatever it loaded, is gone on
// return.
QString loadError(const QString& pText)
{
  TMz_XmlDocument Document;
  return loadError(pText, Document);
}

// Gives null both for a document without a root and for a root that is no element, so tests assert
// on it before they rely on the tree.
TMz_XmlElement* rootOf(const TMz_XmlDocument& pDocument)
{
  return pDocument.root() ? pDocument.root()->asElement() : nullptr;
}

// Accepts a null element and an index past the end, giving null for both, so calls can be nested,
// as in child(child(Root, 2), 0). A negative index is not checked.
TMz_XmlElement* child(const TMz_XmlElement* pElement, int pIndex)
{
  return pElement && pIndex < pElement->nodes().count() ? pElement->nodes().at(pIndex) : nullptr;
}

} // namespace

// ---- documents that load ----

TEST(XmlParser, HeaderBecomesTheRootAndHoldsTheDocument)
{
  TMz_XmlDocument Document;
  Document.loadFromString(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><a/>)"));
  TMz_XmlElement* Root = rootOf(Document);
  ASSERT_NE(Root, nullptr);
  // The declaration itself is the root element and its pseudo-attributes are ordinary attributes;
  // the document's outermost element is its first child. That is why the other tests reach their
  // first element with child(rootOf(Document), 0).
  EXPECT_EQ(Root->kind(), mzDocument);
  EXPECT_EQ(Root->name(), QStringLiteral("xml"));
  EXPECT_EQ(Root->attributes().count(), 3);
  EXPECT_EQ(Root->getAttributeRaw(QStringLiteral("standalone")), QStringLiteral("yes"));
  ASSERT_EQ(Root->nodes().count(), 1);
  TMz_XmlElement* A = child(Root, 0);
  EXPECT_EQ(A->name(), QStringLiteral("a"));
  EXPECT_TRUE(A->closed());
  EXPECT_EQ(A->getRawValue(), QString());
  EXPECT_EQ(A->parent(), Root);
  EXPECT_EQ(A->document(), &Document);
}

TEST(XmlParser, DocumentWithoutHeaderLoadsNoTree)
{
  TMz_XmlDocument Document;
  // The text is well formed enough to be read to its end without an error, yet none of its nodes
  // is kept, as there is no header to hang them on.
  Document.loadFromString(QStringLiteral("<a><b/><!--c--><![CDATA[d]]><!DOCTYPE e></a>"));
  EXPECT_EQ(Document.root(), nullptr); // and memcheck sees nothing leak
}

TEST(XmlParser, TextRunsAreTrimmedAndJoined)
{
  TMz_XmlDocument Document;
  // Each stretch of text between two tags is one run, trimmed by itself and then appended to the
  // element's value. "hello" and "world" therefore meet without a blank, although blanks and line
  // breaks stood on both sides of <b/>.
  Document.loadFromString(cHeader + QStringLiteral("<a>\r\n  hello  \r\n  <b/>  world </a><c>x<d/>y</c>"));
  EXPECT_EQ(child(rootOf(Document), 0)->getRawValue(), QStringLiteral("helloworld"));
  EXPECT_EQ(child(rootOf(Document), 1)->getRawValue(), QStringLiteral("xy"));
}

TEST(XmlParser, AttributeValuesTakeEitherQuote)
{
  TMz_XmlDocument Document;
  // The line break inside the literal is part of the value of z and has to come back as "\n". The
  // same value shows that "<" and ">" are plain characters between quotes, and that blanks may
  // surround the "=".
  Document.loadFromString(cHeader + QStringLiteral(R"(<a x='1' y="it's" z = "<multi
line>" w/>)"));
  TMz_XmlElement* A = child(rootOf(Document), 0);
  EXPECT_EQ(A->getAttributeRaw(QStringLiteral("x")), QStringLiteral("1"));
  EXPECT_EQ(A->getAttributeRaw(QStringLiteral("y")), QStringLiteral("it's"));
  EXPECT_EQ(A->getAttributeRaw(QStringLiteral("z")), QStringLiteral("<multi\nline>"));
  // Qt treats a null and an empty string as equal, so the comparison on the next line could not
  // prove that w was stored. Finding the attribute does.
  ASSERT_NE(A->attributes().find(u"w"), nullptr); // no value before "/"
  EXPECT_EQ(A->getAttributeRaw(QStringLiteral("w")), QString());
  // Attributes keep the document's order.
  EXPECT_EQ(A->attributes().at(0).key, QStringLiteral("x"));
  EXPECT_EQ(A->attributes().at(3).key, QStringLiteral("w"));
}

TEST(XmlParser, AttributeWithoutValueOnlyBeforeTheEnd)
{
  // A name without a value is accepted when the tag ends right behind it. When another name
  // follows, the load fails at that name's first character: "<a y x" fills positions 22 to 27, and
  // x is number 27.
  EXPECT_EQ(loadError(cHeader + QStringLiteral(R"(<a x="1" y></a>)")), QString());
  EXPECT_EQ(loadError(cHeader + QStringLiteral(R"(<a y x="1"></a>)")),
            QStringLiteral(R"(invalid character while parsing attribute "y" ["x.xml" at 27])"));
}

TEST(XmlParser, RepeatedAttributeReplacesTheEarlierOne)
{
  TMz_XmlDocument Document;
  Document.loadFromString(cHeader + QStringLiteral(R"(<a x="1" x="2"/>)"));
  TMz_XmlElement* A = child(rootOf(Document), 0);
  // The count shows that the second x took the place of the first and was not added beside it.
  EXPECT_EQ(A->attributes().count(), 1);
  EXPECT_EQ(A->getAttributeRaw(QStringLiteral("x")), QStringLiteral("2"));
}

TEST(XmlParser, NamespaceDeclaredOnTheElementItselfCounts)
{
  TMz_XmlDocument Document;
  // The prefix of the tag is read before the declaration that defines it, so it can be resolved
  // only once the whole start tag has been read. The child <p:b> finds the same declaration
  // through its parent.
  Document.loadFromString(cHeader + QStringLiteral(R"(<p:a xmlns:p="u"><p:b p:x="1"/></p:a>)"));
  TMz_XmlElement* A = child(rootOf(Document), 0);
  EXPECT_EQ(A->nameSpace(), QStringLiteral("p"));
  ASSERT_NE(A->getNamespace(QStringLiteral("p")), nullptr);
  EXPECT_EQ(A->getNamespace(QStringLiteral("p"))->getRawValue(), QStringLiteral("u"));
  // The declaration is one object reachable in two ways: as a namespace and as an attribute listed
  // under its bare prefix "p", not under "xmlns:p".
  EXPECT_EQ(A->attributes().find(u"p"), A->getNamespace(QStringLiteral("p")));
  EXPECT_EQ(child(A, 0)->getAttributeRaw(QStringLiteral("p:x")), QStringLiteral("1"));
  // Encoding and standalone are written although the source had neither, and an empty element gets
  // a blank before its "/>".
  EXPECT_EQ(Document.saveToBytes(false),
            QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:a xmlns:p="u"><p:b p:x="1" /></p:a>)"));
}

TEST(XmlParser, CommentsDataAndDocumentTypes)
{
  TMz_XmlDocument Document;
  // Shows how loose the document type is read: lower case passes, and so does the blank inside
  // "<!D OCTYPE". The node is named "DOCTYPE" either way and its value is all that follows the
  // keyword, leading blank included.
  Document.loadFromString(cHeader + QStringLiteral("<!doctype html><!-- a -- b --><e><![CDATA[x<y>&z]]></e><!D OCTYPE y>"));
  TMz_XmlElement* Root = rootOf(Document);
  ASSERT_EQ(Root->nodes().count(), 4);
  TMz_XmlElement* DocType = child(Root, 0);
  EXPECT_EQ(DocType->kind(), mzDocType);
  EXPECT_EQ(DocType->name(), QStringLiteral("DOCTYPE"));
  EXPECT_EQ(DocType->getRawValue(), QStringLiteral(" html"));
  EXPECT_TRUE(DocType->closed());
  TMz_XmlElement* Comment = child(Root, 1);
  EXPECT_EQ(Comment->kind(), mzComment);
  EXPECT_EQ(Comment->name(), QStringLiteral("COMMENT"));
  // Unlike text runs, comments are not trimmed, and a "--" without a ">" behind it does not end
  // them.
  EXPECT_EQ(Comment->getRawValue(), QStringLiteral(" a -- b "));
  TMz_XmlElement* Data = child(child(Root, 2), 0);
  EXPECT_EQ(Data->kind(), mzData);
  EXPECT_EQ(Data->name(), QStringLiteral("CDATA"));
  EXPECT_EQ(Data->getRawValue(), QStringLiteral("x<y>&z"));
  EXPECT_TRUE(Data->closed());
  EXPECT_EQ(child(Root, 3)->getRawValue(), QStringLiteral(" y"));
}

TEST(XmlParser, UnknownBangConstructIsDropped)
{
  TMz_XmlDocument Document;
  // Only "<!" and the one character behind it are dropped. Reading goes on as text straight after
  // the x, so "text" becomes the value of <a>.
  Document.loadFromString(cHeader + QStringLiteral("<a><!xtext</a>"));
  EXPECT_EQ(child(rootOf(Document), 0)->getRawValue(), QStringLiteral("text"));
  // The dropped construct still counts: header, <a>, "<!x" and </a> make 4.
  EXPECT_EQ(Document.node_count(), 4);
}

TEST(XmlParser, HeaderEndedWithSlashEndsTheLoad)
{
  TMz_XmlDocument Document;
  // A "/" in place of the "?" closes the root at once, and nothing behind it is parsed; otherwise
  // the stray ">" would raise an error.
  Document.loadFromString(QStringLiteral("<?xml version=\"1.0\"/><a/>anything < > goes"));
  ASSERT_NE(rootOf(Document), nullptr);
  EXPECT_TRUE(rootOf(Document)->nodes().isEmpty());
  EXPECT_TRUE(rootOf(Document)->closed());

  TMz_XmlDocument Plain;
  // A header ended by a bare ">" stays open instead, so <a/> is read as its child.
  Plain.loadFromString(QStringLiteral("<?xml><a/>"));
  EXPECT_EQ(rootOf(Plain)->nodes().count(), 1);
}

TEST(XmlParser, StylesheetHeaderIsARootToo)
{
  TMz_XmlDocument Document;
  // A stylesheet instruction takes the same root place as the xml header and differs by its kind
  // and name.
  Document.loadFromString(QStringLiteral(R"(<?xml-stylesheet href="s.css"?><a/>)"));
  EXPECT_EQ(rootOf(Document)->kind(), mzStylesheet);
  EXPECT_EQ(rootOf(Document)->name(), QStringLiteral("xml-stylesheet"));
}

TEST(XmlParser, WhitespaceBeforeTheHeaderIsSkipped)
{
  TMz_XmlDocument Document;
  // Blanks are tolerated here, but other text is not: "abc<?xml?>" in the failure table is refused
  // at its first character.
  Document.loadFromString(QStringLiteral(" \r\n\t<?xml?><a/>"));
  EXPECT_NE(rootOf(Document), nullptr);
}

TEST(XmlParser, NodeCountCountsEveryConstructAndIsNeverReset)
{
  TMz_XmlDocument Document;
  Document.loadFromString(cHeader + QStringLiteral("<a><b></b><!--c--><![CDATA[d]]></a>"));
  // Closing tags count as well, attributes do not: header, <a>, <b>, </b>, comment, data section
  // and </a> make 7.
  EXPECT_EQ(Document.node_count(), 7);
  // The root has to be taken out first, as a second header is refused while the document still has
  // one. The next load then adds its header and <a/> to the 7, giving 9.
  Document.takeRoot();
  Document.loadFromString(cHeader + QStringLiteral("<a/>"));
  EXPECT_EQ(Document.node_count(), 9);
}

TEST(XmlParser, LoadingTwiceFailsAtTheSecondHeaderAndKeepsTheRoot)
{
  TMz_XmlDocument Document;
  Document.loadFromString(cHeader + QStringLiteral("<a/>"));
  TMz_XmlNode* First = Document.root();
  // The position is that of the "l" in "<?xml": the clash is found as soon as the header's name
  // has been read, before any part of the existing tree is touched.
  EXPECT_EQ(loadError(cHeader + QStringLiteral("<b/>"), Document),
            QStringLiteral(R"(xml header already exist ["x.xml" at 5])"));
  EXPECT_EQ(Document.root(), First);
}

TEST(XmlParser, FailedLoadLeavesNoTree)
{
  // Four ways to fail with nodes already built: input ending inside open tags, a mismatched
  // closing tag, an unterminated comment and an undeclared prefix. Each has to give up the partial
  // tree.
  for (const QString& Text : {cHeader + QStringLiteral("<a><b x='1'><c>"), cHeader + QStringLiteral("<a><b/></c>"),
                              cHeader + QStringLiteral("<a><!-- x"), cHeader + QStringLiteral("<a><p:b/></a>")}) {
    TMz_XmlDocument Document;
    EXPECT_NE(loadError(Text, Document), QString()) << Text.toStdString();
    EXPECT_EQ(Document.root(), nullptr) << Text.toStdString(); // memcheck: and nothing leaks
  }
}

TEST(XmlParser, UnclosedTagAtTheEnd)
{
  TMz_XmlDocument Document;
  // The tag fills positions 22 to 24; running out of input counts as one further character, hence
  // 25.
  EXPECT_EQ(loadError(cHeader + QStringLiteral("<a>"), Document), QStringLiteral(R"(tag "a" not closed ["x.xml" at 25])"));
  EXPECT_EQ(Document.root(), nullptr);
}

TEST(XmlParser, SmallTokenBlocksReadTheSame)
{
  // Every token kind appears once with a text longer than 16 characters. The element name has 32,
  // exactly two blocks of 16, which covers a token ending right on a block's edge.
  const QString Text = cHeader + QStringLiteral(R"(<long-element-name-beyond-sixteen attribute-name-beyond-sixteen="value beyond sixteen characters">)"
                                                R"(<!-- a comment longer than one block --><![CDATA[data longer than one block]]>)"
                                                R"(text longer than one block</long-element-name-beyond-sixteen>)");
  // With sizes 1 to 3 the tokens span many blocks, while 1000 holds each of them in one; the tree
  // must not depend on the size.
  for (int Size : {1, 2, 3, 16, 1000}) {
    TMz_XmlDocument Document;
    Document.set_token_buffer_size(Size);
    Document.loadFromString(Text);
    TMz_XmlElement* E = child(rootOf(Document), 0);
    ASSERT_NE(E, nullptr) << Size;
    EXPECT_EQ(E->name(), QStringLiteral("long-element-name-beyond-sixteen"));
    EXPECT_EQ(E->getAttributeRaw(QStringLiteral("attribute-name-beyond-sixteen")),
              QStringLiteral("value beyond sixteen characters"));
    EXPECT_EQ(child(E, 0)->getRawValue(), QStringLiteral(" a comment longer than one block "));
    EXPECT_EQ(child(E, 1)->getRawValue(), QStringLiteral("data longer than one block"));
    EXPECT_EQ(E->getRawValue(), QStringLiteral("text longer than one block"));
  }
  TMz_XmlDocument Document;
  // A size of zero is raised to 1, so a block can hold at least one character.
  Document.set_token_buffer_size(0);
  EXPECT_EQ(Document.token_buffer_size(), 1);
}

TEST(XmlParser, TerminatorsAcrossReaderChunksAreFound)
{
  // "]]>" and "-->" straddle the reader's 4096-byte chunks at every offset.
  for (int Offset = 0; Offset < 4; ++Offset) {
    // The 12 is the length of "<a><![CDATA[", so header, opening and filler come to 4096 - Offset
    // characters. With Offset 1 the filler has 4062 and one "]" falls inside the first 4096
    // characters; with Offset 3 all of "]]>" does.
    const QString Filler(4096 - cHeader.size() - 12 - Offset, u'f');
    const QString Text = cHeader + QStringLiteral("<a><![CDATA[") + Filler + QStringLiteral("]]><!--") + Filler +
                         QStringLiteral("--></a>");
    TMz_XmlDocument Document;
    Document.loadFromString(Text);
    EXPECT_EQ(child(child(rootOf(Document), 0), 0)->getRawValue(), Filler);
    EXPECT_EQ(child(child(rootOf(Document), 0), 1)->getRawValue(), Filler);
  }
}

TEST(XmlParser, LargeDocumentsReadThroughTheReadersWindow)
{
  // Enough markup before and after for the reader to drop what was read, and
  // constructs each longer than the window it keeps.
  QString Body;
  for (int I = 0; I < 3000; ++I)
    Body += QStringLiteral(R"(<e i="%1">t%1</e>)").arg(I);
  // One repetition mixes characters of two, three, four and one UTF-8 bytes, 10 bytes in all and 5
  // UTF-16 units, as the last but one needs a surrogate pair. The whole string is 200000 bytes, so
  // character boundaries fall at changing places within whatever is read at a time.
  const QString Long = QString::fromUtf8("ü€\xF0\x9F\x98\x80x").repeated(20000);
  const QString Text = cHeader + QStringLiteral("<r>") + Body + QStringLiteral(R"(<d a=")") + Long +
                       QStringLiteral(R"("><![CDATA[)") + Long + QStringLiteral("]]><!--") + Long +
                       QStringLiteral("-->") + Long + QStringLiteral("</d>") + Body + QStringLiteral("</r>");
  TMz_XmlDocument Document;
  Document.loadFromString(Text);
  TMz_XmlElement* R = child(rootOf(Document), 0);
  ASSERT_NE(R, nullptr);
  // Body occurs before and after <d>, so 3000 + 1 + 3000 children: <d> has index 3000 and the last
  // <e>, with i="2999", has index 6000.
  ASSERT_EQ(R->nodes().count(), 6001);
  TMz_XmlElement* D = child(R, 3000);
  EXPECT_EQ(D->getAttributeRaw(QStringLiteral("a")), Long);
  EXPECT_EQ(child(D, 0)->getRawValue(), Long);
  EXPECT_EQ(child(D, 1)->getRawValue(), Long);
  EXPECT_EQ(D->getRawValue(), Long);
  EXPECT_EQ(child(R, 6000)->getAttributeRaw(QStringLiteral("i")), QStringLiteral("2999"));
  EXPECT_EQ(child(R, 6000)->getRawValue(), QStringLiteral("t2999"));

  // Positions in errors count from the start of the document.
  const QString Broken = cHeader + QStringLiteral("<r>") + Body + QStringLiteral("<a>x > y</a>");
  // Six characters follow the offending ">": a blank, "y" and "</a>". Its position counted from 1
  // is therefore the length less 6. Broken holds only ASCII, so units, characters and bytes agree.
  EXPECT_EQ(loadError(Broken),
            QStringLiteral(R"(invalid character ">" found ["x.xml" at %1])").arg(Broken.size() - 6));
}

TEST(XmlParser, ParsedNodesLiveOnWithoutTheirDocument)
{
  QString Text = cHeader + QStringLiteral("<r>");
  for (int I = 0; I < 2000; ++I)
    Text += QStringLiteral(R"(<e i="%1"><f/></e>)").arg(I);
  Text += QStringLiteral("</r>");
  // Both owners are declared outside the block so that they outlive the document that made their
  // nodes.
  std::unique_ptr<TMz_XmlNode> Root;
  std::unique_ptr<TMz_XmlAttribute> Kept;
  {
    TMz_XmlDocument Document;
    Document.loadFromString(Text);
    TMz_XmlElement* R = child(rootOf(Document), 0);
    ASSERT_NE(R, nullptr);
    // Every other element goes while the document lives, the rest after it.
    for (int I = 0; I < 1000; ++I)
      R->remove(child(R, I));
    TMz_XmlElement* First = child(R, 0);
    // Kept takes ownership of the attribute that is then unlinked from its element. The removal
    // has to leave the object alive, since its value is read after the document is gone.
    Kept.reset(First->attributes().find(u"i"));
    First->removeAttribute(Kept.get());
    First->addAttribute(QStringLiteral("added"), 7);
    Root = Document.takeRoot();
  }
  TMz_XmlElement* R = child(Root->asElement(), 0);
  ASSERT_EQ(R->nodes().count(), 1000);
  // The survivors run from 1 to 1999 in steps of two, so index 999 holds 1999. Index 0 was i="1"
  // and now has only the added attribute.
  EXPECT_EQ(child(R, 999)->getAttributeRaw(QStringLiteral("i")), QStringLiteral("1999"));
  EXPECT_EQ(child(R, 0)->getAttributeRaw(QStringLiteral("added")), QStringLiteral("7"));
  EXPECT_EQ(Kept->getRawValue(), QStringLiteral("1"));

  TMz_XmlDocument Other;
  // Nodes made by one document can be handed to another, which then owns and writes them.
  Other.setRoot(std::move(Root));
  const QString Saved = Other.saveToString(false);
  EXPECT_TRUE(Saved.contains(QStringLiteral(R"(<e added="7"><f /></e><e i="3">)")))
    << Saved.left(200).toStdString();
  EXPECT_TRUE(Saved.endsWith(QStringLiteral(R"(<e i="1999"><f /></e></r>)")));
}

// ---- the failure table ----

TEST(XmlParser, EveryErrorCarriesItsMessageAndPosition)
{
  // Built as QString because a NUL in a char literal would end the string there.
  const QString Nul(QChar(0));
  // This character is reported with the same message as running out of input, so a text that
  // really contains it fails there even if more follows.
  const QString EndChar(QChar(0xFFFF));
  struct TCase
  {
    QString text;
    // Empty when the text is expected to load, as for the complete comment that stands beside the
    // unterminated one.
    QString message;
  };
  // Positions name the character, counted from 1, at which reading stopped. For an undeclared
  // prefix that is later than the prefix itself: on an attribute it is the closing quote of the
  // value (31 in the p:x case), on a tag the ">" (27), as the declaration may still follow within
  // the start tag.
  const TCase Cases[] = {
    {cHeader + "<a =x/>", R"(invalid character for token ["x.xml" at 25])"},
    {cHeader + "<a x=1/>", R"(invalid character ["x.xml" at 27])"},
    {cHeader + "<a x" + Nul, R"(unexpected end of data (#0) ["x.xml" at 26])"},
    {cHeader + "<a " + Nul + ">", R"(unexpected end of data (#0) ["x.xml" at 25])"},
    {cHeader + "<a x", R"(unexpected end of data (#$FFFF) ["x.xml" at 26])"},
    {cHeader + "<a " + EndChar + ">", R"(unexpected end of data (#$FFFF) ["x.xml" at 25])"},
    {cHeader + R"(<a y x="1">)", R"(invalid character while parsing attribute "y" ["x.xml" at 27])"},
    {cHeader + R"(<a xmlns:p x="1">)", R"(invalid character while parsing namespace "p" ["x.xml" at 33])"},
    {cHeader + "<a x/y>", R"(">" expected behind "/" ["x.xml" at 27])"},
    {"<?xml?x>", R"(invalid charater - ">" expected behind "?" ["x.xml" at 7])"},
    {cHeader + "<a?>", R"(invalid charater "?" - only allowed for xml header tag ["x.xml" at 24])"},
    {cHeader + "<a p:", R"(incomplete namespace declaration "p" for attribute name ["x.xml" at 26])"},
    {cHeader + "<p:", R"(incomplete namespace declaration "p" for tag name ["x.xml" at 24])"},
    {cHeader + R"(<a p:x="1"/>)", R"(namespace "p" not defined for attribute "x" ["x.xml" at 31])"},
    {cHeader + "<p:a/>", R"(namespace "p" not defined for tag "a" ["x.xml" at 27])"},
    {"</a>", R"(parent node is not a xml element ["x.xml" at 2])"},
    {cHeader + "<a></b>", R"(failed to close tag "a" - closing tag "b" found instead ["x.xml" at 27])"},
    {cHeader + "<a></A>", R"(failed to close tag "a" - closing tag "A" found instead ["x.xml" at 27])"},
    {cHeader + "<a></a >", R"(invalid character in closing tag a ["x.xml" at 28])"},
    {cHeader + "<!-x>", R"("<!--" expected for valid comment, but "<!-" found ["x.xml" at 25])"},
    {cHeader + "<!-- abc", R"(invalid character found - "-" expected ["x.xml" at 30])"},
    {cHeader + "<!-- abc -->", QString()},
    {cHeader + "<![CDATA[abc", R"(invalid character found - "]" expected ["x.xml" at 34])"},
    {cHeader + "<!DOCTYPE html", R"(invalid character found - ">" expected ["x.xml" at 36])"},
    {cHeader + "<![x", R"(invalid character - "CDATA[" expected behind "<![" ["x.xml" at 25])"},
    {cHeader + "<![CDATA(", R"(invalid character - "[" expected behind "<![CDATA" ["x.xml" at 30])"},
    {cHeader + "<!DOCTYPX>", R"("<!DOCTYPE" expected for valid doctype-definition, but "<!D?" found ["x.xml" at 30])"},
    {"<?xml:x?>", R"(namespace declaration not allowed for xml core node ["x.xml" at 5])"},
    {"<?xmx?>", R"(xml header expected ["x.xml" at 5])"},
    {cHeader + "<?xml?>", R"(xml header already exist ["x.xml" at 26])"},
    {cHeader + "< ", R"(invalid char in tag name ["x.xml" at 23])"},
    {cHeader + "<a>", R"(tag "a" not closed ["x.xml" at 25])"},
    {cHeader + "<p:a xmlns:p='u'>", R"(tag "p:a" not closed ["x.xml" at 39])"},
    {cHeader + "<a>x > y</a>", R"(invalid character ">" found ["x.xml" at 27])"},
    {"abc<?xml?>", R"(node values only allowed for element nodes ["x.xml" at 1])"},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(loadError(Case.text), Case.message) << Case.text.toStdString();
  // "missing attribute name - invalid character found" cannot be reached from
  // text: a name never starts with a character that ends it.
}

TEST(XmlParser, TextInAClosedNodeIsRejected)
{
  TMz_XmlDocument Document;
  Document.setOnCreateNode([](TMz_XmlDocument* pSender, TMz_StreamReader*, TMz_XmlNode* pCurrent, const QString&,
                              const QString& pName, TMz_XmlNodeKind pKind, TMz_XmlNode*& pNode) {
    if (pKind == mzDefault && pName == u"closed") {
      // Passing pCurrent as parent places the node in the tree. Marking it closed before its
      // content is read makes the "t" of "text", character 30, an error, where an open element
      // would take it as its value.
      pNode = new TMz_XmlElement(pSender, pCurrent, QString(), pName);
      pNode->setClosed(true);
    }
  });
  EXPECT_EQ(loadError(cHeader + "<closed>text</closed>", Document),
            QStringLiteral(R"(invalid character found ["x.xml" at 30])"));
  EXPECT_EQ(Document.root(), nullptr);
}

TEST(XmlParser, NamespaceOnANodeThatIsNoElement)
{
  TMz_XmlDocument Document;
  Document.setOnCreateNode([](TMz_XmlDocument* pSender, TMz_StreamReader*, TMz_XmlNode*, const QString&,
                              const QString& pName, TMz_XmlNodeKind pKind, TMz_XmlNode*& pNode) {
    if (pKind == mzDefault)
      pNode = new TMz_XmlAttribute(pSender, nullptr, QString(), pName);
  });
  // Reported at the prefix, character 33, before its value is read.
  EXPECT_EQ(loadError(cHeader + R"(<odd xmlns:p="u"/>)", Document),
            QStringLiteral(R"(failed to define namespace in none element node "odd" ["x.xml" at 33])"));
  // The same document can be loaded again, since the failed load left no root for the new header
  // to clash with.
  EXPECT_EQ(loadError(cHeader + R"(<odd>text</odd>)", Document),
            QStringLiteral(R"(node values only allowed for element nodes ["x.xml" at 27])"));
}

TEST(XmlParser, TooDeepNestingIsAParseError)
{
  const int Depth = TMz_XmlParser::cMaxDepth;
  // Exactly the limit has to load; the header does not count as a level.
  const QString Fits = cHeader + QStringLiteral("<a>").repeated(Depth) + QStringLiteral("</a>").repeated(Depth);
  TMz_XmlDocument Document;
  Document.loadFromString(Fits);
  EXPECT_NE(Document.root(), nullptr);

  const QString Deeper = cHeader + QStringLiteral("<a>").repeated(Depth + 1);
  // Each "<a>" has three characters, and the final 1 is the "<" of the tag that is one too many.
  // The limit thus applies before that tag's name is read.
  const qint64 Position = cHeader.size() + 3 * Depth + 1;
  EXPECT_EQ(loadError(Deeper), QStringLiteral(R"(elements nested deeper than %1 levels ["x.xml" at %2])")
                                 .arg(Depth)
                                 .arg(Position));
  // Without a header no tree is built, yet this much nesting must still end in a reported error
  // and not exhaust the call stack.
  EXPECT_NE(loadError(QStringLiteral("<a>").repeated(100000)), QString());
}

// ---- the hook ----

TEST(XmlParser, HookSeesEveryConstructAndMaySupplyNodes)
{
  struct TCall
  {
    bool hasCurrent;
    QString ns;
    QString name;
    TMz_XmlNodeKind kind;
  };
  QList<TCall> Calls;
  TMz_XmlDocument Document;
  Document.setOnCreateNode([&](TMz_XmlDocument* pSender, TMz_StreamReader* pStream, TMz_XmlNode* pCurrent,
                               const QString& pNamespace, const QString& pName, TMz_XmlNodeKind pKind,
                               TMz_XmlNode*& pNode) {
    EXPECT_EQ(pSender, &Document);
    EXPECT_NE(pStream, nullptr);
    EXPECT_EQ(pNode, nullptr);
    Calls.append({pCurrent != nullptr, pNamespace, pName, pKind});
    // For an attribute the hook is called right after the name, with the stream standing at the
    // "=". A hook that supplies the node has to consume the value itself.
    if (pKind == mzAttribute && pName == u"hooked") {
      // The hook reads "=" and the value itself.
      auto* Attr = new TMz_XmlAttribute(pSender, pCurrent, pNamespace, pName);
      EXPECT_EQ(pStream->Read(), '=');
      QString Value;
      pStream->Read(); // opening quote
      // The loop also consumes the closing quote, so the parser resumes at the blank before x. It
      // relies on the quote being there, which the text below ensures.
      for (int C = pStream->Read(); C != '"'; C = pStream->Read())
        Value += QChar(static_cast<char16_t>(C));
      Attr->setRawValue(Value.toUpper());
      pNode = Attr;
    }
  });
  Document.loadFromString(cHeader + QStringLiteral(R"(<!DOCTYPE d><p:a xmlns:p="u" hooked="up" x="1"><!--c--><![CDATA[d]]></p:a>)"));
  // Header, version, DOCTYPE, a, hooked, x, comment and data section make 8. The xmlns:p
  // declaration is left out.
  ASSERT_EQ(Calls.size(), 8);
  EXPECT_EQ(Calls[0].name, QStringLiteral("xml"));
  EXPECT_EQ(Calls[0].kind, mzDocument);
  // The header is the root, so it has no node above it.
  EXPECT_FALSE(Calls[0].hasCurrent);
  EXPECT_EQ(Calls[1].name, QStringLiteral("version"));
  EXPECT_EQ(Calls[1].kind, mzAttribute);
  EXPECT_TRUE(Calls[1].hasCurrent);
  // Drops the call for the header's version attribute; the indexes below count without it.
  Calls.removeAt(1);
  EXPECT_EQ(Calls[1].name, QStringLiteral("DOCTYPE"));
  EXPECT_EQ(Calls[1].kind, mzDocType);
  EXPECT_EQ(Calls[2].ns, QStringLiteral("p"));
  EXPECT_EQ(Calls[2].name, QStringLiteral("a"));
  EXPECT_EQ(Calls[2].kind, mzDefault);
  EXPECT_EQ(Calls[3].name, QStringLiteral("hooked")); // the declaration is never offered
  EXPECT_EQ(Calls[3].kind, mzAttribute);
  EXPECT_EQ(Calls[4].name, QStringLiteral("x"));
  EXPECT_EQ(Calls[5].name, QStringLiteral("COMMENT"));
  EXPECT_EQ(Calls[5].kind, mzComment);
  EXPECT_EQ(Calls[6].name, QStringLiteral("CDATA"));
  EXPECT_EQ(Calls[6].kind, mzData);
  // Index 1, because the document type is the root's first child.
  TMz_XmlElement* A = child(rootOf(Document), 1);
  EXPECT_EQ(A->getAttributeRaw(QStringLiteral("hooked")), QStringLiteral("UP"));
  EXPECT_EQ(A->getAttributeRaw(QStringLiteral("x")), QStringLiteral("1"));
}

TEST(XmlParser, HookErrorsReleaseThePartialTree)
{
  TMz_XmlDocument Document;
  Document.setOnCreateNode([](TMz_XmlDocument*, TMz_StreamReader*, TMz_XmlNode*, const QString&,
                              const QString& pName, TMz_XmlNodeKind, TMz_XmlNode*&) {
    if (pName == u"boom")
      throw EVeltrixException(QStringLiteral("hook failed"));
  });
  // The hook's own exception has to come through with its message unchanged, while <a> and <b/>,
  // already built by then, are given up with the rest of the tree.
  ExpectThrowWithMessage([&] { Document.loadFromString(cHeader + QStringLiteral("<a><b/><boom/></a>")); },
                         QStringLiteral("hook failed"));
  EXPECT_EQ(Document.root(), nullptr);
}

// Elements are reported closed innermost first, each holding its whole
// content; one the hook removes is gone from the tree and the load goes on.
TEST(XmlParser, ClosedElementsAreReportedWholeAndMayBeTakenOut)
{
  TMz_XmlDocument Document;
  QStringList Closed;
  Document.setOnNodeClosed([&](TMz_XmlDocument* pSender, TMz_XmlElement* pNode) {
    EXPECT_EQ(pSender, &Document);
    EXPECT_TRUE(pNode->closed());
    // Everything needed from the node is read before it may be removed on the next lines; it is
    // not touched after that.
    Closed << QStringLiteral("%1:%2:%3").arg(pNode->name()).arg(pNode->nodes().count()).arg(pNode->getRawValue());
    if (pNode->name() == u"gone")
      pNode->parent()->asElement()->remove(pNode);
  });
  Document.loadFromString(cHeader + QStringLiteral("<a><gone k=\"1\"><x/>t<![CDATA[d]]></gone><b>v</b><c/></a>"));
  // The child of gone is reported before gone itself, which holds <x/> and the data section. By
  // the time <a> closes it has 2 children left, since gone has been taken out. Neither the data
  // section nor the header is reported.
  EXPECT_EQ(Closed, QStringList({"x:0:", "gone:2:t", "b:0:v", "c:0:", "a:2:"}));
  const TMz_XmlElement* A = child(rootOf(Document), 0);
  ASSERT_NE(A, nullptr);
  ASSERT_EQ(A->nodes().count(), 2);
  EXPECT_EQ(A->nodes().at(0)->name(), QStringLiteral("b"));
  EXPECT_EQ(A->nodes().at(1)->name(), QStringLiteral("c"));
}

// ---- load operations ----

TEST(XmlParser, LoadOperationsAgree)
{
  const QString Text = cHeader + QStringLiteral("<a k=\"é€\">ünï</a>");
  const QByteArray Utf8 = Text.toUtf8();
  // The byte order mark for little-endian UTF-16. The text is appended in the host's own byte
  // order, two bytes to a unit, so the two agree on a little-endian machine.
  QByteArray Utf16("\xFF\xFE");
  Utf16.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);

  TMz_XmlDocument FromString;
  FromString.loadFromString(Text);
  TMz_XmlDocument FromBytes;
  FromBytes.loadFromBytes(QByteArray("\xEF\xBB\xBF") + Utf8);
  TMz_XmlDocument FromUtf16;
  FromUtf16.loadFromBytes(Utf16);
  QBuffer Buffer;
  Buffer.setData(Utf8);
  Buffer.open(QIODevice::ReadOnly);
  // Moves past the start of the header, so a load that began at the current position could not
  // find it.
  Buffer.seek(10); // loading starts from the stream's beginning
  TMz_XmlDocument FromStream;
  FromStream.loadFromStream(&Buffer);

  for (const TMz_XmlDocument* Document : {&FromString, &FromBytes, &FromUtf16, &FromStream}) {
    TMz_XmlElement* A = child(rootOf(*Document), 0);
    ASSERT_NE(A, nullptr);
    EXPECT_EQ(A->getAttributeRaw(QStringLiteral("k")), QStringLiteral("é€"));
    EXPECT_EQ(A->getRawValue(), QStringLiteral("ünï"));
  }
}

TEST(XmlParser, LoadFromFileNamesTheFileInErrors)
{
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("bad.xml"));
  {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(R"(<?xml version="1.0"?><a></b>)");
  }
  TMz_XmlDocument Document;
  try {
    Document.loadFromFile(Path);
    ADD_FAILURE() << "no error";
  } catch (const EMz_XmlParseError& Error) {
    // The message is put together from the three parts checked below: the text, the file name and
    // the position.
    EXPECT_EQ(Error.Message(),
              QStringLiteral(R"(failed to close tag "a" - closing tag "b" found instead ["%1" at 27])").arg(Path));
    EXPECT_EQ(Error.text(), QStringLiteral(R"(failed to close tag "a" - closing tag "b" found instead)"));
    EXPECT_EQ(Error.filename(), Path);
    EXPECT_EQ(Error.position(), 27);
  }
  EXPECT_EQ(Document.filename(), Path);
  // A file that cannot be opened raises a different exception type from one with bad content, so
  // callers can tell them apart.
  EXPECT_THROW(Document.loadFromFile(Dir.filePath(QStringLiteral("missing.xml"))), EMz_XmlFileError);
}

// ---- entities and round trips ----

TEST(XmlParser, DecodesPredefinedEntitiesAndCharacterReferences)
{
  TMz_XmlDocument Document;
  // The first element holds references that decode, the last of them to a surrogate pair. The
  // second holds what must stay as written: an unknown name, a lone "&", numbers for zero, a
  // surrogate and U+FFFF, an empty number, and "&amp" without its semicolon. None of these is an
  // error.
  Document.loadFromString(
    cHeader + QStringLiteral(R"(<a v="&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;">&lt;b&gt; &amp; &#67;</a>)"
                             R"(<b v="AT&amp;T &foo; & &#0; &#xD800; &#xFFFF; &#;">a & b &unknown; &amp</b>)"
                             R"(<c><![CDATA[&amp;]]><!--&amp;--></c>)"));
  TMz_XmlElement* A = child(rootOf(Document), 0);
  EXPECT_EQ(A->getAttributeRaw(QStringLiteral("v")), QString::fromUtf8("<>&\"'AB\xF0\x9F\x98\x80"));
  EXPECT_EQ(A->getRawValue(), QStringLiteral("<b> & C"));
  TMz_XmlElement* B = child(rootOf(Document), 1);
  EXPECT_EQ(B->getAttributeRaw(QStringLiteral("v")), QStringLiteral("AT&T &foo; & &#0; &#xD800; &#xFFFF; &#;"));
  EXPECT_EQ(B->getRawValue(), QStringLiteral("a & b &unknown; &amp"));
  TMz_XmlElement* C = child(rootOf(Document), 2);
  EXPECT_EQ(child(C, 0)->getRawValue(), QStringLiteral("&amp;")); // sections stay verbatim
  EXPECT_EQ(child(C, 1)->getRawValue(), QStringLiteral("&amp;"));
}

TEST(XmlParser, AdjacentDataSectionsJoin)
{
  TMz_XmlDocument Document;
  // The first section ends at the first "]]>", leaving "x]]" as its content, and the second starts
  // with ">". Joined they give "x]]>y", a text that no single section can hold.
  Document.loadFromString(cHeader + QStringLiteral("<a><![CDATA[x]]]]><![CDATA[>y]]> <![CDATA[z]]></a>"));
  TMz_XmlElement* A = child(rootOf(Document), 0);
  ASSERT_EQ(A->nodes().count(), 2); // a blank between sections keeps them apart
  EXPECT_EQ(child(A, 0)->getRawValue(), QStringLiteral("x]]>y"));
  EXPECT_EQ(child(A, 1)->getRawValue(), QStringLiteral("z"));
  // Joined sections still count one by one: header, <a>, three sections and </a>.
  EXPECT_EQ(Document.node_count(), 6);
}

TEST(XmlParser, TextsSurviveARoundTrip)
{
  // None of these starts or ends with a blank, as loading trims text runs and such a text would
  // not come back equal.
  const QString Texts[] = {
    QStringLiteral("plain"),
    QStringLiteral(R"(a < b > c & d "e" 'f')"),
    QStringLiteral("ends ]]> inside ]]>"),
    QStringLiteral("]]>"),
    QStringLiteral("]]]]>>"),
    QStringLiteral("&amp; &lt; already escaped &#65;"),
    QString::fromUtf8("Grüße, ça va? Привет 你好 \xF0\x9F\x98\x80"),
    QStringLiteral("<![CDATA[nested]]>"),
  };
  for (const bool Beautify : {false, true}) {
    for (const QString& Text : Texts) {
      TMz_XmlDocument Source;
      auto* Header = new TMz_XmlElement(&Source, nullptr, QString(), QStringLiteral("xml"));
      Header->setKind(mzDocument);
      Source.setRoot(std::unique_ptr<TMz_XmlNode>(Header));
      // The constructor links the new element under the parent it is given, so nothing else has to
      // add it. The root alone has no parent and is handed to the document.
      auto* E = new TMz_XmlElement(&Source, Header, QString(), QStringLiteral("e"));
      E->addAttribute(QStringLiteral("attr"), Text);
      E->setRawValue(Text);
      auto* Item = new TMz_XmlElement(&Source, E, QString(), QStringLiteral("text"));
      auto* Data = new TMz_XmlElement(&Source, Item, QString(), QStringLiteral("CDATA"));
      Data->setKind(mzData);
      Data->setRawValue(Text);

      TMz_XmlDocument Copy;
      Copy.loadFromBytes(Source.saveToBytes(Beautify));
      const TMz_XmlElement* CopyE = child(rootOf(Copy), 0);
      ASSERT_NE(CopyE, nullptr) << Text.toStdString();
      EXPECT_EQ(CopyE->getAttributeRaw(QStringLiteral("attr")), Text);
      EXPECT_EQ(CopyE->getRawValue(), Text);
      // A text with "]]>" in it cannot be written as one section, so a count of 1 also depends on
      // neighbouring sections joining on reading. With Beautify it shows that no layout blanks get
      // between them.
      ASSERT_EQ(child(CopyE, 0)->nodes().count(), 1);
      EXPECT_EQ(child(child(CopyE, 0), 0)->getRawValue(), Text);
      // Saving the copy again has to give the same bytes, which also catches differences the value
      // checks above do not look at.
      EXPECT_EQ(Copy.saveToBytes(Beautify), Source.saveToBytes(Beautify));
    }
  }
}

// Found by the fuzzer (fuzz/regressions/header-namespace.xml): a header
// writes only its three pseudo-attributes, so a namespace declaration on it is
// not written and a prefix it served does not read back.
TEST(XmlParser, NamespaceDeclaredOnTheHeaderIsNotWritten)
{
  TMz_XmlDocument Document;
  Document.loadFromString(QStringLiteral(R"(<?xml version="1.0" xmlns:p="urn:p"?><p:b/>)"));
  ASSERT_NE(rootOf(Document)->getNamespace(QStringLiteral("p")), nullptr);
  const QByteArray Written = Document.saveToBytes(false);
  EXPECT_EQ(Written, QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:b />)"));
  TMz_XmlDocument Copy;
  // The written header has 55 characters and <p:b /> another 7, so the ">" at which the prefix
  // fails to resolve is number 62.
  EXPECT_EQ(loadError(QString::fromUtf8(Written), Copy),
            QStringLiteral(R"(namespace "p" not defined for tag "b" ["x.xml" at 62])"));
}

TEST(XmlParser, ManyTextRunsAndSectionsAppendInPlace)
{
  const int Count = 20000;
  TMz_XmlDocument Document;
  // Every <b/> splits the text, so the value of <a> is put together from 20000 runs; the sections
  // in <c> likewise join into one node. The sizes are large enough for copying the whole value on
  // each append to show as lost time.
  Document.loadFromString(cHeader + QStringLiteral("<a>") + QStringLiteral("x<b/>").repeated(Count) +
                          QStringLiteral("<c>") + QStringLiteral("<![CDATA[y]]>").repeated(Count) +
                          QStringLiteral("</c></a>"));
  TMz_XmlElement* A = child(rootOf(Document), 0);
  EXPECT_EQ(A->getRawValue(), QString(Count, u'x'));
  TMz_XmlElement* C = A->find(QStringLiteral("c"));
  ASSERT_EQ(C->nodes().count(), 1);
  EXPECT_EQ(child(C, 0)->getRawValue(), QString(Count, u'y'));
}

// Found by the fuzzer (fuzz/regressions/attribute-replaces-declaration.xml):
// a declaration is registered among the attributes under its prefix, so an
// attribute of that name replaces it; the prefix then does not read back.
TEST(XmlParser, AttributeNamedLikeAPrefixReplacesTheDeclaration)
{
  TMz_XmlDocument Document;
  // The order matters: p:x is read while the declaration still stands, so this load succeeds, and
  // only then does p="2" displace it.
  Document.loadFromString(cHeader + QStringLiteral(R"(<a xmlns:p="u" p:x="1" p="2"/>)"));
  TMz_XmlElement* A = child(rootOf(Document), 0);
  EXPECT_EQ(A->getNamespace(QStringLiteral("p")), nullptr);
  EXPECT_EQ(A->getAttributeRaw(QStringLiteral("p")), QStringLiteral("2"));
  const QByteArray Written = Document.saveToBytes(false);
  // The replacing attribute takes the declaration's place in the order, so p is written before p:x
  // although it was read after it.
  EXPECT_EQ(Written, QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><a p="2" p:x="1" />)"));
  TMz_XmlDocument Copy;
  // The header takes 55 characters, and the closing quote of p:x="1" is the 16th after it, hence
  // 71.
  EXPECT_EQ(loadError(QString::fromUtf8(Written), Copy),
            QStringLiteral(R"(namespace "p" not defined for attribute "x" ["x.xml" at 71])"));
}
