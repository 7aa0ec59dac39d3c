#pragma once

#include "core/Exceptions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

// A text-keyed dictionary that iterates in insertion order, so whatever is
// written from it (files, screens) comes out the same every time. Keys are
// compared exactly. Replacing a value keeps the entry's place; removing an
// entry keeps the order of the others.
template <class V>
class TOrderedDictionary
{
public:
  using TPair = std::pair<QString, V>;
  using const_iterator = typename std::vector<TPair>::const_iterator;

  TOrderedDictionary() = default;
  TOrderedDictionary(const TOrderedDictionary&) = default;
  TOrderedDictionary& operator=(const TOrderedDictionary&) = default;
  virtual ~TOrderedDictionary() = default;

  int Count() const { return static_cast<int>(FPairs.size()); }
  bool IsEmpty() const { return FPairs.empty(); }
  bool ContainsKey(const QString& AKey) const { return FIndex.contains(AKey); }

  bool TryGetValue(const QString& AKey, V& AValue) const
  {
    const auto It = FIndex.constFind(AKey);
    if (It == FIndex.cend())
      return false;
    AValue = FPairs[*It].second;
    return true;
  }

  // The stored value, or nullptr when the key is absent.
  const V* Find(const QString& AKey) const
  {
    const auto It = FIndex.constFind(AKey);
    return It == FIndex.cend() ? nullptr : &FPairs[*It].second;
  }

  void AddOrSetValue(const QString& AKey, V AValue)
  {
    const auto It = FIndex.constFind(AKey);
    if (It != FIndex.cend()) {
      FPairs[*It].second = std::move(AValue);
      return;
    }
    FIndex.insert(AKey, FPairs.size());
    FPairs.emplace_back(AKey, std::move(AValue));
  }

  // Raises EDuplicateKey when the key is present already.
  void Add(const QString& AKey, V AValue)
  {
    if (ContainsKey(AKey))
      throw EDuplicateKey(QStringLiteral("invalid key - duplicate \"%1\"").arg(AKey));
    AddOrSetValue(AKey, std::move(AValue));
  }

  bool Remove(const QString& AKey)
  {
    const auto It = FIndex.constFind(AKey);
    if (It == FIndex.cend())
      return false;
    const std::size_t Position = *It;
    FIndex.erase(It);
    FPairs.erase(FPairs.begin() + static_cast<std::ptrdiff_t>(Position));
    for (std::size_t I = Position; I < FPairs.size(); ++I)
      FIndex[FPairs[I].first] = I;
    return true;
  }

  void Clear()
  {
    FPairs.clear();
    FIndex.clear();
  }

  const TPair& At(int AIndex) const { return FPairs.at(static_cast<std::size_t>(AIndex)); }
  const_iterator begin() const { return FPairs.cbegin(); }
  const_iterator end() const { return FPairs.cend(); }
  QList<TPair> ToArray() const { return QList<TPair>(FPairs.cbegin(), FPairs.cend()); }

  QStringList Keys() const
  {
    QStringList Out;
    Out.reserve(Count());
    for (const TPair& Pair : FPairs)
      Out << Pair.first;
    return Out;
  }

private:
  std::vector<TPair> FPairs;
  QHash<QString, std::size_t> FIndex;
};
