/*
 * Pins the behaviour of the XML tree: how text turns into typed values and back, how elements hold
 * children, attributes and namespace declarations, and who releases them. Nodes are built
 * directly, without parsing, and a node that is constructed with a parent enters that parent's
 * lists by itself, which is why many tests call new and ignore the result. Attribute access comes
 * in two layers, a raw one that stores text verbatim and a typed one that converts through
 * StringToValue's rules. Several tests depend on that difference.
 */
#include "xml/XmlAttribute.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"

#include "core/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A document whose root header holds one element "e".
class XmlNodeFixture : public testing::Test
{
protected:
  // The root has no parent to enter, so it is handed to the document explicitly. The element then
  // attaches itself to the root through its constructor.
  XmlNodeFixture()
  {
    Root = new TMz_XmlElement(&Document, nullptr, QString(), QStringLiteral("xml"));
    Root->setKind(mzDocument);
    Document.setRoot(std::unique_ptr<TMz_XmlNode>(Root));
    Element = new TMz_XmlElement(&Document, Root, QString(), QStringLiteral("e"));
  }

  TMz_XmlDocument Document;
  // Borrowed, like Element: the document owns the root through the unique_ptr it was given, so
  // tests must not delete either one.
  TMz_XmlElement* Root;
  TMz_XmlElement* Element;
};

} // namespace

// Fixes the number of each kind. A kind inserted anywhere but at the end would shift those after
// it and fail here.
TEST(XmlNode, KindsKeepTheirOrdinals)
{
  EXPECT_EQ(mzDefault, 0);
  EXPECT_EQ(mzDocument, 1);
  EXPECT_EQ(mzDocType, 2);
  EXPECT_EQ(mzStylesheet, 3);
  EXPECT_EQ(mzData, 4);
  EXPECT_EQ(mzComment, 5);
  EXPECT_EQ(mzAttribute, 6);
  EXPECT_EQ(mzNamespace, 7);
}

TEST(XmlNode, StringToValueTypesByTheFirstCharacter)
{
  struct TCase
  {
    const char* text;
    // The type the text is expected to get; text that looks like a number but does not convert
    // stays a String instead of raising an error.
    TValueKind kind;
    // The converted value written out again, which shows what is lost: "+42" and "042" both become
    // 42, "0x10" is read as hexadecimal 16, and "1.50" loses its zero.
    const char* asText;
  };
  // Integers are limited to 32 bits: 3000000000 is above 2147483647 and stays text. A Double needs
  // a dot, so "1e5" stays text as well. The booleans ignore case but need the whole word, so "t"
  // is text.
  const TCase Cases[] = {
    {"", TValueKind::Empty, ""},
    {"42", TValueKind::Integer, "42"},
    {"+42", TValueKind::Integer, "42"},
    {"042", TValueKind::Integer, "42"},
    {"-7", TValueKind::Integer, "-7"},
    {"0x10", TValueKind::Integer, "16"},
    {"3000000000", TValueKind::String, "3000000000"},
    {"1.5", TValueKind::Double, "1.5"},
    {".5", TValueKind::Double, "0.5"},
    {"1.50", TValueKind::Double, "1.5"},
    {"1.2.3", TValueKind::String, "1.2.3"},
    {"1,5", TValueKind::String, "1,5"},
    {"1e5", TValueKind::String, "1e5"},
    {"-", TValueKind::String, "-"},
    {"12;30", TValueKind::String, "12;30"},
    {"TRUE", TValueKind::Boolean, "True"},
    {"false", TValueKind::Boolean, "False"},
    {"t", TValueKind::String, "t"},
    {"yes", TValueKind::String, "yes"},
    {"x-1234", TValueKind::String, "x-1234"},
  };
  for (const TCase& Case : Cases) {
    const TValue Value = TMz_XmlDocument::StringToValue(QString::fromUtf8(Case.text), TFormatSettings::EnUS());
    EXPECT_EQ(Value.Kind(), Case.kind) << Case.text;
    EXPECT_EQ(Value.AsString(), QString::fromUtf8(Case.asText)) << Case.text;
  }
}

