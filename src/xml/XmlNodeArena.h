#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstddef>

// Where the parser's nodes live: a document's nodes, and the blocks of the
// child lists and attribute dictionaries its parser fills, are carved one
// after the other out of large blocks instead of one heap allocation each,
// which a large document's load would otherwise spend much of its time on.
//
// A node stays a node of its own: it may be deleted, detached and kept, or
// outlive the document. Each block counts the nodes still in it and is freed
// with the last of them (from any thread); the space of a deleted node is not
// reused before that. Allocating is for the owning document's thread only.
class TMz_XmlNodeArena
{
public:
  TMz_XmlNodeArena() = default;
  TMz_XmlNodeArena(const TMz_XmlNodeArena&) = delete;
  TMz_XmlNodeArena& operator=(const TMz_XmlNodeArena&) = delete;
  // Blocks that still hold nodes stay until those are gone.
  ~TMz_XmlNodeArena() { retire(); }

  // pSize bytes, 8-aligned, from the current block.
  void* allocate(std::size_t pSize)
  {
    const std::size_t Size = sizeof(TBlock*) + ((pSize + 7) & ~std::size_t(7));
    if (std::size_t(fEnd - fNext) < Size)
      startBlock(Size);
    auto** Owner = reinterpret_cast<TBlock**>(fNext);
    *Owner = fBlock;
    fNext += Size;
    ++fAllocated;
    return Owner + 1;
  }

  // pSize bytes from the heap, aligned as operator new aligns, that release
  // takes back as well.
  static void* allocateOnHeap(std::size_t pSize);
  // Gives back what either allocation returned; pSize, when known, lets an
  // address-sanitised build catch later uses of a released node.
  static void release(void* pMemory, std::size_t pSize = 0) noexcept;

private:
  struct TBlock
  {
    // The allocations in the block not yet released. While the arena fills
    // the block its allocations are counted apart (fAllocated) and cFilling
    // stands in for them, so that releases cannot bring it to zero early.
    std::atomic<qint64> live;
    std::size_t bytes;
  };
  static constexpr qint64 cFilling = qint64(1) << 62;
  static constexpr std::size_t cBlockBytes = 64 * 1024 - 64; // below the heap's threshold for own mappings

  void startBlock(std::size_t pSize);
  void retire() noexcept;

  TBlock* fBlock = nullptr;
  char* fNext = nullptr;
  char* fEnd = nullptr;
  qint64 fAllocated = 0;
};
