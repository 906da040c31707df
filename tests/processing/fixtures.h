#pragma once
// Small surveys for the quality-control tests.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "model/survey.h"
#include "support/survey_fixtures.h"

namespace tarv::testing {

// A row on profile 0 with U/I and, optionally, a voltage and current index.
inline MeasurementRow Row(double a, double b, double m, double n, double ui = MissingValue) {
  MeasurementRow r = Quad(a, b, m, n);
  r[col::UI] = ui;
  return r;
}

inline MeasurementRow WithVoltage(MeasurementRow r, double u, double currentIndex) {
  r[col::U] = u;
  r[col::Current] = currentIndex;
  return r;
}

inline MeasurementRow With(MeasurementRow r, int column, double v) {
  r[column] = v;
  return r;
}

// Amperes by current index.
inline const arofdoubleM& Currents() {
  static const arofdoubleM c{0.001, 0.01, 0.02, 0.05, 0.1};
  return c;
}

using testing::SameRows;

// Index of the first differing row, or -1.
inline long FirstDifference(const MeasurementTable& a, const MeasurementTable& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (std::memcmp(a[i].values().data(), b[i].values().data(), sizeof(double) * kRowColumns) !=
        0) {
      return static_cast<long>(i);
    }
  }
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

}  // namespace tarv::testing
