/*
 * Edits a row's packed texts by changing the character buffer and the list of end offsets
 * together. The offsets never decrease and the last one equals the buffer's length; an empty entry
 * repeats the offset before it. Where an edit in the middle changes the length, Shift moves the
 * later offsets by the difference.
 */
#include "grid/core/grid_row.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tarv::grid {

void RowTexts::Shift(int from, std::int64_t delta) {
  if (delta == 0) return;
  for (std::size_t i = static_cast<std::size_t>(from); i < ends_.size(); ++i) {
    ends_[i] = static_cast<std::uint32_t>(ends_[i] + delta);
  }
}

void RowTexts::Set(int col, std::string_view value, int reserve) {
  if (col < 0) return;
  if (col >= Count()) {
    // Entries past the end already read as empty, so nothing needs storing.
    if (value.empty()) return;
    if (chars_.size() + value.size() > std::numeric_limits<std::uint32_t>::max()) {
      throw std::length_error("row text too long");
    }
    if (ends_.empty() && reserve > col + 1) {
      // Room for the whole row at once, guessing its texts as long as this one (at
      // least 8 bytes): growing step by step costs more than the slack.
      ends_.reserve(static_cast<std::size_t>(reserve));
      chars_.reserve(std::max<std::size_t>(value.size(), 8) * static_cast<std::size_t>(reserve - col));
    }
    // Skipped columns become empty entries that end where the text now ends: with ends 3, 5 and
    // col 4 the list is 3, 5, 5, 5 before the new text is added.
    ends_.resize(static_cast<std::size_t>(col), static_cast<std::uint32_t>(chars_.size()));
    chars_.append(value);
    ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
    return;
  }
  const std::uint32_t begin = Begin(col);
  const std::uint32_t end = ends_[static_cast<std::size_t>(col)];
  const auto delta = static_cast<std::int64_t>(value.size()) - (end - begin);
  // Checked before anything changes, so a throw leaves the row as it was.
  if (delta > 0 &&
      chars_.size() + static_cast<std::size_t>(delta) > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("row text too long");
  }
  chars_.replace(begin, end - begin, value);
  // Starts at col itself, because its own end moves too.
  Shift(col, delta);
}

void RowTexts::Insert(int col, int n) {
  if (n <= 0 || col < 0 || col >= Count()) return;
  ends_.insert(ends_.begin() + col, static_cast<std::size_t>(n), Begin(col));
}

void RowTexts::Erase(int col, int n) {
  if (n <= 0 || col < 0 || col >= Count()) return;
  const int last = std::min(col + n, Count());
  const std::uint32_t begin = Begin(col);
  const std::uint32_t end = ends_[static_cast<std::size_t>(last) - 1];
  chars_.erase(begin, end - begin);
  ends_.erase(ends_.begin() + col, ends_.begin() + last);
  // Position col now holds the first entry behind the removed ones.
  Shift(col, -static_cast<std::int64_t>(end - begin));
}

void RowTexts::Truncate(int n) {
  if (n >= Count()) return;
  if (n <= 0) {
    Clear();
    return;
  }
  chars_.resize(ends_[static_cast<std::size_t>(n) - 1]);
  ends_.resize(static_cast<std::size_t>(n));
}

}  // namespace tarv::grid
