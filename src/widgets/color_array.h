#pragma once
// A grid of colours as the colour button keeps its palette and the colour dialog's
// custom colours, with the stored forms of both. Plain C++.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"

namespace tarv {

class EColorArrayIndexError : public std::out_of_range {
 public:
  EColorArrayIndexError() : std::out_of_range("Array index out of bounds") {}
};

// Cell (x, y), 1 <= x <= XSize, 1 <= y <= YSize, is element (y - 1) * XSize + (x - 1);
// the linear index counts from 1 in that order. Every access outside the grid
// raises EColorArrayIndexError.
class TColorArrayClass {
 public:
  TColorArrayClass() = default;
  TColorArrayClass(int xSize, int ySize);

  int XSize() const { return x_size_; }
  int YSize() const { return y_size_; }
  int Count() const { return x_size_ * y_size_; }
  // A different size discards every cell: the new grid is all black. A negative
  // size, or one whose cell count passes the integer range, is refused.
  void SetXSize(int xSize);
  void SetYSize(int ySize);

  TColor Color(int x, int y) const;
  void SetColor(int x, int y, TColor color);
  TColor ColorAt(int index) const;

  // Sizes and every cell.
  void Assign(const TColorArrayClass& other);
  // The same object, or the same sizes and cells; never equal to none.
  bool IsEqual(const TColorArrayClass* other) const;

  // The stored "Colors" list: for x = 1..XSize in turn the cells y = 1..YSize.
  // Reading fills the cells in that order and stops at the end of either.
  std::vector<TColor> StoredColors() const;
  void ReadStoredColors(const std::vector<TColor>& colors);

 private:
  std::size_t Element(int x, int y) const;
  void Resize(int xSize, int ySize);

  int x_size_ = 0;
  int y_size_ = 0;
  std::vector<TColor> cells_;
};

// The colour button's palette: 4 by 5 cells.
TColorArrayClass DefaultPaletteColors();
// The colour dialog's custom colours: 8 by 2 cells, all white.
TColorArrayClass DefaultCustomColors();

// The custom colours' stored text: the cells in stored order, each "$" and 8
// upper-case hexadecimal digits, separated by commas.
std::string CustomColorsText(const TColorArrayClass& custom);
// Reads such a text into the first 16 cells (in stored order, as far as the grid
// goes): the items are split at commas, blanks around them dropped; an item that is
// not "$" with 1 to 8 hexadecimal digits, or is missing, gives white.
void ReadCustomColorsText(std::string_view text, TColorArrayClass& custom);

}  // namespace tarv
