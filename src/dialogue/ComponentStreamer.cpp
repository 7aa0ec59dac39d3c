/*
 * Turns a component and the collections nested in it into indented JSON text, and fills an
 * existing component from such text. Write and Read handle the root, whose class name is stored;
 * below it, WriteComponent and ReadComponent recurse through collection properties, with the same
 * two members at each level: "Published" for Qt properties and "Defined" for text supplied by an
 * element's own hook. A TVeltrixPropertyFiler is filled afresh for each component before its
 * properties are touched, and both directions consult it. Unknown property names and values that
 * do not fit raise EVeltrixStreamError.
 */
#include "dialogue/ComponentStreamer.h"

#include "dialogue/Collection.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/PropertyFiler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <nlohmann/json.hpp>
#include <limits>

namespace {

const QString ClassKey = QStringLiteral("Class");
const QString PublishedKey = QStringLiteral("Published");
const QString DefinedKey = QStringLiteral("Defined");

QString ClassName(const QObject& AComponent)
{
  return QString::fromLatin1(AComponent.metaObject()->className());
}

EVeltrixStreamError PropertyError(const char* AWhat, const QObject& AComponent, const QString& AName)
{
  return EVeltrixStreamError(
    QStringLiteral("invalid %1 - %2.%3").arg(QLatin1String(AWhat), ClassName(AComponent), AName));
}

// The element's defined properties. The hook also hands out readers, so it
// is not const; writing only calls the writers.
void DefinePropertiesOf(const QObject& AComponent, TVeltrixPropertyFiler& AFiler)
{
  // An object that is not a collection element has no hook, so its filer stays empty and only its
  // Qt properties are streamed.
  if (auto* Element = qobject_cast<const TVeltrixCollectionItem*>(&AComponent))
    const_cast<TVeltrixCollectionItem*>(Element)->DefineProperties(AFiler);
}

bool IsObjectProperty(const QMetaProperty& AProperty)
{
  return AProperty.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// The collection a property holds, or nullptr for a property of another kind.
TVeltrixCollection* CollectionOf(const QObject& AComponent, const QMetaProperty& AProperty)
{
  if (!IsObjectProperty(AProperty))
    return nullptr;
  return qobject_cast<TVeltrixCollection*>(AProperty.read(&AComponent).value<QObject*>());
}

// Plain values need a setter to come back; a collection is filled in place.
bool IsStreamed(const QMetaProperty& AProperty)
{
  // Used in both directions, so a property declared STORED false is neither written nor, unless
  // redefined, accepted on reading.
  return AProperty.isStored() && AProperty.isReadable() && (AProperty.isWritable() || IsObjectProperty(AProperty));
}

// ---- writing ----

// Members keep the order they are written in: published properties in
// declaration order, defined ones in the order the classes define them.
using TOrderedJson = nlohmann::ordered_json;

std::string Utf8(const QString& AText)
{
  return AText.toStdString();
}

TOrderedJson WriteComponent(const QObject& AComponent);

TOrderedJson WriteCollection(const TVeltrixCollection& ACollection)
{
  TOrderedJson Out = TOrderedJson::array();
  for (const TVeltrixCollectionItem* Element : ACollection.Elements())
    Out.push_back(WriteComponent(*Element));
  return Out;
}

TOrderedJson WriteEnumeration(const QObject& AComponent, const QMetaProperty& AProperty)
{
  // The name is stored instead of the number, so enumerators may be renumbered, but renaming one
  // makes older texts unreadable. A number with no name gives null and raises, since reading could
  // not restore it.
  const char* Key = AProperty.enumerator().valueToKey(AProperty.read(&AComponent).toInt());
  if (!Key)
    throw PropertyError("property value", AComponent, QLatin1String(AProperty.name()));
  return Key;
}

TOrderedJson WritePlainValue(const QObject& AComponent, const QMetaProperty& AProperty)
{
  if (AProperty.isEnumType())
    return WriteEnumeration(AComponent, AProperty);
  const QVariant Value = AProperty.read(&AComponent);
  switch (AProperty.typeId()) {
  case QMetaType::QString: return Utf8(Value.toString());
  case QMetaType::Bool: return Value.toBool();
  case QMetaType::Int: return Value.toInt();
  case QMetaType::LongLong: return Value.toLongLong();
  default: throw PropertyError("property type", AComponent, QLatin1String(AProperty.name()));
  }
}

TOrderedJson WritePublishedValue(const QObject& AComponent, const QMetaProperty& AProperty)
{
  if (IsObjectProperty(AProperty)) {
    const TVeltrixCollection* Collection = CollectionOf(AComponent, AProperty);
    if (!Collection)
      throw PropertyError("property type", AComponent, QLatin1String(AProperty.name()));
    return WriteCollection(*Collection);
  }
  return WritePlainValue(AComponent, AProperty);
}

TOrderedJson WritePublished(const QObject& AComponent, const TVeltrixPropertyFiler& AFiler)
{
  TOrderedJson Out = TOrderedJson::object();
  const QMetaObject* Class = AComponent.metaObject();
  // Starts past QObject's own properties, so objectName is not streamed; those of the component's
  // other base classes are included, since propertyCount and property cover inherited ones.
  for (int I = QObject::staticMetaObject.propertyCount(); I < Class->propertyCount(); ++I) {
    const QMetaProperty Property = Class->property(I);
    if (!IsStreamed(Property))
      continue;
    const QString Name = QString::fromLatin1(Property.name());
    if (const auto* Redefined = AFiler.FindRedefined(Name))
      Out[Property.name()] = Utf8(Redefined->Writer());
    else
      Out[Property.name()] = WritePublishedValue(AComponent, Property);
  }
  return Out;
}

TOrderedJson WriteDefined(const TVeltrixPropertyFiler& AFiler)
{
  TOrderedJson Out = TOrderedJson::object();
  for (const auto& Property : AFiler.Properties())
    Out[Utf8(Property.Name)] = Utf8(Property.Writer());
  return Out;
}

TOrderedJson WriteComponent(const QObject& AComponent)
{
  TVeltrixPropertyFiler Filer;
  // Must run first: WritePublished asks the filer which published properties are redefined.
  DefinePropertiesOf(AComponent, Filer);
  TOrderedJson Out = TOrderedJson::object();
  Out[Utf8(PublishedKey)] = WritePublished(AComponent, Filer);
  // Left out when empty; ObjectMember reads the absence as an empty object, so the two directions
  // agree.
  if (!Filer.Properties().isEmpty())
    Out[Utf8(DefinedKey)] = WriteDefined(Filer);
  return Out;
}

// ---- reading ----

void ReadComponent(const QJsonObject& AData, QObject& AComponent);

// A member that must be an object when present; an absent one reads as empty.
QJsonObject ObjectMember(const QJsonObject& AData, const QString& AKey, const QObject& AComponent)
{
  const QJsonValue Member = AData.value(AKey);
  if (Member.isUndefined())
    return {};
  if (!Member.isObject())
    throw EVeltrixStreamError(
      QStringLiteral("invalid stream - \"%1\" of %2 is not an object").arg(AKey, ClassName(AComponent)));
  return Member.toObject();
}

void ReadCollection(const QJsonValue& AData, TVeltrixCollection& ACollection, const QObject& AOwner,
                    const QString& AName)
{
  // Tested before Clear, so a value that is no array leaves the present elements alone.
  if (!AData.isArray())
    throw PropertyError("property value", AOwner, AName);
  ACollection.Clear();
  for (const QJsonValue& Element : AData.toArray()) {
    if (!Element.isObject())
      throw PropertyError("property value", AOwner, AName);
    // Add creates the collection's item class, which is why elements carry no class name in the
    // text. The element is already in its collection when its properties are read, after those
    // that precede it in the array.
    ReadComponent(Element.toObject(), *ACollection.Add());
  }
}

// AData as the property's type; an invalid variant when it does not fit.
QVariant PlainValueFromJSON(const QMetaProperty& AProperty, const QJsonValue& AData)
{
  if (AProperty.isEnumType()) {
    // keyToValue returns -1 for an unknown name, which could also be a real ordinal; only Known
    // tells them apart.
    bool Known = false;
    const int Ordinal = AProperty.enumerator().keyToValue(AData.toString().toLatin1().constData(), &Known);
    return AData.isString() && Known ? QVariant(Ordinal) : QVariant();
  }
  // Whole numbers read as 64-bit integers; anything with a fraction does not.
  const QVariant Number = AData.toVariant();
  const bool Whole = AData.isDouble() && Number.typeId() == QMetaType::LongLong;
  switch (AProperty.typeId()) {
  case QMetaType::QString: return AData.isString() ? QVariant(AData.toString()) : QVariant();
  case QMetaType::Bool: return AData.isBool() ? QVariant(AData.toBool()) : QVariant();
  case QMetaType::Int:
    // For instance, 3000000000 is whole but above 2147483647, so it is refused here instead of
    // being cut to 32 bits, while a 64-bit property takes it.
    return Whole && Number.toLongLong() >= std::numeric_limits<int>::min() &&
               Number.toLongLong() <= std::numeric_limits<int>::max()
             ? QVariant(static_cast<int>(Number.toLongLong()))
             : QVariant();
  case QMetaType::LongLong: return Whole ? Number : QVariant();
  default: return {};
  }
}

void ReadPublishedValue(const QJsonValue& AData, QObject& AComponent, const QMetaProperty& AProperty)
{
  const QString Name = QString::fromLatin1(AProperty.name());
  if (IsObjectProperty(AProperty)) {
    TVeltrixCollection* Collection = CollectionOf(AComponent, AProperty);
    if (!Collection)
      throw PropertyError("property type", AComponent, Name);
    ReadCollection(AData, *Collection, AComponent, Name);
    return;
  }
  const QVariant Value = PlainValueFromJSON(AProperty, AData);
  // An enumeration arrives as its ordinal in an int, which write accepts for an enumeration
  // property. A false result from write raises just like an unfit value.
  if (!Value.isValid() || !AProperty.write(&AComponent, Value))
    throw PropertyError("property value", AComponent, Name);
}

void ReadPublished(const QJsonObject& AData, QObject& AComponent, const TVeltrixPropertyFiler& AFiler)
{
  const QMetaObject* Class = AComponent.metaObject();
  // QJsonObject iterates in key order, not text order, so a setter must not count on another
  // property having been read before it. Properties absent from the text keep their present
  // values.
  for (auto It = AData.begin(); It != AData.end(); ++It) {
    // Comes before the type checks, so the filer's reader can take text for a property whose type
    // has no plain conversion.
    if (const auto* Redefined = AFiler.FindRedefined(It.key())) {
      if (!It.value().isString())
        throw PropertyError("property value", AComponent, It.key());
      Redefined->Reader(It.value().toString());
      continue;
    }
    const int Index = Class->indexOfProperty(It.key().toLatin1().constData());
    // indexOfProperty gives -1 for an unknown name and a low index for QObject's own objectName;
    // the one comparison refuses both.
    if (Index < QObject::staticMetaObject.propertyCount() || !IsStreamed(Class->property(Index)))
      throw PropertyError("property", AComponent, It.key());
    ReadPublishedValue(It.value(), AComponent, Class->property(Index));
  }
}

// In the order the classes define the properties, whatever the text's order.
void ReadDefined(const QJsonObject& AData, QObject& AComponent, const TVeltrixPropertyFiler& AFiler)
{
  // The first pass only checks, so an unknown name or a value that is not text raises before any
  // reader has run.
  for (auto It = AData.begin(); It != AData.end(); ++It) {
    if (!AFiler.FindProperty(It.key()))
      throw PropertyError("property", AComponent, It.key());
    if (!It.value().isString())
      throw PropertyError("property value", AComponent, It.key());
  }
  for (const auto& Property : AFiler.Properties())
    if (const QJsonValue Value = AData.value(Property.Name); Value.isString())
      Property.Reader(Value.toString());
}

void ReadComponent(const QJsonObject& AData, QObject& AComponent)
{
  TVeltrixPropertyFiler Filer;
  DefinePropertiesOf(AComponent, Filer);
  // Published values come first, so the defined readers run on an element whose published
  // properties are already set.
  ReadPublished(ObjectMember(AData, PublishedKey, AComponent), AComponent, Filer);
  ReadDefined(ObjectMember(AData, DefinedKey, AComponent), AComponent, Filer);
}

QJsonObject ParseRoot(const QByteArray& AText)
{
  QJsonParseError Error;
  const QJsonDocument Document = QJsonDocument::fromJson(AText, &Error);
  if (Error.error != QJsonParseError::NoError)
    throw EVeltrixStreamError(
      QStringLiteral("invalid stream - %1 at offset %2").arg(Error.errorString()).arg(Error.offset));
  if (!Document.isObject())
    throw EVeltrixStreamError(QStringLiteral("invalid stream - no component"));
  return Document.object();
}

} // namespace

QByteArray TVeltrixComponentStreamer::Write(const QObject& AComponent)
{
  TOrderedJson Root = TOrderedJson::object();
  Root[Utf8(ClassKey)] = Utf8(ClassName(AComponent));
  Root.update(WriteComponent(AComponent));
  // The replace handler substitutes a replacement character for invalid UTF-8, where the default
  // handler would throw. Text outside ASCII is written as it is, not escaped.
  const std::string Text = Root.dump(4, ' ', false, TOrderedJson::error_handler_t::replace) + '\n';
  return QByteArray(Text.data(), static_cast<qsizetype>(Text.size()));
}

void TVeltrixComponentStreamer::Read(const QByteArray& AText, QObject& AComponent)
{
  const QJsonObject Root = ParseRoot(AText);
  const QString Class = Root.value(ClassKey).toString();
  // The names must be equal, so a derived class is refused too. A missing class name reads as
  // empty text and fails here, before AComponent is touched.
  if (Class != ClassName(AComponent))
    throw EVeltrixStreamError(
      QStringLiteral("invalid stream - %1 expected, but \"%2\" found").arg(ClassName(AComponent), Class));
  ReadComponent(Root, AComponent);
}

std::unique_ptr<TVeltrixDialogueSystem> TVeltrixComponentStreamer::ReadSystem(const QByteArray& AText)
{
  // Held by the unique_ptr from the start, so the system is freed when Read raises, and a caller
  // gets a completely read one or none.
  auto System = std::make_unique<TVeltrixDialogueSystem>();
  Read(AText, *System);
  return System;
}
