#include "platform/big_block_allocator.h"

#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tarv::big_block {

void* Allocate(std::size_t bytes) {
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
  if (rounded < bytes) throw std::bad_alloc();
  void* p = std::aligned_alloc(kAlignment, rounded);
  if (p == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only advice: where huge pages are off the block is ordinary memory.
  (void)madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return p;
}

void Free(void* p, std::size_t) noexcept { std::free(p); }

}  // namespace tarv::big_block
