#include "processing/averaging.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "model/current_values.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/switch_mode_tables.h"
#include "processing/pair_keys.h"
#include "processing/row_values.h"

namespace tarv {

using processing_detail::KeepTransferResistance;
using processing_detail::Quad;
using processing_detail::QuadGroups;
using processing_detail::QuadOf;

namespace {

bool KnownCurrent(const MeasurementRow& row, std::span<const double> currents) {
  const std::optional<double> amps = RowCurrentAmperes(row, currents);
  return amps && std::isfinite(*amps) && *amps != 0;
}

double GeometricMean(double a, double b) { return std::exp((std::log(a) + std::log(b)) / 2); }

// The geometric mean of two values of one sign, with that sign. Values of different
// signs, a zero or a value that is no number have no such mean: the logarithms would
// store NaN over measured values.
std::optional<double> SignedGeometricMean(double a, double b) {
  if (a > 0 && b > 0) return GeometricMean(a, b);
  if (a < 0 && b < 0) return -GeometricMean(-a, -b);
  return std::nullopt;
}

struct Pair {
  std::size_t i, j;
};

struct Plan {
  std::vector<Pair> pairs;  // to average, in order
  int leftAsMeasured = 0;   // partners whose U/I have no common sign
  std::vector<std::uint8_t> geometryFails;  // by row: ComputeRowGeometry would throw
};

// The pairs a command will average, in the order it averages them. The search
// reads nothing but U/I, and averaging sets the U/I of both rows to their
// geometric mean, so the whole run can be played on a copy of that one column
// before any row changes.
Plan PlanPairs(const MeasurementTable& rows, const SurveyModel& model, bool repeats) {
  Plan plan;
  plan.geometryFails.assign(rows.size(), 0);
  arofdoubleM ui(rows.size());
  std::vector<Quad> keys(rows.size());
  std::vector<std::uint8_t> use(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ui[i] = rows[i][col::UI];
    keys[i] = QuadOf(rows[i]);
    // A row without U/I never gains one while averaging runs.
    use[i] = ui[i] != MissingValue && keys[i].comparable();
    if (use[i]) plan.geometryFails[i] = RowGeometryFails(rows[i], model.Electrodes, model.Profiles);
  }
  QuadGroups groups(keys, use);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows already averaged are searched from too: of three repeats the first takes
    // the mean of the first two, and the last two are averaged with each other.
    if (ui[i] == MissingValue || !keys[i].comparable()) continue;
    const std::int32_t g = groups.Find(repeats ? keys[i] : keys[i].Reciprocal());
    if (g == QuadGroups::kNone) continue;
    // The partner search starts after the row itself, so a row whose source and
    // receiver are one dipole is never its own reciprocal. A row whose U/I became
    // MissingValue on the way is passed over.
    std::int32_t p = groups.FirstAfter(g, static_cast<std::int32_t>(i));
    while (p != QuadGroups::kNone && ui[static_cast<std::size_t>(p)] == MissingValue)
      p = groups.Next(p);
    if (p == QuadGroups::kNone) continue;
    const auto j = static_cast<std::size_t>(p);
    // The first partner is the partner; one of another sign (or a zero) leaves
    // both rows as measured.
    const std::optional<double> mean = SignedGeometricMean(ui[i], ui[j]);
    if (!mean) {
      ++plan.leftAsMeasured;
      continue;
    }
    ui[i] = ui[j] = *mean;
    plan.pairs.push_back({i, j});
  }
  return plan;
}

// Whether a row's geometry can be computed depends only on its electrodes and
// profile, which averaging leaves alone: the first pair with a row that fails throws
// that row's error before the first change.
void CheckGeometry(const MeasurementTable& rows, const Plan& plan, const SurveyModel& model,
                   std::span<const double> currents) {
  for (const Pair& p : plan.pairs) {
    for (std::size_t k : {p.j, p.i}) {
      if (!plan.geometryFails[k]) continue;
      MeasurementTable scratch{rows[k]};
      ComputeRowGeometry(0, scratch, model.Electrodes, model.Profiles, currents);
    }
  }
}

std::string ClosingMessage(double sum, int pairs, const char* none) {
  if (pairs == 0) return none;
  return Message(66) + FloatToStrDigits(sum / pairs * 100, 0, 1);
}

}  // namespace

