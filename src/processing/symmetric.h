#pragma once
// Conversion of a pole-dipole survey measured from both sides of every receiver
// dipole into a symmetric four-electrode survey, and merging of a receiver spacing
// with its neighbour.
#include <cstddef>
#include <span>
#include <string>

#include "model/change.h"
#include "model/survey.h"
#include "platform/prompt.h"

namespace tarv {

// The rows of a conversion to a symmetric array: each row before is one of these.
struct SymmetricCounts {
  std::size_t rows = 0;      // the table's rows before
  std::size_t combined = 0;  // pole rows that took in their mirror partners: the symmetric rows
  std::size_t partners = 0;  // pole rows taken into a symmetric row (removed)
  std::size_t unpaired = 0;  // pole rows without a mirror partner (removed)
  std::size_t others = 0;    // rows of other arrays (kept)
  std::size_t remain() const { return combined + others; }
  std::size_t removed() const { return partners + unpaired; }
};

// "Преобразовать в симметричную": two pole rows with one receiver dipole whose poles
// lie the same number of index steps from the dipole's centre, on opposite sides,
// become one row with the poles as A < B and the sum of their U/I (MissingValue
// when either lacks one); voltages are summed when both rows hold one and dropped
// otherwise; weights are averaged when both hold one. Pole rows without a partner
// are dropped; other rows stay. Every row's geometry and array code is recomputed.
// Sets model.RegroupPending. Returns RowSet when rows were combined or dropped,
// RowValues otherwise; the caller regroups, re-marks the protocol errors, refills
// the grid, redraws and updates the status text.
// Throws what ComputeRowGeometry and ClassifyArray throw; the model is then
// unchanged.
ModelChanges ConvertToSymmetric(SurveyModel& model, std::span<const double> currents,
                                SymmetricCounts* counts = nullptr);

// The table's rows as the conversion would leave them, counted without converting.
SymmetricCounts CountSymmetric(const SurveyModel& model);

// The menu command: the conversion, then a message of what remains and what was
// removed (SymmetricDoneText). Where no pole row has a mirror partner the conversion
// would only remove rows (all of them in a table of pole rows alone): it asks first
// (NoMirrorPartnerQuestion, No by default), and No leaves the table as it was (no
// changes). An empty table is converted without a word.
ModelChanges TransformToSymmetric(SurveyModel& model, std::span<const double> currents, Prompt& prompt);

// The texts of the command in `language` (kLanguageRussian or kLanguageEnglish).
std::string SymmetricDoneText(const SymmetricCounts& counts, int language);
std::string NoMirrorPartnerQuestion(const SymmetricCounts& counts, int language);

// "Суммировать разнос со следующим" after OK, for the 0-based spacing group `s`
// (column 13, from the graph grouping): each row of that spacing takes in the first
// row of the same source whose receiver dipole adjoins its own (the electrode that
// ends one starts the other; nested or equal dipoles do not adjoin) and whose
// spacing group is larger; failing that, the first such row not yet taken in,
// whatever its spacing. The merged row spans both receiver dipoles, with the sum of
// the U/I values (MissingValue when either lacks one) and of the voltages (when
// both hold one; dropped otherwise); merging with a smaller spacing also averages
// the weights. Rows taken in are removed. Then every row's geometry is recomputed
// and every merged row classified again. Sets model.RegroupPending. Returns RowSet
// when rows were merged, RowValues otherwise; the caller re-marks the protocol
// errors, refills the grid and redraws.
// Throws what ComputeRowGeometry and ClassifyArray throw; the model is then
// unchanged.
ModelChanges MergeSpacingWithNext(SurveyModel& model, int s, std::span<const double> currents);

}  // namespace tarv
