#pragma once

#include "core/OrderedDictionary.h"
#include "core/Value.h"

#include <QJsonObject>
#include <QMetaType>
#include <QRecursiveMutex>

class TVeltrixJsonValue;

// Parameter name → typed value; names are compared exactly and entries
// iterate in insertion order.
class TVeltrixParametersMap : public TOrderedDictionary<TValue>
{
public:
  TVeltrixParametersMap() = default;
  TVeltrixParametersMap(const TVeltrixParametersMap&) = delete;
  TVeltrixParametersMap& operator=(const TVeltrixParametersMap&) = delete;

  // Clears this map, then copies every entry of ASource (when given) under
  // this map's lock. Object references inside the values are shared; a map
  // assigned to itself stays as it is.
  virtual void Assign(const TVeltrixParametersMap* ASource);

  // {"Values":[{"Key":name,"Value":value},...]} in iteration order.
  QJsonObject ToJSON() const;
  // Clears the map and reads entries back from ToJSON's form. A number is
  // typed by its text: with "." or an exponent a double, otherwise a 32-bit
  // integer. Malformed entries are skipped; a whole number beyond 32 bits
  // raises EConvertError, a non-number among a record's fields raises
  // EInvalidCast, keeping what was read before.
  void FromJSON(const TVeltrixJsonValue* AData);

  QRecursiveMutex& Lock() const { return FLock; }

private:
  mutable QRecursiveMutex FLock;
};

// The parameters of a dialogue element.
class TVeltrixDialogueParameters : public TVeltrixParametersMap
{
};

Q_DECLARE_METATYPE(TVeltrixParametersMap*)
Q_DECLARE_METATYPE(TVeltrixDialogueParameters*)
