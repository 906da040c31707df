#pragma once
// Small surveys and exact comparisons shared by the tests.
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/survey.h"

namespace tarv::testing {

// Electrodes on a straight surface line: x = k * spacing.
inline elecarray Line(int count, double spacing) {
  elecarray e(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) e[static_cast<std::size_t>(k)].x = k * spacing;
  return e;
}

// Electrodes on a straight surface line, x = k * spacing, numbered k + 1; one
// profile from electrode 0.
inline SurveyModel LineSurvey(int count, double spacing = 1.0) {
  SurveyModel m;
  for (int k = 0; k < count; ++k) {
    elecrec e;
    e.x = k * spacing;
    e.label = k + 1;
    m.Electrodes.push_back(e);
  }
  apr p;
  for (int k = 0; k < count; ++k) p.electrodes.push_back(k);
  p.endX = (count - 1) * spacing;
  p.endPos = (count - 1) * spacing;
  m.Profiles.push_back(p);
  return m;
}

// Electrodes at the given (x, y) points on the surface.
inline elecarray At(std::initializer_list<std::pair<double, double>> xy) {
  elecarray e;
  for (auto [x, y] : xy) {
    elecrec r;
    r.x = x;
    r.y = y;
    e.push_back(r);
  }
  return e;
}

// A profile whose origin is the given point.
inline apr ProfileAt(double x, double y = 0, double z = 0) {
  apr p;
  p.originX = x;
  p.originY = y;
  p.originZ = z;
  return p;
}

// A profile whose origin is electrode `origin`.
inline apr ProfileFrom(const elecarray& e, int origin) {
  const elecrec& o = e[static_cast<std::size_t>(origin)];
  return ProfileAt(o.x, o.y, o.z);
}

inline MeasurementRow Quad(double a, double b, double m, double n, double profile = 0) {
  MeasurementRow r;
  r[col::A] = a;
  r[col::B] = b;
  r[col::M] = m;
  r[col::N] = n;
  r[col::Profile] = profile;
  return r;
}

// One field of every electrode, e.g. Field(e, &elecrec::x).
template <typename T>
std::vector<double> Field(const elecarray& e, T elecrec::*field) {
  std::vector<double> v;
  for (const auto& r : e) v.push_back(static_cast<double>(r.*field));
  return v;
}

// Bit-exact comparisons: tell -0 from 0 and match NaN with NaN.
inline bool SameBits(const arofdoubleM& a, const arofdoubleM& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

inline bool SameRows(const MeasurementTable& a, const MeasurementTable& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(a[i].values().data(), b[i].values().data(), sizeof(double) * kRowColumns) !=
        0) {
      return false;
    }
  }
  return true;
}

}  // namespace tarv::testing
