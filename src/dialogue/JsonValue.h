#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

// A JSON value as it was read, every number with the text it was written in:
// the parameters map types a number by that text ("5.0" is a float, "5" an
// integer), which Qt's JSON reader does not keep.
class TVeltrixJsonValue
{
public:
  enum class TKind
  {
    Null,
    Boolean,
    Number,
    String,
    Array,
    Object,
  };
  using TMember = std::pair<QString, TVeltrixJsonValue>;

  TVeltrixJsonValue() = default;
  explicit TVeltrixJsonValue(TKind AKind) : FKind(AKind) {}
  static TVeltrixJsonValue Boolean(bool AValue);
  static TVeltrixJsonValue Number(double AValue, const QString& AText);
  static TVeltrixJsonValue String(const QString& AText);

  // Reads a whole JSON text (any value, not only an object or an array);
  // false when it is not JSON.
  static bool TryParse(const QByteArray& AText, TVeltrixJsonValue& AValue);

  TKind Kind() const { return FKind; }
  bool IsNumber() const { return FKind == TKind::Number; }
  bool IsString() const { return FKind == TKind::String; }
  bool IsArray() const { return FKind == TKind::Array; }
  bool IsObject() const { return FKind == TKind::Object; }

  bool AsBoolean() const { return FBoolean; }
  double AsNumber() const { return FNumber; }
  // A string's value, or a number's text as written.
  const QString& Text() const { return FText; }

  const std::vector<TVeltrixJsonValue>& Elements() const { return FElements; }
  std::vector<TVeltrixJsonValue>& Elements() { return FElements; }
  const std::vector<TMember>& Members() const { return FMembers; }
  std::vector<TMember>& Members() { return FMembers; }
  // The member of that name (the last one when a name repeats), or nullptr.
  const TVeltrixJsonValue* Member(QStringView AName) const;

private:
  TKind FKind = TKind::Null;
  bool FBoolean = false;
  double FNumber = 0;
  QString FText;
  std::vector<TVeltrixJsonValue> FElements;
  std::vector<TMember> FMembers;
};
