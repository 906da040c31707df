#pragma once
// Integer lists that belong to a cell (the image indices of an image cell) and the
// column list of the indexed sort.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarv::grid {

class TIntList {
 public:
  // Fired after Items writes, Add and Delete, with the cell the list belongs to.
  using ChangeEvent = std::function<void(TIntList& sender, int col, int row)>;

  TIntList(int col = 0, int row = 0) : col_(col), row_(row) {}
  virtual ~TIntList() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  std::int32_t Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  void SetItems(int i, std::int32_t value);
  void Add(std::int32_t value);
  void Delete(int i);
  // Inserts without a change event.
  void Insert(int i, std::int32_t value);
  // Empties the list without a change event.
  void Clear() { items_.clear(); }

  // The entries in decimal joined by ",".
  std::string StrValue() const;
  // Empties the list and adds every comma-separated integer (with an event each).
  // A part that is no integer raises EConvertError and leaves the list as it was.
  void SetStrValue(std::string_view text);

  int Col() const { return col_; }
  int Row() const { return row_; }
  const std::vector<std::int32_t>& Values() const { return items_; }

  ChangeEvent OnChange;

 private:
  void Changed();

  int col_;
  int row_;
  std::vector<std::int32_t> items_;
};

// Columns of the indexed sort: the column in the low 31 bits, bit 31 set for a
// descending column.
class TSortIndexList : public TIntList {
 public:
  static constexpr std::uint32_t kDescending = 0x80000000u;
  static int ColumnOf(std::int32_t entry) { return entry & 0x7FFFFFFF; }
  static bool IsDescending(std::int32_t entry) {
    return (static_cast<std::uint32_t>(entry) & kDescending) != 0;
  }

  void AddIndex(int column, bool ascending);
  // Position of the first entry of the column, -1 when it is not listed.
  int FindIndex(int column) const;
  // Flips the direction of the column's first entry (a change event); nothing when
  // the column is not listed.
  void ToggleIndex(int column);
};

}  // namespace tarv::grid
