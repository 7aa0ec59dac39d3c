#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

// The attribute and namespace dictionaries of an element: text keys (the
// qualified names the nodes had when they were registered) to nodes, iterating
// in insertion order so that written documents are reproducible. The
// dictionary never owns its nodes; the element does.
//
// An element holds only a handful of attributes, so a key is found by a linear
// scan over a flat array; a hash index is built only for the rare element with
// many of them. The per-element QHash of TOrderedDictionary would cost more
// memory than the nodes it indexes.
template <class T>
class TMz_XmlDictionary
{
public:
  struct TEntry
  {
    QString key;
    T* value;
  };
  using const_iterator = typename std::vector<TEntry>::const_iterator;

  int count() const { return static_cast<int>(fEntries.size()); }
  bool isEmpty() const { return fEntries.empty(); }
  const_iterator begin() const { return fEntries.cbegin(); }
  const_iterator end() const { return fEntries.cend(); }
  const TEntry& at(int pIndex) const { return fEntries.at(static_cast<std::size_t>(pIndex)); }

  // The node registered under pKey, or nullptr.
  T* find(QStringView pKey) const
  {
    const qsizetype Index = indexOf(pKey);
    return Index < 0 ? nullptr : fEntries[static_cast<std::size_t>(Index)].value;
  }

  bool containsKey(QStringView pKey) const { return indexOf(pKey) >= 0; }

  bool containsValue(const T* pValue) const
  {
    for (const TEntry& Entry : fEntries)
      if (Entry.value == pValue)
        return true;
    return false;
  }

  // Registers pValue under pKey; a replaced entry keeps its place. Returns the
  // node that was registered under pKey before (nullptr when there was none).
  T* put(const QString& pKey, T* pValue)
  {
    const qsizetype Index = indexOf(pKey);
    if (Index >= 0) {
      T* Previous = fEntries[static_cast<std::size_t>(Index)].value;
      fEntries[static_cast<std::size_t>(Index)].value = pValue;
      return Previous;
    }
    fEntries.push_back({pKey, pValue});
    if (fIndex)
      fIndex->insert(pKey, fEntries.size() - 1);
    return nullptr;
  }

  // Unregisters pKey; returns the node that was registered under it.
  T* remove(QStringView pKey) { return removeAt(indexOf(pKey)); }

  // Unregisters every entry that holds pValue; true when there was one.
  bool removeValue(const T* pValue)
  {
    bool Removed = false;
    for (qsizetype I = count() - 1; I >= 0; --I)
      if (fEntries[static_cast<std::size_t>(I)].value == pValue) {
        removeAt(I);
        Removed = true;
      }
    return Removed;
  }

  void clear()
  {
    fEntries.clear();
    fIndex.reset();
  }

private:
  static constexpr std::size_t cIndexThreshold = 16;

  qsizetype indexOf(QStringView pKey) const
  {
    if (fEntries.size() <= cIndexThreshold) {
      for (std::size_t I = 0; I < fEntries.size(); ++I)
        if (fEntries[I].key == pKey)
          return static_cast<qsizetype>(I);
      return -1;
    }
    if (!fIndex) {
      fIndex = std::make_unique<QHash<QString, std::size_t>>();
      fIndex->reserve(static_cast<qsizetype>(fEntries.size()));
      for (std::size_t I = 0; I < fEntries.size(); ++I)
        fIndex->insert(fEntries[I].key, I);
    }
    const auto It = fIndex->constFind(pKey.toString());
    return It == fIndex->cend() ? -1 : static_cast<qsizetype>(*It);
  }

  T* removeAt(qsizetype pIndex)
  {
    if (pIndex < 0)
      return nullptr;
    T* Removed = fEntries[static_cast<std::size_t>(pIndex)].value;
    fEntries.erase(fEntries.begin() + pIndex);
    fIndex.reset(); // positions behind the removed entry moved
    return Removed;
  }

  std::vector<TEntry> fEntries;
  mutable std::unique_ptr<QHash<QString, std::size_t>> fIndex;
};