// With a comma as separator neither notation gives a Double: "1.5" has the dot that makes it a
// candidate but does not convert, and "1,5" has no dot and is not a candidate.
TEST(XmlNode, FloatTestIsLiteralDotIndependentOfTheSeparator)
{
  TFormatSettings Comma;
  Comma.DecimalSeparator = u',';
  EXPECT_EQ(TMz_XmlDocument::StringToValue(QStringLiteral("1.5"), Comma).Kind(), TValueKind::String);
  EXPECT_EQ(TMz_XmlDocument::StringToValue(QStringLiteral("1,5"), Comma).Kind(), TValueKind::String);
}

TEST(XmlNode, QualifiedNameJoinsNamespaceAndName)
{
  TMz_XmlDocument Document;
  // Without a parent these elements enter no list, so they can live on the stack.
  TMz_XmlElement Plain(&Document, nullptr, QString(), QStringLiteral("a"));
  TMz_XmlElement Prefixed(&Document, nullptr, QStringLiteral("p"), QStringLiteral("a"));
  EXPECT_EQ(Plain.getQualifiedName(), QStringLiteral("a"));
  EXPECT_EQ(Prefixed.getQualifiedName(), QStringLiteral("p:a"));
  EXPECT_EQ(Prefixed.nameSpace(), QStringLiteral("p"));
  EXPECT_EQ(Prefixed.name(), QStringLiteral("a"));
  EXPECT_TRUE(Prefixed.equals(u"p", u"a"));
  // An empty namespace is compared like any other and does not act as a wildcard; the next line
  // shows that case counts.
  EXPECT_FALSE(Prefixed.equals(u"", u"a"));
  EXPECT_FALSE(Prefixed.equals(u"p", u"A"));
  Prefixed.setName(QStringLiteral("b"));
  Prefixed.setNameSpace(QStringLiteral("q"));
  EXPECT_EQ(Prefixed.getQualifiedName(), QStringLiteral("q:b"));
  // The state of a newly built element, before a caller sets a kind or closes it.
  EXPECT_EQ(Plain.kind(), mzDefault);
  EXPECT_FALSE(Plain.closed());
  EXPECT_EQ(Plain.document(), &Document);
}

// The child list comes into being with the first child. Looking for a child or clearing must not
// create it.
TEST_F(XmlNodeFixture, ElementWithoutChildrenHasNoChildList)
{
  EXPECT_FALSE(Element->hasNodeList());
  EXPECT_EQ(Element->find(QStringLiteral("x")), nullptr);
  Element->clear();
  EXPECT_FALSE(Element->hasNodeList());
}

TEST_F(XmlNodeFixture, ListsWithoutEntriesIterateAsEmpty)
{
  int Visited = 0;
  // The loops run over lists that were never filled. Visited would rise for each entry met, so 0
  // shows that iteration needs no check beforehand.
  for (const TMz_XmlElement* Child : Element->nodes())
    Visited += Child != nullptr;
  for (const TMz_XmlAttribute* Attribute : Element->attributes().values())
    Visited += Attribute != nullptr;
  for (const auto& Entry : Element->namespaces())
    Visited += Entry.value != nullptr;
  EXPECT_EQ(Visited, 0);
  EXPECT_EQ(Element->nodes().count(), 0);
  EXPECT_TRUE(Element->attributes().isEmpty());
  EXPECT_TRUE(Element->namespaces().isEmpty());
  EXPECT_EQ(Element->attributes().find(u"x"), nullptr);
  // An empty list answers with null, so callers have to test the result of last() as they do that
  // of find().
  EXPECT_EQ(Element->nodes().last(), nullptr);
}