namespace {

// AveragePair, with the geometry of a row left alone where `dropped` says the row
// is removed afterwards: a dropped row lends a later pair only its voltage, which does
// not depend on its geometry.
std::optional<double> AverageRows(MeasurementTable& rows, std::size_t i, std::size_t j,
                                  std::span<const elecrec> electrodes,
                                  std::span<const apr> profiles,
                                  std::span<const double> currents,
                                  std::span<const std::uint8_t> dropped) {
  MeasurementRow& ri = rows.at(i);
  MeasurementRow& rj = rows.at(j);
  const double xi = ri[col::UI], xj = rj[col::UI];
  const std::optional<double> mean = SignedGeometricMean(xi, xj);
  if (!mean) return std::nullopt;
  const double g = *mean;
  const double difference = std::fabs(xj - xi) / std::max({1e-10, std::fabs(xi), std::fabs(xj)});

  const double vi = ri[col::U], vj = rj[col::U];
  const bool bothVoltages = vi != MissingValue && vj != MissingValue;
  // Voltages of different signs have no mean; each row then keeps its own.
  const std::optional<double> meanVoltage =
      bothVoltages ? SignedGeometricMean(vi, vj) : std::nullopt;
  for (MeasurementRow* r : {&rj, &ri}) {
    (*r)[col::UI] = g;
    if (bothVoltages) {
      (*r)[col::Rho] = MissingValue;
      // With a known current the voltage follows from g below.
      if (!KnownCurrent(*r, currents) && meanVoltage) (*r)[col::U] = *meanVoltage;
    }
  }
  for (std::size_t k : {j, i}) {
    if (dropped.empty() || !dropped[k]) ComputeRowGeometry(k, rows, electrodes, profiles, currents);
    KeepTransferResistance(rows[k], g, currents);
    rows[k][col::UI] = g;  // also when g itself is the absent marker
  }
  return difference;
}

}  // namespace

std::optional<double> AveragePair(MeasurementTable& rows, std::size_t i, std::size_t j,
                                  std::span<const elecrec> electrodes,
                                  std::span<const apr> profiles,
                                  std::span<const double> currents) {
  return AverageRows(rows, i, j, electrodes, profiles, currents, {});
}

AveragingResult AverageReciprocals(SurveyModel& model, std::span<const double> currents,
                                   Prompt& prompt) {
  AveragingResult result;
  MeasurementTable& rows = model.Measurements;
  if (rows.empty()) return result;
  const Plan plan = PlanPairs(rows, model, false);
  CheckGeometry(rows, plan, model, currents);
  for (const Pair& p : plan.pairs) {
    result.sumOfDifferences +=
        AverageRows(rows, p.i, p.j, model.Electrodes, model.Profiles, currents, {}).value();
  }
  result.pairs = static_cast<int>(plan.pairs.size());
  result.leftAsMeasured = plan.leftAsMeasured;
  if (result.pairs > 0) result.changes = Change::RowValues;
  result.message = ClosingMessage(result.sumOfDifferences, result.pairs,
                                  MessageLanguage() == kLanguageEnglish ? "No reciprocal measurements" : "Нет взаимных измерений");
  prompt.Message(result.message);
  return result;
}

AveragingResult AverageRepeats(SurveyModel& model, std::span<const double> currents,
                               Prompt& prompt) {
  AveragingResult result;
  MeasurementTable& rows = model.Measurements;
  if (rows.empty()) return result;
  const Plan plan = PlanPairs(rows, model, true);
  CheckGeometry(rows, plan, model, currents);
  std::vector<std::uint8_t> removed(rows.size(), 0);
  for (const Pair& p : plan.pairs) removed[p.j] = 1;
  for (const Pair& p : plan.pairs) {
    result.sumOfDifferences +=
        AverageRows(rows, p.i, p.j, model.Electrodes, model.Profiles, currents, removed).value();
  }
  result.pairs = static_cast<int>(plan.pairs.size());
  result.leftAsMeasured = plan.leftAsMeasured;
  if (result.pairs > 0) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (removed[i]) continue;
      if (kept != i) rows[kept] = std::move(rows[i]);
      ++kept;
    }
    rows.resize(kept);
    result.changes = Change::RowSet;
  }
  result.message = ClosingMessage(result.sumOfDifferences, result.pairs,
                                  MessageLanguage() == kLanguageEnglish ? "No repeated measurements" : "Нет повторных измерений");
  prompt.Message(result.message);
  return result;
}

}  // namespace tarv
