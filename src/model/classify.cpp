/*
 * Derives two descriptions of measurement rows from where their electrodes lie. ClassifyArray
 * resolves a row's four electrodes through PlacedElectrodes, then decides by which of them are
 * absent (-1), by their distances and by their order along the profile; it returns the code and
 * leaves the row untouched. ClassifyMNLengths works on the whole table: it measures |MN| per row,
 * groups the lengths, and stores a class index in the rows and the ranks in a separate list.
 * Column and list belong together, so one call replaces both.
 */
#include "model/classify.h"

#include <algorithm>
#include <vector>

#include "model/geometry.h"
#include "model/geometry_detail.h"
#include "model/value_lists.h"
#include "platform/rounding.h"

namespace tarv {

using detail::IsIndexOrAbsent;
using detail::RowIndex;

int ClassifyArray(std::size_t i, const MeasurementTable& rows,
                  std::span<const elecrec> electrodes, std::span<const apr> profiles) {
  detail::CheckRowIndex(i, rows.size());
  const MeasurementRow& row = rows[i];
  for (int c : {col::A, col::B, col::M, col::N}) {
    if (!IsIndexOrAbsent(RowIndex(row[c]), electrodes.size())) return array_code::Other;
  }
  // A far electrode of a pole array counts as absent, as for the row's placement.
  const auto [a, b, m, n] = PlacedElectrodes(RowIndex(row[col::A]), RowIndex(row[col::B]),
                                             RowIndex(row[col::M]), RowIndex(row[col::N]),
                                             row[col::Profile], electrodes, profiles);

  auto dist = [&](int x, int y) { return ElectrodeDistance(x, y, electrodes); };
  const double profile = row[col::Profile];
  auto pos = [&](int e) { return PositionAlongProfile(e, profile, electrodes, profiles); };
  const double am = dist(a, m), an = dist(a, n), bm = dist(b, m), bn = dist(b, n);
  const double ab = dist(a, b), mn = dist(m, n);
  const double pa = pos(a), pb = pos(b), pm = pos(m), pn = pos(n);

  if (a == -1 && m == -1) {
    return pb > pn ? array_code::PolePoleRight : array_code::PolePoleLeft;
  }
  // Current pair wholly before the receivers, wholly after them, or neither.
  auto separation = [&] {
    int code = array_code::Other;
    if (std::max(pa, pb) < std::min(pm, pn)) code = array_code::DipoleDipoleRight;
    if (std::min(pa, pb) > std::max(pm, pn)) code = array_code::DipoleDipoleLeft;
    return code;
  };
  if (a != -1 && m != -1) {
    // s is half the mean of the four current-to-receiver distances. With A, B, M, N at 0, 1, 3, 4
    // the sum is 12 and s is 1.5; AB equals MN and 0.5 < 1.5, so the order along the profile
    // decides: DipoleDipoleRight. With A, B, M, N at 0, 10, 4, 5 the sum is 20 and s is 2.5; AB
    // exceeds it and 10 / 3 > 1 gives Gradient.
    const double s = (am + an + bm + bn) / 8;
    if (ab == mn && ab / 2 < s) return separation();
    if (ab > s) return ab / 3 > mn ? array_code::Gradient : array_code::Other;
    if ((am == mn && bn == mn) || (am == bm && bn == am)) return array_code::WennerSounding;
    return separation();
  }
  // Exactly one of A and M is absent from here on. The receiver with the smaller position decides:
  // B at 5 with M at 3 and N at 7 gives PoleDipoleLeft. A receiver level with B, or a row with A
  // but no M, ends as Other.
  if (a == -1) {
    const double receiver = std::min(pm, pn);
    if (receiver > pb) return array_code::PoleDipoleRight;
    if (receiver < pb) return array_code::PoleDipoleLeft;
  }
  return array_code::Other;
}

int ClassifyArray(std::size_t i, const SurveyModel& model) {
  return ClassifyArray(i, model.Measurements, model.Electrodes, model.Profiles);
}

void ClassifyMNLengths(MeasurementTable& rows, std::span<const elecrec> electrodes,
                       arofdoubleM& mnClasses, std::span<const apr> profiles) {
  constexpr std::size_t kMaxClasses = 9;
  std::vector<double> lengths(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const MeasurementRow& row = rows[r];
    int m = RowIndex(row[col::M]), n = RowIndex(row[col::N]);
    const bool known = IsIndexOrAbsent(m, electrodes.size()) && IsIndexOrAbsent(n, electrodes.size());
    // Placement takes all four electrodes, so a row with an invalid A or B is measured with its
    // own M and N.
    if (known && !profiles.empty()) {
      const int a = RowIndex(row[col::A]), b = RowIndex(row[col::B]);
      if (IsIndexOrAbsent(a, electrodes.size()) && IsIndexOrAbsent(b, electrodes.size())) {
        const std::array<int, 4> placed = PlacedElectrodes(a, b, m, n, row[col::Profile], electrodes, profiles);
        m = placed[2];
        n = placed[3];
      }
    }
    lengths[r] = known ? ElectrodeDistance(m, n, electrodes) : kAbsentDistance;
  }

  arofdoubleM classes;
  std::vector<double> index(rows.size());
  double t = 0.1;
  for (;;) {
    // Each pass starts from no classes, with the tolerance doubled (0.1, 0.2, 0.4, ...). Indices
    // left by an abandoned pass do no harm, because the final pass runs through all rows and
    // overwrites them.
    classes.clear();
    bool tooMany = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      index[r] = FindOrAddValue(classes, lengths[r], t);
      // Classes only grow during a pass, so this pass cannot end with nine or fewer.
      if (classes.size() > kMaxClasses) {
        tooMany = true;
        break;
      }
    }
    t = 2 * t;
    if (!tooMany) break;
  }

  // Zero lengths are skipped, so the division below never divides by zero. When no class is below
  // 1e19, as when every MN is absent, the start value stays the unit.
  double unit = 1e19;
  for (double c : classes) {
    if (c != 0 && c < unit) unit = c;
  }
  for (double& c : classes) c = RoundHalfEven(c / unit);

  // Ranks 1, 2, ... by ascending value, the first on ties; at most nine classes.
  arofdoubleM ranks(classes.size());
  std::vector<bool> ranked(classes.size(), false);
  // Ranks are written at the class's own position, so a row's class index finds its rank directly:
  // lengths 20, 5, 10 become 4, 1, 2 and get ranks 3, 1, 2.
  for (std::size_t rank = 1; rank <= classes.size(); ++rank) {
    std::size_t best = 0;
    while (ranked[best]) ++best;
    for (std::size_t j = best + 1; j < classes.size(); ++j) {
      if (!ranked[j] && classes[j] < classes[best]) best = j;
    }
    ranked[best] = true;
    ranks[best] = static_cast<double>(rank);
  }

  // The rows are written after all lengths and ranks are computed, so an exception thrown while
  // placing a row leaves the table as it was.
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r][col::MnClass] = index[r];
  mnClasses = std::move(ranks);
}

void ClassifyMNLengths(SurveyModel& model) {
  ClassifyMNLengths(model.Measurements, model.Electrodes, model.MnClasses, model.Profiles);
}

}  // namespace tarv