TEST_F(XmlNodeFixture, ChildrenKeepInsertionOrderAndAreFound)
{
  // Naming Element as parent is enough to append the child; a call to add() is not needed.
  auto* B = new TMz_XmlElement(&Document, Element, QString(), QStringLiteral("b"));
  auto* C = new TMz_XmlElement(&Document, Element, QStringLiteral("p"), QStringLiteral("c"));
  auto* Data = new TMz_XmlElement(&Document, Element, QString(), QStringLiteral("CDATA"));
  Data->setKind(mzData);
  ASSERT_TRUE(Element->hasNodeList());
  ASSERT_EQ(Element->nodes().count(), 3);
  EXPECT_EQ(Element->nodes().at(0), B);
  EXPECT_EQ(Element->nodes().at(1), C);
  EXPECT_EQ(Element->find(QStringLiteral("c")), C); // the namespace is not compared
  EXPECT_EQ(Element->find(QStringLiteral("C")), nullptr);
  // Without a name the search goes by class and returns the first child of that class.
  EXPECT_EQ(Element->find<TMz_XmlElement>(), B);
  // The child list holds no attributes, so a search for that class finds none.
  EXPECT_EQ(Element->find(TMz_XmlNodeClass::of<TMz_XmlAttribute>()), nullptr);
  Element->remove(C);
  EXPECT_EQ(Element->nodes().count(), 2);
  Element->add(B); // already held: not a second time
  EXPECT_EQ(Element->nodes().count(), 2);
  Element->clear();
  // Clearing drops the list itself and not just its entries, so the element is back in the state
  // it had before its first child.
  EXPECT_FALSE(Element->hasNodeList());
  EXPECT_TRUE(Element->nodes().isEmpty());
}

// Being in a child list and having a parent are separate things: add() changes the list and leaves
// the child's parent null.
TEST_F(XmlNodeFixture, AddKeepsTheChildsParent)
{
  auto* Loose = new TMz_XmlElement(&Document, nullptr, QString(), QStringLiteral("loose"));
  Element->add(Loose);
  EXPECT_EQ(Loose->parent(), nullptr);
  EXPECT_EQ(Element->nodes().at(0), Loose);
}

TEST_F(XmlNodeFixture, SearchUpwardsSkipsTheElementItself)
{
  // Named like its parent, so that the first check tells a search that starts at the parent from
  // one that starts at the node itself.
  auto* Inner = new TMz_XmlElement(&Document, Element, QString(), QStringLiteral("e"));
  auto* Leaf = new TMz_XmlElement(&Document, Inner, QString(), QStringLiteral("leaf"));
  EXPECT_EQ(Inner->searchUpwardsForNode(QStringLiteral("e")), Element);
  EXPECT_EQ(Leaf->searchUpwardsForNode(QStringLiteral("e")), Inner);
  EXPECT_EQ(Leaf->searchUpwardsForNode(QStringLiteral("xml")), Root);
  EXPECT_EQ(Leaf->searchUpwardsForNode(QStringLiteral("none")), nullptr);
  // Searching by class gives the nearest ancestor, here the direct parent, not the outermost one.
  EXPECT_EQ(Leaf->searchUpwardsForNode(TMz_XmlNodeClass::of<TMz_XmlElement>()), Inner);
  // The root matches the name, but it has no ancestor, and the node itself does not count.
  EXPECT_EQ(Root->searchUpwardsForNode(QStringLiteral("xml")), nullptr);
}

