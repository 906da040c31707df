#pragma once
// Array codes of measurement rows and the receiver-dipole length classes.
#include <cstddef>
#include <span>

#include "model/survey.h"

namespace tarv {

// Array codes kept in column 21.
namespace array_code {
inline constexpr int Other = 0;
inline constexpr int PoleDipoleRight = 1;  // both M and N farther from the origin than B
inline constexpr int PoleDipoleLeft = 2;   // M or N nearer to the origin than B
inline constexpr int DipoleDipoleRight = 3;  // receivers wholly after the current pair
inline constexpr int DipoleDipoleLeft = 4;   // receivers wholly before the current pair
inline constexpr int WennerSounding = 5;
inline constexpr int Gradient = 6;
inline constexpr int PolePoleRight = 8;  // B farther along the profile than N
inline constexpr int PolePoleLeft = 9;   // B at or before N
}  // namespace array_code

// The array code of row i from its electrodes (columns 1..4, canonical form) and the
// distances and positions along its profile (column 11). Comparisons are exact, so
// distances that differ only by rounding are unequal. The caller stores the result
// in column 21. A row with an electrode index outside `electrodes` gets 0.
// Throws std::out_of_range for a row index outside `rows` or, when an electrode is
// present, a profile index that is neither -1 nor inside `profiles`.
int ClassifyArray(std::size_t i, const MeasurementTable& rows,
                  std::span<const elecrec> electrodes, std::span<const apr> profiles);
int ClassifyArray(std::size_t i, const SurveyModel& model);

// Groups the rows by receiver-dipole length |MN| (1e50 when M or N is absent or not
// an electrode of `electrodes`): relative tolerance 0.1, doubled until at most nine
// classes remain. Afterwards mnClasses[column 32 of a row] is the rank of that
// row's class, 1 for the shortest. Linear in rows: a pass stops as soon as it has
// more than nine classes. With `profiles`, M and N are those of the row's placement
// (PlacedElectrodes): a pole-pole row's far receiver electrode counts as absent.
void ClassifyMNLengths(MeasurementTable& rows, std::span<const elecrec> electrodes,
                       arofdoubleM& mnClasses, std::span<const apr> profiles = {});
void ClassifyMNLengths(SurveyModel& model);

}  // namespace tarv
