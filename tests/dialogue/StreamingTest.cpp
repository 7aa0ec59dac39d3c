/*
 * Checks how dialogue elements are stored as text and read back, on two levels. The first half
 * works on the defined properties, which an element registers with a filer as a name, a writer and
 * a reader: positions as "(x,y)" and maps as JSON text. The second half writes whole systems
 * through the component streamer, reads them into a copy and compares the two trees element by
 * element. The last tests feed hand-written texts to the reader, to fix which errors it raises and
 * what stays in the target after one.
 */
#include "DialogueFixture.h"

#include "dialogue/ComponentStreamer.h"
#include "dialogue/JsonValue.h"
#include "dialogue/PropertyFiler.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

// GoogleTest picks up a PrintTo overload for the type of a compared value, so a failed parameter
// comparison shows the value's type and text.
static void PrintTo(const TValue& AValue, std::ostream* AOut)
{
  *AOut << AValue.TypeName().toStdString() << '(' << AValue.AsString().toStdString() << ')';
}

static void PrintTo(const TPointF& APoint, std::ostream* AOut)
{
  *AOut << '(' << APoint.X << ',' << APoint.Y << ')';
}

namespace {

// Lets the element register its properties with a fresh filer and returns the names in the order
// of registration, which the tests compare as well.
QStringList DefinedNames(TVeltrixCollectionItem& AElement)
{
  TVeltrixPropertyFiler Filer;
  AElement.DefineProperties(Filer);
  QStringList Out;
  for (const auto& Property : Filer.Properties())
    Out << Property.Name;
  return Out;
}

// The text an element stores for one of its defined properties.
QString WriteDefined(TVeltrixCollectionItem& AElement, const QString& AName)
{
  TVeltrixPropertyFiler Filer;
  AElement.DefineProperties(Filer);
  const auto* Property = Filer.FindProperty(AName);
  // A name the element does not define is a mistake in the test, so it fails with an exception of
  // its own and no null pointer is followed.
  if (!Property)
    throw std::logic_error("no such defined property");
  return Property->Writer();
}

// Counterpart of WriteDefined. Whatever the reader throws passes through to the caller, which the
// error tests depend on.
void ReadDefined(TVeltrixCollectionItem& AElement, const QString& AName, const QString& AText)
{
  TVeltrixPropertyFiler Filer;
  AElement.DefineProperties(Filer);
  const auto* Property = Filer.FindProperty(AName);
  if (!Property)
    throw std::logic_error("no such defined property");
  Property->Reader(AText);
}

// Copies the entries of a map into a vector, so that comparing two maps covers keys, values and
// their order.
template <class TMap>
auto Entries(const TMap& AMap)
{
  return std::vector(AMap.begin(), AMap.end());
}

} // namespace

// ---- the defined properties ----

using StreamingProperties = DialogueFixture;

// A dialogue and a character add nothing to the two shared properties, while an item appends its
// texts and an event its data. The order matters because the streamer writes and reads in it.
TEST_F(StreamingProperties, EachClassDefinesItsBaseClassesPropertiesFirst)
{
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("q"));
  const struct
  {
    TVeltrixCollectionItem* Element;
    QStringList Names;
  } Cases[] = {
    {Dialogue, {"Position", "ParameterMap"}},
    {AddCharacter(Dialogue, QStringLiteral("anna"), QStringLiteral("Anna")), {"Position", "ParameterMap"}},
    {Item, {"Position", "ParameterMap", "TextMap"}},
    {AddEvent(Item, QStringLiteral("e"), TVeltrixDialogueEventTrigger::OnBegin), {"Position", "ParameterMap", "DataMap"}},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(DefinedNames(*Case.Element), Case.Names) << Case.Element->metaObject()->className();
}

TEST_F(StreamingProperties, WritesPositionsWithPointAndNoBlanks)
{
  // Covers the decimal point, fractions that are exact in binary, and a large whole number that
  // must appear without an exponent.
  const struct
  {
    TPointF Position;
    const char* Text;
  } Cases[] = {
    {{0, 0}, "(0,0)"},
    {{-12.25f, 3}, "(-12.25,3)"},
    {{120, 35.5f}, "(120,35.5)"},
    {{-0.5f, -100000}, "(-0.5,-100000)"},
    // Written so that they read back as numbers.
    {{std::numeric_limits<float>::infinity(), 1}, "(0,1)"},
    {{2, std::numeric_limits<float>::quiet_NaN()}, "(2,0)"},
  };
  for (const auto& Case : Cases) {
    Dialogue->SetPosition(Case.Position);
    EXPECT_EQ(WriteDefined(*Dialogue, QStringLiteral("Position")), QLatin1String(Case.Text));
  }
}