TEST_F(XmlNodeFixture, AddAttributeOverloadsStoreTheirTextForms)
{
  Element->addAttribute(QStringLiteral("s"), QStringLiteral("text"));
  // Needs an overload for character pointers. Without it the language would prefer the built-in
  // conversion from pointer to bool over the one to QString, and the stored text would be "True".
  Element->addAttribute(QStringLiteral("c"), "literal");
  Element->addAttribute(QStringLiteral("i"), qint32(-12));
  Element->addAttribute(QStringLiteral("b"), true);
  Element->addAttribute(QStringLiteral("d"), 2.5);
  Element->addAttribute(QStringLiteral("big"), 1e20);
  // Widening 0.1f to double exposes its rounding error, and 15 significant digits are written,
  // hence 0.100000001490116 and not 0.1.
  Element->addAttribute(QStringLiteral("f"), 0.1f);
  // An empty value still creates the attribute, with empty text; the index check at the end finds
  // it in the last place.
  Element->addAttribute(QStringLiteral("v"), TValue());
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("s")), QStringLiteral("text"));
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("c")), QStringLiteral("literal"));
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("i")), QStringLiteral("-12"));
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("b")), QStringLiteral("True"));
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("d")), QStringLiteral("2.5"));
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("big")), QStringLiteral("1E20"));
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("f")), QStringLiteral("0.100000001490116"));
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("v")), QString());
  // Attributes iterate in insertion order.
  EXPECT_EQ(Element->attributes().at(0).key, QStringLiteral("s"));
  EXPECT_EQ(Element->attributes().at(7).key, QStringLiteral("v"));
}

// A name is a unique key within an element, so adding it again replaces the value instead of
// appending.
TEST_F(XmlNodeFixture, SameNameTwiceKeepsOneAttributeWithTheSecondValue)
{
  Element->addAttribute(QStringLiteral("a"), QStringLiteral("1"));
  Element->addAttribute(QStringLiteral("a"), QStringLiteral("2"));
  EXPECT_EQ(Element->attributes().count(), 1);
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("a")), QStringLiteral("2"));
}

TEST_F(XmlNodeFixture, AddAttributeDoesNotSplitPrefixesButSetAttributeDoes)
{
  // The whole text becomes the name and the namespace stays empty, yet the lookup key is the same
  // "a:b" that a split attribute has. Reading name() therefore gives different results for the two
  // calls.
  Element->addAttribute(QStringLiteral("a:b"), QStringLiteral("1"));
  const TMz_XmlAttribute* Added = Element->attributes().find(u"a:b");
  ASSERT_NE(Added, nullptr);
  EXPECT_EQ(Added->nameSpace(), QString());
  EXPECT_EQ(Added->name(), QStringLiteral("a:b"));

  auto* Other = new TMz_XmlElement(&Document, Root, QString(), QStringLiteral("o"));
  Other->setAttribute(QStringLiteral("a:b"), QStringLiteral("1"));
  const TMz_XmlAttribute* Split = Other->attributes().find(u"a:b");
  ASSERT_NE(Split, nullptr);
  EXPECT_EQ(Split->nameSpace(), QStringLiteral("a"));
  EXPECT_EQ(Split->name(), QStringLiteral("b"));

  // With nothing behind the colon the name is empty, but the colon stays in the key, which keeps
  // it apart from a plain "c".
  Other->setAttribute(QStringLiteral("c:"), QStringLiteral("1"));
  const TMz_XmlAttribute* Empty = Other->attributes().find(u"c:");
  ASSERT_NE(Empty, nullptr);
  EXPECT_EQ(Empty->nameSpace(), QStringLiteral("c"));
  EXPECT_EQ(Empty->name(), QString());

  // Just the first two parts are kept, so the attribute is found under "x:y".
  Other->setAttribute(QStringLiteral("x:y:z"), QStringLiteral("1"));
  EXPECT_NE(Other->attributes().find(u"x:y"), nullptr);
}

