/*
 * Checks the conversions between the dialogue enumerations and their words, and the way
 * SetObjectProperty finds, converts and refuses. ExpectWords tests both directions of a
 * conversion, ExpectReads only the reading of texts that need not be a word's exact spelling. The
 * SetObjectProperty tests give each case a fresh TPropertyProbe, take a snapshot of its
 * properties, attempt one write and compare the whole snapshot again. The probe is a Q_OBJECT
 * class defined in a .cpp, which is why the generated .moc has to be included at the end.
 */
#include "dialogue/DialogueTypes.h"

#include "core/QtPrinters.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QVariant>
#include <functional>
#include <vector>

namespace DialogueTypesTest {

// A target for SetObjectProperty with one property of each kind it must handle.
class TPropertyProbe : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Enabled MEMBER FEnabled)
  Q_PROPERTY(int Count MEMBER FCount)
  Q_PROPERTY(QString Caption MEMBER FCaption)
  Q_PROPERTY(double Ratio MEMBER FRatio)
  Q_PROPERTY(EColor Color MEMBER FColor)
  Q_PROPERTY(int Version READ Version)

public:
  // Values that are not the enumerators' indexes, so that the two cannot be mixed up.
  enum class EColor
  {
    Red = 1,
    Green = 4,
    Blue = 9
  };
  // Registers the names and values with the meta-object, which lets the Color property be
  // recognized as an enumeration.
  Q_ENUM(EColor)

  int Version() const { return 3; }

  // The starting values differ from what the tests write to these fields, so a write that did
  // nothing cannot pass for a successful one. The properties use MEMBER and therefore reach the
  // fields without a setter.
  bool FEnabled = false;
  int FCount = 5;
  QString FCaption = QStringLiteral("initial");
  double FRatio = 0.75;
  EColor FColor = EColor::Red;
};

} // namespace DialogueTypesTest

namespace {

using DialogueTypesTest::TPropertyProbe;
using EColor = TPropertyProbe::EColor;

// Word is the exact spelling expected when writing; reading is tried with variants made from it.
template <class E>
struct TWordCase
{
  E Value;
  const char* Word;
};

// One-way case: Text is read and never expected back, so it may be a misspelling that falls back
// to a default.
template <class E>
struct TReadCase
{
  const char* Text;
  E Expected;
};

// Only the first letter changes and the rest is kept, unlike toUpper(): "onBegin" becomes
// "OnBegin". Empty text is returned as it is.
QString Capitalized(const QString& AText)
{
  return AText.isEmpty() ? AText : AText.left(1).toUpper() + AText.mid(1);
}

// Every value writes its word, and the word reads back in any letter case.
template <class E>
void ExpectWords(const std::vector<TWordCase<E>>& ACases, const std::function<QString(E)>& AWrite,
                 const std::function<E(const QString&)>& ARead)
{
  for (const TWordCase<E>& Case : ACases) {
    const QString Word = QString::fromLatin1(Case.Word);
    EXPECT_EQ(AWrite(Case.Value), Word);
    // For "onTimeout" this reads "onTimeout", "ONTIMEOUT", "ontimeout" and "OnTimeout", and each
    // has to give the same value.
    for (const QString& Text : {Word, Word.toUpper(), Word.toLower(), Capitalized(Word)})
      EXPECT_TRUE(ARead(Text) == Case.Value) << Text.toStdString();
  }
}

template <class E>
void ExpectReads(const std::vector<TReadCase<E>>& ACases, const std::function<E(const QString&)>& ARead)
{
  for (const TReadCase<E>& Case : ACases)
    EXPECT_TRUE(ARead(QString::fromUtf8(Case.Text)) == Case.Expected) << '"' << Case.Text << '"';
}

} // namespace

TEST(DialogueTypes, ItemKindsWriteTheirWordAndReadItInAnyCase)
{
  // The enumeration has to be named in the call: neither the braced list nor a plain function
  // passed for a std::function lets the compiler deduce it.
  ExpectWords<TVeltrixDialogueItemKind>({{TVeltrixDialogueItemKind::None, "none"},
                                         {TVeltrixDialogueItemKind::Question, "question"},
                                         {TVeltrixDialogueItemKind::Answer, "answer"},
                                         {TVeltrixDialogueItemKind::Flow, "flow"},
                                         {TVeltrixDialogueItemKind::Reference, "reference"}},
                                        DialogueItemKindToStr, StrToDialogueItemKind);
  // Only the whole word counts. A plural, a leading blank, a shortened word and a digit all read
  // as None, and none of them raises.
  ExpectReads<TVeltrixDialogueItemKind>({{"", TVeltrixDialogueItemKind::None},
                                         {"questions", TVeltrixDialogueItemKind::None},
                                         {" answer", TVeltrixDialogueItemKind::None},
                                         {"ref", TVeltrixDialogueItemKind::None},
                                         {"1", TVeltrixDialogueItemKind::None}},
                                        StrToDialogueItemKind);
}

