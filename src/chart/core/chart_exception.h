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

class AxisException : public ChartException {
 public:
  using ChartException::ChartException;
};

}  // namespace tarv::chart
