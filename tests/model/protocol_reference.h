/*
 * Puts a measurement table into protocol order, flags faulty or redundant rows in the Error
 * column, and lists rows that have no reciprocal. Sorting first turns the dipoles, then runs
 * neighbour exchanges by A, B, receiver centre and receiver length. Each later step compares only
 * rows that agree on the earlier keys, so the order of the steps matters. Sorting and marking
 * change the table in place, while the reciprocal search only reads it.
 */
#pragma once
// The protocol order and checks written the slow, literal way: adjacent-exchange
// passes to a fixed point, pairwise scans and searches. The fast code must agree
// with these on every table.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "model/geometry.h"
#include "model/survey.h"
#include "platform/rounding.h"

namespace tarv::reference {

// Repeats passes over the whole table until one exchanges nothing, or `cap` passes
// (cap < 0: no cap).
template <class Exchange>
void Passes(MeasurementTable& rows, std::int64_t cap, Exchange exchange) {
  const std::size_t n = rows.size();
  for (std::int64_t pass = 0; cap < 0 || pass < cap; ++pass) {
    bool changed = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (exchange(rows[i], rows[i + 1])) {
        // The exchanged row is tested again at the next i, so one pass can carry a row far down
        // but lifts a row by only one place.
        std::swap(rows[i], rows[i + 1]);
        changed = true;
      }
    }
    if (!changed) break;
  }
}

// `poleReceiversHoldBack`: the receiver-centre step as written, never testing a pair
// whose first row is a pole receiver; otherwise a pole receiver with the larger centre
// passes a smaller one like any row (the order SortProtocol keeps, see its header).
inline void SortProtocol(MeasurementTable& rows, std::span<const elecrec> electrodes,
                         bool poleReceiversHoldBack = false) {
  using R = const MeasurementRow&;
  constexpr int A = col::A, B = col::B, M = col::M, N = col::N;
  // Each dipole turned turns K's sign.
  const auto turn = [](MeasurementRow& r, int first, int second) {
    // An absent electrode is -1 and so ends in A or M: M, N = 9, -1 with K 42 becomes -1, 9 with K
    // -42. NaN compares false and stays put.
    if (!(r[first] > r[second])) return;
    std::swap(r[first], r[second]);
    if (IsUsableFactor(r[col::K])) r[col::K] = -r[col::K];
  };
  for (auto& r : rows) {
    turn(r, A, B);
    turn(r, M, N);
  }
  if (rows.size() < 2) return;
  auto centre = [](R r) { return (r[M] + r[N]) / 2; };
  // A row without A is never exchanged here, so it also parts its neighbours: A = 5, -1, 3 stays
  // as it is.
  Passes(rows, -1, [](R x, R y) { return x[A] != -1 && y[A] != -1 && x[A] > y[A]; });
  Passes(rows, -1,
         [](R x, R y) { return x[B] != -1 && y[B] != -1 && x[A] == y[A] && x[B] > y[B]; });
  // The cap is needed because the |K| rule can exchange a pair forever. With B = 4, rows (3, 9) of
  // |K| 20 and (5, 7) of |K| 10 swap in every pass; two rows get 3 passes and end reversed.
  Passes(rows, 2 * static_cast<std::int64_t>(rows.size()) - 1, [&](R x, R y) {
    if (!(x[A] == y[A] && x[B] == y[B])) return false;
    const double cx = centre(x), cy = centre(y);
    if (!poleReceiversHoldBack && cx > cy) return true;
    if (std::min(x[M], x[N]) == -1) return false;
    if (cx > cy) return true;
    if (std::fabs(cx - cy) < 0.1) {
      const double kx = std::fabs(x[col::K]), ky = std::fabs(y[col::K]);
      return (kx < ky && x[M] > x[B]) || (kx > ky && x[M] < x[B]);
    }
    return false;
  });
  // Centres closer than 0.1 counted as ties above, so this strict pass restores ascending centres
  // and leaves exactly equal ones in place.
  Passes(rows, -1,
         [&](R x, R y) { return x[A] == y[A] && x[B] == y[B] && centre(y) < centre(x); });
  auto number = [&](double index) {
    const int i = RoundToInt32(index).value();
    // Throwing here leaves the table as the earlier steps ordered it.
    if (i < 0 || static_cast<std::size_t>(i) >= electrodes.size()) throw std::out_of_range("index");
    return electrodes[static_cast<std::size_t>(i)].label;
  };
  auto length = [&](R r) { return std::fabs(number(r[M]) - number(r[N])); };
  auto numberCentre = [&](R r) { return (number(r[M]) + number(r[N])) / 2; };
  auto lengthStep = [&](double c1, double c2, bool longerFirst) {
    Passes(rows, -1, [&](R x, R y) {
      const double code = x[col::ArrayCode];
      // Codes are tested before any electrode lookup, and rows of another code between two rows
      // keep them apart.
      if (!(x[A] == y[A] && x[B] == y[B] && code == y[col::ArrayCode] &&
            (code == c1 || code == c2))) {
        return false;
      }
      const double lx = length(x), ly = length(y);
      if (longerFirst ? lx < ly : lx > ly) return true;
      return lx == ly && numberCentre(x) > numberCentre(y);
    });
  };
  lengthStep(2, 4, true);
  lengthStep(1, 3, false);
}

