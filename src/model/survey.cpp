/*
 * Holds the row rules and checked lookups behind the shared survey model. Rows are compared and
 * put into canonical order by their column values, while electrodes and profiles are fetched by
 * index with a range check that throws. A new model starts with the default list of columns for
 * undo to compare.
 */
#include "model/survey.h"

#include <string>

#include "platform/rounding.h"

namespace tarv {

std::int32_t MeasurementRow::Int(int c, std::int32_t fallback) const {
  return RoundToInt32Or((*this)[c], fallback);
}

bool operator==(const MeasurementRow& a, const MeasurementRow& b) {
  for (int c = 0; c < kRowColumns; ++c) {
    const double x = a.v_[c];
    const double y = b.v_[c];
    // NaN is the one value unequal to itself, which is what x != x detects.
    if (x != y && !(x != x && y != y)) return false;
  }
  return true;
}

// Each pair is ordered on its own: A = 7, B = -1 becomes A = -1, B = 7, whatever M and N hold.
void NormalizeRow(MeasurementRow& row) {
  if (row[col::A] > row[col::B]) std::swap(row[col::A], row[col::B]);
  if (row[col::M] > row[col::N]) std::swap(row[col::M], row[col::N]);
}

// Written as "not greater", so equal indices pass, as does every row that NormalizeRow has
// handled.
bool IsCanonical(const MeasurementRow& row) {
  return !(row[col::A] > row[col::B]) && !(row[col::M] > row[col::N]);
}

bool HasMeasuredValues(const MeasurementTable& rows) {
  for (const auto& r : rows) {
    if (IsValid(r[col::UI])) return true;
  }
  return false;
}

arofintM DefaultWatchedColumns() {
  // Beyond the measured values: the current (5), the tick to measure (18) and the
  // re-measure mark (22) are the user's too. Unwatched, they were taken back by the
  // undo of any later change.
  arofintM cols = {1, 2, 3, 4, 9, 11, 23, 24, 25, 37, 39, 35, 5, 18, 22};
  for (int c = col::IPFirst; c <= col::IPLast; ++c) cols.push_back(c);
  return cols;
}

SurveyModel::SurveyModel() : WatchedColumns(DefaultWatchedColumns()) {}

const elecrec& SurveyModel::ElectrodeAt(std::int32_t i) const {
  if (!IsElectrodeIndex(i)) {
    // The size is cast to signed before 1 is subtracted; an empty list then reports 0..-1 instead
    // of a wrapped number.
    throw std::out_of_range("Electrode index " + std::to_string(i) + " out of range (0.." +
                            std::to_string(static_cast<long>(Electrodes.size()) - 1) + ")");
  }
  return Electrodes[static_cast<std::size_t>(i)];
}

const apr& SurveyModel::ProfileAt(std::int32_t i) const {
  if (!IsProfileIndex(i)) {
    throw std::out_of_range("Profile index " + std::to_string(i) + " out of range (0.." +
                            std::to_string(static_cast<long>(Profiles.size()) - 1) + ")");
  }
  return Profiles[static_cast<std::size_t>(i)];
}

}  // namespace tarv
