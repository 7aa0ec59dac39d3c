// The extra streamed properties of the dialogue elements: each is one text,
// the position as "(X,Y)", the maps as their compact JSON.

#include "core/Exceptions.h"
#include "core/NumberFormat.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/JsonValue.h"
#include "dialogue/PropertyFiler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

QString PositionToText(const TPointF& APosition)
{
  return u'(' + FiniteFloatToStr(APosition.X) + u',' + FiniteFloatToStr(APosition.Y) + u')';
}

// The coordinate in AParts[AIndex]; false when it is missing, not a number
// or too large for a single.
bool TryReadCoordinate(const QStringList& AParts, qsizetype AIndex, float& ACoordinate)
{
  return AIndex < AParts.size() && TryStrToSingle(AParts[AIndex], ACoordinate);
}

// The text is cut at every ",", "(" and ")": the part before the first cut
// is dropped, the next two are X and Y. A part that does not convert ends the
// reading quietly, keeping what was converted before it.
void ReadPositionText(const QString& AText, TPointF& APosition)
{
  QStringList Parts;
  qsizetype Start = 0;
  for (qsizetype I = 0; I < AText.size(); ++I)
    if (AText[I] == u',' || AText[I] == u'(' || AText[I] == u')') {
      Parts.append(AText.mid(Start, I - Start));
      Start = I + 1;
    }
  Parts.append(AText.mid(Start));

  if (TryReadCoordinate(Parts, 1, APosition.X))
    TryReadCoordinate(Parts, 2, APosition.Y);
}

template <class TMap>
QString MapToText(const TMap& AMap)
{
  return QString::fromUtf8(QJsonDocument(AMap.ToJSON()).toJson(QJsonDocument::Compact));
}

// QJsonDocument takes only an object or an array as a whole text. Wrapped in
// an array, any single JSON value parses, so a text that is JSON but not an
// object stays apart from one that is no JSON at all.
bool TryParseJSON(const QString& AText, QJsonValue& AValue)
{
  QJsonParseError Error;
  const QJsonDocument Document = QJsonDocument::fromJson('[' + AText.toUtf8() + ']', &Error);
  if (Error.error != QJsonParseError::NoError || Document.array().size() != 1)
    return false;
  AValue = Document.array().first();
  return true;
}

EInvalidCast NotAnObject(const QString& AName)
{
  return EInvalidCast(QStringLiteral("invalid typecast - \"%1\" is not a JSON object").arg(AName));
}

// Text that is no JSON leaves the map empty; JSON other than an object is
// an error, and so is whatever the map's FromJSON raises.
void ReadMapText(const QString& AName, const QString& AText, TVeltrixLanguageMap& AMap)
{
  AMap.Clear();
  QJsonValue Value;
  if (!TryParseJSON(AText, Value))
    return;
  if (!Value.isObject())
    throw NotAnObject(AName);
  const QJsonObject Data = Value.toObject();
  AMap.FromJSON(&Data);
}

// The same for the parameters, read with their numbers' texts.
void ReadMapText(const QString& AName, const QString& AText, TVeltrixParametersMap& AMap)
{
  AMap.Clear();
  TVeltrixJsonValue Value;
  if (!TVeltrixJsonValue::TryParse(AText.toUtf8(), Value))
    return;
  if (!Value.IsObject())
    throw NotAnObject(AName);
  AMap.FromJSON(&Value);
}

} // namespace

void TVeltrixDialogueCustomItem::DefineProperties(TVeltrixPropertyFiler& AFiler)
{
  TVeltrixCollectionItem::DefineProperties(AFiler);
  AFiler.DefineProperty(
    QStringLiteral("Position"), [this](const QString& AText) { ReadPositionText(AText, FPosition); },
    [this] { return PositionToText(FPosition); });
}

void TVeltrixDialogueParameterizedItem::DefineProperties(TVeltrixPropertyFiler& AFiler)
{
  TVeltrixDialogueCustomItem::DefineProperties(AFiler);
  const QString Name = QStringLiteral("ParameterMap");
  AFiler.DefineProperty(
    Name, [this, Name](const QString& AText) { ReadMapText(Name, AText, *FParameters); },
    [this] { return MapToText(*FParameters); });
}

void TVeltrixDialogueItem::DefineProperties(TVeltrixPropertyFiler& AFiler)
{
  TVeltrixDialogueParentItem::DefineProperties(AFiler);
  const QString Name = QStringLiteral("TextMap");
  AFiler.DefineProperty(
    Name, [this, Name](const QString& AText) { ReadMapText(Name, AText, *FText); },
    [this] { return MapToText(*FText); });
  // The published getter falls back to the speaker's or the class name;
  // streamed through it, that fallback would come back as a stored name.
  AFiler.RedefineProperty(
    QStringLiteral("DisplayName"), [this](const QString& AText) { FDisplayName = AText; },
    [this] { return FDisplayName; });
}

void TVeltrixDialogueItemEvent::DefineProperties(TVeltrixPropertyFiler& AFiler)
{
  TVeltrixDialogueParameterizedItem::DefineProperties(AFiler);
  const QString Name = QStringLiteral("DataMap");
  AFiler.DefineProperty(
    Name, [this, Name](const QString& AText) { ReadMapText(Name, AText, *FData); },
    [this] { return MapToText(*FData); });
}
