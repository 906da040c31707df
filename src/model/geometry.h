#pragma once
// Electrode geometry: distances, positions along a profile, the geometric factor K
// with mirror-image terms for buried electrodes, the derived columns of a
// measurement row and the profile origins.
//
// Everything here is a pure function of its arguments: the electrode array, the
// profiles and the current list are passed in, never read from the main window.
// Sentinels instead of failures where the survey needs them:
//   kAbsentDistance     1e50  distance or position involving an absent electrode (-1)
//   kInvalidIndexFactor 1e19  K asked for an electrode index outside the array
//   MissingValue              K undefined (coinciding electrodes, balanced array,
//                             zero or infinite denominator)
// An electrode or profile index that is neither -1 nor inside its array is a range
// error (std::out_of_range) in the distance and position routines.
#include <cstddef>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/survey.h"

namespace tarv {

inline constexpr double kAbsentDistance = 1e50;
inline constexpr double kInvalidIndexFactor = 1e19;

// Straight-line 3-D distance of electrodes i and j (x, y, z); 1e50 when either is -1.
// Throws std::out_of_range for any other index outside `electrodes`.
double ElectrodeDistance(int i, int j, std::span<const elecrec> electrodes);

// Distance of electrode e from the origin of profile p, both given as row values
// (rounded half to even). 1e50 when e is -1; p is then not looked at. Throws
// std::out_of_range for an electrode or profile index outside its array (a profile
// of -1 included).
double ElectrodeToProfileOrigin(double e, double p, std::span<const elecrec> electrodes,
                                std::span<const apr> profiles);

// ElectrodeToProfileOrigin remembered per (electrode, profile) pair, for passes over
// many rows: a survey has far fewer pairs than rows. Indices it cannot remember are
// asked afresh, with the same results and errors.
class ProfileOriginDistances {
 public:
  explicit ProfileOriginDistances(const SurveyModel& model);
  double operator()(double e, double profile);

 private:
  const SurveyModel& model_;
  std::size_t electrodes_;
  std::vector<double> known_;  // MissingValue: not yet asked
};

// Position of electrode e along profile p: its straight-line 3-D distance from the
// profile origin, never a signed projection. 1e50 when e or p is -1, otherwise the
// true distance (whatever the two numbers are). Throws std::out_of_range for an
// index that is neither -1 nor inside its array.
double PositionAlongProfile(double e, double p, std::span<const elecrec> electrodes,
                            std::span<const apr> profiles);

// Geometric factor of the quadruple A, B, M, N (-1 for absent). With `oneBased` the
// indices are 1-based positions (0 then means absent). Mirror-image terms make
// buried electrodes use the same formula; on the surface K = 2*pi / (1/AM - 1/AN -
// 1/BM + 1/BN). K keeps its sign.
// Returns 1e19 when an index is below -1 or past the last electrode, and
// MissingValue when a direct distance AM, AN, BM, BN is 0, the direct terms cancel,
// the full denominator (direct and image terms) is 0 or not finite, or K is not a
// finite non-zero number. The terms cancel, and the denominator is 0, when its size
// is within the rounding of the distances (a few machine epsilons of the sum of the
// terms' sizes): coinciding current or receiver electrodes give K undefined, not
// 1e20 of either sign. Computed in extended precision.
double GeometricFactor(std::span<const elecrec> electrodes, int a, int b, int m, int n,
                       bool oneBased);

// True for a K that can turn U/I into an apparent resistivity and back: not
// MissingValue, not the bad-index 1e19, finite and non-zero.
bool IsUsableFactor(double k);

// The electrodes A, B, M, N (-1 absent) of a row on `profile` as its placement and
// array code take them: a remote electrode that is none of the profile's electrodes
// stands off the line where a data file placed it (the far current or receiver
// electrode of a pole array), and counts as absent there, as one at infinity does;
// the absent ones then go to A and M. K takes every electrode where it stands.
// Electrode or profile indices outside their arrays leave the row as it is.
std::array<int, 4> PlacedElectrodes(int a, int b, int m, int n, double profile,
                                    std::span<const elecrec> electrodes,
                                    std::span<const apr> profiles);

// Whether electrode e of a row on `profile` is one PlacedElectrodes takes for absent:
// remote and none of that profile's electrodes. False for -1 and for electrode or
// profile indices outside their arrays.
bool StandsOffLine(int e, double profile, std::span<const elecrec> electrodes,
                   std::span<const apr> profiles);

// For each electrode, 1 when it stands off every line: remote and none of any
// profile's electrodes (PlacedElectrodes' far electrode on every profile). A survey
// without profiles has none; profile entries outside `electrodes` are passed over.
std::vector<std::uint8_t> OffLineRemotes(std::span<const elecrec> electrodes,
                                         std::span<const apr> profiles);

// Derives row i's geometry and values from its electrodes (columns 1..4), current
// index (5), U (9), rho_a (10), profile (11) and U/I (23), in this order:
//  - positions and pseudo-depth (columns 14, 16, 17, 29) by the electrodes placed
//    (PlacedElectrodes):
//    four electrodes (compact when 3*MN >= AB, else long AB), pole-dipole
//    (-1, B, M, N), pole-pole (-1, B, -1, N); any other row, and a row with an
//    electrode index outside `electrodes`, keeps these columns;
//  - K (column 6) by GeometricFactor, |1/K| (column 7) or MissingValue when K is
//    not usable;
//  - U/I from rho_a when the row has neither U nor U/I and K is usable;
//  - U/I from U (mV over mA) over the row's own current (RowCurrentAmperes: the
//    current read with the row where the list at its index does not hold it, else
//    the list entry) when that is finite and non-zero; otherwise the current is
//    unknown and U/I is kept, except that a row whose file said the current is
//    unknown (ReadCurrentUnknown) has none;
//  - rho_a = |U/I * K| when U/I is present; MissingValue when K is not usable,
//    whatever rho_a the row held.
// Throws std::out_of_range for a row index outside `rows`, and for a profile index
// that is neither -1 nor inside `profiles` when positions are needed; the row is
// then left exactly as it was.
void ComputeRowGeometry(std::size_t i, MeasurementTable& rows,
                        std::span<const elecrec> electrodes, std::span<const apr> profiles,
                        std::span<const double> currents);
// The same on the model's rows, electrodes and profiles.
void ComputeRowGeometry(std::size_t i, SurveyModel& model, std::span<const double> currents);

// Whether ComputeRowGeometry throws for `row` (a bad profile index where positions
// are needed), found without computing anything: commands that change many rows
// check them all before the first change.
bool RowGeometryFails(const MeasurementRow& row, std::span<const elecrec> electrodes,
                      std::span<const apr> profiles);

// Recomputes origin, end, startPos (0) and endPos of every profile: the origin is
// the profile electrode nearest to the componentwise minimum corner of its
// electrodes, the end the farthest (ties: the first in list order). A profile
// without electrodes keeps origin and end and gets endPos from them. Throws
// std::out_of_range, before changing anything, when a profile lists an electrode
// index outside `electrodes`.
void FindProfileOrigins(arpr& profiles, std::span<const elecrec> electrodes);
void FindProfileOrigins(SurveyModel& model);

}  // namespace tarv
