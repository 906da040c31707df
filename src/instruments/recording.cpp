/*
 * Turns a recording into one voltage by folding its half periods onto each other.
 * ComputeProcessingWindow fixes the lengths, then ProcessRecording finds the first current
 * reversal, stacks differences of samples one lag apart, and passes the result through RemoveTrend
 * and ComplexFft, whose zero-frequency term becomes U. A refused recording has its result fields
 * overwritten, so nothing from an earlier evaluation survives. No state is kept between calls.
 */
#include "instruments/recording.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/rounding.h"

namespace tarv {

namespace {

constexpr double kMainsPeriod = 0.02;  // s
// Counted in w.M and again in the stacking loop's upper bound; the two must agree, or acc is
// indexed outside its M entries.
constexpr std::int64_t kTailGuard = 40;

// A length in samples, or -1 when the value is no usable count.
std::int64_t Samples(double v) {
  auto r = RoundToInt64(v);
  if (!r || *r > (std::int64_t{1} << 40) || *r < -(std::int64_t{1} << 40)) return -1;
  return *r;
}

void Refuse(vdata& record, RecordingEvaluation& ev) {
  ev.ok = false;
  ev.stacked.clear();
  record.U = MissingValue;
  record.UI = MissingValue;
  record.quality = MissingValue;
}

}  // namespace

// At f = 10 Hz and dt = 5e-5 s, hp = 1000; the half period's 2.5 mains periods round up to 3, so W
// = 1200; q = 333, M = 2000 - 1200 - 333 - 40 = 427 and P = 256. Unusable input returns all zeros,
// which ProcessRecording detects by hp < 1.
ProcessingWindow ComputeProcessingWindow(double f, double dt) {
  ProcessingWindow w;
  if (!(f > 0.0) || !(dt > 0.0) || !std::isfinite(f) || !std::isfinite(dt)) return w;
  w.hp = Samples(0.5 / (f * dt));
  w.W = Samples(std::ceil((0.5 / f) / kMainsPeriod) * (kMainsPeriod / dt));
  if (w.hp < 0 || w.W < 0) return ProcessingWindow{};
  w.q = w.hp / 3;
  w.M = 2 * w.hp - w.W - w.q - kTailGuard;
  w.P = w.M >= 1 ? static_cast<std::int64_t>(std::bit_floor(static_cast<std::uint64_t>(w.M))) : 0;
  return w;
}

RecordingEvaluation ProcessRecording(vdata& record, double f) {
  RecordingEvaluation ev;
  const auto& v = record.voltage;
  const auto& c = record.current;
  const auto N = static_cast<std::int64_t>(v.size());
  ev.window = ComputeProcessingWindow(f, record.dt);
  const ProcessingWindow& w = ev.window;
  if (w.hp < 1 || static_cast<std::int64_t>(c.size()) < N) {
    Refuse(record, ev);
    return ev;
  }

  // start is the sample just before the sign change; it stays 0 when no product is negative.
  for (std::int64_t i = 0; i + 1 < N; ++i) {
    if (c[static_cast<std::size_t>(i)] * c[static_cast<std::size_t>(i + 1)] < 0.0) {
      ev.start = i;
      break;
    }
  }
  ev.K = (N - ev.start) / w.hp;
  // Fewer than two half periods, or no room for the stacked window: nothing to
  // evaluate (the averages would divide by zero or run backwards).
  if (ev.K < 2 || w.M < 1) {
    Refuse(record, ev);
    return ev;
  }

  arofdoubleM acc(static_cast<std::size_t>(w.M), 0.0);
  // Each pass spans two half periods and advances by one, so K half periods give K - 1 passes. The
  // highest index read is start + K * hp - 41, inside the N samples.
  for (std::int64_t k = 0; k <= ev.K - 2; ++k) {
    const std::int64_t b = ev.start + k * w.hp;
    for (std::int64_t i = b + w.q; i <= b + 2 * w.hp - w.W - kTailGuard - 1; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      const auto uw = static_cast<std::size_t>(i + w.W);
      // The sample at the larger current is the minuend, so both polarities add with one sign: 7
      // mV and -3 mV give 5, and their common 2 mV offset is gone.
      const double d = c[ui] > c[uw] ? (v[ui] - v[uw]) / 2.0 : (v[uw] - v[ui]) / 2.0;
      acc[static_cast<std::size_t>(i - b - w.q)] -= d;
      ev.voltageMin = std::min(ev.voltageMin, v[ui]);
      ev.voltageMax = std::max(ev.voltageMax, v[ui]);
    }
  }
  // Reversed, the samples latest in the window come first: RemoveTrend weights those most, and the
  // later cut to P values keeps them.
  std::reverse(acc.begin(), acc.end());
  const double stacks = static_cast<double>(ev.K - 1);
  for (double& a : acc) a /= stacks;
  ev.trendSingular = RemoveTrend(acc) == GaussjStatus::Singular;

  const auto P = static_cast<std::size_t>(w.P);
  acc.resize(P);
  arofdoubleM z(2 * P, 0.0);
  for (std::size_t j = 0; j < P; ++j) z[2 * j] = acc[j];
  ComplexFft(z, true);
  // The inverse divides by P, so the first pair is the mean of the values and U its magnitude.
  const double U = std::sqrt(z[0] * z[0] + z[1] * z[1]);
  if (!std::isfinite(U)) {
    Refuse(record, ev);
    return ev;
  }
  double sum = 0.0;
  for (double a : acc) sum += (std::fabs(a) - U) * (std::fabs(a) - U);
  const double rms = std::sqrt(sum / static_cast<double>(P));
  record.U = U;
  // An rms scatter of 1 around U = 10 gives 0.9; scatter larger than U is held at 0.
  record.quality = U > 0.0 ? std::max(1.0 - rms / U, 0.0) : 0.0;
  record.UI = std::isfinite(record.I) && record.I != 0.0 ? U / record.I : MissingValue;
  ev.stacked = std::move(acc);
  ev.ok = true;
  return ev;
}

GaussjStatus RemoveTrend(arofdoubleM& y) {
  const std::size_t n = y.size();
  if (n < 3) return GaussjStatus::Ok;
  const double last = static_cast<double>(n - 1);
  arofdoubleM g(n), w(n), fit(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    g[i] = std::fabs((last - static_cast<double>(i)) / last);
    w[i] = g[i];
  }
  double c0 = 0.0;
  double c1 = 0.0;
  GaussjStatus status = GaussjStatus::Ok;
  for (int pass = 0; pass < 4; ++pass) {
    ararofdoubleM a(2, arofdoubleM(2, 0.0));
    arofdoubleM r(2, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) + 1.0;
      const double w2 = w[i] * w[i];
      const double e = y[i] - fit[i];
      a[0][0] += w2 * t * t;
      a[0][1] += w2 * t;
      a[1][0] += w2 * t;
      a[1][1] += w2;
      r[0] += w2 * t * e;
      r[1] += w2 * e;
    }
    arofdoubleM delta;
    if (GAUSSJ(a, r, delta) == GaussjStatus::Singular) {
      status = GaussjStatus::Singular;
      break;
    }
    c0 += delta[0];
    c1 += delta[1];
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) + 1.0;
      fit[i] = c0 * t + c1;
      // Dividing by the residual makes outliers count less in the next pass; the 1e-9 floor
      // prevents a division by zero on an exact fit.
      w[i] = g[i] / std::max(std::fabs(y[i] - fit[i]), 1e-9);
    }
  }
  // Only the slope term goes: 3, 5, 7 lose 2, 4, 6 and become 1, 1, 1.
  for (std::size_t i = 0; i < n; ++i) y[i] -= c0 * (static_cast<double>(i) + 1.0);
  return status;
}

