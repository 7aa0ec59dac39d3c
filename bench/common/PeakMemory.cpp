/*
 * Replaces the program's C allocation functions, passing each request to glibc and tallying block
 * sizes while a measurement runs. Blocks are added after allocation and removed before release,
 * through shared atomics for the bytes in use and their peak. The counters are global, so one
 * start and stop pair must end before the next begins.
 */
#include "PeakMemory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_realloc(void*, size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

// Counting costs time, so it runs only during a measurement.
std::atomic<bool> gCounting{false};
std::atomic<long long> gInUse{0}; // signed: a block allocated before start may be freed during counting
std::atomic<long long> gPeak{0};

void added(void* pBlock)
{
  if (!pBlock || !gCounting.load(std::memory_order_relaxed))
    return;
  // The usable size can exceed the size asked for; removed reads the same figure, so the two
  // cancel.
  const auto Size = static_cast<long long>(malloc_usable_size(pBlock));
  const long long Now = gInUse.fetch_add(Size, std::memory_order_relaxed) + Size;
  long long Peak = gPeak.load(std::memory_order_relaxed);
  // A failed exchange reloads Peak, so the loop ends once the stored peak is at least Now. From a
  // peak of 100, freeing 40 and taking 30 gives 90 and stores nothing.
  while (Now > Peak && !gPeak.compare_exchange_weak(Peak, Now, std::memory_order_relaxed)) {
  }
}

void removed(void* pBlock)
{
  if (pBlock && gCounting.load(std::memory_order_relaxed))
    gInUse.fetch_sub(static_cast<long long>(malloc_usable_size(pBlock)), std::memory_order_relaxed);
}

} // namespace

void PeakMemory::start()
{
  gInUse = 0;
  gPeak = 0;
  gCounting = true;
}

std::size_t PeakMemory::stop()
{
  gCounting = false;
  return static_cast<std::size_t>(std::max(0LL, gPeak.load()));
}

extern "C" {

void* malloc(size_t pSize)
{
  void* Block = __libc_malloc(pSize);
  added(Block);
  return Block;
}

void free(void* pBlock)
{
  removed(pBlock);
  __libc_free(pBlock);
}

void* calloc(size_t pCount, size_t pSize)
{
  void* Block = __libc_calloc(pCount, pSize);
  added(Block);
  return Block;
}

void* realloc(void* pBlock, size_t pSize)
{
  // The size must be read first, since realloc may release the old block.
  removed(pBlock);
  void* Moved = __libc_realloc(pBlock, pSize);
  // A failed realloc leaves the old block as it was.
  added(Moved ? Moved : (pSize ? pBlock : nullptr));
  return Moved;
}

void* memalign(size_t pAlignment, size_t pSize)
{
  void* Block = __libc_memalign(pAlignment, pSize);
  added(Block);
  return Block;
}

void* aligned_alloc(size_t pAlignment, size_t pSize)
{
  return memalign(pAlignment, pSize);
}

int posix_memalign(void** pResult, size_t pAlignment, size_t pSize)
{
  void* Block = memalign(pAlignment, pSize);
  if (!Block)
    return ENOMEM;
  *pResult = Block;
  return 0;
}

} // extern "C"
