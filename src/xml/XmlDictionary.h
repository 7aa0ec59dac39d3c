#pragma once

#include "xml/XmlPointerArray.h"

#include <QHash>
#include <QString>
#include <QStringView>

// The attribute and namespace dictionaries of an element: nodes keyed by their
// qualified names, iterating in insertion order so that written documents are
// reproducible. The dictionary never owns its nodes; the element does.
//
// The key of an entry is its node's qualified name, so the dictionary stores
// nothing but the nodes: rename a node only while it is not registered. An
// element holds a handful of attributes, so a key is found by a linear scan
// over one small block; a hash index is built only for the rare element with
// many of them. (The per-instance QHash of TOrderedDictionary would cost more
// memory than the nodes it indexes.)
template <class T>
class TMz_XmlDictionary
{
public:
  struct TEntry
  {
    QString key;
    T* value;
  };

  // Iterates over (key, node) entries.
  class const_iterator
  {
  public:
    explicit const_iterator(T* const* pAt) : fAt(pAt) {}
    TEntry operator*() const { return {(*fAt)->qualifiedName(), *fAt}; }
    const_iterator& operator++()
    {
      ++fAt;
      return *this;
    }
    bool operator==(const const_iterator& pOther) const { return fAt == pOther.fAt; }
    bool operator!=(const const_iterator& pOther) const { return fAt != pOther.fAt; }

  private:
    T* const* fAt;
  };

  // The nodes in insertion order.
  class TValues
  {
  public:
    explicit TValues(const TMz_XmlDictionary& pOwner) : fOwner(pOwner) {}
    T* const* begin() const { return fOwner.fNodes.begin(); }
    T* const* end() const { return fOwner.fNodes.end(); }

  private:
    const TMz_XmlDictionary& fOwner;
  };

  TMz_XmlDictionary() = default;
  TMz_XmlDictionary(const TMz_XmlDictionary&) = delete;
  TMz_XmlDictionary& operator=(const TMz_XmlDictionary&) = delete;
  ~TMz_XmlDictionary() { clear(); }

  // Whether the dictionary has come into being (it may be empty again).
  bool allocated() const { return fNodes.allocated(); }
  int count() const { return static_cast<int>(fNodes.size()); }
  bool isEmpty() const { return fNodes.empty(); }
  const_iterator begin() const { return const_iterator(fNodes.begin()); }
  const_iterator end() const { return const_iterator(fNodes.end()); }
  TEntry at(int pIndex) const
  {
    Q_ASSERT(pIndex >= 0 && pIndex < count());
    T* Node = fNodes[pIndex];
    return {Node->qualifiedName(), Node};
  }
  TValues values() const { return TValues(*this); }

  // The node registered under pKey, or nullptr.
  T* find(QStringView pKey) const
  {
    const qsizetype Index = indexOf(pKey);
    return Index < 0 ? nullptr : fNodes[Index];
  }

  bool containsKey(QStringView pKey) const { return indexOf(pKey) >= 0; }

  bool containsValue(const T* pValue) const
  {
    for (const T* Node : fNodes)
      if (Node == pValue)
        return true;
    return false;
  }

  // Brings the dictionary into being without registering anything.
  void allocate() { fNodes.allocate(); }
  // Room for one more entry, from pArena if a block is taken (the parser's path).
  void reserveFrom(TMz_XmlNodeArena& pArena) { fNodes.reserveFrom(pArena); }

  // Registers pValue under its qualified name; a replaced entry keeps its
  // place. Returns the node that was registered under that name before
  // (nullptr when there was none).
  T* put(T* pValue)
  {
    const QString& Key = pValue->qualifiedName();
    const qsizetype Index = indexOf(Key);
    if (Index >= 0) {
      T* Previous = fNodes[Index];
      fNodes[Index] = pValue;
      return Previous;
    }
    fNodes.push_back(pValue);
    if (THash* Hash = index())
      Hash->insert(Key, fNodes.size() - 1);
    return nullptr;
  }

  // Unregisters pKey; returns the node that was registered under it.
  T* remove(QStringView pKey) { return removeAt(indexOf(pKey)); }

  // Unregisters every entry that holds pValue; true when there was one.
  bool removeValue(const T* pValue)
  {
    bool Removed = false;
    for (qsizetype I = fNodes.size() - 1; I >= 0; --I)
      if (fNodes[I] == pValue) {
        removeAt(I);
        Removed = true;
      }
    return Removed;
  }

  // Empties the dictionary and takes it out of being.
  void clear()
  {
    dropIndex();
    fNodes.release();
  }

  // Hands every entry over to pOther, leaving this dictionary absent.
  void moveTo(TMz_XmlDictionary& pOther)
  {
    pOther.clear();
    fNodes.moveTo(pOther.fNodes);
  }

private:
  using THash = QHash<QString, qsizetype>;
  static constexpr qsizetype cIndexThreshold = 16;

  static bool hasKey(const T* pNode, QStringView pKey)
  {
    const QString& Key = pNode->qualifiedName();
    if (Key.size() != pKey.size())
      return false;
    const QChar* const A = Key.constData();
    for (qsizetype I = 0; I < pKey.size(); ++I)
      if (A[I] != pKey[I])
        return false;
    return true;
  }

  THash* index() const { return static_cast<THash*>(fNodes.spare()); }

  void dropIndex()
  {
    if (THash* Index = index()) {
      delete Index;
      const_cast<TMz_XmlPointerArray<T, 5, true>&>(fNodes).setSpare(nullptr);
    }
  }

  qsizetype indexOf(QStringView pKey) const
  {
    if (fNodes.size() <= cIndexThreshold) {
      for (qsizetype I = 0; I < fNodes.size(); ++I)
        if (hasKey(fNodes[I], pKey))
          return I;
      return -1;
    }
    THash* Index = index();
    if (!Index) {
      Index = new THash;
      Index->reserve(fNodes.size());
      for (qsizetype I = 0; I < fNodes.size(); ++I)
        Index->insert(fNodes[I]->qualifiedName(), I);
      const_cast<TMz_XmlPointerArray<T, 5, true>&>(fNodes).setSpare(Index);
    }
    const auto It = Index->constFind(pKey.toString());
    return It != Index->cend() && hasKey(fNodes[*It], pKey) ? *It : -1;
  }

  T* removeAt(qsizetype pIndex)
  {
    if (pIndex < 0)
      return nullptr;
    T* Removed = fNodes[pIndex];
    fNodes.erase(pIndex);
    dropIndex(); // positions behind the removed entry moved
    return Removed;
  }

  // Room for five at first: the allocator's block for four holds a fifth anyway.
  TMz_XmlPointerArray<T, 5, true> fNodes;
};
