#pragma once
// The measured records of the RUD switch and the RUD data file they are written to.
// A record arrives as 16 bytes (standard) or 32 bytes (harmonic switches); its
// fields are runs of bits counted from the most significant bit of the first byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/survey.h"

namespace tarv {

inline constexpr std::size_t kEraStandardRecordSize = 16;
inline constexpr std::size_t kEraHarmonicRecordSize = 32;

// Current codes 0..16 in milliamperes, frequency codes 0..10 in hertz.
inline constexpr std::array<double, 17> kEraCurrentsMa = {
    0.5, 1, 1.5, 2, 5, 10, 20, 50, 100, 200, 500, 750, 1000, 1250, 1500, 1750, 2000};
inline constexpr std::array<double, 11> kEraFrequenciesHz = {0,  1.22, 2.44, 4.88, 9.76, 19.5,
                                                             50, 100,  625,  1250, 2500};

// Header lines of the data file (spacing as the switch's software writes them).
inline constexpr std::string_view kEraStandardHeader =
    "File  Line   Station   U[mV]     I      Metka     Frequency[Hz]  A  B  M  N";
inline constexpr std::string_view kEraHarmonicHeader =
    "File  Line   Station   U[mV]     I      Metka     Frequency[Hz]  A  B  M  N   U1 U2 U3 U4";

// One record with its codes converted. U values are millivolts or MissingValue.
struct EraRecordValues {
  std::int64_t file = 0;
  std::int64_t line = 0;
  std::int64_t station = 0;
  double U = 0;  // the record's voltage, or the chosen harmonic's
  double currentMa = 0;
  int method = -1;  // 1..4, -1 for an unknown code
  double frequencyHz = 0;
  std::int64_t A = 0, B = 0, M = 0, N = 0;
  std::array<double, 4> harmonics{};  // U1..U4 of harmonic records
  // The codes as received.
  std::int64_t methodCode = 0;
  std::int64_t currentCode = 0;
};

// Decodes the records of one download in order: a current or frequency code
// outside its table keeps the value of the record before (0 before the first).
class EraRecordDecoder {
 public:
  // `harmonicNumber` (1..4) chooses the harmonic whose U a harmonic record gives.
  explicit EraRecordDecoder(bool harmonic, int harmonicNumber = 1);

  std::size_t RecordSize() const {
    return harmonic_ ? kEraHarmonicRecordSize : kEraStandardRecordSize;
  }
  // `record` holds RecordSize() bytes.
  EraRecordValues Decode(std::span<const std::uint8_t> record);

 private:
  bool harmonic_;
  int harmonicNumber_;
  double currentMa_ = 0;
  double frequencyHz_ = 0;
};

// What the records of a download can hold: the numbers of the cable's electrodes
// and the switch mode's currents. One byte lost or gained on the line shifts every
// later record, and the shifted fields show it: electrodes off the cable, currents
// the switch cannot give, stations and method codes that jump.
struct EraRecordLimits {
  int lowestElectrode = 0;  // M and N within these; A and B too, or 255 (absent)
  int highestElectrode = 0;
  int channelOffset = 0;    // A and B of cable electrodes may lie this much lower
  std::vector<double> currentsMa;
};

// The limits of a survey: the labels of its electrodes together with the cable the
// cable page describes (RUD numbering: switched electrodes 0..n-1, remote ones
// -r..-1 and n..n+r-1), the channel offset of switch mode 1, and the mode's
// currents (amperes).
EraRecordLimits EraLimitsOfSurvey(const elecarray& electrodes, int electrodeCount,
                                  int remotePairs, int channelOffset,
                                  const arofdoubleM& currentsA);

enum class EraRecordFault {
  None,
  Broken,    // fields that cannot be: the line lost or gained a byte
  OffCable,  // sound, but an electrode the limits' cable lacks: another cable's record
};

struct EraRecordJudgement {
  EraRecordFault fault = EraRecordFault::None;
  // OffCable: the first field (A, B, M, N) off the cable, its number, and the
  // numbers that field may take on the cable.
  char field = 0;
  std::int64_t electrode = 0;
  int lowest = 0;
  int highest = 0;
};

// Checks the records of one download in order.
class EraRecordCheck {
 public:
  explicit EraRecordCheck(EraRecordLimits limits) : limits_(std::move(limits)) {}
  // A record that cannot be: an electrode off the cable, a current code of the
  // table whose current the mode does not have, or, within a run of records of one
  // file and line, a station that moves by more than 1 or a method code that
  // changes. One whose only fault is an electrode off the cable, of a method the
  // switch has, the first record or one going on with the run before it, is
  // OffCable, and the run goes on from it; a Broken record leaves the run as it was.
  EraRecordJudgement Judge(const EraRecordValues& r);
  bool Plausible(const EraRecordValues& r) { return Judge(r).fault == EraRecordFault::None; }
  // Whether `next` goes on with the run of the record judged last: the same file
  // and line, a station at most 1 away, the same method code, a current the mode
  // has. After an OffCable record it tells another cable (the records go on) from a
  // byte lost or gained in the middle of a record, which shifts every record after
  // it as well.
  bool GoesOn(const EraRecordValues& next) const;

 private:
  bool OnCable(std::int64_t e, int below) const;
  bool ListedCurrent(const EraRecordValues& r) const;
  EraRecordLimits limits_;
  bool first_ = true;
  EraRecordValues last_;
};

// U = mantissa / 10^e for e <= 5; MissingValue for larger exponents.
double EraVoltage(std::int64_t mantissa, std::int64_t exponent);

// One record line of the data file: values separated by single blanks.
std::string FormatEraRecordLine(const EraRecordValues& r, bool harmonic);

// The data file's date line: "dd.MM.yyyy hh:mm:ss".
std::string EraDateLine(const std::tm& t);
// The name of a downloaded data file: "dd_MM_yyyy_hh_mm_ss.txt" (no character
// that a folder name could take for a separator).
std::string EraDataFileName(const std::tm& t);

// The five opening lines of a data file (CR LF each): the identification bytes as
// received, an empty line, the date line, the header and a line of one blank.
std::string EraDataFileOpening(std::string_view deviceId, const std::tm& t, bool harmonic);

}  // namespace tarv
