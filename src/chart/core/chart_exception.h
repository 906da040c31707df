#pragma once
// Failures the chart engine reports with one of its texts: an invalid property value
// (the property keeps its old value) or a routine given input it cannot work with.
#include <stdexcept>
#include <string>

namespace tarv::chart {

class ChartException : public std::runtime_error {
 public:
  explicit ChartException(const std::string& message) : std::runtime_error(message) {}
};

// "<what> index <index> out of range (count <count>)": a list read or changed at an
// index it does not have.
inline ChartException IndexOutOfRange(const std::string& what, int index, int count) {
  return ChartException(what + " index " + std::to_string(index) + " out of range (count " +
                        std::to_string(count) + ")");
}

class AxisException : public ChartException {
 public:
  using ChartException::ChartException;
};

}  // namespace tarv::chart
