/*
 * Keeps reader and writer callbacks by property name in two separate lists, one for extra
 * properties and one for redefined ones, and looks them up by exact name.
 */
#include "dialogue/PropertyFiler.h"

namespace {

const TVeltrixPropertyFiler::TDefinedProperty* FindByName(const QList<TVeltrixPropertyFiler::TDefinedProperty>& AList,
                                                          const QString& AName)
{
  // The first entry wins when a name was defined twice. The pointer leads into the list, so
  // defining another property can invalidate it.
  for (const auto& Property : AList)
    if (Property.Name == AName)
      return &Property;
  return nullptr;
}

} // namespace

void TVeltrixPropertyFiler::DefineProperty(const QString& AName, TReader AReader, TWriter AWriter)
{
  FProperties.append({AName, std::move(AReader), std::move(AWriter)});
}

void TVeltrixPropertyFiler::RedefineProperty(const QString& AName, TReader AReader, TWriter AWriter)
{
  FRedefined.append({AName, std::move(AReader), std::move(AWriter)});
}

const TVeltrixPropertyFiler::TDefinedProperty* TVeltrixPropertyFiler::FindProperty(const QString& AName) const
{
  return FindByName(FProperties, AName);
}

const TVeltrixPropertyFiler::TDefinedProperty* TVeltrixPropertyFiler::FindRedefined(const QString& AName) const
{
  return FindByName(FRedefined, AName);
}
