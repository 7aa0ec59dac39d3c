/*
 * Translates the dialogue enumerations to and from their words, and sets a QObject property by
 * name at run time. Each enumeration has one constant table that serves both directions through a
 * pair of shared templates, so a word changed there changes for reading and writing alike. The
 * property setter is independent of the tables: it searches the object's Qt meta-object first and
 * turns to a property bag only when no declared property matches.
 */
#include "dialogue/DialogueTypes.h"

#include "dialogue/PropertyBag.h"

#include <QMetaProperty>
#include <array>
#include <utility>

namespace {

template <class E, std::size_t N>
using TWordTable = std::array<std::pair<E, const char*>, N>;

constexpr TWordTable<TVeltrixDialogueItemKind, 5> ItemKindWords{{
  {TVeltrixDialogueItemKind::None, "none"},
  {TVeltrixDialogueItemKind::Question, "question"},
  {TVeltrixDialogueItemKind::Answer, "answer"},
  {TVeltrixDialogueItemKind::Flow, "flow"},
  {TVeltrixDialogueItemKind::Reference, "reference"},
}};

// The count must equal the number of rows. A larger one compiles but pads the table with a null
// word, which matches empty text: StrToDialogueEventKind would then give Text instead of Misc.
constexpr TWordTable<TVeltrixDialogueEventKind, 10> EventKindWords{{
  {TVeltrixDialogueEventKind::Text, "text"},
  {TVeltrixDialogueEventKind::Image, "image"},
  {TVeltrixDialogueEventKind::Audio, "audio"},
  {TVeltrixDialogueEventKind::Video, "video"},
  {TVeltrixDialogueEventKind::Animation, "animation"},
  {TVeltrixDialogueEventKind::Method, "method"},
  {TVeltrixDialogueEventKind::ObjProperty, "property"},
  {TVeltrixDialogueEventKind::Redirect, "redirect"},
  {TVeltrixDialogueEventKind::Timer, "timer"},
  {TVeltrixDialogueEventKind::Misc, "misc"},
}};

constexpr TWordTable<TVeltrixDialogueEventTrigger, 4> TriggerWords{{
  {TVeltrixDialogueEventTrigger::Undefined, "undefined"},
  {TVeltrixDialogueEventTrigger::OnBegin, "onBegin"},
  {TVeltrixDialogueEventTrigger::OnEnd, "onEnd"},
  {TVeltrixDialogueEventTrigger::OnTimeout, "onTimeout"},
}};

template <class E, std::size_t N>
E FromWord(const TWordTable<E, N>& ATable, const QString& AText, E AFallback)
{
  // Table words are lowered too, because some are mixed case: "ONBEGIN" and "onBegin" both meet as
  // "onbegin".
  const QString Lower = AText.toLower();
  for (const auto& [Value, Word] : ATable)
    if (Lower == QString::fromLatin1(Word).toLower())
      return Value;
  return AFallback;
}

template <class E, std::size_t N>
QString ToWord(const TWordTable<E, N>& ATable, E AValue)
{
  for (const auto& [Value, Word] : ATable)
    if (Value == AValue)
      return QString::fromLatin1(Word);
  // A value outside the table, such as one cast from a number, gives a null string, which reads
  // back as the fallback.
  return QString();
}

} // namespace

TVeltrixDialogueItemKind StrToDialogueItemKind(const QString& AText)
{
  return FromWord(ItemKindWords, AText, TVeltrixDialogueItemKind::None);
}

QString DialogueItemKindToStr(TVeltrixDialogueItemKind AKind)
{
  return ToWord(ItemKindWords, AKind);
}

TVeltrixDialogueEventKind StrToDialogueEventKind(const QString& AText)
{
  return FromWord(EventKindWords, AText, TVeltrixDialogueEventKind::Misc);
}

QString DialogueEventKindToStr(TVeltrixDialogueEventKind AKind)
{
  return ToWord(EventKindWords, AKind);
}

TVeltrixDialogueEventTrigger StrToDialogueEventTrigger(const QString& AText)
{
  return FromWord(TriggerWords, AText, TVeltrixDialogueEventTrigger::Undefined);
}

QString DialogueEventTriggerToStr(TVeltrixDialogueEventTrigger ATrigger)
{
  return ToWord(TriggerWords, ATrigger);
}

void SetObjectProperty(QObject* AObject, const QString& AName, const TValue& AValue)
{
  if (!AObject)
    return;
  const QMetaObject* Class = AObject->metaObject();
  // Inherited properties are included and come first, so of two names differing only in case the
  // lower index wins.
  for (int I = 0; I < Class->propertyCount(); ++I) {
    const QMetaProperty Property = Class->property(I);
    if (AName.compare(QLatin1String(Property.name()), Qt::CaseInsensitive) != 0)
      continue;
    // Tested before the conversion, so a read-only property is reported as such whatever the
    // value.
    if (!Property.isWritable())
      throw EVeltrixDialogueException(
        QStringLiteral("invalid property - \"%1\" is read-only").arg(QLatin1String(Property.name())));
    if (!Property.write(AObject, AValue.CastTo(Property.metaType())))
      throw EVeltrixDialogueException(
        QStringLiteral("failed to set property - \"%1\"").arg(QLatin1String(Property.name())));
    // Leaving here keeps a bag from also storing a value under a declared property's name.
    return;
  }
  // A property bag takes any name as a property of its own.
  if (auto* Bag = qobject_cast<TVeltrixPropertyBag*>(AObject))
    Bag->SetValue(AName, AValue.ToVariant());
}
