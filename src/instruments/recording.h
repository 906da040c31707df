#pragma once
// Evaluation of one VIV-IRO recording: the half periods of the square-wave response
// are stacked with a difference over whole mains periods (offsets and 50 Hz cancel),
// a robust linear slope is removed, and the mean level is the measured voltage U,
// with U/I and a quality figure.
#include <cstdint>

#include "model/solvers.h"
#include "model/supermath.h"

namespace tarv {

// One recorded signal and its evaluation.
struct vdata {
  arofdoubleM time;               // s, sample index x dt
  arofdoubleM current;            // mA as scaled by the instrument layer
  arofdoubleM voltage;            // mV
  double U = MissingValue;        // evaluated voltage, mV
  double UI = MissingValue;       // U / I, ohm
  double quality = MissingValue;  // 0..1
  double dt = 5e-5;               // sample interval, s
  double I = 0.0;                 // generator current, mA
};

// The lengths, in samples, of the evaluation at frequency f and interval dt.
struct ProcessingWindow {
  std::int64_t hp = 0;  // half period
  std::int64_t W = 0;   // difference lag: the half period rounded up to 20 ms periods
  std::int64_t q = 0;   // skipped at the start of each half period
  std::int64_t M = 0;   // stacked window
  std::int64_t P = 0;   // largest power of two not above M (0 when M < 1)
};
ProcessingWindow ComputeProcessingWindow(double f, double dt);

struct RecordingEvaluation {
  bool ok = false;         // false: refused, U, UI and quality are MissingValue
  std::int64_t start = 0;  // first current reversal
  std::int64_t K = 0;      // whole half periods from start
  ProcessingWindow window;
  arofdoubleM stacked;  // the P evaluated half-period values
  double voltageMin = 1e19;
  double voltageMax = -1e19;
  bool trendSingular = false;  // the slope fit met a singular matrix
};

// Evaluates `record` (current, voltage, dt and I set) at generator frequency f and
// writes U, UI and quality. Refused, with the results MissingValue, when there are
// fewer than two half periods or the stacked window would be empty (frequencies
// of 39.0625 Hz and above at 20 kHz), or f, dt or the arrays make no evaluation
// possible. U = 0 gives quality 0; UI is MissingValue without a usable current.
RecordingEvaluation ProcessRecording(vdata& record, double f);

// Removes the robust linear slope of `y` in place (t_i = i + 1; the level stays).
// Fewer than three values carry no slope to fit and are left as they are.
// Singular when a fit could not be solved; the slope found before it is removed.
GaussjStatus RemoveTrend(arofdoubleM& y);

// In-place radix-2 transform of interleaved (re, im) pairs; the inverse divides by
// the number of points. Throws std::invalid_argument unless the number of points
// is a power of two.
void ComplexFft(arofdoubleM& data, bool inverse);

}  // namespace tarv
