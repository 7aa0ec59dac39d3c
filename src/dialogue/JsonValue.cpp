#include "dialogue/JsonValue.h"

#include <nlohmann/json.hpp>

namespace {

using TJson = nlohmann::json;

// Builds the value tree from the reader's events. The reader hands over a
// floating number with its text; a whole number comes as its value only, and
// its decimal form is the text it was written in (JSON allows no leading
// zeros or "+"; "-0" comes back as "0", the same integer).
class TJsonTreeBuilder : public nlohmann::json_sax<TJson>
{
public:
  explicit TJsonTreeBuilder(TVeltrixJsonValue& ARoot) : FRoot(ARoot) {}

  bool null() override { return Add(TVeltrixJsonValue()); }
  bool boolean(bool AValue) override { return Add(TVeltrixJsonValue::Boolean(AValue)); }
  bool number_integer(number_integer_t AValue) override
  {
    return Add(TVeltrixJsonValue::Number(static_cast<double>(AValue), QString::number(AValue)));
  }
  bool number_unsigned(number_unsigned_t AValue) override
  {
    return Add(TVeltrixJsonValue::Number(static_cast<double>(AValue), QString::number(AValue)));
  }
  bool number_float(number_float_t AValue, const string_t& AText) override
  {
    return Add(TVeltrixJsonValue::Number(AValue, QString::fromStdString(AText)));
  }
  bool string(string_t& AValue) override { return Add(TVeltrixJsonValue::String(QString::fromStdString(AValue))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(TVeltrixJsonValue::TKind::Object); }
  bool key(string_t& AName) override
  {
    FKey = QString::fromStdString(AName);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(TVeltrixJsonValue::TKind::Array); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
  // Places AValue in the open array or object, or as the root; returns where
  // it now lives. A container's address stays put while it is open, since
  // nothing is added beside it until it closes.
  TVeltrixJsonValue* Place(TVeltrixJsonValue&& AValue)
  {
    if (FOpen.empty()) {
      FRoot = std::move(AValue);
      return &FRoot;
    }
    TVeltrixJsonValue& Parent = *FOpen.back();
    if (Parent.IsArray())
      return &Parent.Elements().emplace_back(std::move(AValue));
    return &Parent.Members().emplace_back(FKey, std::move(AValue)).second;
  }

  bool Add(TVeltrixJsonValue&& AValue)
  {
    Place(std::move(AValue));
    return true;
  }

  // Nesting is bounded like Qt's reader's, so that freeing the tree cannot
  // exhaust the stack.
  bool Open(TVeltrixJsonValue::TKind AKind)
  {
    if (FOpen.size() >= MaxDepth)
      return false;
    FOpen.push_back(Place(TVeltrixJsonValue(AKind)));
    return true;
  }

  bool Close()
  {
    FOpen.pop_back();
    return true;
  }

  static constexpr std::size_t MaxDepth = 1024;

  TVeltrixJsonValue& FRoot;
  std::vector<TVeltrixJsonValue*> FOpen;
  QString FKey;
};

} // namespace

TVeltrixJsonValue TVeltrixJsonValue::Boolean(bool AValue)
{
  TVeltrixJsonValue Out(TKind::Boolean);
  Out.FBoolean = AValue;
  return Out;
}

TVeltrixJsonValue TVeltrixJsonValue::Number(double AValue, const QString& AText)
{
  TVeltrixJsonValue Out(TKind::Number);
  Out.FNumber = AValue;
  Out.FText = AText;
  return Out;
}

TVeltrixJsonValue TVeltrixJsonValue::String(const QString& AText)
{
  TVeltrixJsonValue Out(TKind::String);
  Out.FText = AText;
  return Out;
}

bool TVeltrixJsonValue::TryParse(const QByteArray& AText, TVeltrixJsonValue& AValue)
{
  TVeltrixJsonValue Root;
  TJsonTreeBuilder Builder(Root);
  if (!TJson::sax_parse(AText.begin(), AText.end(), &Builder))
    return false;
  AValue = std::move(Root);
  return true;
}

const TVeltrixJsonValue* TVeltrixJsonValue::Member(QStringView AName) const
{
  for (auto It = FMembers.rbegin(); It != FMembers.rend(); ++It)
    if (It->first == AName)
      return &It->second;
  return nullptr;
}
