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
// centres on both sides of B). Where pole receivers stand above rows that can
// exchange, the rows from those up are simulated as their own run; runs that hold
// fractional indices are simulated whole. Simulation retests only changed pairs, so
// it costs in proportion to the exchanges the passes make.
#include <span>

#include "model/survey.h"

namespace tarv {

struct SortOutcome {
  bool reordered = false;   // some row now stands at another index
  bool normalised = false;  // some row had A with B or M with N exchanged
};

// Sorts `rows` in place. Rows are moved whole; only columns 1..4 change inside a
// row (A with B and M with N exchanged into canonical form). `electrodes` gives the
// electrode numbers for the receiver-length steps of array codes 1 to 4.
// An electrode index that those steps must look up and that is not inside
// `electrodes` throws std::out_of_range; the table is then unchanged.
SortOutcome SortProtocol(MeasurementTable& rows, std::span<const elecrec> electrodes);

}  // namespace tarv