TEST_F(XmlNodeFixture, IndexedGetterAndSetterNormalise)
{
  // The raw setter keeps the text as given. The plain getter reads it as an integer and writes it
  // out again, so "007" comes back as 7 while the raw getter still returns 007.
  Element->setAttributeRaw(QStringLiteral("n"), QStringLiteral("007"));
  EXPECT_EQ(Element->getAttribute(QStringLiteral("n")), QStringLiteral("7"));
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("n")), QStringLiteral("007"));
  Element->setAttributeRaw(QStringLiteral("empty"), QString());
  EXPECT_EQ(Element->getAttribute(QStringLiteral("empty")), QString());
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("empty")), QString());
  // The same result as for an attribute that is present but empty; the getters that return bool
  // can tell the two apart.
  EXPECT_EQ(Element->getAttribute(QStringLiteral("missing")), QString());

  // The plain setter normalises before it stores, so here even the raw getter sees the changed
  // text: "FALSE" becomes False, ".5" becomes 0.5 and "+003" becomes 3.
  Element->setAttribute(QStringLiteral("b"), QStringLiteral("FALSE"));
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("b")), QStringLiteral("False"));
  Element->setAttribute(QStringLiteral("f"), QStringLiteral(".5"));
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("f")), QStringLiteral("0.5"));
  Element->setAttribute(QStringLiteral("f"), QStringLiteral("+003"));
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("f")), QStringLiteral("3"));
  Element->setAttribute(QStringLiteral("t"), QStringLiteral("x-1"));
  EXPECT_EQ(Element->getAttribute(QStringLiteral("t")), QStringLiteral("x-1"));
}

TEST_F(XmlNodeFixture, TypedGettersConvertOrRaise)
{
  Element->setAttributeRaw(QStringLiteral("i"), QStringLiteral("12"));
  Element->setAttributeRaw(QStringLiteral("b"), QStringLiteral("true"));
  Element->setAttributeRaw(QStringLiteral("f"), QStringLiteral("1.25"));
  Element->setAttributeRaw(QStringLiteral("t"), QStringLiteral("abc"));
  Element->setAttributeRaw(QStringLiteral("e"), QString());

  // Starts at a value that no case expects, so a getter that leaves its output untouched would be
  // noticed.
  qint32 Int = -1;
  EXPECT_TRUE(Element->getAttribute(QStringLiteral("i"), Int));
  EXPECT_EQ(Int, 12);
  // Present but empty counts as found and gives the type's zero value; the bool getter below
  // treats it the same way.
  EXPECT_TRUE(Element->getAttribute(QStringLiteral("e"), Int));
  EXPECT_EQ(Int, 0);
  EXPECT_FALSE(Element->getAttribute(QStringLiteral("missing"), Int));
  EXPECT_EQ(Int, 0);
  // Text that does not fit the type raises an error, whereas a missing attribute just returns
  // false. Callers need to handle both.
  EXPECT_THROW(Element->getAttribute(QStringLiteral("t"), Int), EInvalidCast);

  bool Bool = true;
  EXPECT_TRUE(Element->getAttribute(QStringLiteral("b"), Bool));
  EXPECT_TRUE(Bool);
  EXPECT_TRUE(Element->getAttribute(QStringLiteral("e"), Bool));
  EXPECT_FALSE(Bool);
  EXPECT_THROW(Element->getAttribute(QStringLiteral("t"), Bool), EInvalidCast);

  float Single = -1;
  EXPECT_TRUE(Element->getAttribute(QStringLiteral("f"), Single));
  EXPECT_FLOAT_EQ(Single, 1.25f);
  // An integer is accepted where a float is asked for, and 12 becomes 12.0.
  EXPECT_TRUE(Element->getAttribute(QStringLiteral("i"), Single));
  EXPECT_FLOAT_EQ(Single, 12.0f);
  EXPECT_THROW(Element->getAttribute(QStringLiteral("t"), Single), EInvalidCast);

  QString Text;
  EXPECT_TRUE(Element->getAttribute(QStringLiteral("b"), Text));
  // The string overload returns the normalised form, so the stored "true" comes out as True.
  EXPECT_EQ(Text, QStringLiteral("True"));
  EXPECT_FALSE(Element->getAttribute(QStringLiteral("missing"), Text));
  EXPECT_EQ(Text, QString());

  TValue Value;
  EXPECT_TRUE(Element->getAttribute(QStringLiteral("f"), Value));
  EXPECT_EQ(Value.Kind(), TValueKind::Double);
  // A missing attribute also resets the output: Value held a Double from the call before and is
  // empty afterwards.
  EXPECT_FALSE(Element->getAttribute(QStringLiteral("missing"), Value));
  EXPECT_TRUE(Value.IsEmpty());
}

