/*
 * Builds small document trees by hand, saves them and compares the output byte for byte, in
 * beautified form (CRLF and tabs) and compact form (one line). Trees start with addHeader, which
 * makes the header node the document's root; addElement then hangs further nodes below a parent.
 * Other tests check how saving treats streams and files, above all that a failed save leaves the
 * target as it was. One test drives TMz_StreamWriter directly to show its indentation and text
 * buffer.
 */
#include "ExpectThrow.h"

#include "xml/XmlAttribute.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlErrors.h"
#include "xml/XmlStreamWriter.h"

#include "core/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The declaration written for a header node without attributes, in compact form and without a line
// end.
const QByteArray cHeader = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// Passing a parent to the constructor is enough to attach the element, which is why callers may
// ignore the result. With a null parent the element is still loose and must be handed to setRoot,
// as addHeader does. The prefix is left empty.
TMz_XmlElement* addElement(TMz_XmlDocument& pDocument, TMz_XmlNode* pParent, const char* pName,
                           TMz_XmlNodeKind pKind = mzDefault)
{
  auto* Element = new TMz_XmlElement(&pDocument, pParent, QString(), QString::fromUtf8(pName));
  Element->setKind(pKind);
  return Element;
}

TMz_XmlElement* addHeader(TMz_XmlDocument& pDocument)
{
  TMz_XmlElement* Header = addElement(pDocument, nullptr, "xml", mzDocument);
  // The unique_ptr gives the node to the document; the raw pointer returned below remains usable
  // for adding children while the document keeps it.
  pDocument.setRoot(std::unique_ptr<TMz_XmlNode>(Header));
  return Header;
}

// The small tree of the serialisation sample: a with k="1"; b "text", empty c,
// and d holding a data node "x<y".
void buildSample(TMz_XmlDocument& pDocument)
{
  TMz_XmlElement* A = addElement(pDocument, addHeader(pDocument), "a");
  A->addAttribute(QStringLiteral("k"), QStringLiteral("1"));
  addElement(pDocument, A, "b")->setRawValue(QStringLiteral("text"));
  addElement(pDocument, A, "c");
  // The inner call creates d and serves as the parent of the data node, so the text belongs to
  // that child and not to d itself.
  addElement(pDocument, addElement(pDocument, A, "d"), "CDATA", mzData)->setRawValue(QStringLiteral("x<y"));
}

} // namespace

TEST(XmlWriter, BeautifiedSampleByteForByte)
{
  TMz_XmlDocument Document;
  buildSample(Document);
  // An element with just a value stays on one line, like b, while one with children, like d, puts
  // them on their own lines one tab deeper and closes at its own level. The data node counts as
  // such a child.
  const QByteArray Expected = cHeader + "\r\n"
                                        "<a k=\"1\">\r\n"
                                        "\t<b>text</b>\r\n"
                                        "\t<c />\r\n"
                                        "\t<d>\r\n"
                                        "\t\t<![CDATA[x<y]]>\r\n"
                                        "\t</d>\r\n"
                                        "</a>\r\n";
  EXPECT_EQ(Document.saveToBytes(true), Expected);
}

TEST(XmlWriter, CompactSampleIsOneLine)
{
  TMz_XmlDocument Document;
  buildSample(Document);
  EXPECT_EQ(Document.saveToBytes(false), cHeader + R"(<a k="1"><b>text</b><c /><d><![CDATA[x<y]]></d></a>)");
  EXPECT_EQ(Document.saveToString(false),
            QString::fromUtf8(cHeader + R"(<a k="1"><b>text</b><c /><d><![CDATA[x<y]]></d></a>)"));
}

TEST(XmlWriter, BareHeaderIsExactly55Bytes)
{
  TMz_XmlDocument Document;
  addHeader(Document);
  const QByteArray Bytes = Document.saveToBytes(false);
  EXPECT_EQ(Bytes.size(), 55);
  EXPECT_EQ(Bytes, cHeader);
}

TEST(XmlWriter, HeaderWritesItsThreePseudoAttributesOnly)
{
  TMz_XmlDocument Document;
  TMz_XmlElement* Header = addHeader(Document);
  // The attributes are added in the wrong order on purpose: the output has the fixed order
  // version, encoding, standalone. Given values replace the defaults, the missing encoding keeps
  // its default, and "other" is dropped.
  Header->addAttribute(QStringLiteral("standalone"), QStringLiteral("no"));
  Header->addAttribute(QStringLiteral("other"), QStringLiteral("x"));
  Header->addAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
  EXPECT_EQ(Document.saveToBytes(false), R"(<?xml version="2.0" encoding="UTF-8" standalone="no"?>)");
}

