#pragma once
// An answer remembered per exact finite value (its bits), for lookups in lists that
// only ever append, so that a value met again gets the answer it got then: a
// survey's positions repeat across many rows. A value that is no finite number is
// asked afresh each time. The table is fixed: a collision only asks again.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tarv {

class ExactValueMemo {
 public:
  template <typename Ask>
  std::int64_t Get(double v, Ask ask) {
    if (!std::isfinite(v)) return static_cast<std::int64_t>(ask(v));
    const auto bits = std::bit_cast<std::uint64_t>(v);
    Slot& slot = slots_[(bits * 0x9E3779B97F4A7C15ull) >> 52];
    if (!slot.known || slot.bits != bits) {
      slot.bits = bits;
      slot.answer = static_cast<std::int64_t>(ask(v));
      slot.known = true;
    }
    return slot.answer;
  }

 private:
  struct Slot {
    std::uint64_t bits = 0;
    std::int64_t answer = 0;
    bool known = false;
  };
  std::vector<Slot> slots_ = std::vector<Slot>(4096);
};

}  // namespace tarv
