#pragma once
// One row of the cell store: the texts of its stored columns packed in one buffer,
// the property objects of its cells by column, and its height.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarv::grid {

class TCellProperties;

// The texts of a row. Entry i runs from the end of entry i - 1 to ends_[i]; entries
// past Count() are empty. One buffer per row instead of one string per cell keeps a
// row of short numbers at a third of the memory.
class RowTexts {
 public:
  int Count() const { return static_cast<int>(ends_.size()); }
  bool Empty() const { return ends_.empty(); }
  std::string_view Get(int col) const {
    if (col < 0 || col >= Count()) return {};
    const std::uint32_t begin = col == 0 ? 0 : ends_[static_cast<std::size_t>(col) - 1];
    return std::string_view(chars_).substr(begin, ends_[static_cast<std::size_t>(col)] - begin);
  }
  // Writing past the last entry adds empty ones; `reserve` is how many entries the
  // row will likely hold (a row that gets texts usually gets them in every column).
  void Set(int col, std::string_view value, int reserve = 0);
  // `n` empty entries before `col`; nothing to do past the last entry.
  void Insert(int col, int n);
  void Erase(int col, int n);
  // Keeps the first `n` entries.
  void Truncate(int n);
  void Clear() {
    chars_.clear();
    chars_.shrink_to_fit();
    ends_.clear();
    ends_.shrink_to_fit();
  }

 private:
  std::uint32_t Begin(int col) const {
    return col == 0 ? 0 : ends_[static_cast<std::size_t>(col) - 1];
  }
  void Shift(int from, std::int64_t delta);

  std::string chars_;
  std::vector<std::uint32_t> ends_;
};

struct GridRow {
  RowTexts Texts;
  std::vector<std::pair<int, std::unique_ptr<TCellProperties>>> Props;
  int Height = 0;
  // Plain check boxes kept without an object (bit c: real column c) and their
  // states: a grid of a million check-box rows holds no million objects.
  std::uint32_t Checks = 0;
  std::uint32_t CheckStates = 0;
};

}  // namespace tarv::grid
