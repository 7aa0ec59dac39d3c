#include "xml/XmlNodeArena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define MZ_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MZ_ARENA_ASAN 1
#endif
#endif
#ifdef MZ_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

// Every allocation is preceded by a word naming its block; a heap allocation's
// word is null. A heap allocation starts 16 bytes into its memory, so that it
// keeps the alignment operator new promises to derived node classes.
namespace {

constexpr std::size_t cHeapOffset = 16;

// Fresh heap memory would fault in page by page as nodes fill it; one call
// maps the block's pages at once, which costs the kernel far less. Where that
// is not supported the pages fault in as usual.
void populate([[maybe_unused]] void* pMemory, [[maybe_unused]] std::size_t pBytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  constexpr std::uintptr_t cPage = 4096;
  const std::uintptr_t Begin = (reinterpret_cast<std::uintptr_t>(pMemory) + cPage - 1) & ~(cPage - 1);
  const std::uintptr_t End = (reinterpret_cast<std::uintptr_t>(pMemory) + pBytes) & ~(cPage - 1);
  if (End > Begin)
    madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_POPULATE_WRITE);
#endif
}

// A block goes back to the heap whole, so nothing in it stays poisoned.
void freeBlock(void* pBlock, [[maybe_unused]] std::size_t pBytes)
{
#ifdef MZ_ARENA_ASAN
  ASAN_UNPOISON_MEMORY_REGION(pBlock, pBytes);
#endif
  std::free(pBlock);
}

} // namespace

void TMz_XmlNodeArena::startBlock(std::size_t pSize)
{
  retire();
  const std::size_t Bytes = std::max(cBlockBytes, sizeof(TBlock) + pSize);
  auto* Block = static_cast<TBlock*>(std::malloc(Bytes));
  if (!Block)
    throw std::bad_alloc();
  new (Block) TBlock{cFilling, Bytes};
  populate(Block, Bytes);
  fBlock = Block;
  fNext = reinterpret_cast<char*>(Block + 1);
  fEnd = reinterpret_cast<char*>(Block) + Bytes;
  fAllocated = 0;
}

void TMz_XmlNodeArena::retire() noexcept
{
  if (!fBlock)
    return;
  const qint64 Change = fAllocated - cFilling;
  if (fBlock->live.fetch_add(Change, std::memory_order_acq_rel) + Change == 0)
    freeBlock(fBlock, fBlock->bytes);
  fBlock = nullptr;
  fNext = fEnd = nullptr;
  fAllocated = 0;
}

void* TMz_XmlNodeArena::allocateOnHeap(std::size_t pSize)
{
  char* Memory = static_cast<char*>(std::malloc(cHeapOffset + pSize));
  if (!Memory)
    throw std::bad_alloc();
  auto** Owner = reinterpret_cast<TBlock**>(Memory + cHeapOffset) - 1;
  *Owner = nullptr;
  return Owner + 1;
}

void TMz_XmlNodeArena::release(void* pMemory, [[maybe_unused]] std::size_t pSize) noexcept
{
  if (!pMemory)
    return;
  TBlock* const Block = *(static_cast<TBlock**>(pMemory) - 1);
  if (!Block) {
    std::free(static_cast<char*>(pMemory) - cHeapOffset);
    return;
  }
#ifdef MZ_ARENA_ASAN
  ASAN_POISON_MEMORY_REGION(pMemory, pSize); // its space is not reused, so any later access is a fault
#endif
  if (Block->live.fetch_sub(1, std::memory_order_acq_rel) == 1)
    freeBlock(Block, Block->bytes);
}
