#pragma once
// Mean errors by spacing, electrode and measurement, the dispersion by electrode,
// and what the error-distribution window computes from them: its bars, its title
// with the count of bars above the threshold line, and the selection of the rows
// behind those bars. The window draws and shows; everything here is plain data.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/change.h"
#include "model/survey.h"
#include "platform/prompt.h"

namespace tarv {

// Colours with red in the low byte.
namespace bar_colour {
inline constexpr std::int32_t Red = 0x0000FF;
inline constexpr std::int32_t Yellow = 0x00FFFF;
inline constexpr std::int32_t Green = 0x008000;
inline constexpr std::int32_t Blue = 0xFF0000;
}  // namespace bar_colour

// What the bars stand for.
enum class ErrorGrouping : int { Spacing = 0, Electrode = 1, Measurement = 2 };

struct ErrorBar {
  double position = 0;  // spacing class value, electrode number, or row index + 1
  double height = 0;    // mean of the group
  std::int32_t colour = 0;
};

struct ErrorDistribution {
  ErrorGrouping groupBy = ErrorGrouping::Spacing;
  std::string titlePrefix;
  std::vector<ErrorBar> bars;  // in group order
  // By measurement: for every row, the rows of the pairs credited to it, in pair
  // order, repeats kept (the row itself included). Empty otherwise.
  ararofintM rowLists;
  double overallMean = 0;  // mean of the non-zero bar heights; the line starts here
  std::int64_t pairCount = 0;
};

// The mean misfit of reciprocal measurements, in squared differences of natural
// logarithms of U/I, grouped by `grouping`. Besides the rows it pairs entries
// derived from two pole rows with one receiver dipole (the poles as the source, the
// difference of the absolute U/I values as the value). Rows without U/I take no
// part. By spacing, model.SpacingClasses is rebuilt from the rows' pseudo-depths
// (relative tolerance 0.001); the other groupings leave it empty.
// With no pair, shows message 69 and returns nothing.
// Throws std::out_of_range for an electrode index outside the electrodes; the model
// is then unchanged.
std::optional<ErrorDistribution> ShowMeanErrors(SurveyModel& model, ErrorGrouping grouping,
                                                Prompt& prompt);

// Per electrode, the mean of (1 - weight) * 100 over the rows that use it (0 for a
// row without a weight); red bars at the electrode numbers, grouped by electrode.
// Throws std::out_of_range for an electrode index outside the electrodes.
ErrorDistribution ShowElectrodeDispersion(const SurveyModel& model);

// Bars whose height is strictly above the line.
int CountBarsAbove(const ErrorDistribution& d, double line);

// The chart title: prefix, " ", the mean of the non-zero bar heights with three
// more digits, ", ", the bars above the line, "/", the number of rows.
std::string ErrorDistributionTitle(const ErrorDistribution& d, double line, std::size_t rowCount);

// Selects (column 18 := 1) the rows behind every bar strictly above the line: by
// electrode, every row using an electrode with that number; by spacing, every row
// whose pseudo-depth equals the class value exactly; by measurement, the bar's row.
// No selection is cleared. Returns RowValues when a row changed.
// Throws std::out_of_range, before changing anything, for a bar row outside the
// table or a row electrode outside the electrodes.
ModelChanges SelectRowsAboveLine(SurveyModel& model, const ErrorDistribution& d, double line);

}  // namespace tarv
