#pragma once
// Small helpers of the series tests: a value list as a vector, and the message
// of the ChartException a call raises.
#include <functional>
#include <string>
#include <vector>

#include "chart/core/chart_exception.h"
#include "chart/core/value_list.h"

namespace tarv::chart::testing {

inline std::vector<double> Values(const TChartValueList &list) {
  std::vector<double> v;
  for (int i = 0; i < list.Count(); ++i) v.push_back(list.Value(i));
  return v;
}

// "no failure" when the call raises nothing.
inline std::string FailureOf(const std::function<void()> &call) {
  try {
    call();
  } catch (const ChartException &e) {
    return e.what();
  }
  return "no failure";
}

}  // namespace tarv::chart::testing
