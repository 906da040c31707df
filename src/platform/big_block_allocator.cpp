#include "platform/big_block_allocator.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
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

}  // namespace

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
#if defined(__GLIBC__)
  // The allocator keeps freed small blocks' pages mapped until told otherwise.
  malloc_trim(0);
#endif
}

std::size_t KeptBytes() noexcept {
  Kept& kept = KeptBlocks();
  std::lock_guard<std::mutex> lock(kept.mutex);
  std::size_t total = 0;
  for (const Block& b : kept.blocks) total += b.bytes;
  return total;
}

}  // namespace tarv::big_block
