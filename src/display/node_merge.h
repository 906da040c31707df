#pragma once
// Plotted points become section nodes: points closer than 1e-5 to an existing node
// in both coordinates merge into it (the first such node in node order), the
// others become new nodes.
#include <cstdint>
#include <span>
#include <vector>

#include "display/section.h"

namespace tarv {

inline constexpr double kNodeMergeTolerance = 1e-5;

struct SectionPoint {
  double x = 0.0;      // position along the profile
  double y = 0.0;      // pseudo-depth
  double value = 0.0;  // the displayed value
};

// Whether merged values of a displayed parameter (0..8) are averaged
// geometrically: synthetic U/I, apparent resistivity, U/I and the field value.
bool MergesGeometrically(int parameter);

// The mean of a node's value and a value merged into it: geometric when asked for
// and both are positive, else arithmetic (the logarithm of a value <= 0 has no
// meaning).
double MergedNodeValue(double node, double value, bool geometricMean);

// Adds the points to the section in order. A point that merges sets the node's
// value to the mean of the node's value and its own (a running pairwise mean; the
// node keeps its label); the geometric mean is taken only when asked for and both
// values are positive, else the arithmetic one. Returns, per point, the index of
// its node counted from the first node, or -1 when it has none (MissingValue or a
// value that is no finite number, or beyond the node limit); the section then
// reports its plot positions (ReportNodeLimit). Throws std::out_of_range, before
// adding anything, when FNextNode is out of its range.
std::vector<std::int32_t> AddMergedNodes(PseudoSectionData& section,
                                         std::span<const SectionPoint> points, bool geometricMean);

}  // namespace tarv
