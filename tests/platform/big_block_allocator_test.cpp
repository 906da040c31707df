#include "platform/big_block_allocator.h"
#include "platform/memory_return.h"

#include <atomic>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarv {
namespace {

struct Wide {
  double v[70];
};

TEST(BigBlockAllocator, RowsSurviveGrowthAcrossTheThreshold) {
  // 100 rows start on operator new, 20,000 rows (11 MB) end on the big blocks.
  std::vector<Wide, BigBlockAllocator<Wide>> rows(100);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].v[69] = static_cast<double>(i);
  for (std::size_t i = 100; i < 20000; ++i) {
    Wide w{};
    w.v[69] = static_cast<double>(i);
    rows.push_back(w);
  }
  ASSERT_GE(rows.capacity() * sizeof(Wide), big_block::kThreshold);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(rows.data()) % big_block::kAlignment, 0u);
  for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i].v[69], static_cast<double>(i));

  auto copy = rows;  // a second big block, freed on its own
  rows.clear();
  rows.shrink_to_fit();
  EXPECT_EQ(copy.back().v[69], 19999.0);
}

// A table given back is mapped memory the next table of its size takes again; two
// are kept at most, and they can be given back to the system.
TEST(BigBlockAllocator, KeepsTwoBlocksForTheNextTablesOfTheirSize) {
  big_block::ReleaseKept();
  BigBlockAllocator<Wide> a;
  const std::size_t rows = 10000;  // 5.6 MB
  Wide* first = a.allocate(rows);
  Wide* second = a.allocate(rows);
  Wide* third = a.allocate(rows);
  a.deallocate(first, rows);
  a.deallocate(second, rows);
  a.deallocate(third, rows);  // the oldest, first, goes back to the system
  EXPECT_EQ(big_block::KeptBytes(), 2 * 6 * (std::size_t{1} << 20));
  EXPECT_EQ(a.allocate(rows), third);
  EXPECT_EQ(a.allocate(rows + 1), second);  // rounded to the same 2 MB
  Wide* other = a.allocate(3 * rows);  // no kept block of its size
  EXPECT_NE(other, third);
  EXPECT_NE(other, second);
  a.deallocate(other, 3 * rows);
  a.deallocate(third, rows);
  a.deallocate(second, rows + 1);
  big_block::ReleaseKept();
  EXPECT_EQ(big_block::KeptBytes(), 0u);
}

// After a survey was replaced nothing of it is held for later.
TEST(BigBlockAllocator, ReturningFreeMemoryGivesTheKeptBlocksBack) {
  big_block::ReleaseKept();
  BigBlockAllocator<Wide> a;
  Wide* p = a.allocate(10000);
  a.deallocate(p, 10000);
  ASSERT_GT(big_block::KeptBytes(), 0u);
  big_block::ReturnFreeMemory();
  EXPECT_EQ(big_block::KeptBytes(), 0u);
}

std::atomic<std::thread::id> returnedOn;
void NoteReturnThread() { returnedOn = std::this_thread::get_id(); }

// Memory handed aside leaves the kept list at once and goes back on another
// thread, with or without trimming the heap; blocks are kept again after.
TEST(BigBlockAllocator, MemoryHandedAsideLeavesAtOnceAndGoesBackOnAnotherThread) {
  big_block::ReleaseKept();
  big_block::SetMemoryReturnedHook(&NoteReturnThread);
  BigBlockAllocator<Wide> a;
  for (const bool trim : {true, false, true}) {
    SCOPED_TRACE(trim);
    returnedOn = std::thread::id{};
    a.deallocate(a.allocate(10000), 10000);
    ASSERT_GT(big_block::KeptBytes(), 0u);
    big_block::ReturnFreeMemoryAside(trim);
    EXPECT_EQ(big_block::KeptBytes(), 0u);
    big_block::WaitForMemoryReturned();
    EXPECT_NE(returnedOn.load(), std::thread::id{});
    EXPECT_NE(returnedOn.load(), std::this_thread::get_id());
  }
  big_block::SetMemoryReturnedHook(nullptr);
  Wide* p = a.allocate(10000);
  a.deallocate(p, 10000);
  EXPECT_GT(big_block::KeptBytes(), 0u);
  big_block::ReleaseKept();
}

