#pragma once
// Allocator for tables that reach tens of megabytes (100,000 measurement rows are
// 56 MB). Blocks of 4 MB and more are aligned to 2 MB and offered to the kernel as
// huge pages: mapping such a table page by page costs far more than the work done
// on it, above all on virtual machines. Smaller blocks come from operator new.
//
// Big blocks given back are kept for a later request of the same size, two of them
// at most: the table of the next file opened, or the copy the window keeps of the
// saved survey, then takes memory that is mapped already instead of pages the
// kernel must first map and clear, which on a virtual machine costs more than
// filling them.
#include <atomic>
#include <cstddef>
#include <new>
#include <thread>

namespace tarv {

namespace big_block {
constexpr std::size_t kThreshold = std::size_t{4} << 20;
constexpr std::size_t kAlignment = std::size_t{2} << 20;
inline constexpr std::size_t kKeptBlocks = 2;
inline constexpr std::size_t kLargestKept = std::size_t{1} << 30;
void* Allocate(std::size_t bytes);  // throws std::bad_alloc
void Free(void* p, std::size_t bytes) noexcept;
// Gives the kept blocks back to the system (the next tables are mapped afresh).
void ReleaseKept() noexcept;
// Gives the kept blocks and the heap's free pages back to the system: for the
// moments when a survey's memory has just been freed (another file opened, a
// command's step taken by the undo history), so that it is not held on.
void ReturnFreeMemory() noexcept;
// The bytes kept for reuse.
std::size_t KeptBytes() noexcept;

// The heap keeps this much room at its top, mapped, when its free pages are given
// back: a page mapped on first touch costs tens of microseconds on a virtual
// machine, and a large survey's graph view cuts some 30 MB of small objects at
// once. Blocks from kMappedThreshold up get mappings of their own.
inline constexpr std::size_t kHeapReserve = std::size_t{40} << 20;
inline constexpr std::size_t kMappedThreshold = std::size_t{32} << 20;
// Once, at the start, before the heap is in use. False where the allocator cannot
// be tuned: the heap's free pages are then given back whole.
bool KeepHeapReserve() noexcept;

// For a range of at least kThreshold bytes about to be filled (any memory, from
// operator new too): offers it as huge pages and maps its pages on a worker thread,
// from the end towards the start, while the caller fills it from the start. Mapping
// fresh pages costs as much as filling them, above all on virtual machines, and a
// second core halves it. The contents are not touched (pages already mapped stay as
// they are). Destroying it stops the worker and waits for it; without a thread, or
// where the system cannot map pages ahead, it does nothing.
class Prefault {
 public:
  Prefault(void* p, std::size_t bytes) noexcept;
  ~Prefault();
  Prefault(const Prefault&) = delete;
  Prefault& operator=(const Prefault&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread worker_;
};
}  // namespace big_block

template <class T>
class BigBlockAllocator {
 public:
  using value_type = T;

  BigBlockAllocator() noexcept = default;
  template <class U>
  BigBlockAllocator(const BigBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= big_block::kThreshold) return static_cast<T*>(big_block::Allocate(bytes));
    return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= big_block::kThreshold) {
      big_block::Free(p, bytes);
    } else {
      // Unsized: clang declares the sized form only with -fsized-deallocation.
      ::operator delete(p, std::align_val_t{alignof(T)});
    }
  }

  template <class U>
  friend bool operator==(const BigBlockAllocator&, const BigBlockAllocator<U>&) noexcept {
    return true;
  }
};

}  // namespace tarv
