/*
 * Turns the switch's bit-packed records into values, judges whether they can belong to the cable
 * and to the run before them, and builds the text of the data file. A download passes each record
 * through Decode and then Judge, and the accepted values go on to FormatEraRecordLine. Both
 * classes carry state from one record to the next, the decoder its last current and frequency and
 * the check its last accepted record. So records must come in download order, with a fresh object
 * of each class for each download.
 */
#include "instruments/era_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "instruments/era_link.h"
#include "model/number_text.h"
#include "model/supermath.h"

namespace tarv {
namespace {

// A field of the record's bit text: `first` is 1-based as the record layout counts.
std::int64_t Field(std::string_view bits, std::size_t first, std::size_t width, bool isSigned) {
  // The layout counts from 1 and the string from 0: first 17, width 16 takes characters 16..31,
  // the third and fourth bytes.
  return BitsToInt(bits.substr(first - 1, width), isSigned);
}

// Codes 10..13 become methods 1..4; any other code gives -1.
int MethodOf(std::int64_t code) {
  return code >= 10 && code <= 13 ? static_cast<int>(code - 9) : -1;
}

// std::to_chars ignores the locale, so the decimal separator stays a point on a Russian system
// too.
void AppendFixed(std::string& out, double v, int decimals) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  out.append(buf, res.ptr);
}

// Keeps the last two decimal digits of a non-negative number: 7 gives "07".
void AppendTwoDigits(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10 % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

EraRecordDecoder::EraRecordDecoder(bool harmonic, int harmonicNumber)
    : harmonic_(harmonic), harmonicNumber_(harmonicNumber) {}

// A negative exponent multiplies: mantissa 1234 gives 12.34 with exponent 2 and 123400 with
// exponent -2.
double EraVoltage(std::int64_t mantissa, std::int64_t exponent) {
  if (exponent > 5) return MissingValue;
  double scale = 1;
  for (std::int64_t k = 0; k < (exponent < 0 ? -exponent : exponent); ++k) scale *= 10;
  // Powers of ten up to 10^8 are exact, so the quotient is the nearest double.
  return exponent >= 0 ? static_cast<double>(mantissa) / scale
                       : static_cast<double>(mantissa) * scale;
}

// `record` must hold at least RecordSize() bytes; bytes past that are ignored. The bits become a
// text of 128 or 256 characters, from which the fields are cut by position.
EraRecordValues EraRecordDecoder::Decode(std::span<const std::uint8_t> record) {
  const std::string bits = HexToBits(BytesToHex(record.first(RecordSize())));
  EraRecordValues r;
  r.line = Field(bits, 1, 8, true);
  r.file = Field(bits, 9, 8, false);
  r.station = Field(bits, 17, 16, false);
  r.M = Field(bits, 65, 7, false);
  // A and B are 9-bit two's complement, -256..255, unlike the sign and magnitude of the protocol
  // word. M and N are 7 bits without a sign, 0..127.
  r.A = Field(bits, 72, 9, true);
  r.N = Field(bits, 81, 7, false);
  r.B = Field(bits, 88, 9, true);
  std::int64_t frequencyCode = 0;
  std::int64_t currentCode = 0;
  if (harmonic_) {
    r.method = MethodOf(Field(bits, 33, 4, false));
    frequencyCode = Field(bits, 41, 8, false);
    currentCode = Field(bits, 49, 16, false);
    for (std::size_t k = 0; k < 4; ++k) {
      // The four exponents lie together at bits 97..112, ahead of the four mantissas at 113..176.
      // Exponents and mantissas are both signed here, so a harmonic can be negative.
      const std::int64_t e = Field(bits, 97 + 4 * k, 4, true);
      const std::int64_t m = Field(bits, 113 + 16 * k, 16, true);
      r.harmonics[k] = EraVoltage(m, e);
    }
    // A harmonic number outside 1..4 leaves U missing, while the four harmonics are still filled.
    r.U = harmonicNumber_ >= 1 && harmonicNumber_ <= 4
              ? r.harmonics[static_cast<std::size_t>(harmonicNumber_ - 1)]
              : MissingValue;
  } else {
    // The standard exponent has three bits without a sign, 0..7, so 6 and 7 give MissingValue. The
    // mantissa is unsigned as well, so this U is never negative.
    const std::int64_t e = Field(bits, 33, 3, false);
    r.method = MethodOf(Field(bits, 36, 4, false));
    frequencyCode = Field(bits, 44, 5, false);
    r.U = EraVoltage(Field(bits, 49, 16, false), e);
    currentCode = Field(bits, 97, 11, false);
  }
  // The raw code is kept because unknown codes all become method -1, and the run check must still
  // tell one from another.
  r.methodCode = harmonic_ ? Field(bits, 33, 4, false) : Field(bits, 36, 4, false);
  r.currentCode = currentCode;
  // Code 9 sets 200 mA; a code of 17 or more leaves the member as the earlier records set it.
  if (currentCode >= 0 && currentCode < static_cast<std::int64_t>(kEraCurrentsMa.size())) {
    currentMa_ = kEraCurrentsMa[static_cast<std::size_t>(currentCode)];
  }
  if (frequencyCode >= 0 && frequencyCode < static_cast<std::int64_t>(kEraFrequenciesHz.size())) {
    frequencyHz_ = kEraFrequenciesHz[static_cast<std::size_t>(frequencyCode)];
  }
  r.currentMa = currentMa_;
  r.frequencyHz = frequencyHz_;
  return r;
}

// With 48 electrodes and 2 remote pairs the range starts as -2..49. Labels can only widen it,
// never narrow it.
EraRecordLimits EraLimitsOfSurvey(const elecarray& electrodes, int electrodeCount,
                                  int remotePairs, int channelOffset,
                                  const arofdoubleM& currentsA) {
  EraRecordLimits l;
  l.lowestElectrode = -remotePairs;
  l.highestElectrode = electrodeCount - 1 + remotePairs;
  for (const elecrec& e : electrodes) {
    // Written as a negated comparison so that a NaN label is skipped too; the bound keeps the
    // casts to int below within range.
    if (e.label == MissingValue || !(std::abs(e.label) < 1e6)) continue;
    l.lowestElectrode = std::min(l.lowestElectrode, static_cast<int>(std::floor(e.label)));
    l.highestElectrode = std::max(l.highestElectrode, static_cast<int>(std::ceil(e.label)));
  }
  l.channelOffset = std::max(0, channelOffset);
  for (double a : currentsA) l.currentsMa.push_back(a * 1000.0);
  return l;
}

// `below` lowers only the bottom of the range; the top stays the same for all four fields.
bool EraRecordCheck::OnCable(std::int64_t e, int below) const {
  return e >= static_cast<std::int64_t>(limits_.lowestElectrode) - below &&
         e <= limits_.highestElectrode;
}

// Works in two steps: it looks for an electrode off the cable, then weighs the other fields to
// decide what such an electrode means. j.field stays 0 while no electrode is off.
EraRecordJudgement EraRecordCheck::Judge(const EraRecordValues& r) {
  constexpr std::int64_t kAbsent = 255;
  EraRecordJudgement j;
  // The first electrode off the cable, in the record's order.
  const std::pair<char, std::int64_t> fields[] = {{'A', r.A}, {'B', r.B}, {'M', r.M}, {'N', r.N}};
  for (const auto& [field, e] : fields) {
    const bool current = field == 'A' || field == 'B';
    // Must come before the range test, since 255 marks an absent current electrode and would
    // normally lie off the cable.
    if (current && e == kAbsent) continue;
    // With limits 0..47 and offset 16, A and B may be -16..47, while M and N stay within 0..47.
    const int below = current ? limits_.channelOffset : 0;
    if (!OnCable(e, below)) {
      j.field = field;
      j.electrode = e;
      j.lowest = limits_.lowestElectrode - below;
      j.highest = limits_.highestElectrode;
      break;
    }
  }
  bool sound = ListedCurrent(r);
  // A new file or line starts a new run, so its station may be anything. After station 10, station
  // 12 is refused on the same line but accepted on another.
  const bool sameRun = !first_ && r.file == last_.file && r.line == last_.line;
  const bool goesOn = !first_ && GoesOn(r);
  if (sameRun && !goesOn) sound = false;
  // Only an electrode wrong, in a record whose every other field fits where it
  // stands: the switch measured with another cable than the table's.
  const bool fits = sound && r.method > 0 && r.currentCode < static_cast<std::int64_t>(kEraCurrentsMa.size()) &&
                    (first_ || goesOn);
  if (j.field == 0 && sound) {
    j.fault = EraRecordFault::None;
  } else {
    // `fits` asks more than `sound`: a known method, a current code of the table, and a first
    // record or one that continues the run. An electrode off the cable at the start of a later run
    // is therefore Broken.
    j.fault = j.field != 0 && fits ? EraRecordFault::OffCable : EraRecordFault::Broken;
  }
  // The next record is compared with the last accepted one, so a damaged record must not become
  // the reference.
  if (j.fault != EraRecordFault::Broken) {
    first_ = false;
    last_ = r;
  }
  return j;
}

bool EraRecordCheck::ListedCurrent(const EraRecordValues& r) const {
  // Codes past the table keep the current before; a code of the table must name a
  // current of the mode.
  if (r.currentCode < 0 || r.currentCode >= static_cast<std::int64_t>(kEraCurrentsMa.size())) return true;
  const double ma = kEraCurrentsMa[static_cast<std::size_t>(r.currentCode)];
  // The list was made by multiplying amperes by 1000, which can miss the table's value in the last
  // bits, hence the tolerance. An empty list refuses every code of the table.
  return std::any_of(limits_.currentsMa.begin(), limits_.currentsMa.end(),
                     [ma](double c) { return std::abs(c - ma) < 1e-6; });
}

// Changes no state, so a record can be tried here before it is judged. It is false until a first
// record has been accepted.
bool EraRecordCheck::GoesOn(const EraRecordValues& next) const {
  return !first_ && next.file == last_.file && next.line == last_.line && next.station <= last_.station + 1 &&
         next.station >= last_.station - 1 && next.methodCode == last_.methodCode && ListedCurrent(next);
}

// The electrodes go out as A B M N, the order of the header line, not the M A N B of the record's
// bits.
std::string FormatEraRecordLine(const EraRecordValues& r, bool harmonic) {
  std::string s;
  s.reserve(harmonic ? 96 : 64);
  auto integer = [&](std::int64_t v) {
    s.append(std::to_string(v));
    s.push_back(' ');
  };
  integer(r.file);
  integer(r.line);
  integer(r.station);
  AppendFloatDigits(s, r.U, 1, 1);
  s.push_back(' ');
  AppendFixed(s, r.currentMa, 1);
  s.append(" Method ");
  s.append(std::to_string(r.method));
  s.push_back(' ');
  AppendFixed(s, r.frequencyHz, 2);
  s.push_back(' ');
  integer(r.A);
  integer(r.B);
  integer(r.M);
  // N is written without the helper, which would leave a blank at the end of a standard line.
  s.append(std::to_string(r.N));
  if (harmonic) {
    for (double u : r.harmonics) {
      s.push_back(' ');
      AppendFloatDigits(s, u, 1, 1);
    }
  }
  return s;
}

std::string EraDateLine(const std::tm& t) {
  std::string s;
  AppendTwoDigits(s, t.tm_mday);
  s.push_back('.');
  // std::tm counts months from 0 and years from 1900.
  AppendTwoDigits(s, t.tm_mon + 1);
  s.push_back('.');
  s.append(std::to_string(t.tm_year + 1900));
  s.push_back(' ');
  AppendTwoDigits(s, t.tm_hour);
  s.push_back(':');
  AppendTwoDigits(s, t.tm_min);
  s.push_back(':');
  AppendTwoDigits(s, t.tm_sec);
  return s;
}

std::string EraDataFileName(const std::tm& t) {
  std::string s = EraDateLine(t);
  for (char& c : s) {
    if (c == '.' || c == ':' || c == ' ') c = '_';
  }
  // The extension is added after the replacement, so its point survives.
  return s + ".txt";
}

// The text carries its own CR LF, so it must be written without line-end translation, which would
// double the CR.
std::string EraDataFileOpening(std::string_view deviceId, const std::tm& t, bool harmonic) {
  std::string s(deviceId);
  s.append("\r\n\r\n");
  s.append(EraDateLine(t));
  s.append("\r\n");
  s.append(harmonic ? kEraHarmonicHeader : kEraStandardHeader);
  s.append("\r\n \r\n");
  return s;
}

}  // namespace tarv
