#pragma once
// The protocol order: canonical row form, then by source electrodes, receiver
// centre and receiver length, the order in which protocols are measured and shown.
//
// The order is defined by seven adjacent-exchange passes (normalise; source start;
// source end; receiver centre with the |K| tie-break, at most 2n - 1 passes; receiver
// centre again; receiver length of left and of right arrays). SortProtocol gives
// exactly their result, but each step runs as a stable sort inside the segments its
// passes can reach. Of the capped receiver-centre step only the |K| tie-break among
// rows of one centre is simulated, and only where it is no plain order (equal
// centres on both sides of B), from the pass in which its rows first meet; runs that
// hold fractional indices are simulated whole. Simulation retests only changed pairs,
// so it costs in proportion to the exchanges the passes make.
//
// One rule differs from the passes taken literally: in the receiver-centre step a
// pole receiver (M absent) with the larger centre passes a row of smaller centre,
// like any other row (the literal passes never test a pair whose first row is a pole
// receiver). Only the |K| tie-break still never moves a pole receiver. Since the
// next step orders every centre anyway, this changes nothing but the order among
// rows of one centre, and only in a run of one source holding a pole receiver whose
// centre exceeds that of rows of one centre that the tie-break reorders: there the
// pole receiver no longer keeps such rows from meeting, and they end in the order the
// tie-break gives them when nothing stands between them, instead of an order that
// depends on where the pole receiver happened to stand. This keeps the step
// n log n; the literal passes with a pole receiver among such rows are quadratic.
#include <span>

#include "model/survey.h"

namespace tarv {

struct SortOutcome {
  bool reordered = false;   // some row now stands at another index
  bool normalised = false;  // some row had A with B or M with N exchanged
};

// Sorts `rows` in place. Rows are moved whole; only columns 1..4 change inside a
// row (A with B and M with N exchanged into canonical form), and K's sign where
// one dipole alone was turned, so that K stays what the row's geometry gives.
// `electrodes` gives the electrode numbers for the receiver-length steps of array
// codes 1 to 4.
// An electrode index that those steps must look up and that is not inside
// `electrodes` throws std::out_of_range; the table is then unchanged.
SortOutcome SortProtocol(MeasurementTable& rows, std::span<const elecrec> electrodes);

}  // namespace tarv