TEST_F(StreamingProperties, PositionsReadBackToTheSameSingles)
{
  // Values that need many digits or lie at the edges of a single: the largest and smallest
  // magnitudes, a denormal and negative zero. 16777217 is 2^24 + 1, which a single cannot hold, so
  // the array already contains the rounded value.
  const float Coordinates[] = {0.1f, -0.3f, 1e-7f, 123456.79f, 16777217.0f, std::numeric_limits<float>::max(),
                               -std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(), -0.0f};
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("q"));
  for (float X : Coordinates) {
    // Dividing by three gives a second coordinate whose digits differ from the first and are
    // mostly not short.
    const TPointF Written{X, -X / 3};
    Dialogue->SetPosition(Written);
    const QString Text = WriteDefined(*Dialogue, QStringLiteral("Position"));
    EXPECT_FALSE(Text.contains(u' ')) << Text.toStdString();
    // A position that is in none of the cases, so a reader that changed nothing would not pass by
    // accident.
    Item->SetPosition({7, 7});
    ReadDefined(*Item, QStringLiteral("Position"), Text);
    EXPECT_EQ(Item->Position(), Written) << Text.toStdString();
  }
}

TEST_F(StreamingProperties, ReadsPositionsSwallowingWhatDoesNotConvert)
{
  // X and Y differ from each other, so a result such as {7, 8} shows which coordinate was read and
  // which one kept its old value.
  const TPointF Before{9, 8};
  const float Max = std::numeric_limits<float>::max();
  // A semicolon does not cut, so "(1;2)" is one piece that fails to convert and both coordinates
  // stay. In "(5)" the X converts and the missing Y stays 8. A third number, as in "(1,2,3)", is
  // ignored.
  const struct
  {
    const char* Text;
    TPointF Expected;
  } Cases[] = {
    {"(1.5,-2)", {1.5f, -2}},
    {"(2.5E3,-1e-2)", {2500, -0.01f}},
    {"( 1 , 2 )", {1, 2}},
    {"(1,2,3)", {1, 2}},
    // Only ",", "(" and ")" cut: the first number is dropped, the second is X, Y is missing.
    {"3,4", {4, 8}},
    // A failure keeps the X converted before it and never tries Y after it.
    {"(7,abc)", {7, 8}},
    {"(5)", {5, 8}},
    {"(abc,7)", {9, 8}},
    {"(,7)", {9, 8}},
    {"(1;2)", {9, 8}},
    {"(1.5.0,2)", {9, 8}},
    {"", {9, 8}},
    {"garbage", {9, 8}},
    // Beyond a single's range is a failure, but the rounding of the largest single's text is not.
    {"(1e39,5)", {9, 8}},
    {"(5,-1e39)", {5, 8}},
    {"(3.40282346638529E38,0)", {Max, 0}},
  };
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("q"));
  for (const auto& Case : Cases) {
    // Put back before each case, since a failed read leaves the former coordinates and would
    // otherwise carry over the previous result.
    Item->SetPosition(Before);
    EXPECT_NO_THROW(ReadDefined(*Item, QStringLiteral("Position"), QLatin1String(Case.Text))) << Case.Text;
    EXPECT_EQ(Item->Position(), Case.Expected) << Case.Text;
  }
}

TEST_F(StreamingProperties, WritesMapsAsCompactJSONInInsertionOrder)
{
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("q"));
  TVeltrixDialogueItemEvent* Event = AddEvent(Item, QStringLiteral("e"), TVeltrixDialogueEventTrigger::OnEnd);
  // An empty map is still written as an object with an empty "Values" array, not as an empty text.
  EXPECT_EQ(WriteDefined(*Item, QStringLiteral("TextMap")), QStringLiteral(R"({"Values":[]})"));
  EXPECT_EQ(WriteDefined(*Event, QStringLiteral("DataMap")), QStringLiteral(R"({"Values":[]})"));
  EXPECT_EQ(WriteDefined(*Item, QStringLiteral("ParameterMap")), QStringLiteral(R"({"Values":[]})"));

  // Keys are added out of alphabetical order ("en-us" before "*", "z" before "a"), so a writer
  // that sorted them would fail here.
  Item->Text()->AddOrSetValue(QStringLiteral("en-us"), QStringLiteral("Hello"));
  Item->Text()->AddOrSetValue(QStringLiteral("*"), QStringLiteral("Hi"));
  Event->Data()->AddOrSetValue(QStringLiteral("de-de"), QStringLiteral("bild.png"));
  Event->Data()->AddOrSetValue(QStringLiteral("en-us"), QStringLiteral("image.png"));
  Item->AddParameter(QStringLiteral("z"), TValue(qint32(5)));
  Item->AddParameter(QStringLiteral("a"), TValue(QStringLiteral("x")));
  EXPECT_EQ(WriteDefined(*Item, QStringLiteral("TextMap")),
            QStringLiteral(R"({"Values":[{"Key":"en-us","Value":"Hello"},{"Key":"*","Value":"Hi"}]})"));
  EXPECT_EQ(WriteDefined(*Event, QStringLiteral("DataMap")),
            QStringLiteral(R"({"Values":[{"Key":"de-de","Value":"bild.png"},{"Key":"en-us","Value":"image.png"}]})"));
  // Parameters keep their type in the JSON: the integer is a bare number and the text is quoted.
  EXPECT_EQ(WriteDefined(*Item, QStringLiteral("ParameterMap")),
            QStringLiteral(R"({"Values":[{"Key":"z","Value":5},{"Key":"a","Value":"x"}]})"));
}

