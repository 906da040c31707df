/*
 * Holds a grid of colours addressed from 1 and converts it to and from a flat list and a
 * comma-separated text. Cells lie row by row in cells_, and Element turns a column and row into a
 * checked offset. Two orders must be kept apart: ColorAt counts along the rows, while
 * StoredColors, ReadStoredColors and the text built on them go down the columns.
 */
#include "widgets/color_array.h"

#include <cstdint>
#include <limits>

namespace tarv {
namespace {

constexpr int kCustomTextItems = 16;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Accepts '$' and one to eight hex digits, which just fill 32 bits; anything else, an empty item
// included, gives white. "$1F" gives 1 * 16 + 15 = 31.
TColor ReadHexColor(std::string_view item) {
  item = TrimBlanks(item);
  if (item.size() < 2 || item.size() > 9 || item.front() != '$') return clWhite;
  std::uint32_t v = 0;
  for (char c : item.substr(1)) {
    const int d = HexDigit(c);
    if (d < 0) return clWhite;
    v = v << 4 | static_cast<std::uint32_t>(d);
  }
  return static_cast<TColor>(v);
}

}  // namespace

TColorArrayClass::TColorArrayClass(int xSize, int ySize) { Resize(xSize, ySize); }

void TColorArrayClass::Resize(int xSize, int ySize) {
  // Multiplied in 64 bits so that a product such as 70000 x 70000 is caught and not wrapped. The
  // check precedes the assignments, so a refused size leaves the grid as it was; an accepted one
  // turns every cell black.
  const std::int64_t count = std::int64_t{xSize} * ySize;
  if (xSize < 0 || ySize < 0 || count > std::numeric_limits<int>::max()) throw EColorArrayIndexError();
  x_size_ = xSize;
  y_size_ = ySize;
  cells_.assign(static_cast<std::size_t>(count), clBlack);
}

void TColorArrayClass::SetXSize(int xSize) {
  // Setting the present size keeps the colours; a different one loses them in Resize.
  if (xSize != x_size_) Resize(xSize, y_size_);
}

void TColorArrayClass::SetYSize(int ySize) {
  if (ySize != y_size_) Resize(x_size_, ySize);
}

std::size_t TColorArrayClass::Element(int x, int y) const {
  if (x < 1 || x > x_size_ || y < 1 || y > y_size_) throw EColorArrayIndexError();
  // In a grid 4 wide, (3, 2) is 1 * 4 + 2 = 6, the cell ColorAt reaches with index 7.
  return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(x_size_) + static_cast<std::size_t>(x - 1);
}

TColor TColorArrayClass::Color(int x, int y) const { return cells_[Element(x, y)]; }

void TColorArrayClass::SetColor(int x, int y, TColor color) { cells_[Element(x, y)] = color; }

TColor TColorArrayClass::ColorAt(int index) const {
  if (index < 1 || index > Count()) throw EColorArrayIndexError();
  return cells_[static_cast<std::size_t>(index - 1)];
}

void TColorArrayClass::Assign(const TColorArrayClass& other) {
  if (&other == this) return;
  x_size_ = other.x_size_;
  y_size_ = other.y_size_;
  cells_ = other.cells_;
}

bool TColorArrayClass::IsEqual(const TColorArrayClass* other) const {
  if (!other) return false;
  if (other == this) return true;
  // The sizes are compared too, since 8 x 2 and 2 x 8 grids have equally many cells.
  return x_size_ == other->x_size_ && y_size_ == other->y_size_ && cells_ == other->cells_;
}

std::vector<TColor> TColorArrayClass::StoredColors() const {
  std::vector<TColor> out;
  out.reserve(cells_.size());
  // The column is the outer loop: in an 8 x 2 grid the second item is (1, 2), not (2, 1).
  // ReadStoredColors must walk the same way.
  for (int x = 1; x <= x_size_; ++x) {
    for (int y = 1; y <= y_size_; ++y) out.push_back(Color(x, y));
  }
  return out;
}

void TColorArrayClass::ReadStoredColors(const std::vector<TColor>& colors) {
  std::size_t k = 0;
  for (int x = 1; x <= x_size_; ++x) {
    for (int y = 1; y <= y_size_; ++y) {
      // A short list leaves the remaining cells untouched, and surplus items are ignored.
      if (k >= colors.size()) return;
      SetColor(x, y, colors[k++]);
    }
  }
}

TColorArrayClass DefaultPaletteColors() {
  // Rows y = 1..5, columns x = 1..4.
  static constexpr TColor kRows[5][4] = {
      {RGBColor(255, 255, 255), RGBColor(0, 0, 0), RGBColor(191, 191, 191), RGBColor(127, 127, 127)},
      {RGBColor(255, 0, 0), RGBColor(127, 0, 0), RGBColor(255, 255, 0), RGBColor(127, 127, 0)},
      {RGBColor(0, 255, 0), RGBColor(0, 127, 0), RGBColor(0, 255, 255), RGBColor(0, 127, 127)},
      {RGBColor(0, 0, 255), RGBColor(0, 0, 127), RGBColor(255, 0, 255), RGBColor(127, 0, 127)},
      {RGBColor(191, 215, 191), RGBColor(159, 191, 239), RGBColor(255, 247, 239), RGBColor(159, 159, 159)},
  };
  TColorArrayClass grid(4, 5);
  for (int y = 1; y <= 5; ++y) {
    // The table is written row by row, so it is set cell by cell; ReadStoredColors would fill it
    // down the columns.
    for (int x = 1; x <= 4; ++x) grid.SetColor(x, y, kRows[y - 1][x - 1]);
  }
  return grid;
}

TColorArrayClass DefaultCustomColors() {
  TColorArrayClass grid(8, 2);
  grid.ReadStoredColors(std::vector<TColor>(16, clWhite));
  return grid;
}

std::string CustomColorsText(const TColorArrayClass& custom) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (TColor c : custom.StoredColors()) {
    if (!out.empty()) out += ',';
    out += '$';
    // Unsigned, so the shifts bring in zeros. Each item has eight digits, 255 giving "$000000FF",
    // the longest form ReadHexColor takes.
    const auto v = static_cast<std::uint32_t>(c);
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xF];
  }
  return out;
}

void ReadCustomColorsText(std::string_view text, TColorArrayClass& custom) {
  std::vector<TColor> colors;
  std::size_t start = 0;
  // Produces 16 items whatever the text holds: missing or empty ones turn white and later ones are
  // dropped.
  while (static_cast<int>(colors.size()) < kCustomTextItems) {
    std::string_view item;
    if (start <= text.size()) {
      const std::size_t comma = text.find(',', start);
      item = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      // One past the end marks the text as used up. A start equal to the size is still valid and
      // yields the empty item after a trailing comma.
      start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    }
    colors.push_back(ReadHexColor(item));
  }
  custom.ReadStoredColors(colors);
}

}  // namespace tarv
