#include "model/relief.h"

#include <interpolation.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "model/cable.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "platform/file_io.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

constexpr int kReliefCountMismatch = 97;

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

Status ReadReliefFile(const std::filesystem::path& path, std::vector<ReliefPoint>& points) {
  std::string bytes;
  Status s = ReadWholeFile(path, bytes);
  if (!s.ok()) return s;
  points = ParseReliefText(bytes);
  return Status::Ok();
}

ModelChanges ImportRelief(SurveyModel& model, std::span<const ReliefPoint> points, Prompt& prompt) {
  if (points.size() < model.Electrodes.size()) prompt.Message(Message(kReliefCountMismatch));
  // Exact x -> elevation, the last point with an x winning. 0 and -0 share a key
  // as they compare equal; a NaN x never matches, as with ==.
  std::unordered_map<double, double> byX;
  byX.reserve(points.size());
  for (const ReliefPoint& p : points) byX.insert_or_assign(p.x, p.z);
  bool changed = false;
  for (elecrec& e : model.Electrodes) {
    const auto it = byX.find(e.x);
    if (it == byX.end()) continue;
    if (!(e.elevation == it->second)) changed = true;
    e.elevation = it->second;
  }
  if (!changed) return {};
  ComputeChainage(model.Electrodes);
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
  ComputeChainage(model.Electrodes);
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

}  // namespace tarv