TEST(DialogueTypes, EventKindsWriteTheirWordAndReadItInAnyCase)
{
  // ObjProperty is the one kind whose word, "property", differs from its name by more than letter
  // case. Misc has a word of its own and is also the fallback, so after reading, "misc" and a
  // misspelling look the same.
  ExpectWords<TVeltrixDialogueEventKind>({{TVeltrixDialogueEventKind::Text, "text"},
                                          {TVeltrixDialogueEventKind::Image, "image"},
                                          {TVeltrixDialogueEventKind::Audio, "audio"},
                                          {TVeltrixDialogueEventKind::Video, "video"},
                                          {TVeltrixDialogueEventKind::Animation, "animation"},
                                          {TVeltrixDialogueEventKind::Method, "method"},
                                          {TVeltrixDialogueEventKind::ObjProperty, "property"},
                                          {TVeltrixDialogueEventKind::Redirect, "redirect"},
                                          {TVeltrixDialogueEventKind::Timer, "timer"},
                                          {TVeltrixDialogueEventKind::Misc, "misc"}},
                                         DialogueEventKindToStr, StrToDialogueEventKind);
  // The enumerator's own name is not its word.
  ExpectReads<TVeltrixDialogueEventKind>({{"ObjProperty", TVeltrixDialogueEventKind::Misc},
                                          {"objproperty", TVeltrixDialogueEventKind::Misc},
                                          {"OBJPROPERTY", TVeltrixDialogueEventKind::Misc},
                                          {"", TVeltrixDialogueEventKind::Misc},
                                          {"sound", TVeltrixDialogueEventKind::Misc},
                                          {"texts", TVeltrixDialogueEventKind::Misc},
                                          {"timer ", TVeltrixDialogueEventKind::Misc}},
                                         StrToDialogueEventKind);
}

TEST(DialogueTypes, EventTriggersWriteTheirWordAndReadItInAnyCase)
{
  // These words have a capital inside, so writing must reproduce it exactly although reading
  // ignores it.
  ExpectWords<TVeltrixDialogueEventTrigger>({{TVeltrixDialogueEventTrigger::Undefined, "undefined"},
                                             {TVeltrixDialogueEventTrigger::OnBegin, "onBegin"},
                                             {TVeltrixDialogueEventTrigger::OnEnd, "onEnd"},
                                             {TVeltrixDialogueEventTrigger::OnTimeout, "onTimeout"}},
                                            DialogueEventTriggerToStr, StrToDialogueEventTrigger);
  // Letter case is the only freedom: without the prefix, or with a blank inside, the text reads as
  // Undefined.
  ExpectReads<TVeltrixDialogueEventTrigger>({{"onbegin", TVeltrixDialogueEventTrigger::OnBegin},
                                             {"ONBEGIN", TVeltrixDialogueEventTrigger::OnBegin},
                                             {"OnTimeOut", TVeltrixDialogueEventTrigger::OnTimeout},
                                             {"", TVeltrixDialogueEventTrigger::Undefined},
                                             {"begin", TVeltrixDialogueEventTrigger::Undefined},
                                             {"on begin", TVeltrixDialogueEventTrigger::Undefined},
                                             {"onStart", TVeltrixDialogueEventTrigger::Undefined}},
                                            StrToDialogueEventTrigger);
}

namespace {

// Every property of AObject by name, so that a write can be checked to touch
// exactly one of them.
QVariantMap Properties(const QObject& AObject)
{
  QVariantMap Out;
  const QMetaObject* Meta = AObject.metaObject();
  // Starting at 0 instead of propertyOffset() includes the inherited objectName, which one of the
  // write cases below needs.
  for (int I = 0; I < Meta->propertyCount(); ++I)
    Out.insert(QString::fromLatin1(Meta->property(I).name()), Meta->property(I).read(&AObject));
  return Out;
}

} // namespace

