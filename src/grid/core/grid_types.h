#pragma once
// Small value types shared by the grid's plain core: cell coordinates and ranges,
// the locale the text routines are given, and the grid's error.
#include <stdexcept>
#include <string>

#include "platform/int_text.h"

namespace tarv::grid {

// A cell position (column X, row Y) or a pair of spans.
struct TGridCoord {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// A size in pixels.
struct TGridSize {
  int Width = 0;
  int Height = 0;
  friend constexpr bool operator==(const TGridSize&, const TGridSize&) = default;
};

// A range of cells; unlike a pixel rectangle both corners belong to it.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend constexpr bool operator==(const TGridRect&, const TGridRect&) = default;
};

// Separators and date layout for the text routines. Nothing reads the machine's
// locale: the program's grids use a decimal point and no thousand separator.
struct GridLocale {
  char DecimalSeparator = '.';
  char ThousandSeparator = '\0';  // '\0': none
  char DateSeparator = '.';
  char TimeSeparator = ':';
  // Only the order of the first D, M and Y (any case) matters for reading.
  std::string ShortDateFormat = "dd.mm.yyyy";
  // h, n (or m) and s runs; ':' stands for TimeSeparator.
  std::string LongTimeFormat = "hh:nn:ss";
};

// Misuse of the grid (a typed read of text that holds no such value, a bad
// setting); the texts are fixed English messages.
class EExtGridError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that the integer or date conversion cannot read: the platform's own, so that
// one handler catches it from either layer.
using EConvertError = tarv::EConvertError;

}  // namespace tarv::grid