TEST(XmlWriter, StylesheetHeaderWritesItsAttributes)
{
  TMz_XmlDocument Document;
  // A stylesheet node as root takes the place of the XML declaration, so none is written. Its own
  // attributes appear as given, and its child starts without indentation.
  TMz_XmlElement* Header = addElement(Document, nullptr, "xml-stylesheet", mzStylesheet);
  Document.setRoot(std::unique_ptr<TMz_XmlNode>(Header));
  Header->addAttribute(QStringLiteral("href"), QStringLiteral("s.css"));
  addElement(Document, Header, "a");
  EXPECT_EQ(Document.saveToBytes(true), "<?xml-stylesheet href=\"s.css\"?>\r\n<a />\r\n");
}

TEST(XmlWriter, DocumentWithoutRootWritesNothing)
{
  TMz_XmlDocument Document;
  QBuffer Buffer;
  Buffer.setData("keep");
  Buffer.open(QIODevice::ReadWrite);
  Document.saveToStream(&Buffer, true);
  EXPECT_EQ(Buffer.data(), QByteArray("keep"));
  // Without a root even a null stream is accepted, because there is nothing to write.
  Document.saveToStream(nullptr, true);
  EXPECT_TRUE(Document.saveToBytes(true).isEmpty());
}

TEST(XmlWriter, EmptiedChildListStillShapesTheElement)
{
  TMz_XmlDocument Document;
  TMz_XmlElement* Header = addHeader(Document);
  TMz_XmlElement* E = addElement(Document, Header, "e");
  // Removing the last child leaves the node list in place but empty. Without a value the element
  // still collapses to <e />. With one, the list makes the end tag go on a line of its own, unlike
  // an element that never had children.
  E->remove(addElement(Document, E, "gone"));
  ASSERT_TRUE(E->hasNodeList());
  EXPECT_EQ(Document.saveToBytes(true), cHeader + "\r\n<e />\r\n");
  E->setRawValue(QStringLiteral("v"));
  EXPECT_EQ(Document.saveToBytes(true), cHeader + "\r\n<e>v\r\n</e>\r\n");
}

TEST(XmlWriter, ValueComesBeforeTheFirstChild)
{
  TMz_XmlDocument Document;
  TMz_XmlElement* E = addElement(Document, addHeader(Document), "e");
  // The value is written straight after the start tag, and the line break and indented child
  // follow it. The tree keeps the value apart from the children, so the order of these calls
  // doesn't matter here.
  E->setRawValue(QStringLiteral("v"));
  addElement(Document, E, "c");
  EXPECT_EQ(Document.saveToBytes(true), cHeader + "\r\n<e>v\r\n\t<c />\r\n</e>\r\n");
}

TEST(XmlWriter, CommentsAndNamespacesAreWritten)
{
  TMz_XmlDocument Document;
  TMz_XmlElement* Header = addHeader(Document);
  addElement(Document, Header, "COMMENT", mzComment)->setRawValue(QStringLiteral(" hi <&> "));
  // The namespace and attribute below attach themselves to E through their constructors, as
  // elements do. The expected output shows that comment text is written raw, while the & in the
  // namespace value is escaped.
  TMz_XmlElement* E = new TMz_XmlElement(&Document, Header, QStringLiteral("p"), QStringLiteral("e"));
  (new TMz_XmlNamespace(&Document, E, QString(), QStringLiteral("p")))->setRawValue(QStringLiteral("urn:a&b"));
  (new TMz_XmlAttribute(&Document, E, QStringLiteral("p"), QStringLiteral("x")))->setRawValue(QStringLiteral("1"));
  EXPECT_EQ(Document.saveToBytes(false),
            cHeader + R"(<!-- hi <&> --><p:e xmlns:p="urn:a&amp;b" p:x="1" />)");
}

TEST(XmlWriter, EscapesAttributeValuesAndElementText)
{
  TMz_XmlDocument Document;
  TMz_XmlElement* E = addElement(Document, addHeader(Document), "e");
  // Double quotes become &quot; in attribute values and in element text alike, but the apostrophe
  // is left as it is, since values are written between double quotes.
  E->addAttribute(QStringLiteral("a"), QStringLiteral(R"(say "<hi>" & 'bye')"));
  E->setRawValue(QStringLiteral(R"(1 < 2 && "3" > 2)"));
  EXPECT_EQ(Document.saveToBytes(false),
            cHeader + R"(<e a="say &quot;&lt;hi&gt;&quot; &amp; 'bye'">1 &lt; 2 &amp;&amp; &quot;3&quot; &gt; 2</e>)");
}

TEST(XmlWriter, SplitsDataSectionsAtTheirEndMarker)
{
  TMz_XmlDocument Document;
  TMz_XmlElement* E = addElement(Document, addHeader(Document), "e");
  // The marker ]]> can't occur inside a data section, so each one is split after its brackets: one
  // section ends with ]] and the next begins with >. Two markers give three sections, whose
  // contents a]], >b]] and > join up to the original value.
  addElement(Document, E, "CDATA", mzData)->setRawValue(QStringLiteral("a]]>b]]>"));
  EXPECT_EQ(Document.saveToBytes(false), cHeader + "<e><![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]></e>");
}