inline bool SamePair(double a1, double b1, double a2, double b2) {
  return std::min(a1, b1) == std::min(a2, b2) && std::max(a1, b1) == std::max(a2, b2);
}

inline void MarkProtocolErrors(std::ptrdiff_t first, std::ptrdiff_t last, MeasurementTable& rows,
                               bool enabled, bool reciprocity, bool nested) {
  constexpr int A = col::A, B = col::B, M = col::M, N = col::N, F = col::Error;
  if (!enabled) return;
  for (std::ptrdiff_t i = first; i <= last; ++i) {
    MeasurementRow& r = rows.at(static_cast<std::size_t>(i));
    r[F] = 0;
    const double e[4] = {r[A], r[B], r[M], r[N]};
    for (int p = 0; p < 4; ++p) {
      for (int q = p + 1; q < 4; ++q) {
        // Only -1 may repeat within a row, since it marks an absent electrode.
        if (e[p] == e[q] && e[p] != -1) r[F] = 1;
      }
    }
  }
  const std::size_t n = rows.size();
  if (reciprocity) {
    for (std::size_t i = 0; i < n; ++i) {
      // Skipping flagged rows keeps the first of a group clean: three identical rows get 0, 2, 2.
      if (rows[i][F] != 0) continue;
      const MeasurementRow& x = rows[i];
      for (std::size_t j = i + 1; j < n; ++j) {
        MeasurementRow& y = rows[j];
        if (y[F] != 0) continue;
        const bool reciprocal =
            SamePair(x[A], x[B], y[M], y[N]) && SamePair(x[M], x[N], y[A], y[B]);
        const bool repeat = SamePair(x[A], x[B], y[A], y[B]) && SamePair(x[M], x[N], y[M], y[N]);
        if (reciprocal || repeat) y[F] = 2;
      }
    }
  }
  if (nested) {
    for (std::size_t i = 0; i < n; ++i) {
      MeasurementRow& x = rows[i];
      if (x[F] != 0 || x[A] == -1 || x[B] == -1 || !(std::fabs(x[A] - x[B]) > 1)) continue;
      for (std::size_t j = i + 1; j < n; ++j) {
        const MeasurementRow& y = rows[j];
        if (y[F] != 0 || !SamePair(x[A], x[B], y[A], y[B])) continue;
        if (std::min(y[M], y[N]) >= std::min(x[M], x[N]) &&
            std::max(y[M], y[N]) <= std::max(x[M], x[N])) {
          x[F] = 3;
        }
        // Only the next unflagged row of the same source is compared, whether or not its receivers
        // lie inside those of x.
        break;
      }
    }
  }
}

// Indices of the rows that get a reciprocal, by searching the table for each.
inline std::vector<std::size_t> RowsWithoutReciprocal(const MeasurementTable& rows) {
  constexpr int A = col::A, B = col::B, M = col::M, N = col::N;
  std::vector<std::size_t> result;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& x = rows[i];
    if (x[A] == -1 || x[B] == -1) continue;
    bool found = false;
    // The search starts at 0 and includes row i, so a row whose two dipoles coincide is its own
    // reciprocal.
    for (std::size_t j = 0; j < rows.size() && !found; ++j) {
      const MeasurementRow& y = rows[j];
      found = SamePair(y[A], y[B], x[M], x[N]) && SamePair(y[M], y[N], x[A], x[B]);
    }
    if (!found) result.push_back(i);
  }
  return result;
}

}  // namespace tarv::reference