// Pages mapped aside while the range is filled, from memory of either kind (a big
// block, operator new, odd starts and ends, a range already holding values): the
// range holds exactly what was written, nothing the worker did shows, and a range
// under the threshold is left alone.
TEST(BigBlockAllocator, PagesMappedAsideLeaveTheFilledValues) {
  struct Case {
    std::size_t bytes;
    std::size_t offset;  // from the start of the memory
    bool bigBlock;
  };
  const Case cases[] = {{big_block::kThreshold - 1, 0, false}, {big_block::kThreshold, 0, true},
                        {(std::size_t{9} << 20) + 123, 7, false}, {std::size_t{24} << 20, 4096, true},
                        {(std::size_t{5} << 20) + 1, 1, true}};
  for (const Case& c : cases) {
    const std::size_t total = c.bytes + c.offset;
    unsigned char* memory = c.bigBlock ? static_cast<unsigned char*>(big_block::Allocate(total))
                                       : static_cast<unsigned char*>(::operator new(total));
    unsigned char* p = memory + c.offset;
    // The second half holds values before: they stay.
    for (std::size_t i = c.bytes / 2; i < c.bytes; ++i) p[i] = static_cast<unsigned char>(i * 7 + 3);
    {
      const big_block::Prefault ahead(p, c.bytes);
      for (std::size_t i = 0; i < c.bytes / 2; ++i) p[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < c.bytes; ++i) wrong += p[i] != static_cast<unsigned char>(i * 7 + 3);
    EXPECT_EQ(wrong, 0u) << c.bytes << " bytes at +" << c.offset;
    if (c.bigBlock) {
      big_block::Free(memory, total);
    } else {
      ::operator delete(memory);
    }
  }
  big_block::ReleaseKept();
  // Nothing to map: no worker, and nothing fails.
  { const big_block::Prefault none(nullptr, std::size_t{8} << 20); }
  char one = 0;
  { const big_block::Prefault empty(&one, 0); }
}

// As the program does, before the heap is in use: the heap then holds small
// objects only, and larger blocks have mappings of their own.
const bool heapReserve = big_block::KeepHeapReserve();

// After the heap's free pages are given back, room for a burst of small objects (a
// graph view's curves) is left mapped at its top; objects made while the worker
// trims and maps keep what was written into them.
TEST(BigBlockAllocator, AGiveBackLeavesMappedRoomForSmallObjects) {
  constexpr std::size_t kObject = 200, kCount = (std::size_t{16} << 20) / kObject;
  const auto burst = [&](std::vector<std::unique_ptr<unsigned char[]>>& objects) {
    objects.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
      objects.emplace_back(new unsigned char[kObject]);
      std::fill_n(objects.back().get(), kObject, static_cast<unsigned char>(i));
    }
  };
  const auto intact = [&](const std::vector<std::unique_ptr<unsigned char[]>>& objects) {
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < objects.size(); ++i)
      wrong += std::count_if(objects[i].get(), objects[i].get() + kObject,
                             [&](unsigned char c) { return c != static_cast<unsigned char>(i); });
    return wrong;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<unsigned char[]>> during;
    big_block::ReturnFreeMemoryAside(true);
    burst(during);  // while the worker trims and maps
    big_block::WaitForMemoryReturned();
    EXPECT_EQ(intact(during), 0u);
  }
  big_block::ReturnFreeMemoryAside(true);
  big_block::WaitForMemoryReturned();
#if defined(__GLIBC__)
  if (!heapReserve) return;
  // The heap's top, where objects are cut from once the freed ones are used up,
  // holds the reserve and its pages are mapped.
  const struct mallinfo2 heap = mallinfo2();
  EXPECT_GE(heap.keepcost, big_block::kHeapReserve / 2);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t first = (end - heap.keepcost + 4095) / 4096 * 4096;
  const std::uintptr_t last = std::min<std::uintptr_t>(end, first + big_block::kHeapReserve) / 4096 * 4096;
  ASSERT_GT(last, first);
  std::vector<unsigned char> resident((last - first) / 4096);
  ASSERT_EQ(mincore(reinterpret_cast<void*>(first), last - first, resident.data()), 0);
  const auto mapped = std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
  EXPECT_GE(mapped * 10, static_cast<long>(resident.size()) * 9)
      << mapped << " of " << resident.size() << " pages mapped";
#endif
}

TEST(BigBlockAllocator, RefusesCountsBeyondTheAddressSpace) {
  BigBlockAllocator<Wide> a;
  EXPECT_THROW((void)a.allocate(static_cast<std::size_t>(-1) / sizeof(Wide) + 1), std::bad_alloc);
  EXPECT_THROW((void)a.allocate(static_cast<std::size_t>(-1) / sizeof(Wide)), std::bad_alloc);
}

}  // namespace
}  // namespace tarv
