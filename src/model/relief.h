#pragma once
// Electrode elevations: the relief file import, the interpolation of missing
// (zero) elevations from the others, and the conversion of horizontal electrode
// positions into distances along the slope.
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "model/change.h"
#include "model/survey.h"
#include "platform/prompt.h"

namespace tarv {

struct ReliefPoint {
  double x = 0.0;
  double z = 0.0;
  friend bool operator==(const ReliefPoint&, const ReliefPoint&) = default;
};

// The relief points of a relief text (Windows-1251, CR LF or LF): every line that
// yields exactly two numbers, in file order; every other line is ignored.
std::vector<ReliefPoint> ParseReliefText(std::string_view bytes);

// Sets the elevation of every electrode whose x equals a point's x exactly (a
// later point with the same x wins); other electrodes keep theirs. Shows message
// 97 first when there are fewer points than electrodes; when no point lies at an
// electrode's x, says so, naming `fileName` (the points' file) and where the
// electrodes lie.
ModelChanges ImportRelief(SurveyModel& model, std::span<const ReliefPoint> points, Prompt& prompt,
                          std::string_view fileName);

// Elevation as a function of x through the electrodes whose elevation is not 0:
// knots sorted by x, equal x merged (the electrode with the smaller index wins),
// non-finite knots left out. Six or more distinct knots give an Akima spline,
// fewer a straight-line table clamped at its ends. Before the spline is built,
// knots too close for it to tell apart are merged too (the smaller x wins).
class ElevationInterpolator {
 public:
  explicit ElevationInterpolator(std::span<const elecrec> electrodes);
  ~ElevationInterpolator();
  ElevationInterpolator(ElevationInterpolator&&) noexcept;
  ElevationInterpolator& operator=(ElevationInterpolator&&) noexcept;

  bool HasKnots() const { return !xs_.empty(); }
  std::size_t KnotCount() const { return xs_.size(); }
  bool UsesSpline() const { return spline_ != nullptr; }
  const std::vector<double>& KnotX() const { return xs_; }
  const std::vector<double>& KnotElevation() const { return ys_; }

  // Needs HasKnots().
  double operator()(double x) const;

  static constexpr std::size_t kMinSplineKnots = 6;

 private:
  struct Spline;
  std::vector<double> xs_;
  std::vector<double> ys_;
  std::unique_ptr<Spline> spline_;
};

// "Интерполировать значение": fills electrode `index` when its elevation is 0.
// Throws std::out_of_range for an index outside the electrodes.
ModelChanges InterpolateElevation(SurveyModel& model, std::size_t index);

// "Интерполировать все 0": fills every electrode whose elevation is 0.
ModelChanges InterpolateAllZeroElevations(SurveyModel& model);

// After a column text with relief was read: on a surface 2-D survey (type 0),
// decides whether the electrode x values are horizontal positions of a cable laid
// at equal slope distances and, if so, replaces them by distances along the slope
// and appends "^" to a "topo" header that has none. Needs at least two distinct
// (x, elevation) points. Rows keep their electrodes; the caller recomputes their
// geometry when Change::Electrodes comes back.
ModelChanges ConvertToSlopeDistance(SurveyModel& model, int surveyType);

// A slope distance as stored: 0 below 1e-7 in magnitude, else to 0.1 when going
// to 0.01 would move it by at most 1 % of its magnitude, else to 0.01.
double RoundSlopeDistance(double v);

}  // namespace tarv
