#pragma once
// What an operation changed in the survey model, so that the main window refreshes
// only what it must: grids, the cable chart, and the views whose row-to-node maps
// become stale when rows are added, removed or reordered.
#include <cstdint>
#include <functional>

namespace tarv {

enum class Change : std::uint32_t {
  None = 0,
  Electrodes = 1u << 0,    // electrode records (coordinates, labels, flags, count)
  Profiles = 1u << 1,      // profile list or profile electrodes
  RowValues = 1u << 2,     // values inside existing rows; row i is still row i
  RowSet = 1u << 3,        // rows added, removed or reordered: row indices are stale
  HistoryCleared = 1u << 4,
};

class ModelChanges {
 public:
  constexpr ModelChanges() = default;
  constexpr ModelChanges(Change c) : bits_(static_cast<std::uint32_t>(c)) {}  // NOLINT: implicit by design

  constexpr bool Has(Change c) const { return (bits_ & static_cast<std::uint32_t>(c)) != 0; }
  constexpr bool Any() const { return bits_ != 0; }
  constexpr ModelChanges& operator|=(ModelChanges o) {
    bits_ |= o.bits_;
    return *this;
  }
  friend constexpr ModelChanges operator|(ModelChanges a, ModelChanges b) { return a |= b; }
  friend constexpr bool operator==(ModelChanges, ModelChanges) = default;

 private:
  std::uint32_t bits_ = 0;
};

constexpr ModelChanges operator|(Change a, Change b) { return ModelChanges(a) | ModelChanges(b); }

// Called by an edit once, right before it changes the survey, and not at all when it
// changes nothing: where the window takes the undo step of the survey as it was.
using BeforeChange = std::function<void()>;

}  // namespace tarv
