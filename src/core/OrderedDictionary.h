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
  bool ContainsKey(const QString& AKey) const { return IndexOf(AKey) >= 0; }

  bool TryGetValue(const QString& AKey, V& AValue) const
  {
    const std::ptrdiff_t Index = IndexOf(AKey);
    if (Index < 0)
      return false;
    AValue = FPairs[static_cast<std::size_t>(Index)].second;
    return true;
  }

  // The stored value, or nullptr when the key is absent.
  const V* Find(const QString& AKey) const
  {
    const std::ptrdiff_t Index = IndexOf(AKey);
    return Index < 0 ? nullptr : &FPairs[static_cast<std::size_t>(Index)].second;
  }

  void AddOrSetValue(const QString& AKey, V AValue)
  {
    const std::ptrdiff_t Index = IndexOf(AKey);
    if (Index >= 0) {
      FPairs[static_cast<std::size_t>(Index)].second = std::move(AValue);
      return;
    }
    FPairs.emplace_back(AKey, std::move(AValue));
    if (!FIndex.isEmpty())
      FIndex.insert(AKey, FPairs.size() - 1);
    else if (FPairs.size() > SmallSize)
      Reindex(0);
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
    const std::ptrdiff_t Index = IndexOf(AKey);
    if (Index < 0)
      return false;
    FPairs.erase(FPairs.begin() + Index);
    if (!FIndex.isEmpty()) {
      FIndex.remove(AKey);
      Reindex(static_cast<std::size_t>(Index));
    }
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
  // Most maps hold a handful of entries (a text per language, a few
  // parameters): those are searched directly and need no hash index.
  static constexpr std::size_t SmallSize = 8;

  std::ptrdiff_t IndexOf(const QString& AKey) const
  {
    if (FIndex.isEmpty()) {
      for (std::size_t I = 0; I < FPairs.size(); ++I)
        if (FPairs[I].first == AKey)
          return static_cast<std::ptrdiff_t>(I);
      return -1;
    }
    const auto It = FIndex.constFind(AKey);
    return It == FIndex.cend() ? -1 : static_cast<std::ptrdiff_t>(*It);
  }

  // Indexes the entries from AFrom on.
  void Reindex(std::size_t AFrom)
  {
    for (std::size_t I = AFrom; I < FPairs.size(); ++I)
      FIndex[FPairs[I].first] = I;
  }

  std::vector<TPair> FPairs;
  QHash<QString, std::size_t> FIndex;
};
