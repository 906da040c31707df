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

// Rows that can take part in a pair, grouped by their dipoles, in table order. A
// row without U/I never gains one while averaging runs, so it is left out; a row
// whose U/I becomes MissingValue on the way is skipped at lookup.
using PairIndex = std::unordered_map<Quad, std::vector<std::size_t>, QuadHash>;

PairIndex IndexRows(const MeasurementTable& rows) {
  PairIndex index;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Quad q = QuadOf(rows[i]);
    if (rows[i][col::UI] != MissingValue && q.comparable()) index[q].push_back(i);
  }
  return index;
}

// The first row after `i` under key `q` that still holds U/I; npos when none.
std::size_t FirstPartnerAfter(const PairIndex& index, const Quad& q, std::size_t i,
                              const MeasurementTable& rows) {
  auto it = index.find(q);
  if (it == index.end()) return std::string::npos;
  const std::vector<std::size_t>& list = it->second;
  for (auto p = std::upper_bound(list.begin(), list.end(), i); p != list.end(); ++p) {
    if (rows[*p][col::UI] != MissingValue) return *p;
  }
  return std::string::npos;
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
  const double g = std::exp((std::log(xi) + std::log(xj)) / 2);
  const double difference = std::fabs(xj - xi) / std::max({1e-10, std::fabs(xi), std::fabs(xj)});

  const double ui = ri[col::U], uj = rj[col::U];
  const bool bothVoltages = ui != MissingValue && uj != MissingValue;
  const double meanVoltage =
      bothVoltages ? std::exp((std::log(ui) + std::log(uj)) / 2) : MissingValue;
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
  }
  return difference;
}

AveragingResult AverageReciprocals(SurveyModel& model, std::span<const double> currents,
                                   Prompt& prompt) {
  AveragingResult result;
  if (model.Measurements.empty()) return result;
  MeasurementTable rows = model.Measurements;
  const PairIndex index = IndexRows(rows);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][col::UI] == MissingValue) continue;
    const Quad q = QuadOf(rows[i]);
    if (!q.comparable()) continue;
    // The partner search starts after the row itself, so a row whose source and
    // receiver are one dipole is never averaged with itself.
    const std::size_t j = FirstPartnerAfter(index, q.Reciprocal(), i, rows);
    if (j == std::string::npos) continue;
    result.sumOfDifferences +=
        AveragePair(rows, i, j, model.Electrodes, model.Profiles, currents);
    ++result.pairs;
  }
  if (result.pairs > 0) {
    model.Measurements = std::move(rows);
    result.changes = Change::RowValues;
  }
  result.message = ClosingMessage(result.sumOfDifferences, result.pairs, "Нет взаимных измерений");
  prompt.Message(result.message);
  return result;
}

AveragingResult AverageRepeats(SurveyModel& model, std::span<const double> currents,
                               Prompt& prompt) {
  AveragingResult result;
  if (model.Measurements.empty()) return result;
  MeasurementTable rows = model.Measurements;
  std::vector<std::uint8_t> removed(rows.size(), 0);
  const PairIndex index = IndexRows(rows);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows already flagged are searched from too: of three repeats the first takes
    // the mean of the first two, and the last two are averaged and removed.
    if (rows[i][col::UI] == MissingValue) continue;
    const Quad q = QuadOf(rows[i]);
    if (!q.comparable()) continue;
    const std::size_t j = FirstPartnerAfter(index, q, i, rows);
    if (j == std::string::npos) continue;
    result.sumOfDifferences +=
        AveragePair(rows, i, j, model.Electrodes, model.Profiles, currents);
    ++result.pairs;
    removed[j] = 1;
  }
  if (result.pairs > 0) {
    MeasurementTable kept;
    kept.reserve(rows.size() - static_cast<std::size_t>(std::count(removed.begin(), removed.end(), 1)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!removed[i]) kept.push_back(rows[i]);
    }
    model.Measurements = std::move(kept);
    result.changes = Change::RowSet;
  }
  result.message = ClosingMessage(result.sumOfDifferences, result.pairs, "Нет повторных измерений");
  prompt.Message(result.message);
  return result;
}

}  // namespace tarv
