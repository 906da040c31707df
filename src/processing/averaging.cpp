#include "processing/averaging.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/switch_mode_tables.h"
#include "processing/pair_keys.h"
#include "processing/row_values.h"

namespace tarv {

using processing_detail::KeepTransferResistance;
using processing_detail::Quad;
using processing_detail::QuadHash;
using processing_detail::QuadOf;

namespace {

bool KnownCurrent(const MeasurementRow& row, std::span<const double> currents) {
  const std::optional<double> amps = CurrentAmperes(currents, row[col::Current]);
  return amps && std::isfinite(*amps) && *amps != 0;
}

double GeometricMean(double a, double b) { return std::exp((std::log(a) + std::log(b)) / 2); }

// Rows that can take part in a pair, grouped by their dipoles, in table order. A
// row without U/I never gains one while averaging runs, so it is left out; a row
// whose U/I becomes MissingValue on the way is skipped at lookup.
using PairIndex = std::unordered_map<Quad, std::vector<std::size_t>, QuadHash>;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

PairIndex IndexRows(const MeasurementTable& rows) {
  PairIndex index;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Quad q = QuadOf(rows[i]);
    if (rows[i][col::UI] != MissingValue && q.comparable()) index[q].push_back(i);
  }
  return index;
}

// The first row after `i` under key `q` that still holds U/I; kNone when none.
std::size_t FirstPartnerAfter(const PairIndex& index, const Quad& q, std::size_t i,
                              const arofdoubleM& ui) {
  auto it = index.find(q);
  if (it == index.end()) return kNone;
  const std::vector<std::size_t>& list = it->second;
  for (auto p = std::upper_bound(list.begin(), list.end(), i); p != list.end(); ++p) {
    if (ui[*p] != MissingValue) return *p;
  }
  return kNone;
}

struct Pair {
  std::size_t i, j;
};

// The pairs a command will average, in the order it averages them. The search
// reads nothing but U/I, and averaging sets the U/I of both rows to their
// geometric mean, so the whole run can be played on a copy of that one column
// before any row changes.
std::vector<Pair> PlanPairs(const MeasurementTable& rows, bool repeats) {
  const PairIndex index = IndexRows(rows);
  arofdoubleM ui(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) ui[i] = rows[i][col::UI];
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows already averaged are searched from too: of three repeats the first takes
    // the mean of the first two, and the last two are averaged with each other.
    if (ui[i] == MissingValue) continue;
    const Quad q = QuadOf(rows[i]);
    if (!q.comparable()) continue;
    // The partner search starts after the row itself, so a row whose source and
    // receiver are one dipole is never its own reciprocal.
    const std::size_t j = FirstPartnerAfter(index, repeats ? q : q.Reciprocal(), i, ui);
    if (j == kNone) continue;
    ui[i] = ui[j] = GeometricMean(ui[i], ui[j]);
    pairs.push_back({i, j});
  }
  return pairs;
}

// Runs the geometry of every row the pairs touch on a scratch copy first: whether
// it fails depends only on a row's electrodes and profile, which averaging leaves
// alone, so a failure comes before the first change.
void CheckGeometry(const MeasurementTable& rows, const std::vector<Pair>& pairs,
                   const SurveyModel& model, std::span<const double> currents) {
  MeasurementTable scratch(1);
  std::vector<std::uint8_t> checked(rows.size(), 0);
  for (const Pair& p : pairs) {
    for (std::size_t k : {p.i, p.j}) {
      if (checked[k]) continue;
      checked[k] = 1;
      scratch[0] = rows[k];
      ComputeRowGeometry(0, scratch, model.Electrodes, model.Profiles, currents);
    }
  }
}

std::string ClosingMessage(double sum, int pairs, const char* none) {
  if (pairs == 0) return none;
  return Message(66) + FloatToStrDigits(sum / pairs * 100, 0, 1);
}

}  // namespace

double AveragePair(MeasurementTable& rows, std::size_t i, std::size_t j,
                   std::span<const elecrec> electrodes, std::span<const apr> profiles,
                   std::span<const double> currents) {
  MeasurementRow& ri = rows.at(i);
  MeasurementRow& rj = rows.at(j);
  const double xi = ri[col::UI], xj = rj[col::UI];
  const double g = GeometricMean(xi, xj);
  const double difference = std::fabs(xj - xi) / std::max({1e-10, std::fabs(xi), std::fabs(xj)});

  const double vi = ri[col::U], vj = rj[col::U];
  const bool bothVoltages = vi != MissingValue && vj != MissingValue;
  const double meanVoltage = bothVoltages ? GeometricMean(vi, vj) : MissingValue;
  for (MeasurementRow* r : {&rj, &ri}) {
    (*r)[col::UI] = g;
    if (bothVoltages) {
      (*r)[col::Rho] = MissingValue;
      // With a known current the voltage follows from g below.
      if (!KnownCurrent(*r, currents)) (*r)[col::U] = meanVoltage;
    }
  }
  for (std::size_t k : {j, i}) {
    ComputeRowGeometry(k, rows, electrodes, profiles, currents);
    KeepTransferResistance(rows[k], g, currents);
    rows[k][col::UI] = g;  // also when g itself is the absent marker
  }
  return difference;
}

AveragingResult AverageReciprocals(SurveyModel& model, std::span<const double> currents,
                                   Prompt& prompt) {
  AveragingResult result;
  MeasurementTable& rows = model.Measurements;
  if (rows.empty()) return result;
  const std::vector<Pair> pairs = PlanPairs(rows, false);
  CheckGeometry(rows, pairs, model, currents);
  for (const Pair& p : pairs) {
    result.sumOfDifferences +=
        AveragePair(rows, p.i, p.j, model.Electrodes, model.Profiles, currents);
  }
  result.pairs = static_cast<int>(pairs.size());
  if (result.pairs > 0) result.changes = Change::RowValues;
  result.message = ClosingMessage(result.sumOfDifferences, result.pairs, "Нет взаимных измерений");
  prompt.Message(result.message);
  return result;
}

AveragingResult AverageRepeats(SurveyModel& model, std::span<const double> currents,
                               Prompt& prompt) {
  AveragingResult result;
  MeasurementTable& rows = model.Measurements;
  if (rows.empty()) return result;
  const std::vector<Pair> pairs = PlanPairs(rows, true);
  CheckGeometry(rows, pairs, model, currents);
  std::vector<std::uint8_t> removed(rows.size(), 0);
  for (const Pair& p : pairs) {
    result.sumOfDifferences +=
        AveragePair(rows, p.i, p.j, model.Electrodes, model.Profiles, currents);
    removed[p.j] = 1;
  }
  result.pairs = static_cast<int>(pairs.size());
  if (result.pairs > 0) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (removed[i]) continue;
      if (kept != i) rows[kept] = rows[i];
      ++kept;
    }
    rows.resize(kept);
    result.changes = Change::RowSet;
  }
  result.message = ClosingMessage(result.sumOfDifferences, result.pairs, "Нет повторных измерений");
  prompt.Message(result.message);
  return result;
}

}  // namespace tarv