TEST_F(StreamingProperties, MapTextsWithJSONSpecialCharactersComeBackUnchanged)
{
  // Mixes what JSON must escape (quotes, a backslash, line breaks, a tab, a control character)
  // with umlauts, Japanese and an emoji that takes two UTF-16 units.
  const QString Tricky = QStringLiteral("say \"hi\"\\ \r\nnext line\tGrüße — 日本 \U0001F600 \x01");
  TVeltrixDialogueItem* Source = AddItem(Dialogue, QStringLiteral("q"));
  Source->Text()->AddOrSetValue(QStringLiteral("en-us"), Tricky);
  // The same text serves as a key too, because keys pass through the same escaping as values.
  Source->Text()->AddOrSetValue(Tricky, QStringLiteral("key with specials"));
  Source->AddParameter(Tricky, TValue(Tricky));

  // Read into a second item, so that the result cannot be left over from the source.
  TVeltrixDialogueItem* Target = AddItem(Dialogue, QStringLiteral("copy"));
  for (const QString& Name : {QStringLiteral("TextMap"), QStringLiteral("ParameterMap")})
    ReadDefined(*Target, Name, WriteDefined(*Source, Name));
  EXPECT_EQ(Entries(*Target->Text()), Entries(*Source->Text()));
  EXPECT_EQ(Entries(*Target->Parameters()), Entries(*Source->Parameters()));
}

// Every map property, read from texts of each kind into a map that held an entry before.
class StreamingMapRead : public DialogueFixture
{
protected:
  // One map property of one element. The maps are of different kinds, so Keys hides the access
  // behind a function that looks at the live map when it is called, after the read.
  struct TMapProperty
  {
    TVeltrixCollectionItem* Element;
    QString Name;
    std::function<QStringList()> Keys;
  };

  // Adds a new item and event on each call, with the entry "old" in all three maps. A loop that
  // calls it per case therefore starts from filled maps, and an "old" that is still there
  // afterwards shows that the read did not clear the map.
  std::vector<TMapProperty> MapProperties()
  {
    TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("q"));
    TVeltrixDialogueItemEvent* Event = AddEvent(Item, QStringLiteral("e"), TVeltrixDialogueEventTrigger::OnBegin);
    Item->Text()->AddOrSetValue(QStringLiteral("old"), QStringLiteral("old"));
    Event->Data()->AddOrSetValue(QStringLiteral("old"), QStringLiteral("old"));
    Item->AddParameter(QStringLiteral("old"), TValue(qint32(1)));
    return {{Item, QStringLiteral("TextMap"), [Item] { return Item->Text()->Keys(); }},
            {Event, QStringLiteral("DataMap"), [Event] { return Event->Data()->Keys(); }},
            {Item, QStringLiteral("ParameterMap"), [Item] { return Item->Parameters()->Keys(); }}};
  }
};

TEST_F(StreamingMapRead, ReadsObjectsLeavesTheMapEmptyForTextThatIsNoJSON)
{
  // The whole text must be one JSON value. A complete object followed by "trailing", or "[1],[2]",
  // counts as no JSON and gives an empty map without an error, whereas a single array belongs to
  // the next test.
  const struct
  {
    const char* Text;
    QStringList Keys;
  } Cases[] = {
    {R"({"Values":[{"Key":"en-us","Value":"Hi"},{"Key":"*","Value":"All"}]})", {"en-us", "*"}},
    {R"( {"Values":[]} )", {}},
    {"{}", {}},
    {"no JSON at all", {}},
    {"", {}},
    {R"({"Values":[)", {}},
    {R"({"Values":[]} trailing)", {}},
    {"[1],[2]", {}},
  };
  for (const auto& Case : Cases)
    for (const auto& Map : MapProperties()) {
      EXPECT_NO_THROW(ReadDefined(*Map.Element, Map.Name, QString::fromUtf8(Case.Text))) << Case.Text;
      EXPECT_EQ(Map.Keys(), Case.Keys) << Map.Name.toStdString() << ' ' << Case.Text;
    }
}

TEST_F(StreamingMapRead, RaisesAnInvalidCastForJSONThatIsNotAnObject)
{
  // Each of these parses as JSON but is not an object; this is what separates an exception from
  // the quiet empty map above.
  const char* Texts[] = {"[]", R"([{"Values":[]}])", "42", R"("text")", "null", "true"};
  for (const char* Text : Texts)
    for (const auto& Map : MapProperties()) {
      EXPECT_THROW(ReadDefined(*Map.Element, Map.Name, QLatin1String(Text)), EInvalidCast)
        << Map.Name.toStdString() << ' ' << Text;
      // The map is emptied before the cast fails, so "old" is gone even though the read threw.
      EXPECT_TRUE(Map.Keys().isEmpty()) << Map.Name.toStdString() << ' ' << Text;
    }
}

TEST_F(StreamingProperties, PassesOnTheParametersReadersErrorsKeepingWhatWasRead)
{
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("q"));
  // 4294967296 is 2^32 and too large for a 32-bit integer. The entry "a" before it has been added
  // by then and stays.
  EXPECT_THROW(ReadDefined(*Item, QStringLiteral("ParameterMap"),
                           QStringLiteral(R"({"Values":[{"Key":"a","Value":1},{"Key":"big","Value":4294967296}]})")),
               EConvertError);
  EXPECT_EQ(Item->Parameters()->Keys(), QStringList{"a"});
  // Reads into the map that still holds "a". The text "2" among the numbers raises a different
  // error, and because the map was cleared first and "p" was not added, nothing is left.
  EXPECT_THROW(ReadDefined(*Item, QStringLiteral("ParameterMap"),
                           QStringLiteral(R"({"Values":[{"Key":"p","Value":{"Class":"TPointF","FloatArrayValue":[1,"2"]}}]})")),
               EInvalidCast);
  EXPECT_TRUE(Item->Parameters()->IsEmpty());
}

