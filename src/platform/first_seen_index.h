#pragma once
// Numbers the distinct keys of a long list in the order they are first met: one
// open-addressed table of indices, no allocation per key. The readers number
// electrode positions and electrode pairs of 100,000 rows with it.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tarv {

// Keys are compared with ==, so a key that equals nothing (a NaN in it) is new each
// time it is met; Hash must give equal keys equal values.
template <class Key, class Hash>
class FirstSeenIndex {
 public:
  // The number of the key equal to `key`; a new key gets the next number. The
  // second is true for a new key.
  std::pair<std::int32_t, bool> Insert(const Key& key) {
    std::size_t i = Hash{}(key) & (slots_.size() - 1);
    for (;; i = (i + 1) & (slots_.size() - 1)) {
      const std::int32_t k = slots_[i];
      if (k == kEmpty) break;
      if (keys_[static_cast<std::size_t>(k)] == key) return {k, false};
    }
    const auto number = static_cast<std::int32_t>(keys_.size());
    slots_[i] = number;
    keys_.push_back(key);
    if (2 * keys_.size() > slots_.size()) Grow();
    return {number, true};
  }

  // The keys, by number.
  const std::vector<Key>& Keys() const { return keys_; }

 private:
  static constexpr std::int32_t kEmpty = -1;

  void Grow() {
    std::vector<std::int32_t> bigger(2 * slots_.size(), kEmpty);
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      std::size_t i = Hash{}(keys_[k]) & (bigger.size() - 1);
      while (bigger[i] != kEmpty) i = (i + 1) & (bigger.size() - 1);
      bigger[i] = static_cast<std::int32_t>(k);
    }
    slots_.swap(bigger);
  }

  std::vector<std::int32_t> slots_ = std::vector<std::int32_t>(1024, kEmpty);
  std::vector<Key> keys_;
};

}  // namespace tarv
