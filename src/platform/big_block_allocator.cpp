#include "platform/big_block_allocator.h"
#include "platform/memory_return.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarv::big_block {
namespace {

struct Block {
  void* p;
  std::size_t bytes;  // rounded
};

// The blocks kept, the most recently given back last.
struct Kept {
  std::mutex mutex;
  std::vector<Block> blocks;
};

Kept& KeptBlocks() {
  // Never destroyed: tables of static objects may be freed after this would be.
  static Kept* kept = [] {
    auto* k = new Kept;
    k->blocks.reserve(kKeptBlocks);  // Free never allocates
    return k;
  }();
  return *kept;
}

std::size_t Rounded(std::size_t bytes) {
  return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older kernels refuse it
#endif

std::atomic<bool> heapReserveKept{false};

// Trims the heap down to the reserve, and maps the reserve's pages: the next burst
// of small objects (a graph view's thousands of curves) then takes pages that are
// mapped already instead of thousands of page faults on the window's thread.
void TrimHeap() noexcept {
#if defined(__GLIBC__)
  const bool reserve = heapReserveKept.load(std::memory_order_relaxed);
  malloc_trim(reserve ? kHeapReserve : 0);
#if defined(__linux__)
  if (!reserve) return;
  // The heap's top chunk ends at the program break; it is the part new small
  // objects are cut from once the freed ones are used up.
  const struct mallinfo2 info = mallinfo2();
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (end == static_cast<std::uintptr_t>(-1) || info.keepcost == 0 || info.keepcost > end) return;
  constexpr std::uintptr_t kPage = 4096;
  const std::uintptr_t first = (end - info.keepcost + kPage - 1) / kPage * kPage;
  const std::uintptr_t last = std::min<std::uintptr_t>(end, first + kHeapReserve) / kPage * kPage;
  // Mapping never changes the contents, so an object the window's thread cuts from
  // the top meanwhile is safe; a range given back meanwhile is refused, no harm.
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
#endif
}

// On the thread whose allocations the heap serves (the window's): extends the heap
// so that its top holds the reserve. Only the blocks' headers are written, a page
// per block; the pages between are mapped later, aside.
void GrowHeapTop() noexcept {
#if defined(__GLIBC__)
  if (!heapReserveKept.load(std::memory_order_relaxed)) return;
  const struct mallinfo2 info = mallinfo2();
  if (info.keepcost >= kHeapReserve) return;
  // Below the threshold for separate mappings, they are cut from freed memory first
  // and then from the top, until the heap grows by the reserve it is told to add.
  constexpr std::size_t kStep = std::size_t{120} << 10;
  constexpr std::size_t kSteps = 4 * kHeapReserve / kStep;
  void* blocks[kSteps];
  std::size_t count = 0;
  const void* const brk = sbrk(0);
  while (count < kSteps && sbrk(0) == brk && (blocks[count] = std::malloc(kStep)) != nullptr) ++count;
  // Freed in reverse, each joins the top again.
  while (count > 0) std::free(blocks[--count]);
#endif
}

}  // namespace

bool KeepHeapReserve() noexcept {
#if defined(__GLIBC__)
  // Setting these fixes the allocator's own threshold for separate mappings too: it
  // is set where that threshold ends up once large blocks have been freed, so that
  // blocks below it keep coming from the heap and are reused.
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedThreshold)) == 1 &&
      mallopt(M_TOP_PAD, static_cast<int>(kHeapReserve)) == 1 &&
      mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHeapReserve)) == 1)
    heapReserveKept.store(true, std::memory_order_relaxed);
#endif
  return heapReserveKept.load(std::memory_order_relaxed);
}

void* Allocate(std::size_t bytes) {
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = Rounded(bytes);
  if (rounded < bytes) throw std::bad_alloc();
  {
    Kept& kept = KeptBlocks();
    std::lock_guard<std::mutex> lock(kept.mutex);
    for (auto it = kept.blocks.rbegin(); it != kept.blocks.rend(); ++it) {
      if (it->bytes == rounded) {
        void* p = it->p;
        kept.blocks.erase(std::next(it).base());
        return p;
      }
    }
  }
  void* p = std::aligned_alloc(kAlignment, rounded);
  if (p == nullptr) {
    // The kept blocks may be what stands in the way.
    ReleaseKept();
    p = std::aligned_alloc(kAlignment, rounded);
    if (p == nullptr) throw std::bad_alloc();
  }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only advice: where huge pages are off the block is ordinary memory.
  (void)madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return p;
}

void Free(void* p, std::size_t bytes) noexcept {
  const std::size_t rounded = Rounded(bytes);
  void* dropped = p;
  if (rounded <= kLargestKept) {
    Kept& kept = KeptBlocks();
    std::lock_guard<std::mutex> lock(kept.mutex);
    dropped = nullptr;
    if (kept.blocks.size() == kKeptBlocks) {
      dropped = kept.blocks.front().p;
      kept.blocks.erase(kept.blocks.begin());
    }
    kept.blocks.push_back({p, rounded});
  }
  std::free(dropped);
}