// ---- the component streamer ----

namespace {

// Entries are compared in order, so parameters that came back rearranged count as a difference.
void ExpectSameParameters(const TVeltrixDialogueParameterizedItem& AExpected,
                          const TVeltrixDialogueParameterizedItem& AActual)
{
  EXPECT_EQ(Entries(*AActual.Parameters()), Entries(*AExpected.Parameters()));
}

// The part that dialogues, characters, items and events share. Comparing the meta objects makes
// sure that the copy has the same class and not just the same values.
void ExpectSameElement(const TVeltrixDialogueParameterizedItem& AExpected,
                       const TVeltrixDialogueParameterizedItem& AActual)
{
  EXPECT_EQ(AActual.metaObject(), AExpected.metaObject());
  EXPECT_EQ(AActual.Ident(), AExpected.Ident());
  EXPECT_EQ(AActual.Enabled(), AExpected.Enabled());
  EXPECT_EQ(AActual.Position(), AExpected.Position());
  ExpectSameParameters(AExpected, AActual);
}

void ExpectSameEvent(const TVeltrixDialogueItemEvent& AExpected, const TVeltrixDialogueItemEvent& AActual)
{
  // Traces pile up through the nested calls, so a failure deep in the tree prints the idents on
  // the path to it.
  SCOPED_TRACE(AExpected.Ident().toStdString());
  ExpectSameElement(AExpected, AActual);
  EXPECT_EQ(AActual.OwnerEvent(), AExpected.OwnerEvent());
  EXPECT_EQ(AActual.Kind(), AExpected.Kind());
  EXPECT_EQ(AActual.Trigger(), AExpected.Trigger());
  EXPECT_EQ(AActual.Scope(), AExpected.Scope());
  EXPECT_EQ(AActual.Iterations(), AExpected.Iterations());
  EXPECT_EQ(Entries(*AActual.Data()), Entries(*AExpected.Data()));
}

// Declared ahead because the two functions call each other: an item compares its child items, and
// those are items again.
void ExpectSameItems(const TVeltrixDialogueParentItem& AExpected, const TVeltrixDialogueParentItem& AActual);

void ExpectSameItem(const TVeltrixDialogueItem& AExpected, const TVeltrixDialogueItem& AActual)
{
  SCOPED_TRACE(AExpected.Ident().toStdString());
  ExpectSameElement(AExpected, AActual);
  EXPECT_EQ(AActual.Kind(), AExpected.Kind());
  EXPECT_EQ(AActual.DisplayName(), AExpected.DisplayName());
  EXPECT_EQ(AActual.Character(), AExpected.Character());
  // The two systems hold separate character objects, so pointers would differ; the idents are
  // compared and a missing character counts as an empty one.
  EXPECT_EQ(AActual.CharacterRef() ? AActual.CharacterRef()->Ident() : QString(),
            AExpected.CharacterRef() ? AExpected.CharacterRef()->Ident() : QString());
  EXPECT_EQ(AActual.Reference(), AExpected.Reference());
  EXPECT_EQ(AActual.DisplayTime(), AExpected.DisplayTime());
  EXPECT_EQ(AActual.Condition(), AExpected.Condition());
  EXPECT_EQ(Entries(*AActual.Text()), Entries(*AExpected.Text()));
  // An assertion and not an expectation, because the loop below indexes both lists by the expected
  // count. It leaves just this function; the callers go on.
  ASSERT_EQ(AActual.Events()->Count(), AExpected.Events()->Count());
  for (int I = 0; I < AExpected.Events()->Count(); ++I)
    ExpectSameEvent(*AExpected.Events()->Item(I), *AActual.Events()->Item(I));
  ExpectSameItems(AExpected, AActual);
}

void ExpectSameItems(const TVeltrixDialogueParentItem& AExpected, const TVeltrixDialogueParentItem& AActual)
{
  // Stops before the loop when the counts differ, as an index could otherwise lie outside the
  // shorter list.
  ASSERT_EQ(AActual.Items()->Count(), AExpected.Items()->Count());
  for (int I = 0; I < AExpected.Items()->Count(); ++I)
    ExpectSameItem(*AExpected.Items()->Item(I), *AActual.Items()->Item(I));
}

void ExpectSameDialogue(const TVeltrixDialogue& AExpected, const TVeltrixDialogue& AActual)
{
  SCOPED_TRACE(AExpected.Ident().toStdString());
  ExpectSameElement(AExpected, AActual);
  ASSERT_EQ(AActual.Characters()->Count(), AExpected.Characters()->Count());
  // The traces of the loop body end with each round, so a character's ident is not reported for
  // the next one.
  for (int I = 0; I < AExpected.Characters()->Count(); ++I) {
    const TVeltrixDialogueCharacter& Expected = *AExpected.Characters()->Item(I);
    SCOPED_TRACE(Expected.Ident().toStdString());
    ExpectSameElement(Expected, *AActual.Characters()->Item(I));
    EXPECT_EQ(AActual.Characters()->Item(I)->Name(), Expected.Name());
  }
  ExpectSameItems(AExpected, AActual);
}

// Covers what is stored. Variables and handlers belong to the running program and are checked
// separately below.
void ExpectSameSystem(const TVeltrixDialogueSystem& AExpected, const TVeltrixDialogueSystem& AActual)
{
  EXPECT_EQ(AActual.Id(), AExpected.Id());
  EXPECT_EQ(AActual.Language(), AExpected.Language());
  ASSERT_EQ(AActual.Dialogues()->Count(), AExpected.Dialogues()->Count());
  for (int I = 0; I < AExpected.Dialogues()->Count(); ++I)
    ExpectSameDialogue(*AExpected.Dialogues()->Item(I), *AActual.Dialogues()->Item(I));
}

// One of each kind of parameter value that its JSON form keeps as it is.
void AddParameters(TVeltrixDialogueParameterizedItem* AElement, const QString& APrefix)
{
  // The prefix makes the names differ from element to element, so parameters that ended up on the
  // wrong element would be noticed.
  AElement->AddParameter(APrefix + QStringLiteral("-count"), TValue(qint32(-42)));
  AElement->AddParameter(APrefix + QStringLiteral("-flag"), TValue(true));
  AElement->AddParameter(APrefix + QStringLiteral("-ratio"), TValue(2.5));
  AElement->AddParameter(APrefix + QStringLiteral("-label"), TValue(QStringLiteral("a \"quoted\"\nline")));
  // An empty value must come back as an entry without a value, and not vanish from the map.
  AElement->AddParameter(APrefix + QStringLiteral("-none"), TValue());
  // The fractions in the point, the colour and the matrix are sums of powers of two, so they are
  // exact as singles and can be compared for equality.
  AElement->AddParameter(APrefix + QStringLiteral("-at"), TValue(TPointF{1.5f, -0.25f}));
  AElement->AddParameter(APrefix + QStringLiteral("-colour"), TValue(TAlphaColorF{0.5f, 0.25f, 1, 0.125f}));
  AElement->AddParameter(APrefix + QStringLiteral("-turn"), TValue(TMatrix{1, 0, 0, 0, -1, 0, 0.5f, 2, 1}));
}

} // namespace