TEST_F(XmlNodeFixture, DoubleGetterFallsBackToCommaAndNeverRaises)
{
  struct TCase
  {
    const char* raw;
    bool found;
    double value;
  };
  // "2,5" is accepted here although StringToValue leaves such text a String. Unlike the integer
  // getter, this one returns false for empty text, so false can mean that the attribute is
  // missing, empty or not a number.
  const TCase Cases[] = {{"2", true, 2}, {"2.5", true, 2.5}, {"2,5", true, 2.5}, {"abc", false, 0},
                         {"", false, 0},  {"true", false, 0}};
  for (const TCase& Case : Cases) {
    Element->setAttributeRaw(QStringLiteral("d"), QString::fromUtf8(Case.raw));
    // Starts at -1 so that the failing cases prove that 0 is written as well.
    double Value = -1;
    EXPECT_EQ(Element->getAttribute(QStringLiteral("d"), Value), Case.found) << Case.raw;
    EXPECT_EQ(Value, Case.value) << Case.raw;
  }
  double Missing = -1;
  EXPECT_FALSE(Element->getAttribute(QStringLiteral("missing"), Missing));
  EXPECT_EQ(Missing, 0);
}

TEST_F(XmlNodeFixture, ValueSetterWritesTheDocumentsFormat)
{
  TFormatSettings Comma;
  Comma.DecimalSeparator = u',';
  // The separator comes from the document, so it has to be set before the value is written; the
  // text 2,5 is what gets stored.
  Document.setFormat(Comma);
  Element->setValue(TValue(2.5));
  EXPECT_EQ(Element->getRawValue(), QStringLiteral("2,5"));
  // At midnight just the date is written, in the order month, day, year; changing the decimal
  // separator does not affect that.
  Element->setValue(TValue(QDateTime(QDate(2024, 3, 5), QTime(0, 0))));
  EXPECT_EQ(Element->getRawValue(), QStringLiteral("3/5/2024"));
  // Raw text gets its type when it is read, so "17" can be fetched as an integer.
  Element->setRawValue(QStringLiteral("17"));
  EXPECT_EQ(Element->value().AsInteger(), 17);
}

TEST_F(XmlNodeFixture, NamespaceDeclarationIsAttributeAndNamespace)
{
  // One object enters two lists of Element, attributes and namespaces, under the same key. That
  // key is the bare prefix "p", without "xmlns:".
  auto* Declaration = new TMz_XmlNamespace(&Document, Element, QString(), QStringLiteral("p"));
  Declaration->setRawValue(QStringLiteral("urn:p"));
  auto* Child = new TMz_XmlElement(&Document, Element, QString(), QStringLiteral("c"));
  auto* Attr = new TMz_XmlAttribute(&Document, Child, QStringLiteral("p"), QStringLiteral("x"));

  EXPECT_EQ(Declaration->kind(), mzNamespace);
  EXPECT_EQ(Attr->kind(), mzAttribute);
  EXPECT_EQ(Element->getNamespace(QStringLiteral("p")), Declaration);
  EXPECT_EQ(Element->attributes().find(u"p"), Declaration);
  // The lookup starts at the node and goes up through its parents: Child and its attribute see the
  // declaration on Element, while Root, which lies above it, does not.
  EXPECT_TRUE(Element->defined(QStringLiteral("p")));
  EXPECT_TRUE(Child->defined(QStringLiteral("p")));
  EXPECT_TRUE(Attr->defined(QStringLiteral("p")));
  EXPECT_FALSE(Attr->defined(QStringLiteral("q")));
  EXPECT_FALSE(Root->defined(QStringLiteral("p")));
  EXPECT_TRUE(Declaration->defined(QStringLiteral("p")));

  Element->removeNamespace(Declaration); // stays an attribute
  // Removal touches the namespace list alone, so the declaration is still owned as an attribute
  // and must not be deleted here.
  EXPECT_EQ(Element->getNamespace(QStringLiteral("p")), nullptr);
  EXPECT_EQ(Element->attributes().find(u"p"), Declaration);
}

