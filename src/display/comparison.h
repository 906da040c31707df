#pragma once
// What the comparison window computes: an upper and a lower section from two
// subsets or two versions of the measurements, their difference in percent, one
// colour scale for both, and the transforms of opposite pole-dipole pairs. Nodes
// here merge only at exactly the same position, unlike the main pseudosection.
//
// A filling: the Fill* call below (it empties the sections, writes columns 34 and
// 36 of the rows it plots and MissingValue into those of all others); then the
// window rebuilds the sections, calls ApplySharedScale and draws.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/display_controls.h"
#include "display/displayed_values.h"
#include "display/section.h"
#include "model/survey.h"

namespace tarv {

// Column 36: the section a row was plotted in.
inline constexpr int kUpperSide = 1;
inline constexpr int kLowerSide = 2;

// The nodes of a section by exact input position (x0, y0); the first node of a
// position is the one found.
class ExactNodeIndex {
 public:
  explicit ExactNodeIndex(const PseudoSectionData& section);
  // The node slot at exactly (x, y), 0 when none, -1 for a dropped position.
  std::int32_t Find(double x, double y) const;
  // Keeps an earlier node of the same position.
  void Add(double x, double y, std::int32_t slot);
  // A position the node limit left out (Find gives -1 for it from then on).
  void AddDropped(double x, double y);
  std::size_t DroppedPositions() const { return dropped_; }

 private:
  struct Key {
    std::uint64_t x, y;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  static Key KeyOf(double x, double y);
  std::unordered_map<Key, std::int32_t, KeyHash> nodes_;
  std::size_t dropped_ = 0;
};

// A value at (x, y): merged into the node of exactly that position (MergedNodeValue),
// else a new node. Returns the node's slot, 0 when the value is not plotted
// (MissingValue or no finite number) or the node limit drops the node.
std::int32_t AddExactNode(PseudoSectionData& section, ExactNodeIndex& index, double x, double y,
                          double value, bool geometricMean);

// Columns 34 and 36 of every row := MissingValue.
void ClearComparisonNodes(MeasurementTable& rows);

// 100 (a - b) / max(|a|, |b|, 1e-10).
double DifferencePercent(double a, double b);

// One node of the difference section per upper node that has a lower node at
// exactly its position; nodes without partner give none.
void AddDifferenceNodes(const PseudoSectionData& upper, const PseudoSectionData& lower,
                        PseudoSectionData& difference);

// The three sections of the window.
struct ComparisonSections {
  PseudoSectionData& upper;
  PseudoSectionData& lower;
  PseudoSectionData& difference;
};

// The survey and the main window's choices a filling reads: the parameter, the IP
// column and the active-profile filter of `controls`.
struct ComparisonInput {
  MeasurementTable& rows;
  std::span<const elecrec> electrodes;
  DisplayControls controls;
};

// Upper: rows of array code `upperCode`, lower: `lowerCode`, both by the displayed
// parameter; then the difference.
void FillOpposingArrays(ComparisonSections s, const ComparisonInput& in, int upperCode,
                        int lowerCode);
// Upper: every row by the displayed parameter, lower: the same parameter of the
// second data set; then the difference.
void FillTwoDataSets(ComparisonSections s, const ComparisonInput& in);
// Why the two data sets have nothing to compare, in `language`; none when the second
// data set gives a row a value of `parameter`. A second data set with no value at all
// is not loaded; one with values gives none of some parameters (QF, the voltage):
// the text names the parameter and those it does give values of.
std::optional<std::string> TwoDataSetsRefusal(const MeasurementTable& rows, std::span<const elecrec> electrodes,
                                              int parameter, int language);

// The node limit of the upper and lower sections of one filling, told in one message
// through the upper section's prompt: the fillings call it with the plot positions
// of each, and a section is named when ReportNodeLimit would tell its own (over the
// limit, not the number told last).
void ReportComparisonNodeLimits(ComparisonSections s, std::size_t upper, std::size_t lower);
// That message in a message language: each section over the limit (a number of
// positions above PseudoSectionData::kMaxNodes) named, the other left out.
std::string ComparisonNodeLimitText(std::size_t upper, std::size_t lower, int language);

// One transform of a forward and a reverse pole-dipole measurement with the same
// receiver dipole.
struct TransformPair {
  std::size_t i = 0;  // the row without A
  std::size_t j = 0;  // the later row
  double x = 0.0;     // column 16 of row i
  double y = 0.0;     // |column 17 of i + column 17 of j| / 2
  double ks = 0.0;    // geometric factors of the symmetric and the anomalous array
  double kd = 0.0;
  double symmetric = 0.0;  // |(u_i + u_j) Ks|
  double anomalous = 0.0;  // |(u_i - u_j) Kd|
  friend bool operator==(const TransformPair&, const TransformPair&) = default;
};

// Every qualifying pair, ordered by i, then j. Rows with an electrode index that
// names no electrode, or without a position, take part in none.
std::vector<TransformPair> FindTransformPairs(const MeasurementTable& rows,
                                              std::span<const elecrec> electrodes);
// Empties the three sections and the rows' node columns; the symmetric values go to
// the upper, the anomalous ones to the lower section (geometric means).
void FillTransforms(ComparisonSections s, MeasurementTable& rows,
                    std::span<const elecrec> electrodes);

// Smallest and largest value of the nodes present; none for an empty section.
struct ValueRange {
  double min = 0.0;
  double max = 0.0;
};
std::optional<ValueRange> NodeValueRange(const PseudoSectionData& section);
// Both sections take the scale of their values together (user limits on); an
// empty section does not count. Nothing changes when both are empty.
void ApplySharedScale(PseudoSectionData& upper, PseudoSectionData& lower);

// Extent of the input positions of the nodes of both sections; none when both are
// empty.
struct NodeBounds {
  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
};
std::optional<NodeBounds> CombinedNodeBounds(const PseudoSectionData& a,
                                             const PseudoSectionData& b);

// Titles and captions.
enum class ComparisonKind { OpposingPoleDipole, OpposingDipoleDipole, TwoDataSets, Transforms };
// A title left out keeps the section's previous one.
struct ComparisonTitles {
  std::optional<std::string> upper, lower, difference;
};
ComparisonTitles ComparisonSectionTitles(ComparisonKind kind, int parameter, int language);
std::string ComparisonCaption(ComparisonKind kind, int language);
// " <count> точек" (" <count> points" in English), appended to the pole-dipole titles.
std::string NodeCountSuffix(std::int32_t count);

// The rows behind each node of the upper and lower sections, in table order, from
// columns 34 and 36.
class ComparisonNodeRows {
 public:
  void Build(const MeasurementTable& rows);
  // Rows of node `slot` (from 1) of side 1 or 2; empty for any other.
  std::span<const std::uint32_t> Rows(int side, std::int32_t slot) const;

 private:
  // Per side: rows_ ordered by node, offsets_[slot] .. offsets_[slot + 1].
  std::vector<std::uint32_t> rows_[2];
  std::vector<std::uint32_t> offsets_[2];
};

}  // namespace tarv