// Fills the system once per test with a project that uses as much of the format as possible; the
// streaming tests write it and compare or change what comes back. Several of them look elements up
// by the idents given here, so renaming one means changing those tests.
class StreamingSystem : public DialogueFixture
{
protected:
  // Two dialogues with characters, nested items with texts in two
  // languages, events with data, parameters on every kind of element,
  // fractional and negative positions and disabled elements.
  void SetUp() override
  {
    System->SetId(QStringLiteral("project-7"));
    System->SetLanguage(2);

    Dialogue->SetIdent(QStringLiteral("intro"));
    Dialogue->SetPosition({-12.25f, 3});
    AddParameters(Dialogue, QStringLiteral("dialogue"));
    TVeltrixDialogueCharacter* Anna = AddCharacter(Dialogue, QStringLiteral("anna"), QStringLiteral("Anna"));
    // Neither coordinate is exact in binary, so the round trip must write enough digits to return
    // the same singles.
    Anna->SetPosition({0.1f, 1e-7f});
    AddParameters(Anna, QStringLiteral("anna"));
    AddCharacter(Dialogue, QStringLiteral("bob"), QStringLiteral("Bob"))->SetEnabled(false);

    TVeltrixDialogueItem* Question = AddItem(Dialogue, QStringLiteral("q1"), TVeltrixDialogueItemKind::Question);
    Question->SetDisplayName(QStringLiteral("Greeting"));
    Question->SetCharacter(QStringLiteral("anna"));
    Question->SetDisplayTime(1500);
    // Contains quotes, which must be escaped in the written JSON and come back as they were.
    Question->SetCondition(QStringLiteral("visited() == 0 and state.name != \"Bo\""));
    Question->SetPosition({120, 35.5f});
    Question->Text()->AddOrSetValue(QStringLiteral("en-us"), QStringLiteral("Hello,\r\n\"friend\"?"));
    Question->Text()->AddOrSetValue(QStringLiteral("de-de"), QStringLiteral("Grüß dich, Freund?"));
    AddParameters(Question, QStringLiteral("q1"));

    TVeltrixDialogueItemEvent* Show = AddEvent(Question, QStringLiteral("show"), TVeltrixDialogueEventTrigger::OnBegin);
    Show->SetKind(TVeltrixDialogueEventKind::Image);
    Show->SetScope(QStringLiteral("ui"));
    Show->SetOwnerEvent(QStringLiteral("owner"));
    Show->SetIterations(2);
    Show->SetPosition({-3.75f, -4});
    Show->Data()->AddOrSetValue(QStringLiteral("en-us"), QStringLiteral("hello.png"));
    Show->Data()->AddOrSetValue(QStringLiteral("de-de"), QStringLiteral("hallo.png"));
    AddParameters(Show, QStringLiteral("show"));
    TVeltrixDialogueItemEvent* Call = AddEvent(Question, QStringLiteral("call"), TVeltrixDialogueEventTrigger::OnTimeout,
                                               false);
    Call->SetKind(TVeltrixDialogueEventKind::ObjProperty);

    TVeltrixDialogueItem* Yes = AddItem(Question, QStringLiteral("a1"), TVeltrixDialogueItemKind::Answer);
    Yes->Text()->AddOrSetValue(QStringLiteral("*"), QStringLiteral("Yes"));
    Yes->Text()->AddOrSetValue(QStringLiteral("de-de"), QStringLiteral("Ja"));
    TVeltrixDialogueItem* Back = AddItem(Yes, QStringLiteral("back"), TVeltrixDialogueItemKind::Reference);
    // Points back at the question it lies under. The link is stored as an ident, so the written
    // tree stays finite although playback can go round.
    Back->SetReference(QStringLiteral("q1"));
    // A negative time must survive as it is and not be turned into zero.
    Back->SetDisplayTime(-1);
    TVeltrixDialogueItem* No = AddItem(Question, QStringLiteral("a2"), TVeltrixDialogueItemKind::Answer, false);
    // Spelt with a capital although the character's ident is "bob". It still reaches that
    // character, which the display name test further down relies on.
    No->SetCharacter(QStringLiteral("Bob"));
    No->SetPosition({-0.5f, 1e6f});

    // A second dialogue with an item of kind None, so the order of dialogues and the kind without
    // a role are covered too.
    TVeltrixDialogue* Outro = System->Dialogues()->AddDialogue();
    Outro->SetIdent(QStringLiteral("outro"));
    Outro->SetEnabled(false);
    AddParameters(Outro, QStringLiteral("outro"));
    AddItem(Outro, QStringLiteral("bye"), TVeltrixDialogueItemKind::None);
  }
};