TEST_F(XmlNodeFixture, NamespaceDeclarationsAreReleasedOnce)
{
  // Run under memcheck: a double release or a leak fails the program.
  auto* Kept = new TMz_XmlNamespace(&Document, Element, QString(), QStringLiteral("a"));
  new TMz_XmlNamespace(&Document, Element, QString(), QStringLiteral("b"));
  new TMz_XmlAttribute(&Document, Element, QString(), QStringLiteral("plain"));
  // Releases the declarations and takes them out of the attribute list too, which leaves the plain
  // attribute as the one entry. Kept points to freed memory from here until it is assigned again.
  Element->clearNamespaces();
  EXPECT_TRUE(Element->namespaces().isEmpty());
  EXPECT_EQ(Element->attributes().count(), 1);
  Kept = new TMz_XmlNamespace(&Document, Element, QString(), QStringLiteral("c"));
  // Works in the other direction as well: clearing the attributes must also empty the namespace
  // list, or that list would hold a released declaration.
  Element->clearAttributes();
  EXPECT_EQ(Element->getNamespace(QStringLiteral("c")), nullptr);
  new TMz_XmlNamespace(&Document, Element, QString(), QStringLiteral("d"));
  // An attribute under the same key replaces (and releases) the declaration.
  Element->addAttribute(new TMz_XmlAttribute(&Document, nullptr, QString(), QStringLiteral("d")));
  // The namespace list has to forget the old declaration when its key is taken over by an ordinary
  // attribute.
  EXPECT_EQ(Element->getNamespace(QStringLiteral("d")), nullptr);
  (void)Kept;
}

TEST_F(XmlNodeFixture, RemovedAttributeGoesBackToTheCaller)
{
  auto* Attr = new TMz_XmlAttribute(&Document, Element, QString(), QStringLiteral("a"));
  // Takes the attribute out of the list without releasing it, so ownership passes to the caller,
  // who deletes it below.
  Element->removeAttribute(Attr);
  EXPECT_EQ(Element->attributes().count(), 0);
  // The parent pointer is not reset, so a parent does not prove that an attribute is still in the
  // list.
  EXPECT_EQ(Attr->parent(), Element);
  delete Attr;
}

TEST_F(XmlNodeFixture, ManyAttributesAreFoundThroughTheIndex)
{
  // Uses enough entries, a0 to a99, to bring the index into play.
  for (int I = 0; I < 100; ++I)
    Element->addAttribute(QStringLiteral("a%1").arg(I), I);
  // Replacing an entry has to update the index as well: the count stays 100 and the name leads to
  // the new value.
  Element->addAttribute(QStringLiteral("a50"), QStringLiteral("again"));
  EXPECT_EQ(Element->attributes().count(), 100);
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("a50")), QStringLiteral("again"));
  // Fetched before the removal, since afterwards the name no longer leads to it and it could not
  // be deleted.
  TMz_XmlAttribute* Removed = Element->attributes().find(u"a10");
  Element->removeAttribute(Removed);
  delete Removed;
  // The removed entry lay before this one, so the positions behind it have moved. An index that
  // kept the old positions would miss a99 or return a neighbour.
  EXPECT_EQ(Element->getAttributeRaw(QStringLiteral("a99")), QStringLiteral("99"));
  EXPECT_EQ(Element->attributes().find(u"a10"), nullptr);
}