void ReleaseKept() noexcept {
  std::vector<Block> blocks;
  {
    Kept& kept = KeptBlocks();
    std::lock_guard<std::mutex> lock(kept.mutex);
    blocks.swap(kept.blocks);
  }
  for (const Block& b : blocks) std::free(b.p);
}

void ReturnFreeMemory() noexcept {
  ReleaseKept();
  GrowHeapTop();
  // The allocator keeps freed small blocks' pages mapped until told otherwise.
  TrimHeap();
}

namespace {

// The work handed aside: the blocks to free and whether to trim the heap after.
struct Aside {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Block> blocks;
  bool trim = false;
  bool pending = false;  // handed over, not yet done
  bool started = false;
  std::atomic<void (*)()> hook{nullptr};
};

Aside& AsideWork() {
  static Aside* aside = new Aside;  // never destroyed: the worker may outlive main
  return *aside;
}

void GiveBack(const Block* blocks, std::size_t count, bool trim) noexcept {
  for (std::size_t i = 0; i < count; ++i) std::free(blocks[i].p);
  if (trim) TrimHeap();
}

void AsideLoop() {
  Aside& a = AsideWork();
  std::vector<Block> blocks;
  for (;;) {
    bool trim = false;
    {
      std::unique_lock<std::mutex> lock(a.mutex);
      a.changed.wait(lock, [&] { return a.pending; });
      blocks.swap(a.blocks);
      trim = a.trim;
      a.trim = false;
    }
    GiveBack(blocks.data(), blocks.size(), trim);
    blocks.clear();
    if (void (*hook)() = a.hook.load()) hook();
    {
      std::lock_guard<std::mutex> lock(a.mutex);
      // More may have been handed over while this ran: go round again.
      a.pending = !a.blocks.empty() || a.trim;
    }
    a.changed.notify_all();
  }
}

}  // namespace

void ReturnFreeMemoryAside(bool trimHeap) noexcept {
  if (trimHeap) GrowHeapTop();
  Block blocks[kKeptBlocks];
  std::size_t count = 0;
  {
    Kept& kept = KeptBlocks();
    std::lock_guard<std::mutex> lock(kept.mutex);
    for (const Block& b : kept.blocks) blocks[count++] = b;
    kept.blocks.clear();  // the list keeps its room: Free never allocates
  }
  Aside& a = AsideWork();
  bool handed = false;
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    if (!a.started) {
      try {
        std::thread(AsideLoop).detach();
        a.started = true;
      } catch (...) {
      }
    }
    if (a.started) {
      try {
        a.blocks.insert(a.blocks.end(), blocks, blocks + count);
        a.trim = a.trim || trimHeap;
        a.pending = true;
        handed = true;
      } catch (...) {
      }
    }
  }
  if (handed) {
    a.changed.notify_all();
    return;
  }
  // No thread to be had: given back here, as before.
  GiveBack(blocks, count, trimHeap);
}

void WaitForMemoryReturned() noexcept {
  Aside& a = AsideWork();
  std::unique_lock<std::mutex> lock(a.mutex);
  a.changed.wait(lock, [&] { return !a.pending; });
}

void SetMemoryReturnedHook(void (*hook)()) noexcept { AsideWork().hook.store(hook); }

Prefault::Prefault(void* p, std::size_t bytes) noexcept {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older kernels refuse it
#endif
  constexpr std::size_t kPage = 4096;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (start + kPage - 1) / kPage * kPage;
  const std::uintptr_t end = (start + bytes) / kPage * kPage;
  if (p == nullptr || end <= first || end - first < kThreshold) return;
#if defined(MADV_HUGEPAGE)
  const std::uintptr_t hugeFirst = (first + kAlignment - 1) / kAlignment * kAlignment;
  const std::uintptr_t hugeEnd = end / kAlignment * kAlignment;
  if (hugeEnd > hugeFirst) (void)madvise(reinterpret_cast<void*>(hugeFirst), hugeEnd - hugeFirst, MADV_HUGEPAGE);
#endif
  try {
    worker_ = std::thread([this, first, end] {
      // Steps of a huge page each, so that a stop is seen soon.
      for (std::uintptr_t top = end; top > first && !stop_.load(std::memory_order_relaxed);) {
        const std::uintptr_t bottom = std::max(first, (top - 1) / kAlignment * kAlignment);
        if (madvise(reinterpret_cast<void*>(bottom), top - bottom, MADV_POPULATE_WRITE) != 0) return;
        top = bottom;
      }
    });
  } catch (...) {
    // No thread: the caller maps the pages as it fills them.
  }
#else
  (void)p;
  (void)bytes;
#endif
}

Prefault::~Prefault() {
  stop_.store(true, std::memory_order_relaxed);
  if (worker_.joinable()) worker_.join();
}

std::size_t KeptBytes() noexcept {
  Kept& kept = KeptBlocks();
  std::lock_guard<std::mutex> lock(kept.mutex);
  std::size_t total = 0;
  for (const Block& b : kept.blocks) total += b.bytes;
  return total;
}

}  // namespace tarv::big_block
