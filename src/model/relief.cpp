#include "model/relief.h"

#include <interpolation.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "model/cable.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/value_lists.h"
#include "platform/rounding.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

constexpr int kReliefCountMismatch = 97;

// The spline builder refuses neighbouring knots whose x it cannot tell apart on
// the scale of the whole range, (x - a) / (b - a) + 1 being equal for both. Such
// knots are merged like equal x, keeping the first; dropping the last knot
// narrows the range, so the test runs again until nothing merges.
void MergeKnotsTooClose(std::vector<double>& xs, std::vector<double>& ys) {
  for (bool merged = true; merged && xs.size() > 1;) {
    merged = false;
    const double a = xs.front();
    const double b = xs.back();
    const auto scaled = [a, b](double x) { return (x - a) / (b - a) + 1; };
    std::size_t kept = 1;
    for (std::size_t i = 1; i < xs.size(); ++i) {
      if (scaled(xs[i]) == scaled(xs[kept - 1])) {
        merged = true;
        continue;
      }
      xs[kept] = xs[i];
      ys[kept] = ys[i];
      ++kept;
    }
    xs.resize(kept);
    ys.resize(kept);
  }
}

// A file of points none of which lies at an electrode's x: it sets nothing, though
// its points may look right (horizontal distances where the cable has slope ones).
std::string NoPointAtAnElectrode(const SurveyModel& model, std::span<const ReliefPoint> points,
                                 std::string_view fileName) {
  double lowest = model.Electrodes.front().x;
  double highest = lowest;
  for (const elecrec& e : model.Electrodes) {
    lowest = std::min(lowest, e.x);
    highest = std::max(highest, e.x);
  }
  const std::string file(fileName), count = std::to_string(points.size());
  // The places as they were typed or read: the shortest text of each.
  const auto text = [](double v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v).ptr);
  };
  const std::string from = text(lowest), to = text(highest);
  if (MessageLanguage() == kLanguageEnglish) {
    return "File " + file + ": none of its relief points (" + count + ") lies at an electrode's x (the electrodes lie "
           "at x from " + from + " to " + to + "), and no elevation was changed: a point sets the elevation only of "
           "the electrode at its very x.";
  }
  return "Файл " + file + ": ни одна из его точек рельефа (" + count + ") не стоит в x электрода (x электродов от " +
         from + " до " + to + "), и высоты не изменены: точка задаёт высоту только электроду с тем же x.";
}

}  // namespace

std::vector<ReliefPoint> ParseReliefText(std::string_view bytes) {
  std::vector<ReliefPoint> points;
  LineReader reader(bytes);
  std::string_view line;
  arofdoubleM numbers;
  while (reader.Next(line)) {
    SplitFloats(line, 0, numbers);
    if (numbers.size() == 2) points.push_back({numbers[0], numbers[1]});
  }
  return points;
}

ModelChanges ImportRelief(SurveyModel& model, std::span<const ReliefPoint> points, Prompt& prompt,
                          std::string_view fileName) {
  if (points.size() < model.Electrodes.size()) prompt.Message(Message(kReliefCountMismatch));
  // Exact x -> elevation, the last point with an x winning. 0 and -0 share a key
  // as they compare equal; a NaN x never matches, as with ==.
  std::unordered_map<double, double> byX;
  byX.reserve(points.size());
  for (const ReliefPoint& p : points) byX.insert_or_assign(p.x, p.z);
  bool changed = false;
  bool landed = false;
  for (elecrec& e : model.Electrodes) {
    const auto it = byX.find(e.x);
    if (it == byX.end()) continue;
    landed = true;
    if (!(e.elevation == it->second)) changed = true;
    e.elevation = it->second;
  }
  if (!landed && !points.empty() && !model.Electrodes.empty()) {
    prompt.Message(NoPointAtAnElectrode(model, points, fileName));
  }
  if (!changed) return {};
  ComputeChainage(model.Electrodes, model.Profiles);
  model.MarkDataChanged();
  return Change::Electrodes;
}

struct ElevationInterpolator::Spline {
  alglib::spline1dinterpolant s;
};

ElevationInterpolator::ElevationInterpolator(std::span<const elecrec> electrodes) {
  std::vector<std::size_t> knots;
  for (std::size_t i = 0; i < electrodes.size(); ++i) {
    const elecrec& e = electrodes[i];
    if (e.elevation != 0.0 && std::isfinite(e.elevation) && std::isfinite(e.x)) knots.push_back(i);
  }
  // Stable, so that among equal x the electrode with the smaller index comes first.
  std::stable_sort(knots.begin(), knots.end(),
                   [&](std::size_t a, std::size_t b) { return electrodes[a].x < electrodes[b].x; });
  for (std::size_t i : knots) {
    if (!xs_.empty() && xs_.back() == electrodes[i].x) continue;
    xs_.push_back(electrodes[i].x);
    ys_.push_back(electrodes[i].elevation);
  }
  if (xs_.size() >= kMinSplineKnots) MergeKnotsTooClose(xs_, ys_);
  if (xs_.size() >= kMinSplineKnots) {
    auto spline = std::make_unique<Spline>();
    try {
      alglib::real_1d_array x;
      alglib::real_1d_array y;
      x.setcontent(static_cast<alglib::ae_int_t>(xs_.size()), xs_.data());
      y.setcontent(static_cast<alglib::ae_int_t>(ys_.size()), ys_.data());
      alglib::spline1dbuildakima(x, y, spline->s);
    } catch (const alglib::ap_error& e) {
      throw std::runtime_error("Akima spline through " + std::to_string(xs_.size()) +
                               " elevations could not be built: " + e.msg);
    }
    spline_ = std::move(spline);
  }
}

