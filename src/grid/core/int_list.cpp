/*
 * Keeps a list of integers for one cell and reports changes through Changed, which hands OnChange
 * the list and its cell. Insert is the one editing method here that stays silent. The sort list
 * stores a column and its direction in one integer and edits through the same methods, so its
 * changes are reported too.
 */
#include "grid/core/int_list.h"

#include <stdexcept>

#include "grid/core/text_values.h"

namespace tarv::grid {

void TIntList::Changed() {
  if (OnChange) OnChange(*this, col_, row_);
}

void TIntList::SetItems(int i, std::int32_t value) {
  // A negative index turns into a huge unsigned one, so at() throws for it as well.
  items_.at(static_cast<std::size_t>(i)) = value;
  Changed();
}

void TIntList::Add(std::int32_t value) {
  items_.push_back(value);
  Changed();
}

void TIntList::Delete(int i) {
  if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds");
  items_.erase(items_.begin() + i);
  Changed();
}

void TIntList::Insert(int i, std::int32_t value) {
  if (i < 0 || i > Count()) throw std::out_of_range("List index out of bounds");
  items_.insert(items_.begin() + i, value);
}

std::string TIntList::StrValue() const {
  std::string s;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) s.push_back(',');
    s += std::to_string(items_[i]);
  }
  return s;
}

void TIntList::SetStrValue(std::string_view text) {
  // Everything is parsed before the list is touched, so a bad part leaves it unchanged.
  std::vector<std::int32_t> values;
  if (!text.empty()) {
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = text.find(',', start);
      values.push_back(StrToInt(text.substr(start, comma == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : comma - start)));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  // Emptying is silent, so an empty text raises no event.
  items_.clear();
  for (std::int32_t v : values) Add(v);
}

void TSortIndexList::AddIndex(int column, bool ascending) {
  // Bit 31 is kept free for the direction: column 3 is stored as 3 ascending and as 0x80000003
  // descending.
  std::uint32_t entry = static_cast<std::uint32_t>(column) & 0x7FFFFFFFu;
  if (!ascending) entry |= kDescending;
  Add(static_cast<std::int32_t>(entry));
}

int TSortIndexList::FindIndex(int column) const {
  for (int i = 0; i < Count(); ++i) {
    if (ColumnOf(Items(i)) == column) return i;
  }
  return -1;
}

void TSortIndexList::ToggleIndex(int column) {
  const int i = FindIndex(column);
  if (i < 0) return;
  SetItems(i, static_cast<std::int32_t>(static_cast<std::uint32_t>(Items(i)) ^ kDescending));
}

}  // namespace tarv::grid
