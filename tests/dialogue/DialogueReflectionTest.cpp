/*
 * Pins down what Qt's meta-object system exposes of the dialogue classes, and what reading and
 * writing through it does. The first test walks static meta-objects and needs no instance. The
 * others build items in the fixture's Dialogue, go through QMetaProperty or SetObjectProperty and
 * then check the result with the ordinary getters. Property names, their order and their stored
 * flags are all part of the expectations, so renaming or reordering a property shows up here.
 */
#include "DialogueFixture.h"

#include <QMetaProperty>

namespace {

struct TPublished
{
  QString Name;
  bool Stored;
};

// The published properties in the order an editor lists them: the class's
// own first, then each ancestor's, stopping before QObject.
QList<TPublished> PublishedProperties(const QMetaObject* AClass)
{
  QList<TPublished> Out;
  // propertyOffset() is the index of the first property a class declares itself, so each round
  // lists that class's own properties and superClass() brings in the ancestors'. Stopping at
  // QObject keeps objectName out; a null class gives an empty list.
  for (const QMetaObject* Class = AClass; Class && Class != &QObject::staticMetaObject; Class = Class->superClass())
    for (int I = Class->propertyOffset(); I < Class->propertyCount(); ++I)
      Out.append({QString::fromLatin1(Class->property(I).name()), Class->property(I).isStored()});
  return Out;
}

// One string per class lets a mismatch print as a readable line: a stored Kind followed by an
// unstored Text gives "Kind Text(not stored)".
QString Describe(const QList<TPublished>& AProperties)
{
  QStringList Parts;
  for (const TPublished& P : AProperties)
    Parts << P.Name + (P.Stored ? QString() : QStringLiteral("(not stored)"));
  return Parts.join(u' ');
}

} // namespace

TEST(DialogueReflection, ListsOwnPropertiesFirstThenEachAncestors)
{
  struct TCase
  {
    const QMetaObject* Class;
    QString Expected;
  };
  // These strings are stacked like the base classes: Custom ends Parameterized, which ends Parent.
  // A property added to a base class therefore needs a change in one string, not in each row.
  const QString Custom = QStringLiteral("Ident Enabled");
  const QString Parameterized = QStringLiteral("Parameters(not stored) ") + Custom;
  const QString Parent = QStringLiteral("Items ") + Parameterized;
  const TCase Cases[] = {
    {&TVeltrixDialogueItem::staticMetaObject,
     "Kind DisplayName Character Reference DisplayTime Events Text(not stored) Condition " + Parent},
    {&TVeltrixDialogueItemEvent::staticMetaObject,
     "OwnerEvent Kind Trigger Scope Iterations Data(not stored) " + Parameterized},
    {&TVeltrixDialogueCharacter::staticMetaObject, "Name " + Parameterized},
    {&TVeltrixDialogue::staticMetaObject, "Characters " + Parent},
    {&TVeltrixDialogueSystem::staticMetaObject, QStringLiteral("Id Language Dialogues Variables(not stored)")},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(Describe(PublishedProperties(Case.Class)).toStdString(), Case.Expected.toStdString())
      << Case.Class->className();
}

using DialogueReflectionAccess = DialogueFixture;

TEST_F(DialogueReflectionAccess, ReadsEnumerationsByName)
{
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("q"), TVeltrixDialogueItemKind::Question);
  const QMetaObject* Class = Item->metaObject();
  const QMetaProperty Kind = Class->property(Class->indexOfProperty("Kind"));
  // Fatal, because the enumerator looked at next means nothing for a property that is not an
  // enumeration.
  ASSERT_TRUE(Kind.isEnumType());
  EXPECT_STREQ(Kind.enumerator().name(), "TVeltrixDialogueItemKind");

  // The conversion has to keep the enumeration type, so that one value answers both with its name,
  // Question, and with its number, 1.
  const TValue Value = TValue::FromVariant(Kind.read(Item));
  EXPECT_EQ(Value.Kind(), TValueKind::Enumeration);
  EXPECT_EQ(Value.AsString(), QStringLiteral("Question"));
  EXPECT_EQ(Value.AsInteger(), 1);
}

TEST_F(DialogueReflectionAccess, SetObjectPropertyWritesModelProperties)
{
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("i"));
  TVeltrixDialogueItemEvent* Event = AddEvent(Item, QStringLiteral("e"), TVeltrixDialogueEventTrigger::OnBegin);

  SetObjectProperty(Event, QStringLiteral("enabled"), TValue(false));
  EXPECT_FALSE(Event->Enabled());
  SetObjectProperty(Event, QStringLiteral("TRIGGER"), TValue::FromEnum(TVeltrixDialogueEventTrigger::OnTimeout));
  EXPECT_EQ(Event->Trigger(), TVeltrixDialogueEventTrigger::OnTimeout);
  // Text is accepted for an enumeration when it names an enumerator, here in another letter case.
  SetObjectProperty(Item, QStringLiteral("kind"), TValue(QStringLiteral("answer")));
  EXPECT_EQ(Item->Kind(), TVeltrixDialogueItemKind::Answer);
  SetObjectProperty(Item, QStringLiteral("DisplayTime"), TValue(1500));
  EXPECT_EQ(Item->DisplayTime(), 1500);
  SetObjectProperty(Item, QStringLiteral("DisplayName"), TValue(QStringLiteral("Hello")));
  EXPECT_EQ(Item->DisplayName(), QStringLiteral("Hello"));

  // "soon" is no number: the write raises and the 1500 from above stays.
  EXPECT_THROW(SetObjectProperty(Item, QStringLiteral("DisplayTime"), TValue(QStringLiteral("soon"))), EInvalidCast);
  EXPECT_EQ(Item->DisplayTime(), 1500);
  // An unknown name is passed over; an exception here would fail the test.
  SetObjectProperty(Item, QStringLiteral("NoSuchProperty"), TValue(1));
}

TEST_F(DialogueReflectionAccess, MapPropertiesCopyEntriesWhenWritten)
{
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("i"));
  TVeltrixLanguageMap Texts;
  Texts.Add(QStringLiteral("de-de"), QStringLiteral("Hallo"));
  const QMetaObject* Class = Item->metaObject();
  const QMetaProperty Text = Class->property(Class->indexOfProperty("Text"));
  // The variant carries only a pointer to the map. The item must copy the entries and keep its own
  // map, since Texts is a local of this test.
  ASSERT_TRUE(Text.write(Item, QVariant::fromValue(&Texts)));
  EXPECT_NE(Item->Text(), &Texts);
  EXPECT_EQ(*Item->Text()->Find(QStringLiteral("de-de")), QStringLiteral("Hallo"));
  // Writing an element's own map back (as an editor applying unchanged rows does) keeps it.
  ASSERT_TRUE(Text.write(Item, Text.read(Item)));
  // A setter that cleared its map before copying would empty the source as well, and the count
  // would be 0.
  EXPECT_EQ(Item->Text()->Count(), 1);

  TVeltrixDialogueParameters Parameters;
  Parameters.Add(QStringLiteral("speed"), TValue(2));
  SetObjectProperty(Item, QStringLiteral("Parameters"), TValue::FromVariant(QVariant::fromValue(&Parameters)));
  EXPECT_EQ(Item->GetParameter(QStringLiteral("speed")).AsInteger(), 2);
  // The same self-assignment for the parameters, this time through the setter.
  Item->SetParameters(Item->Parameters());
  EXPECT_EQ(Item->GetParameter(QStringLiteral("speed")).AsInteger(), 2);
}