TEST(XmlWriter, InvalidNodeKindRaisesAndWritesNothing)
{
  for (TMz_XmlNodeKind Kind : {mzDocType, mzAttribute, mzNamespace}) {
    TMz_XmlDocument Document;
    Document.setFilename(QStringLiteral("x.xml"));
    // The bad node comes after a valid header, so the empty buffer checked below proves that the
    // header's text isn't sent to the stream before the whole tree has been serialised.
    addElement(Document, addHeader(Document), "bad", Kind);
    QBuffer Buffer;
    Buffer.open(QIODevice::ReadWrite);
    SCOPED_TRACE(Kind);
    ExpectThrowWithMessage<EMz_XmlStoringError>([&] { Document.saveToStream(&Buffer, true); },
                                                QStringLiteral("invalid node kind [\"x.xml\" at 0]"));
    EXPECT_TRUE(Buffer.data().isEmpty());
  }
}

TEST(XmlWriter, OverwritesAStreamFromItsStartAndKeepsTheTail)
{
  TMz_XmlDocument Document;
  addHeader(Document);
  QBuffer Buffer;
  Buffer.setData(QByteArray(60, 'z'));
  Buffer.open(QIODevice::ReadWrite);
  // The save ignores this position and starts at 0. It replaces the first 55 bytes with the header
  // and doesn't truncate, so 5 of the 60 z remain.
  Buffer.seek(30);
  Document.saveToStream(&Buffer, false);
  EXPECT_EQ(Buffer.data(), cHeader + "zzzzz");
}

TEST(XmlWriter, WriterKeepsItsTextAndIndentation)
{
  QBuffer Buffer;
  Buffer.open(QIODevice::ReadWrite);
  TMz_StreamWriter Writer(&Buffer, true);
  Writer.indent();
  Writer.indent();
  // The second argument asks for the current indentation before the text: two tabs here, one after
  // outdent.
  Writer.write(u"x", true);
  Writer.outdent();
  Writer.crlf();
  Writer.write(u"y", true);
  EXPECT_EQ(Writer.text(), QStringLiteral("\t\tx\r\n\ty"));
  Writer.flush();
  EXPECT_EQ(Buffer.data(), QByteArray("\t\tx\r\n\ty"));
  // Flushing copies the text to the stream but doesn't clear it, so text() still returns
  // everything written.
  EXPECT_EQ(Writer.text(), QStringLiteral("\t\tx\r\n\ty"));

  // A compact writer accepts the same calls but writes no tabs. It isn't flushed, so the buffer it
  // shares with the first writer doesn't matter.
  TMz_StreamWriter Compact(&Buffer, false);
  Compact.indent();
  Compact.write(u"z", true);
  EXPECT_EQ(Compact.text(), QStringLiteral("z"));
}

TEST(XmlWriter, SaveToFileReplacesTheFileAndSetsTheFilename)
{
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("out.xml"));
  {
    QFile Old(Path);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    // The old file is longer than the 106 bytes of the compact sample, so a save that merely
    // overwrote the beginning would leave a tail of o and fail the comparison.
    Old.write(QByteArray(200, 'o'));
  }
  TMz_XmlDocument Document;
  buildSample(Document);
  Document.saveToFile(Path, false);
  EXPECT_EQ(Document.filename(), Path);
  QFile Saved(Path);
  ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(Saved.readAll(), Document.saveToBytes(false));
}

TEST(XmlWriter, FailedSaveKeepsTheOldFile)
{
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("keep.xml"));
  {
    QFile Old(Path);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("old content");
  }
  TMz_XmlDocument Document;
  // This kind can't be stored, so serialising fails partway. The old content survives only if the
  // target isn't truncated before the output is complete.
  addElement(Document, addHeader(Document), "bad", mzDocType);
  EXPECT_THROW(Document.saveToFile(Path, true), EMz_XmlStoringError);
  QFile Kept(Path);
  ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(Kept.readAll(), QByteArray("old content"));
}

TEST(XmlWriter, UncreatableFileRaisesAndKeepsTheFilename)
{
  TMz_XmlDocument Document;
  addHeader(Document);
  Document.setFilename(QStringLiteral("before.xml"));
  EXPECT_THROW(Document.saveToFile(QStringLiteral("/nonexistent-dir/x/out.xml"), true), EMz_XmlFileError);
  // The new name is taken over only when the save succeeds; after a failure the document still
  // refers to its earlier file.
  EXPECT_EQ(Document.filename(), QStringLiteral("before.xml"));
}

// Found by the fuzzer (fuzz/regressions/empty-first-write.xml): the first
// thing a beautified writer appends is the empty indentation.
TEST(XmlWriter, HeaderAloneWritesBeautified)
{
  TMz_XmlDocument Document;
  // The unfinished declaration loads without an error and yields a header with no attributes or
  // children, so saving fills in the defaults.
  Document.loadFromBytes("<?xml\t\t\t");
  EXPECT_EQ(Document.saveToBytes(true), cHeader + "\r\n");
  EXPECT_EQ(Document.saveToBytes(false), cHeader);
}