TEST_F(StreamingSystem, RoundTripKeepsEverythingAndWritesTheSameBytesAgain)
{
  const QByteArray Text = TVeltrixComponentStreamer::Write(*System);
  const std::unique_ptr<TVeltrixDialogueSystem> Copy = TVeltrixComponentStreamer::ReadSystem(Text);
  ExpectSameSystem(*System, *Copy);
  // Comparing bytes also catches differences in properties that the element comparison does not
  // look at.
  EXPECT_EQ(TVeltrixComponentStreamer::Write(*Copy), Text);
  // Writing the original a second time shows that the first write did not change the system.
  EXPECT_EQ(TVeltrixComponentStreamer::Write(*System), Text);
}

// The "Defined" members of every element in the written text, in text order.
void CollectDefinedNames(const TVeltrixJsonValue& AValue, QList<QStringList>& AOut)
{
  // Walks the parsed text depth first: object members here, array elements in the loop below. The
  // names under a "Defined" member are collected before the walk goes down into it.
  for (const auto& [Name, Member] : AValue.Members()) {
    if (Name == u"Defined") {
      QStringList Names;
      for (const auto& Defined : Member.Members())
        Names << Defined.first;
      AOut << Names;
    }
    CollectDefinedNames(Member, AOut);
  }
  for (const TVeltrixJsonValue& Element : AValue.Elements())
    CollectDefinedNames(Element, AOut);
}

TEST_F(StreamingSystem, WritesDefinedPropertiesInTheOrderTheClassesDefineThem)
{
  TVeltrixJsonValue Written;
  ASSERT_TRUE(TVeltrixJsonValue::TryParse(TVeltrixComponentStreamer::Write(*System), Written));
  QList<QStringList> Found;
  CollectDefinedNames(Written, Found);
  const QStringList Element{QStringLiteral("Position"), QStringLiteral("ParameterMap")};
  const QStringList Item = Element + QStringList{QStringLiteral("TextMap")};
  const QStringList Event = Element + QStringList{QStringLiteral("DataMap")};
  // Makes sure that all three lists occur at all; the loop below would also pass if nothing had
  // been collected.
  ASSERT_TRUE(Found.contains(Item) && Found.contains(Event) && Found.contains(Element));
  // No element may have a list of another make-up or order, wherever it stands in the tree.
  for (const QStringList& Names : Found)
    EXPECT_TRUE(Names == Element || Names == Item || Names == Event) << Names.join(u',').toStdString();
}

TEST_F(StreamingSystem, LeavesOutWhatIsNotStored)
{
  // Objects of the running program that the system merely points to. They have no form in the
  // text, so the copy must come back without them.
  QObject Shown;
  QObject Door;
  Dialogue->Items()->Item(0)->SetUIElement(&Shown);
  System->AddVariable(QStringLiteral("door"), &Door);
  System->OnStopDialogue = [](TVeltrixDialogue*) {};

  const QByteArray Text = TVeltrixComponentStreamer::Write(*System);
  // Searches the raw bytes, so the name may not turn up anywhere in the text, not even with an
  // empty list.
  EXPECT_FALSE(Text.contains("Variables"));
  const std::unique_ptr<TVeltrixDialogueSystem> Copy = TVeltrixComponentStreamer::ReadSystem(Text);
  EXPECT_EQ(Copy->GetVariable(QStringLiteral("door")), nullptr);
  EXPECT_FALSE(Copy->OnStopDialogue);
  EXPECT_EQ(Copy->Dialogues()->Item(0)->Items()->Item(0)->UIElement(), nullptr);
}

