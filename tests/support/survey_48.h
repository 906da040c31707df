#pragma once
// The survey the window tests share: 48 electrodes 5 m apart on one surface
// profile, dipole-dipole with AB = MN = 5 m and n = 1..6 (255 rows). The apparent
// resistivity is 1000 ohm m for rows plotted between x 100 and 140 m with n >= 3,
// 100 ohm m elsewhere; U/I follows from it through the geometric factor.
#include <span>
#include <utility>

#include "model/classify.h"
#include "model/geometry.h"
#include "model/survey.h"
#include "support/survey_fixtures.h"

namespace tarv::testing {

inline constexpr int kSurvey48Electrodes = 48;
inline constexpr double kSurvey48Spacing = 5.0;
inline constexpr int kSurvey48Rows = 255;

// Resistivity of the fixture at plotted abscissa x and dipole separation n.
inline double Survey48Resistivity(double x, int n) {
  return (x >= 100 && x <= 140 && n >= 3) ? 1000.0 : 100.0;
}

// One dipole-dipole row: A = a, B = a + 1, M = a + n + 1, N = a + n + 2
// (electrode indices), with its resistivity and no current index.
inline MeasurementRow Survey48Row(int a, int n) {
  MeasurementRow r;
  r[col::A] = a;
  r[col::B] = a + 1;
  r[col::M] = a + n + 1;
  r[col::N] = a + n + 2;
  r[col::Profile] = 0;
  r[col::Selected] = 0;
  const double x = kSurvey48Spacing * a + kSurvey48Spacing * (n + 2) / 2.0;
  r[col::Rho] = Survey48Resistivity(x, n);
  return r;
}

// A dipole-dipole survey of the same layout on `electrodes` electrodes, n = 1 ..
// `maxN`, with positions, factors, U/I, array codes and MN classes set; `rho`
// gives each row's resistivity from a and n.
template <class Resistivity>
SurveyModel DipoleDipoleSurvey(int electrodes, int maxN, Resistivity rho) {
  SurveyModel m = LineSurvey(electrodes, kSurvey48Spacing);
  for (int n = 1; n <= maxN; ++n) {
    for (int a = 0; a + n + 2 <= electrodes - 1; ++a) {
      MeasurementRow r = Survey48Row(a, n);
      r[col::Rho] = rho(a, n);
      m.Measurements.push_back(r);
    }
  }
  const double noCurrents[] = {0.0};
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
    ComputeRowGeometry(i, m, std::span<const double>(noCurrents, 0));
    m.Measurements[i][col::ArrayCode] = ClassifyArray(i, m);
  }
  ClassifyMNLengths(m);
  return m;
}

// The whole 48-electrode survey.
inline SurveyModel Survey48() {
  return DipoleDipoleSurvey(kSurvey48Electrodes, 6,
                            [](int a, int n) { return Survey48Row(a, n)[col::Rho]; });
}

// Survey48 and, after its rows, the reciprocal of each; the reciprocals of the rows
// that use electrode `bad` read 5 % high.
inline SurveyModel Survey48WithReciprocals(int bad) {
  SurveyModel m = Survey48();
  const std::size_t n = m.Measurements.size();
  for (std::size_t i = 0; i < n; ++i) {
    MeasurementRow r = m.Measurements[i];
    std::swap(r[col::A], r[col::M]);
    std::swap(r[col::B], r[col::N]);
    if (r[col::A] == bad || r[col::B] == bad || r[col::M] == bad || r[col::N] == bad) r[col::UI] *= 1.05;
    m.Measurements.push_back(r);
  }
  return m;
}

}  // namespace tarv::testing
