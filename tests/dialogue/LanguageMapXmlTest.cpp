/*
 * Checks the XML form of a language map: "lang" elements whose id is the key and whose CDATA is
 * the text, with or without a holder element marked as multilingual. Writing is compared with
 * exact document text. Reading starts from a map that already holds an entry, because a list of
 * languages replaces the content while a single text adds to it.
 */
#include "core/QtPrinters.h"
#include "dialogue/LanguageMap.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

namespace {

// A document whose root is a plain element, to hold a map's element form.
struct TXmlFixture
{
  TMz_XmlDocument Document;
  // Belongs to Document once the constructor has run; this pointer is only for access and is valid
  // as long as the fixture's document keeps its root.
  TMz_XmlElement* Root;

  TXmlFixture() : Root(new TMz_XmlElement(&Document, nullptr, QString(), QStringLiteral("root")))
  {
    // Hands the element over to the document, so nothing here may delete Root.
    Document.setRoot(std::unique_ptr<TMz_XmlNode>(Root));
  }
};

// The first element of a parsed text that is not the header.
TMz_XmlElement* Parse(TMz_XmlDocument& ADocument, const QString& AText)
{
  ADocument.loadFromString(QStringLiteral("<?xml version=\"1.0\"?>") + AText);
  // The element stays part of ADocument, so the caller has to keep the document alive while using
  // it.
  return ADocument.root()->asElement()->nodes().at(0);
}

} // namespace

TEST(LanguageMapXml, WritesOneLangElementPerEntry)
{
  TVeltrixLanguageMap Map;
  Map.Add(QStringLiteral("en-us"), QStringLiteral("Hello"));
  Map.Add(QStringLiteral("*"), QStringLiteral("Hi"));
  TXmlFixture Xml;
  // With true the map adds an element of the given name below the parent and returns that new
  // element.
  TMz_XmlElement* Holder = Map.ToXml(QStringLiteral("text"), true, Xml.Root);
  EXPECT_EQ(Holder->name(), QStringLiteral("text"));
  EXPECT_EQ(Xml.Document.saveToString(false),
            QStringLiteral("<root><text type=\"multilingual\"><lang id=\"en-us\"><![CDATA[Hello]]></lang>"
                           "<lang id=\"*\"><![CDATA[Hi]]></lang></text></root>"));

  TXmlFixture Bare;
  // With false the "lang" elements go straight into the parent, which is also returned. The name
  // is unused and no type attribute is set.
  EXPECT_EQ(Map.ToXml(QStringLiteral("ignored"), false, Bare.Root), Bare.Root);
  EXPECT_EQ(Bare.Root->nodes().count(), 2);
  EXPECT_EQ(Bare.Root->getAttributeRaw(QStringLiteral("type")), QString());

  TVeltrixLanguageMap Empty;
  TXmlFixture Holding;
  EXPECT_EQ(Holding.Document.saveToString(false), QStringLiteral("<root />"));
  // An empty map still writes its holder, so the element shows that a map was there.
  Empty.ToXml(QStringLiteral("data"), true, Holding.Root);
  EXPECT_EQ(Holding.Document.saveToString(false), QStringLiteral("<root><data type=\"multilingual\" /></root>"));
}

// Child nodes make the element a list, which clears the map first; even a lone comment does. In a
// list, children with another name, without an id or without text are skipped. Plain text is a
// single language, stored under id or lang beside the old entries, and without either attribute
// the map stays as it was.
TEST(LanguageMapXml, ReadsEntriesOrASingleText)
{
  struct TCase
  {
    const char* Name;
    const char* Xml;
    QStringList Expected; // key=text, after a map that held "old=kept"
  };
  const TCase Cases[] = {
    {"later id wins", R"(<text><lang id="a"><![CDATA[one]]></lang><lang id="a"><![CDATA[two]]></lang></text>)",
     {"a=two"}},
    {"plain text and odd children",
     R"(<text><lang id="a">plain</lang><other id="b">x</other><lang>no id</lang><lang id="c"><x/></lang></text>)",
     {"a=plain"}},
    {"only a comment", R"(<text><!-- nothing --></text>)", {}},
    {"single language by id", R"(<text id="de-de">Hallo</text>)", {"old=kept", "de-de=Hallo"}},
    {"single language by lang", R"(<text lang="*">Hi</text>)", {"old=kept", "*=Hi"}},
    {"no key at all", R"(<text>Hi</text>)", {"old=kept"}},
  };
  for (const TCase& Case : Cases) {
    TVeltrixLanguageMap Map;
    Map.Add(QStringLiteral("old"), QStringLiteral("kept"));
    TMz_XmlDocument Document;
    Map.FromXml(Parse(Document, QString::fromUtf8(Case.Xml)));
    QStringList Entries;
    for (const auto& [Key, Text] : Map)
      Entries << Key + u'=' + Text;
    EXPECT_EQ(Entries, Case.Expected) << Case.Name;
  }
}

TEST(LanguageMapXml, TextsWithMarkupSurviveWritingAndReading)
{
  TVeltrixLanguageMap Map;
  // "]]>" would end a CDATA section early, and XML parsing normally turns "\r\n" into "\n". Both
  // have to come back exactly as they were.
  Map.Add(QStringLiteral("en-us"), QStringLiteral("line one\r\nline <two> & \"three\" ]]> end"));
  Map.Add(QStringLiteral("de-de"), QStringLiteral("Grüße"));
  TXmlFixture Xml;
  Map.ToXml(QStringLiteral("text"), true, Xml.Root);
  const QByteArray Bytes = Xml.Document.saveToBytes(true);

  TMz_XmlDocument Document;
  Document.loadFromBytes(QByteArray("<?xml version=\"1.0\"?>") + Bytes);
  TVeltrixLanguageMap Read;
  // Two steps down from the document's root: first the "root" element of the fixture, then the
  // "text" holder that ToXml added.
  Read.FromXml(Document.root()->asElement()->nodes().at(0)->nodes().at(0));
  ASSERT_EQ(Read.Count(), 2);
  EXPECT_EQ(*Read.Find(QStringLiteral("en-us")), *Map.Find(QStringLiteral("en-us")));
  EXPECT_EQ(*Read.Find(QStringLiteral("de-de")), QStringLiteral("Grüße"));
}