TEST_F(StreamingSystem, ReadingReplacesTheDialoguesOfTheTargetSystem)
{
  TVeltrixDialogueSystem Target;
  // Must be gone after the read: if it stayed, the target would have three dialogues where the
  // source has two.
  Target.Dialogues()->AddDialogue()->SetIdent(QStringLiteral("stale"));
  TVeltrixComponentStreamer::Read(TVeltrixComponentStreamer::Write(*System), Target);
  ExpectSameSystem(*System, Target);
}

TEST_F(StreamingSystem, KeepsAnItemWithoutDisplayNameNameless)
{
  // Its getter reports the speaker's name, or the class name without one;
  // neither must come back as a stored name.
  TVeltrixDialogueItem* Spoken = Dialogue->FindItem(QStringLiteral("a2"));
  TVeltrixDialogueItem* Silent = Dialogue->FindItem(QStringLiteral("a1"));
  // Confirms the getter's substitutes first: a2 takes the name of its character, and a1, which has
  // none, reports the class name.
  ASSERT_EQ(Spoken->DisplayName(), QStringLiteral("Bob"));
  ASSERT_EQ(Silent->DisplayName(), QStringLiteral("TVeltrixDialogueItem"));

  const auto Copy = TVeltrixComponentStreamer::ReadSystem(TVeltrixComponentStreamer::Write(*System));
  TVeltrixDialogue* CopiedDialogue = Copy->FindDialogue(QStringLiteral("intro"));
  // A name that had been written out as "Bob" would stay "Bob" now. Because the copy of a2 is
  // nameless, it follows the character to "Robert".
  CopiedDialogue->FindCharacterById(QStringLiteral("bob"))->SetName(QStringLiteral("Robert"));
  // Likewise, a1 would keep showing the class name if that had been stored; giving it a character
  // makes it report "Anna".
  CopiedDialogue->FindItem(QStringLiteral("a1"))->SetCharacterRef(CopiedDialogue->FindCharacterById(QStringLiteral("anna")));
  EXPECT_EQ(CopiedDialogue->FindItem(QStringLiteral("a2"))->DisplayName(), QStringLiteral("Robert"));
  EXPECT_EQ(CopiedDialogue->FindItem(QStringLiteral("a1"))->DisplayName(), QStringLiteral("Anna"));
  // The counterexample: q1 has a name of its own, which wins over that of its character.
  EXPECT_EQ(CopiedDialogue->FindItem(QStringLiteral("q1"))->DisplayName(), QStringLiteral("Greeting"));
}

TEST_F(StreamingSystem, RefusesToWriteAnEnumerationValueWithoutAName)
{
  // The cast makes a kind that the enumeration does not name. Kinds are written by name, and the
  // reader refuses ordinals, so the writer throws and produces no text.
  Dialogue->FindItem(QStringLiteral("back"))->SetKind(static_cast<TVeltrixDialogueItemKind>(42));
  EXPECT_THROW(TVeltrixComponentStreamer::Write(*System), EVeltrixStreamError);
}

namespace {

// A system text whose one dialogue holds one item written as AItem.
QByteArray SystemWithItem(const char* AItem)
{
  // The item's text is pasted in as it stands and must be a complete JSON object. The dialogue and
  // the item carry no "Class", which the reader accepts inside a collection.
  return QByteArray(R"({"Class":"TVeltrixDialogueSystem","Published":{"Dialogues":[{"Published":{"Items":[)") +
         AItem + "]}}]}}";
}

} // namespace

TEST(StreamingRead, ReadsAHandWrittenSystemByName)
{
  const auto System = TVeltrixComponentStreamer::ReadSystem(SystemWithItem(
    R"j({"Published":{"Kind":"Question","DisplayTime":250,"Enabled":false},
        "Defined":{"Position":"(4,-5.5)","TextMap":"{\"Values\":[{\"Key\":\"*\",\"Value\":\"Hi\"}]}"}})j"));
  ASSERT_EQ(System->Dialogues()->Count(), 1);
  const TVeltrixDialogueItem* Item = System->Dialogues()->Item(0)->Items()->Item(0);
  EXPECT_EQ(Item->Kind(), TVeltrixDialogueItemKind::Question);
  EXPECT_EQ(Item->DisplayTime(), 250);
  EXPECT_FALSE(Item->Enabled());
  EXPECT_EQ(Item->Position(), (TPointF{4, -5.5f}));
  EXPECT_EQ(Item->Text()->Keys(), QStringList{"*"});
}

