#pragma once
// Array generators: the measurements of one array over the working copy of the
// active profile's electrodes. Electrodes are named by their position p, 1..n, in
// that copy; -1 is an absent electrode. Each generator appends rows with columns
// 1..4 (positions), 5 (current index), 11 (profile) and 21 (array code) set and
// every other column MissingValue; a pole source is written as A with B = -1 and
// the canonical order is left to the protocol sort.
//
// Shared rules: the expected signal of a quadruple is |1/K| * resistivity *
// CurrentList[m] (volts), K the geometric factor over the copy; a receiver is
// lengthened while its signal is too weak; the current index is then lowered from
// the maximum while the signal is at or above the maximum signal; a row is kept when
// minSignal < U < maxSignal, its electrodes lie on the profile and neither receiver
// electrode is remote. No electrode outside the copy is ever read.
#include <span>

#include "model/survey.h"

namespace tarv {

// Array codes the generators write.
namespace generated_code {
inline constexpr double PoleDipoleAfter = 1;
inline constexpr double PoleDipoleBefore = 2;
inline constexpr double DipoleDipoleAfter = 3;
inline constexpr double DipoleDipoleBefore = 4;
inline constexpr double Symmetric = 5;  // Wenner and sounding
inline constexpr double Gradient = 6;
}  // namespace generated_code

// The inputs every generator shares.
struct GeneratorInputs {
  std::span<const elecrec> profile;  // the copy; position p is profile[p - 1]
  std::span<const double> currents;  // CurrentList, amperes
  double resistivity = 500;          // ohm m
  double minSignal = 0.001;          // volts
  double maxSignal = 2.0;            // volts
  int minCurrentIndex = 0;           // lowest index the current choice may reach
  int maxCurrentIndex = 0;           // index every receiver starts from
  bool zude64 = false;               // receiver parity rule of the ZUDe64 switch
  int profileIndex = 0;              // written to column 11
};

// Receiver sides of the pole-dipole and dipole-dipole pages.
inline constexpr int kBothSides = 0;    // "AMN&MNA" / "ABMN&MNAB"
inline constexpr int kAfterSource = 1;  // "AMN" / "ABMN"
inline constexpr int kBeforeSource = 2; // "MNA" / "MNAB"

struct PoleDipoleSettings {
  int order = kBothSides;
  int mnStart = 1;
  int mnMax = 3;
  int sourceStep = 1;      // a source every this many positions (remote electrodes always)
  bool noOverlap = false;  // chain the receivers of a source end to end
};

struct DipoleDipoleSettings {
  int order = kBothSides;
  int mnStart = 1;
  int mnMax = 3;
  int abLength = 1;
  bool noOverlap = false;
};

// Wenner electrode orders.
inline constexpr int kWennerAMNB = 0;
inline constexpr int kWennerMANB = 1;  // A, M, B, N along the profile
inline constexpr int kWennerAMBN = 2;  // M, A, N, B along the profile

struct WennerSettings {
  int order = kWennerAMNB;
  int minSpacing = 1;
  int maxSpacing = 3;
};

struct VesSettings {
  int minLength = 1;
  int maxLength = 3;
};

inline constexpr int kGradientAllSides = 0;  // "AMNB&MNABMN"
inline constexpr int kGradientInside = 1;    // "AMNB"

struct GradientSettings {
  int order = kGradientAllSides;
  int mnStart = 1;
  int mnMax = 3;
  int abLength = 10;
};

// Each throws std::out_of_range when the maximum current index is not an index of
// `currents` or a setting that divides or counts is below 1; nothing is appended then.
void GeneratePoleDipole(const GeneratorInputs& in, const PoleDipoleSettings& s,
                        MeasurementTable& rows);
void GenerateDipoleDipole(const GeneratorInputs& in, const DipoleDipoleSettings& s,
                          MeasurementTable& rows);
void GenerateWenner(const GeneratorInputs& in, const WennerSettings& s, MeasurementTable& rows);
void GenerateVes(const GeneratorInputs& in, const VesSettings& s, MeasurementTable& rows);
void GenerateGradient(const GeneratorInputs& in, const GradientSettings& s,
                      MeasurementTable& rows);

}  // namespace tarv
