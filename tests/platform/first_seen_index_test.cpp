#include "platform/first_seen_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>

namespace tarv {
namespace {

struct PoorHash {  // every key in few slots: the probing does the work
  std::size_t operator()(std::int64_t k) const { return static_cast<std::size_t>(k % 7); }
};

// Numbers follow first appearance, across the growth of the table and with keys
// that collide; the same key always gets its first number.
TEST(FirstSeenIndex, NumbersKeysInTheOrderFirstMet) {
  FirstSeenIndex<std::int64_t, PoorHash> index;
  std::map<std::int64_t, std::int32_t> want;
  std::mt19937 rng(23);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t key = rng() % 3000;
    const auto [number, added] = index.Insert(key);
    const auto [it, isNew] = want.try_emplace(key, static_cast<std::int32_t>(want.size()));
    ASSERT_EQ(added, isNew);
    ASSERT_EQ(number, it->second);
  }
  ASSERT_EQ(index.Keys().size(), want.size());
  for (const auto& [key, number] : want) EXPECT_EQ(index.Keys()[static_cast<std::size_t>(number)], key);
}

// A key that equals nothing, NaN, is new every time; -0 finds 0.
TEST(FirstSeenIndex, ComparesKeysWithEquality) {
  struct Hash {
    std::size_t operator()(double v) const { return std::hash<double>()(v + 0.0); }
  };
  FirstSeenIndex<double, Hash> index;
  EXPECT_EQ(index.Insert(0.0), (std::pair<std::int32_t, bool>{0, true}));
  EXPECT_EQ(index.Insert(-0.0), (std::pair<std::int32_t, bool>{0, false}));
  EXPECT_EQ(index.Insert(std::nan("")).first, 1);
  EXPECT_EQ(index.Insert(std::nan("")).first, 2);
}

}  // namespace
}  // namespace tarv