ElevationInterpolator::~ElevationInterpolator() = default;
ElevationInterpolator::ElevationInterpolator(ElevationInterpolator&&) noexcept = default;
ElevationInterpolator& ElevationInterpolator::operator=(ElevationInterpolator&&) noexcept = default;

double ElevationInterpolator::operator()(double x) const {
  if (xs_.empty()) throw std::logic_error("elevation interpolation needs at least one knot");
  if (spline_) return alglib::spline1dcalc(spline_->s, x);
  return InterpolateTable(xs_, ys_, x);
}

namespace {

bool FillZero(elecrec& e, const ElevationInterpolator& f) {
  if (e.elevation != 0.0 || !std::isfinite(e.x)) return false;
  const double z = f(e.x);
  if (!std::isfinite(z) || z == 0.0) return false;
  e.elevation = z;
  return true;
}

ModelChanges Finish(SurveyModel& model, bool changed) {
  if (!changed) return {};
  ComputeChainage(model.Electrodes, model.Profiles);
  model.MarkDataChanged();
  return Change::Electrodes;
}

}  // namespace

ModelChanges InterpolateElevation(SurveyModel& model, std::size_t index) {
  if (index >= model.Electrodes.size()) {
    throw std::out_of_range("electrode index " + std::to_string(index) + " outside 0.." +
                            std::to_string(static_cast<long>(model.Electrodes.size()) - 1));
  }
  if (model.Electrodes[index].elevation != 0.0) return {};
  const ElevationInterpolator f(model.Electrodes);
  if (!f.HasKnots()) return {};
  return Finish(model, FillZero(model.Electrodes[index], f));
}

ModelChanges InterpolateAllZeroElevations(SurveyModel& model) {
  const ElevationInterpolator f(model.Electrodes);
  if (!f.HasKnots()) return {};
  bool changed = false;
  for (elecrec& e : model.Electrodes) changed = FillZero(e, f) || changed;
  return Finish(model, changed);
}

double RoundSlopeDistance(double v) {
  if (std::fabs(v) < 1e-7) return 0.0;
  const double hundredths = RoundHalfEven(v * 100) / 100;
  if (std::fabs(hundredths - v) <= 0.01 * std::fabs(v)) return RoundHalfEven(v * 10) / 10;
  return hundredths;
}

ModelChanges ConvertToSlopeDistance(SurveyModel& model, int surveyType) {
  if (surveyType != 0) return {};
  constexpr double kSamePoint = 0.01;
  constexpr double kSameStep = 0.01;
  elecarray& el = model.Electrodes;

  // Distinct (x, elevation) points, and the point of every electrode.
  PointList distinct(kSamePoint);
  std::vector<std::size_t> pointOf(el.size());
  for (std::size_t i = 0; i < el.size(); ++i) {
    pointOf[i] = static_cast<std::size_t>(distinct.FindOrAdd({el[i].x, el[i].elevation}));
  }
  const arofcomplexM& points = distinct.points();
  // Without a step between two points there is nothing to decide from.
  if (points.size() < 2) return {};

  std::vector<std::size_t> order(points.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return points[a].re < points[b].re; });

  arofdoubleM horizontal;
  arofdoubleM slope;
  std::vector<double> slopeStep(points.size(), 0.0);
  for (std::size_t k = 1; k < order.size(); ++k) {
    const ComplexValue& a = points[order[k - 1]];
    const ComplexValue& b = points[order[k]];
    const double dx = b.re - a.re;
    const double de = b.im - a.im;
    slopeStep[k] = std::sqrt(dx * dx + de * de);
    // Steps whose squares pass the largest number: a far electrode's step is no
    // infinity, which would pass for every other step.
    if (!std::isfinite(slopeStep[k])) slopeStep[k] = std::hypot(dx, de);
    AddUniqueValueRel(horizontal, dx, kSameStep);
    AddUniqueValueRel(slope, slopeStep[k], kSameStep);
  }
  const double h = static_cast<double>(horizontal.size()) - 1;
  const double s = static_cast<double>(slope.size()) - 1;
  if (!(h > 1.3 * s)) return {};

  if (model.TopoHeader.find("topo") != std::string::npos && model.TopoHeader.find('^') == std::string::npos) {
    model.TopoHeader += '^';
  }
  std::vector<double> distance(points.size());
  double previous = points[order[0]].re;
  distance[order[0]] = previous;
  for (std::size_t k = 1; k < order.size(); ++k) {
    previous = RoundSlopeDistance(previous + slopeStep[k]);
    distance[order[k]] = previous;
  }
  for (std::size_t i = 0; i < el.size(); ++i) el[i].x = distance[pointOf[i]];
  ComputeChainage(el, model.Profiles);
  model.MarkDataChanged();
  return Change::Electrodes;
}

}  // namespace tarv
