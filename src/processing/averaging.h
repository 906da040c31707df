#pragma once
// Averaging of reciprocal measurements (source and receiver dipoles exchanged) and
// of repeated measurements (the same dipoles twice): the rows of a pair get the
// geometric mean of their U/I, and the command reports the mean relative
// difference of the pairs.
#include <optional>
#include <span>
#include <string>

#include "model/change.h"
#include "model/survey.h"
#include "platform/prompt.h"

namespace tarv {

struct AveragingResult {
  ModelChanges changes;  // RowValues (reciprocals) or RowSet (repeats) when pairs were found
  int pairs = 0;                // pairs averaged; the closing message counts these only
  int leftAsMeasured = 0;       // partners whose U/I are not both positive or both negative
  double sumOfDifferences = 0;  // relative differences of the pairs, before averaging
  std::string message;          // what was shown; empty for an empty table
};

// "Осреднить взаимные измерения": for each row in table order, the first later row
// that is its reciprocal (both with U/I) is averaged with it; both rows stay. A
// partner whose U/I is of the other sign, or a zero, leaves both rows as measured
// and is not counted in the mean difference. A row
// already averaged may be averaged again with a later partner. Shows message 66
// with the mean difference in percent, or "Нет взаимных измерений". `currents` is
// the current list of the switch mode (amperes). The caller redraws the data view
// and refreshes the protocol grid.
// Throws what ComputeRowGeometry throws; the table is then unchanged.
AveragingResult AverageReciprocals(SurveyModel& model, std::span<const double> currents,
                                   Prompt& prompt);

// "Осреднить повторы": for each row in table order, the first later repeat (both with
// U/I) is averaged into it and removed; one of the other sign (or a zero) stays, and
// so does the row. Shows message 66 or "Нет повторных
// измерений". The caller refills the protocol grid, redraws and updates the status
// text.
AveragingResult AverageRepeats(SurveyModel& model, std::span<const double> currents,
                               Prompt& prompt);

// Averages rows i and j (i first) of `rows` in place: U/I of both := the geometric
// mean g of their magnitudes with their common sign; each row holding a voltage gets
// it from g and its own current (or, with an unknown current, the mean of the two
// voltages when both have one of one sign); the geometry of j, then of i, is
// recomputed. Returns the relative difference |x_j - x_i| / max(1e-10, |x_i|, |x_j|)
// of the values before averaging. A pair whose U/I are not both positive or both
// negative has no mean: both rows stay as measured and nothing is returned.
std::optional<double> AveragePair(MeasurementTable& rows, std::size_t i, std::size_t j,
                                  std::span<const elecrec> electrodes,
                                  std::span<const apr> profiles,
                                  std::span<const double> currents);

}  // namespace tarv