TEST(StreamingRead, AbortsOnTextItCannotRead)
{
  // Near misses rather than nonsense: "Text" exists but is stored as the defined "TextMap",
  // "DataMap" belongs to events and not to items, and 2147483648 is one more than the largest
  // 32-bit integer.
  const struct
  {
    const char* Case;
    QByteArray Text;
    std::function<void(const QByteArray&)> Read;
  } Cases[] = {
    {"not JSON", "{\"Class\":", [](const QByteArray& A) { TVeltrixComponentStreamer::ReadSystem(A); }},
    {"no object", "[]", [](const QByteArray& A) { TVeltrixComponentStreamer::ReadSystem(A); }},
    {"another class", R"({"Class":"TVeltrixDialogue","Published":{}})",
     [](const QByteArray& A) { TVeltrixComponentStreamer::ReadSystem(A); }},
    {"unknown property", SystemWithItem(R"({"Published":{"Colour":"red"}})"), nullptr},
    {"property not stored", SystemWithItem(R"({"Published":{"Text":"red"}})"), nullptr},
    {"unknown defined property", SystemWithItem(R"({"Defined":{"DataMap":"{}"}})"), nullptr},
    {"unknown enumeration name", SystemWithItem(R"({"Published":{"Kind":"Speech"}})"), nullptr},
    {"enumeration by ordinal", SystemWithItem(R"({"Published":{"Kind":1}})"), nullptr},
    {"fraction for an integer", SystemWithItem(R"({"Published":{"DisplayTime":1.5}})"), nullptr},
    {"integer out of range", SystemWithItem(R"({"Published":{"DisplayTime":2147483648}})"), nullptr},
    {"text for a Boolean", SystemWithItem(R"({"Published":{"Enabled":"true"}})"), nullptr},
    {"number for a text", SystemWithItem(R"({"Published":{"Ident":7}})"), nullptr},
    {"object for a collection", SystemWithItem(R"({"Published":{"Events":{}}})"), nullptr},
    {"number for an element", SystemWithItem(R"({"Published":{"Events":[1]}})"), nullptr},
    {"number for a defined property", SystemWithItem(R"({"Defined":{"Position":1}})"), nullptr},
    {"array for the published part", SystemWithItem(R"({"Published":[]})"), nullptr},
  };
  for (const auto& Case : Cases) {
    if (Case.Read)
      EXPECT_THROW(Case.Read(Case.Text), EVeltrixStreamError) << Case.Case;
    else
      EXPECT_THROW(TVeltrixComponentStreamer::ReadSystem(Case.Text), EVeltrixStreamError) << Case.Case;
  }
}

TEST(StreamingRead, PassesOnTheErrorsOfTheMapReaders)
{
  // "[1]" is a fine string for the streamer, but the map reader finds an array where it needs an
  // object. Its error arrives as it was raised and is not turned into EVeltrixStreamError.
  EXPECT_THROW(TVeltrixComponentStreamer::ReadSystem(SystemWithItem(R"({"Defined":{"TextMap":"[1]"}})")),
               EInvalidCast);
  // The text is valid on both levels; the failure is 2^32 as a parameter value, which the map
  // reader rejects when it converts the number.
  EXPECT_THROW(TVeltrixComponentStreamer::ReadSystem(
                 SystemWithItem(R"({"Defined":{"ParameterMap":"{\"Values\":[{\"Key\":\"n\",\"Value\":4294967296}]}"}})")),
               EConvertError);
}

// Whatever order the text has: the position is read before the parameters,
// whose error ends the read before the texts.
TEST(StreamingRead, ReadsDefinedPropertiesInTheOrderTheClassesDefineThem)
{
  // Owned by the test and filled by Read, so what was read before the exception can still be
  // looked at. ReadSystem would return nothing in that case.
  TVeltrixDialogueSystem Target;
  // The text lists the properties in the reverse of their defined order: texts, parameters,
  // position.
  const QByteArray Text = SystemWithItem(R"j({"Defined":{"TextMap":"{\"Values\":[{\"Key\":\"*\",\"Value\":\"Hi\"}]}",)j"
                                         R"j("ParameterMap":"{\"Values\":[{\"Key\":\"n\",\"Value\":4294967296}]}",)j"
                                         R"j("Position":"(4,5)"}})j");
  EXPECT_THROW(TVeltrixComponentStreamer::Read(Text, Target), EConvertError);
  ASSERT_EQ(Target.Dialogues()->Count(), 1);
  ASSERT_EQ(Target.Dialogues()->Item(0)->Items()->Count(), 1);
  const TVeltrixDialogueItem* Item = Target.Dialogues()->Item(0)->Items()->Item(0);
  // The position is set although it comes last in the text, and the texts are empty although they
  // come first, so the order of the classes decided.
  EXPECT_EQ(Item->Position(), (TPointF{4, 5}));
  EXPECT_TRUE(Item->Text()->IsEmpty());
}

TEST(StreamingRead, KeepsWhatWasReadBeforeAnError)
{
  TVeltrixDialogueSystem Target;
  // The second dialogue has a number where its ident must be a text, so the read fails after the
  // first one is complete.
  const QByteArray Text = R"({"Class":"TVeltrixDialogueSystem","Published":{"Id":"kept",
    "Dialogues":[{"Published":{"Ident":"first"}},{"Published":{"Ident":7}}]}})";
  EXPECT_THROW(TVeltrixComponentStreamer::Read(Text, Target), EVeltrixStreamError);
  // The second dialogue counts as well: it is added to the collection before its properties are
  // read, and it stays there when one of them fails.
  EXPECT_EQ(Target.Dialogues()->Count(), 2);
  EXPECT_EQ(Target.Dialogues()->Item(0)->Ident(), QStringLiteral("first"));
}
