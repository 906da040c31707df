#pragma once
// Items grouped by an exactly compared key through one flat hash table: the partner
// searches over 100,000 rows (reciprocals, repeats) cost a lookup each, without an
// allocation per key.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace tarv {

// Items (rows or entries, by index) grouped by a key (a Quad, a Dipole, ...), each
// group in item order. One open-addressed table of groups and one link per item:
// building costs a lookup per item and no allocation per group, which matters at
// 100,000 rows.
template <class Key, class Hash>
class KeyGroups {
 public:
  static constexpr std::int32_t kNone = -1;

  // Groups items 0..keys.size()-1; an item whose `use` is 0 belongs to no group.
  // Keys must equal themselves (callers leave out keys holding a NaN).
  KeyGroups(std::span<const Key> keys, std::span<const std::uint8_t> use) {
    if (keys.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("Too many rows to group");
    std::size_t cap = 16;
    while (cap < 2 * keys.size()) cap <<= 1;
    mask_ = cap - 1;
    slots_.assign(cap, kNone);
    next_.assign(keys.size(), kNone);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (!use[i]) continue;
      std::size_t h = Hash{}(keys[i]) & mask_;
      while (slots_[h] != kNone && groups_[static_cast<std::size_t>(slots_[h])].key != keys[i])
        h = (h + 1) & mask_;
      const auto item = static_cast<std::int32_t>(i);
      if (slots_[h] == kNone) {
        slots_[h] = static_cast<std::int32_t>(groups_.size());
        groups_.push_back({keys[i], item, item, item, 1});
      } else {
        Group& g = groups_[static_cast<std::size_t>(slots_[h])];
        next_[static_cast<std::size_t>(g.tail)] = item;
        g.tail = item;
        ++g.size;
      }
    }
  }

  // The group of `key`, kNone when no item has it (a key holding a NaN equals none).
  std::int32_t Find(const Key& key) const {
    for (std::size_t h = Hash{}(key) & mask_;; h = (h + 1) & mask_) {
      const std::int32_t g = slots_[h];
      if (g == kNone || groups_[static_cast<std::size_t>(g)].key == key) return g;
    }
  }

  // The first item of group `g` after `item`, kNone when none. The calls for one
  // group must come with items that never decrease: a cursor per group moves on.
  std::int32_t FirstAfter(std::int32_t g, std::int32_t item) {
    Group& gr = groups_[static_cast<std::size_t>(g)];
    while (gr.cursor != kNone && gr.cursor <= item) gr.cursor = next_[static_cast<std::size_t>(gr.cursor)];
    return gr.cursor;
  }

  std::size_t GroupCount() const { return groups_.size(); }
  const Key& KeyOf(std::int32_t g) const { return groups_[static_cast<std::size_t>(g)].key; }
  std::int32_t Head(std::int32_t g) const { return groups_[static_cast<std::size_t>(g)].head; }
  std::int32_t Size(std::int32_t g) const { return groups_[static_cast<std::size_t>(g)].size; }
  // The item after `item` in its group, kNone at the end.
  std::int32_t Next(std::int32_t item) const { return next_[static_cast<std::size_t>(item)]; }

 private:
  struct Group {
    Key key;
    std::int32_t head, tail, cursor, size;
  };
  std::size_t mask_ = 0;
  std::vector<std::int32_t> slots_;
  std::vector<Group> groups_;
  std::vector<std::int32_t> next_;
};

}  // namespace tarv