void ComplexFft(arofdoubleM& data, bool inverse) {
  const double half = RoundHalfEven(static_cast<double>(data.size()) / 2.0);
  const auto n = static_cast<std::size_t>(half);
  // An odd size rounds half to even: 5 values give 2 points and leave the last value alone, while
  // 7 give 4 points, which do not fit, and throw.
  if (n == 0 || !std::has_single_bit(n) || 2 * n > data.size()) {
    throw std::invalid_argument("ComplexFft needs a power of two of complex points, got " +
                                std::to_string(data.size()) + " values");
  }
  const std::size_t nn = 2 * n;
  // Bit-reversal reordering (1-based indices as in the published form).
  std::size_t j = 1;
  for (std::size_t i = 1; i < nn; i += 2) {
    if (j > i) {
      std::swap(data[j - 1], data[i - 1]);
      std::swap(data[j], data[i]);
    }
    std::size_t m = n;
    while (m >= 2 && j > m) {
      j -= m;
      m >>= 1;
    }
    j += m;
  }
  // Danielson-Lanczos passes.
  const double sign = inverse ? -1.0 : 1.0;
  std::size_t mmax = 2;
  while (nn > mmax) {
    const std::size_t istep = mmax << 1;
    const double theta = sign * (2.0 * std::numbers::pi / static_cast<double>(mmax));
    // cos(theta) - 1 is formed as -2 sin^2(theta / 2), which keeps its digits when theta is small.
    double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (std::size_t m = 1; m < mmax; m += 2) {
      for (std::size_t i = m; i <= nn; i += istep) {
        const std::size_t k = i + mmax;
        const double tempr = wr * data[k - 1] - wi * data[k];
        const double tempi = wr * data[k] + wi * data[k - 1];
        data[k - 1] = data[i - 1] - tempr;
        data[k] = data[i] - tempi;
        data[i - 1] += tempr;
        data[i] += tempi;
      }
      // The update of wi needs the old wr, so it is saved before being overwritten.
      wtemp = wr;
      wr = wtemp * wpr - wi * wpi + wr;
      wi = wi * wpr + wtemp * wpi + wi;
    }
    mmax = istep;
  }
  if (inverse) {
    for (std::size_t i = 0; i < nn; ++i) data[i] /= static_cast<double>(n);
  }
}

}  // namespace tarv
