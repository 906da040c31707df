#pragma once
// The values of a stored chart's properties, as the native chart stream keeps them
// and the chart classes' stored-property declarations give and take them.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tarv::chart {

// An enumeration's value, written as its identifier.
struct NativeIdent {
  std::string name;
  friend bool operator==(const NativeIdent&, const NativeIdent&) = default;
};
// A binary block such as a series' "Data".
struct NativeBinary {
  std::string bytes;
  friend bool operator==(const NativeBinary&, const NativeBinary&) = default;
};
// A list of integers and strings, such as the print margins or source names.
struct NativeList {
  std::vector<std::variant<std::int64_t, std::string>> items;
  friend bool operator==(const NativeList&, const NativeList&) = default;
};
// A set of enumeration identifiers, such as a font's style ([fsBold, fsItalic]).
struct NativeSet {
  std::vector<std::string> names;
  friend bool operator==(const NativeSet&, const NativeSet&) = default;
};
using NativeValue =
    std::variant<bool, std::int64_t, double, std::string, NativeIdent, NativeBinary, NativeList, NativeSet>;

}  // namespace tarv::chart
