#pragma once

#include "xml/XmlNodeArena.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// A growable array of pointers in one heap block, optionally with a spare word
// for its user (the dictionaries keep their hash index there). An element's child list
// and attribute dictionary are mostly one to four entries: one word inline and
// one small block per list keep a large tree small and its allocations few.
// Absent (no block) until the first entry; "allocated" says whether a block
// exists, even an emptied one. Never owns what the pointers point to.
// While a document loads, its parser makes room in blocks from the document's
// node arena; such a block moves to the heap when it grows later on.
template <class T, qint32 FirstCapacity, bool WithSpare = false>
class TMz_XmlPointerArray
{
public:
  TMz_XmlPointerArray() = default;
  TMz_XmlPointerArray(const TMz_XmlPointerArray&) = delete;
  TMz_XmlPointerArray& operator=(const TMz_XmlPointerArray&) = delete;
  ~TMz_XmlPointerArray() { release(); }

  bool allocated() const { return fBlock != nullptr; }
  qsizetype size() const { return fBlock ? fBlock->count : 0; }
  bool empty() const { return size() == 0; }
  T* const* begin() const { return fBlock ? items() : nullptr; }
  T* const* end() const { return fBlock ? items() + fBlock->count : nullptr; }
  T* operator[](qsizetype pIndex) const { return items()[pIndex]; }
  T*& operator[](qsizetype pIndex) { return items()[pIndex]; }
  T* back() const { return items()[fBlock->count - 1]; }

  // Makes the block exist (empty) without adding anything.
  void allocate()
  {
    if (!fBlock)
      reallocate(FirstCapacity);
  }

  void push_back(T* pItem)
  {
    if (!fBlock || fBlock->count == capacity())
      reallocate(fBlock ? capacity() * 2 : FirstCapacity);
    items()[fBlock->count++] = pItem;
  }

  // Room for one more entry, in a block from pArena when it takes a new one.
  void reserveFrom(TMz_XmlNodeArena& pArena)
  {
    if (fBlock && fBlock->count < capacity())
      return;
    const qint32 Capacity = fBlock ? capacity() * 2 : FirstCapacity;
    auto* Block = static_cast<TBlock*>(pArena.allocate(blockBytes(Capacity)));
    moveInto(Block);
    Block->capacity = Capacity | cInArena;
    fBlock = Block;
  }

  void erase(qsizetype pIndex)
  {
    std::memmove(items() + pIndex, items() + pIndex + 1,
                 sizeof(T*) * std::size_t(fBlock->count - pIndex - 1));
    --fBlock->count;
  }

  // The spare word; null until set.
  void* spare() const
  {
    static_assert(WithSpare);
    return fBlock ? fBlock->spare : nullptr;
  }
  void setSpare(void* pSpare)
  {
    static_assert(WithSpare);
    fBlock->spare = pSpare;
  }

  // Frees the block (the spare word must have been cleared by its user).
  void release()
  {
    releaseBlock(fBlock);
    fBlock = nullptr;
  }

  // Hands the block over to pOther (which must be empty).
  void moveTo(TMz_XmlPointerArray& pOther)
  {
    pOther.release();
    pOther.fBlock = fBlock;
    fBlock = nullptr;
  }

private:
  // The header; the pointers follow it in the same block.
  struct TPlainBlock
  {
    qint32 count;
    qint32 capacity;
  };
  struct TSpareBlock
  {
    qint32 count;
    qint32 capacity;
    void* spare;
  };
  using TBlock = std::conditional_t<WithSpare, TSpareBlock, TPlainBlock>;
  // Marks the capacity of a block from a node arena.
  static constexpr qint32 cInArena = qint32(1) << 30;

  T** items() const { return reinterpret_cast<T**>(fBlock + 1); }
  qint32 capacity() const { return fBlock->capacity & ~cInArena; }
  static std::size_t blockBytes(qint32 pCapacity)
  {
    return sizeof(TBlock) + sizeof(T*) * std::size_t(std::max(pCapacity, 1));
  }

  static void releaseBlock(TBlock* pBlock)
  {
    if (pBlock && (pBlock->capacity & cInArena))
      TMz_XmlNodeArena::release(pBlock, blockBytes(pBlock->capacity & ~cInArena));
    else
      std::free(pBlock);
  }

  // Copies the header and the entries into pBlock, which takes the place of
  // the current block (released here); a new list starts empty.
  void moveInto(TBlock* pBlock)
  {
    if (!fBlock) {
      pBlock->count = 0;
      if constexpr (WithSpare)
        pBlock->spare = nullptr;
      return;
    }
    std::memcpy(static_cast<void*>(pBlock), fBlock, sizeof(TBlock) + sizeof(T*) * std::size_t(fBlock->count));
    releaseBlock(fBlock);
  }

  void reallocate(qint32 pCapacity)
  {
    const std::size_t Bytes = blockBytes(pCapacity);
    TBlock* Block;
    if (fBlock && (fBlock->capacity & cInArena)) {
      Block = static_cast<TBlock*>(std::malloc(Bytes));
      if (!Block)
        throw std::bad_alloc();
      moveInto(Block);
    } else {
      Block = static_cast<TBlock*>(std::realloc(fBlock, Bytes));
      if (!Block)
        throw std::bad_alloc();
      if (!fBlock) {
        Block->count = 0;
        if constexpr (WithSpare)
          Block->spare = nullptr;
      }
    }
    Block->capacity = pCapacity;
    fBlock = Block;
  }

  TBlock* fBlock = nullptr;
};
