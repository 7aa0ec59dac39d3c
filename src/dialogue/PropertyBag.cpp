/*
 * Stores named values as Qt dynamic properties of the object itself and converts them to and from
 * text. Qt compares property names exactly, so access by name goes through StoredName first, which
 * finds the spelling already in use. SetValue, Remove and Clear report what they did through
 * Changed, which runs OnChanged if it is set.
 */
#include "dialogue/PropertyBag.h"

#include "core/NumberFormat.h"
#include "dialogue/DialogueSystem.h"

TVeltrixPropertyBag::TVeltrixPropertyBag(QObject* AParent) : QObject(AParent)
{
}

QStringList TVeltrixPropertyBag::Names() const
{
  QStringList Out;
  for (const QByteArray& Name : dynamicPropertyNames())
    Out << QString::fromUtf8(Name);
  return Out;
}

QByteArray TVeltrixPropertyBag::StoredName(const QString& AName) const
{
  for (const QByteArray& Name : dynamicPropertyNames())
    if (AName.compare(QString::fromUtf8(Name), Qt::CaseInsensitive) == 0)
      return Name;
  return {};
}

QVariant TVeltrixPropertyBag::Value(const QString& AName) const
{
  const QByteArray Name = StoredName(AName);
  return Name.isEmpty() ? QVariant() : property(Name.constData());
}

void TVeltrixPropertyBag::SetValue(const QString& AName, const QVariant& AValue)
{
  // A name set before in another case keeps its first spelling.
  const QByteArray Stored = StoredName(AName);
  // The temporary from toUtf8 lives until the call ends, so its pointer stays valid. An invalid
  // AValue removes the property, as Remove does.
  setProperty(Stored.isEmpty() ? AName.toUtf8().constData() : Stored.constData(), AValue);
  Changed();
}

void TVeltrixPropertyBag::Remove(const QString& AName)
{
  const QByteArray Name = StoredName(AName);
  if (Name.isEmpty())
    return;
  setProperty(Name.constData(), QVariant());
  Changed();
}

void TVeltrixPropertyBag::Clear()
{
  // dynamicPropertyNames returns a copy, so removing properties does not disturb the loop.
  // OnChanged runs once for all of them.
  for (const QByteArray& Name : dynamicPropertyNames())
    setProperty(Name.constData(), QVariant());
  Changed();
}

QVariant TVeltrixPropertyBag::ParseValue(const QString& AText)
{
  const QString Text = AText.trimmed();
  // The size check keeps a lone quote mark from counting as both ends.
  if (Text.size() >= 2 && (Text.front() == u'"' || Text.front() == u'\'') && Text.back() == Text.front())
    return Text.mid(1, Text.size() - 2);
  if (Text.compare(u"true", Qt::CaseInsensitive) == 0)
    return true;
  if (Text.compare(u"false", Qt::CaseInsensitive) == 0)
    return false;
  bool IsInteger = false;
  // 2147483647 becomes an int and 2147483648 a qlonglong.
  if (const qlonglong Integer = Text.toLongLong(&IsInteger); IsInteger)
    return Integer >= INT_MIN && Integer <= INT_MAX ? QVariant(static_cast<int>(Integer)) : QVariant(Integer);
  if (double Number = 0; !Text.isEmpty() && TryStrToFloat(Text, Number))
    return Number;
  // Returned untrimmed, so plain text keeps its outer spaces.
  return AText;
}

QString TVeltrixPropertyBag::ValueText(const QVariant& AValue)
{
  switch (AValue.metaType().id()) {
  case QMetaType::Bool: return AValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  case QMetaType::Double:
  case QMetaType::Float: return FloatToStr(AValue.toDouble());
  case QMetaType::QString: {
    // A text that would read back as something else is quoted.
    const QString Text = AValue.toString();
    // The text 10 would parse as a number and is written '10'; a text already in quotes would lose
    // them, which the second test catches.
    return ParseValue(Text).metaType() == QMetaType::fromType<QString>() && ParseValue(Text).toString() == Text
             ? Text
             : QStringLiteral("'%1'").arg(Text);
  }
  default: return AValue.toString();
  }
}

bool TVeltrixPropertyBag::RegisterWith(TVeltrixDialogueSystem* ASystem)
{
  const QString Name = QString::fromLatin1(VariableName);
  if (!ASystem || ASystem->Variables()->ContainsKey(Name))
    return false;
  ASystem->AddVariable(Name, this);
  return true;
}

void TVeltrixPropertyBag::Changed()
{
  if (OnChanged)
    OnChanged();
}