TEST(DialogueTypes, SetObjectPropertyFindsThePropertyIgnoringCaseAndConvertsTheValue)
{
  // Name is the spelling handed in, Property the declared one. The rows show which conversions are
  // allowed: a qint64 of -9 fits an int, 12 becomes the text "12", a character becomes a
  // one-letter text and 3 becomes 3.0. The number 4 selects Green by its value; as an index it
  // would lie beyond the three enumerators.
  const struct
  {
    const char* Name;
    TValue Value;
    const char* Property;
    QVariant Expected;
  } Cases[] = {
    {"enabled", TValue(true), "Enabled", QVariant(true)},
    {"COUNT", TValue(42), "Count", QVariant(42)},
    {"count", TValue(qint64(-9)), "Count", QVariant(-9)},
    {"Caption", TValue("hello"), "Caption", QVariant(QStringLiteral("hello"))},
    {"caption", TValue(12), "Caption", QVariant(QStringLiteral("12"))},
    {"caption", TValue(QChar(u'z')), "Caption", QVariant(QStringLiteral("z"))},
    {"RATIO", TValue(2.5), "Ratio", QVariant(2.5)},
    {"ratio", TValue(0.5f), "Ratio", QVariant(0.5)},
    {"ratio", TValue(3), "Ratio", QVariant(3.0)},
    {"color", TValue::FromEnum(EColor::Blue), "Color", QVariant::fromValue(EColor::Blue)},
    {"Color", TValue(4), "Color", QVariant::fromValue(EColor::Green)},
    {"objectname", TValue("named"), "objectName", QVariant(QStringLiteral("named"))},
  };
  for (const auto& Case : Cases) {
    TPropertyProbe Probe;
    QVariantMap Expected = Properties(Probe);
    // Only the written entry is replaced, so a write that also changed another property makes the
    // comparison fail.
    Expected[QString::fromLatin1(Case.Property)] = Case.Expected;
    // Catching here lets the remaining rows run after one has raised, and reports which row it
    // was.
    try {
      SetObjectProperty(&Probe, QString::fromLatin1(Case.Name), Case.Value);
    } catch (const EVeltrixException& E) {
      ADD_FAILURE() << Case.Name << " raised: " << E.what();
      continue;
    }
    EXPECT_EQ(Properties(Probe), Expected) << Case.Name;
  }
}

TEST(DialogueTypes, SetObjectPropertyIgnoresAnUnknownPropertyOrObject)
{
  // The name must match in full: neither a longer name, nor a shorter one, nor one with a trailing
  // blank may reach Count.
  for (const char* Name : {"Counter", "Coun", "", "Count "}) {
    TPropertyProbe Probe;
    const QVariantMap Before = Properties(Probe);
    EXPECT_NO_THROW(SetObjectProperty(&Probe, QString::fromLatin1(Name), TValue(1))) << '"' << Name << '"';
    EXPECT_EQ(Properties(Probe), Before) << '"' << Name << '"';
    // QObject::setProperty() would create a dynamic property for an undeclared name. The snapshot
    // covers declared properties only, so this needs its own check.
    EXPECT_TRUE(Probe.dynamicPropertyNames().isEmpty()) << '"' << Name << '"';
  }
  // A null object is ignored in the same way as an unknown name.
  EXPECT_NO_THROW(SetObjectProperty(nullptr, QStringLiteral("Count"), TValue(1)));
}

TEST(DialogueTypes, SetObjectPropertyRaisesAndKeepsTheValueWhenItCannotWrite)
{
  // Writing 3 to Version raises although it already holds 3, so the refusal does not depend on a
  // change. Texts are not parsed for numbers or booleans: "7", "1.5" and "true" are refused. 2.5
  // would lose its fraction, and 1 shifted left by 40 exceeds an int. 2 lies between Red (1) and
  // Green (4) and belongs to no enumerator, just as "purple" names none.
  const struct
  {
    const char* Name;
    TValue Value;
    bool ReadOnly;
  } Cases[] = {
    {"Version", TValue(4), true},
    {"version", TValue(3), true},
    {"Count", TValue("abc"), false},
    {"count", TValue("7"), false},
    {"Count", TValue(2.5), false},
    {"Count", TValue(qint64(1) << 40), false},
    {"Ratio", TValue("1.5"), false},
    {"Enabled", TValue("true"), false},
    {"Color", TValue(2), false},
    {"Color", TValue("purple"), false},
  };
  for (const auto& Case : Cases) {
    TPropertyProbe Probe;
    const QVariantMap Before = Properties(Probe);
    const QString Name = QString::fromLatin1(Case.Name);
    // The two failures have different types: a property without a setter raises the dialogue
    // exception, a value that does not convert raises EInvalidCast.
    if (Case.ReadOnly)
      EXPECT_THROW(SetObjectProperty(&Probe, Name, Case.Value), EVeltrixDialogueException) << Case.Name;
    else
      EXPECT_THROW(SetObjectProperty(&Probe, Name, Case.Value), EInvalidCast) << Case.Name;
    // Whichever exception came, nothing may have been written before it.
    EXPECT_EQ(Properties(Probe), Before) << Case.Name;
  }
}

#include "DialogueTypesTest.moc"
