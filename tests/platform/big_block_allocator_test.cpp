#include "platform/big_block_allocator.h"
#include "platform/memory_return.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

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

TEST(BigBlockAllocator, RefusesCountsBeyondTheAddressSpace) {
  BigBlockAllocator<Wide> a;
  EXPECT_THROW((void)a.allocate(static_cast<std::size_t>(-1) / sizeof(Wide) + 1), std::bad_alloc);
  EXPECT_THROW((void)a.allocate(static_cast<std::size_t>(-1) / sizeof(Wide)), std::bad_alloc);
}

}  // namespace
}  // namespace tarv
