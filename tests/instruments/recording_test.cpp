/*
 * Checks the evaluation of a recorded square wave, from the window lengths to the final voltage,
 * and the numerical tools beside it. ProcessRecording takes the samples and a frequency, finds
 * where the current first reverses, stacks half periods, and writes U, UI and quality into the
 * recording while returning the details. Most inputs come from SquareWave, whose true voltage is
 * known, so disturbances can be added and the result compared with ohms x current. RemoveTrend and
 * ComplexFft are tested on their own, against known lines and plain sums.
 */
#include "instruments/recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <numbers>
#include <random>

namespace tarv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A square-wave current of `ma` reversing every half period from `firstReversal`,
// and a voltage of ohms x current plus `extra(sample, time)`.
vdata SquareWave(double f, std::int64_t n, double ohms, double ma, std::int64_t firstReversal = 300,
                 const std::function<double(std::int64_t, double)>& extra = {}) {
  vdata v;
  v.dt = 5e-5;
  v.I = ma;
  // Samples per half period: 0.5 / (4.8828125 x 5e-5) = 2048. At frequency 0 this is infinite, and
  // the current never reverses.
  const double hp = 0.5 / (f * v.dt);
  for (std::int64_t s = 0; s < n; ++s) {
    // floor, not truncation, gives the samples before the first reversal k = -1, so they have the
    // opposite sign to those after it: with the defaults, sample 299 is +ma and 300 is -ma. fmod
    // may return -1 for a negative odd k, hence the comparison with 0 and not with 1.
    const double k = std::floor(static_cast<double>(s - firstReversal) / hp);
    const double c = std::fmod(k, 2.0) == 0.0 ? -ma : ma;
    v.current.push_back(c);
    const double t = static_cast<double>(s) * v.dt;
    v.voltage.push_back(ohms * c + (extra ? extra(s, t) : 0.0));
  }
  return v;
}

TEST(ProcessingWindow, LengthsAtTheInstrumentFrequencies) {
  struct Case {
    double f, dt;
    ProcessingWindow w;
  };
  // The rows hold hp, W, q, M, P. In each of them W is the next multiple of 400 above hp, q is hp
  // / 3 rounded down, M is 2 hp - W - q - 40, and P is the largest power of two within M. For hp
  // 2048: 4096 - 2400 - 682 - 40 = 974, so P is 512. M turns negative from 39.0625 Hz up, leaving
  // P at 0, and ProcessRecording refuses those frequencies below.
  const Case cases[] = {
      {4.8828125, 5e-5, {2048, 2400, 682, 974, 512}},
      {19.53125, 5e-5, {512, 800, 170, 14, 8}},
      {9.765625, 5e-5, {1024, 1200, 341, 467, 256}},
      {2.44140625, 5e-5, {4096, 4400, 1365, 2387, 2048}},
      {39.0625, 5e-5, {256, 400, 85, -13, 0}},
      {625, 5e-5, {16, 400, 5, -413, 0}},
      // The older record layout's slower sampling.
      {4.8828125, 1e-4, {1024, 1200, 341, 467, 256}},
  };
  for (const Case& c : cases) {
    const ProcessingWindow w = ComputeProcessingWindow(c.f, c.dt);
    EXPECT_EQ(w.hp, c.w.hp) << c.f << " " << c.dt;
    EXPECT_EQ(w.W, c.w.W) << c.f << " " << c.dt;
    EXPECT_EQ(w.q, c.w.q) << c.f << " " << c.dt;
    EXPECT_EQ(w.M, c.w.M) << c.f << " " << c.dt;
    EXPECT_EQ(w.P, c.w.P) << c.f << " " << c.dt;
  }
  // hp = 0 is the sign that there is no window, so callers have to test it before dividing by it.
  for (auto [f, dt] : {std::pair{0.0, 5e-5}, std::pair{-1.0, 5e-5}, std::pair{4.0, 0.0},
                       std::pair{kNaN, 5e-5}, std::pair{4.0, kInf}}) {
    EXPECT_EQ(ComputeProcessingWindow(f, dt).hp, 0) << f << " " << dt;
  }
}

TEST(ProcessRecording, RecoversTheVoltageOfASquareWave) {
  struct Case {
    const char* what;
    double f;
    std::int64_t n;
    double ohms, ma;
    std::function<double(std::int64_t, double)> extra;
    double tolerance;  // relative, on U
  };
  std::mt19937_64 rng(7);
  std::normal_distribution<double> gauss(0.0, 0.05);
  std::vector<double> noise(20480);
  for (double& x : noise) x = gauss(rng);
  // Offset, drift and 50 Hz hum have to cancel almost completely, while noise can merely be
  // averaged down: a spread of 0.05 mV on 20 mV is allowed an error of 2e-3 x 20 = 0.04 mV. The
  // drift rises by about 3 mV over the 20480 samples, or 1.024 s.
  const Case cases[] = {
      {"clean", 4.8828125, 20480, 10.0, 2.0, {}, 1e-12},
      {"offset", 4.8828125, 20480, 10.0, 2.0, [](auto, double) { return 37.5; }, 1e-12},
      {"drift", 4.8828125, 20480, 10.0, 2.0, [](auto, double t) { return 3.0 * t; }, 1e-9},
      {"mains", 4.8828125, 20480, 10.0, 2.0,
       [](auto, double t) { return 5.0 * std::sin(2 * std::numbers::pi * 50 * t); }, 1e-9},
      {"noise", 4.8828125, 20480, 10.0, 2.0,
       [&](std::int64_t s, double) { return noise[static_cast<std::size_t>(s)]; }, 2e-3},
      {"19.53125 Hz", 19.53125, 5120, 250.0, 5.0, {}, 1e-12},
      {"2.44 Hz", 2.44140625, 40960, 0.5, 100.0, {}, 1e-12},
  };
  for (const Case& c : cases) {
    vdata v = SquareWave(c.f, c.n, c.ohms, c.ma, 300, c.extra);
    const RecordingEvaluation ev = ProcessRecording(v, c.f);
    ASSERT_TRUE(ev.ok) << c.what;
    EXPECT_EQ(ev.start, 299) << c.what;  // the last sample before the reversal
    // mA times ohms gives mV, and the result is positive although the current starts the stack
    // with a reversal to -ma.
    const double u = c.ohms * c.ma;
    EXPECT_NEAR(v.U, u, c.tolerance * u) << c.what;
    EXPECT_NEAR(v.UI, c.ohms, c.tolerance * c.ohms * 1.01) << c.what;
    EXPECT_GT(v.quality, 0.99) << c.what;
    EXPECT_LE(v.quality, 1.0) << c.what;
    EXPECT_EQ(static_cast<std::int64_t>(ev.stacked.size()), ev.window.P) << c.what;
  }
}

TEST(ProcessRecording, StacksFiveHalfPeriodPairsAt4Point88Hertz) {
  vdata v = SquareWave(4.8828125, 20480, 10.0, 2.0);
  const RecordingEvaluation ev = ProcessRecording(v, 4.8828125);
  ASSERT_TRUE(ev.ok);
  EXPECT_EQ(ev.K, 9);  // (20480 - 299) / 2048
  EXPECT_EQ(ev.window.M, 974);
  EXPECT_EQ(ev.window.P, 512);
  // The range covers the voltages the window visited: both polarities.
  EXPECT_EQ(ev.voltageMin, -20.0);
  EXPECT_EQ(ev.voltageMax, 20.0);
}

TEST(ProcessRecording, IpDecayIsSkippedAtTheStartOfEachHalfPeriod) {
  // 10 ms decay of 2 mV after each reversal, against 20 mV of primary voltage.
  vdata v = SquareWave(4.8828125, 20480, 10.0, 2.0, 300, [](std::int64_t s, double) {
    if (s < 300) return 0.0;
    const double since = std::fmod(static_cast<double>(s - 300), 2048.0);
    const double k = std::floor(static_cast<double>(s - 300) / 2048.0);
    // The sign is opposite to that of the current, so after each reversal the voltage creeps from
    // 18 to 20 mV in size. The decay falls by e every 200 samples; after the q = 682 samples of
    // this frequency it is 2 x e^-3.41, about 0.07 mV, well within the 0.2 allowed.
    const double sign = std::fmod(k, 2.0) == 0.0 ? 1.0 : -1.0;
    return sign * 2.0 * std::exp(-since * 5e-5 / 0.01);
  });
  ASSERT_TRUE(ProcessRecording(v, 4.8828125).ok);
  EXPECT_NEAR(v.U, 20.0, 0.2);
}

TEST(ProcessRecording, ConstantVoltageGivesZeroAndQualityZero) {
  vdata v = SquareWave(4.8828125, 20480, 0.0, 2.0, 300, [](auto, double) { return 12.0; });
  const RecordingEvaluation ev = ProcessRecording(v, 4.8828125);
  ASSERT_TRUE(ev.ok);
  // Without any alternating part, a quality formed as a ratio could become 0 / 0. Exact zeros are
  // required, and UI is 0 rather than missing because the current is known.
  EXPECT_EQ(v.U, 0.0);
  EXPECT_EQ(v.quality, 0.0);
  EXPECT_EQ(v.UI, 0.0);
}

TEST(ProcessRecording, CurrentThatNeverReversesIsEvaluatedFromTheFirstSample) {
  vdata v;
  for (int s = 0; s < 20480; ++s) {
    v.current.push_back(2.0);
    v.voltage.push_back(s < 1000 ? 5.0 : 7.0);
  }
  v.I = 2.0;
  // With no reversal to start from, all 20480 samples count, 20480 / 2048 = 10 half periods. U has
  // no true value to compare with here, so it need only be finite.
  const RecordingEvaluation ev = ProcessRecording(v, 4.8828125);
  ASSERT_TRUE(ev.ok);
  EXPECT_EQ(ev.start, 0);
  EXPECT_EQ(ev.K, 10);
  EXPECT_TRUE(std::isfinite(v.U));
}

TEST(ProcessRecording, RefusesWhatCannotBeEvaluated) {
  struct Case {
    const char* what;
    vdata v;
    double f;
  };
  vdata shortCurrent = SquareWave(4.8828125, 20480, 10, 2);
  shortCurrent.current.resize(100);
  vdata badDt = SquareWave(4.8828125, 20480, 10, 2);
  badDt.dt = kNaN;
  // The first case has one half period after the start at 299: (2348 - 299) / 2048 = 1, too few to
  // stack. At 39.0625 and 625 Hz the window has P = 0, however long the recording is.
  const Case cases[] = {
      {"one half period", SquareWave(4.8828125, 2048 + 300, 10, 2), 4.8828125},
      {"empty", vdata{}, 4.8828125},
      {"39.0625 Hz", SquareWave(39.0625, 2560, 10, 2), 39.0625},
      {"625 Hz", SquareWave(625, 2000, 10, 2), 625},
      {"no frequency", SquareWave(4.8828125, 20480, 10, 2), 0.0},
      {"current shorter than voltage", shortCurrent, 4.8828125},
      {"no interval", badDt, 4.8828125},
  };
  for (const Case& c : cases) {
    vdata v = c.v;
    // Set to something else first, so that a refusal which merely returned early, leaving old
    // results in place, would be noticed.
    v.U = v.UI = v.quality = 1.0;  // a previous evaluation
    const RecordingEvaluation ev = ProcessRecording(v, c.f);
    EXPECT_FALSE(ev.ok) << c.what;
    EXPECT_EQ(v.U, MissingValue) << c.what;
    EXPECT_EQ(v.UI, MissingValue) << c.what;
    EXPECT_EQ(v.quality, MissingValue) << c.what;
  }
}

TEST(ProcessRecording, WithoutACurrentThereIsNoUI) {
  for (double i : {0.0, kNaN}) {
    vdata v = SquareWave(4.8828125, 20480, 10.0, 2.0);
    v.I = i;
    ASSERT_TRUE(ProcessRecording(v, 4.8828125).ok);
    EXPECT_NEAR(v.U, 20.0, 1e-9);
    EXPECT_EQ(v.UI, MissingValue);
  }
}

TEST(RemoveTrend, RemovesOnlyTheSlope) {
  arofdoubleM y;
  // Positions count from 1, and what remains is the line's value at position 0: 3.0. Counting from
  // 0 would leave 3.5, and subtracting the whole line would leave 0.
  for (int i = 0; i < 50; ++i) y.push_back(3.0 + 0.5 * (i + 1));
  EXPECT_EQ(RemoveTrend(y), GaussjStatus::Ok);
  for (double v : y) EXPECT_NEAR(v, 3.0, 1e-9);
}

TEST(RemoveTrend, IsRobustAgainstSpikes) {
  arofdoubleM y;
  for (int i = 0; i < 200; ++i) y.push_back(2.0 + 0.1 * (i + 1));
  // An ordinary least-squares line would be tilted by these two by about 0.014 a step, nearly 3
  // over the 200 values, far beyond the 1e-3 allowed. The spikes themselves keep their excess, so
  // they are not compared.
  y[20] += 100.0;
  y[120] -= 80.0;
  ASSERT_EQ(RemoveTrend(y), GaussjStatus::Ok);
  for (int i = 0; i < 200; ++i) {
    if (i == 20 || i == 120) continue;
    EXPECT_NEAR(y[static_cast<std::size_t>(i)], 2.0, 1e-3) << i;
  }
}

TEST(RemoveTrend, TheLastValueHasNoWeight) {
  arofdoubleM y;
  for (int i = 0; i < 10; ++i) y.push_back(1.0 + 0.2 * (i + 1));
  y.back() = 1000.0;
  RemoveTrend(y);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(y[static_cast<std::size_t>(i)], 1.0, 1e-9) << i;
}

TEST(RemoveTrend, TooFewValuesAreLeftAlone) {
  // Up to two values come back unchanged with Ok, so a short series is no error for the caller,
  // even though two points would define a slope.
  for (arofdoubleM y : {arofdoubleM{}, arofdoubleM{4.0}, arofdoubleM{1.0, 3.0}}) {
    const arofdoubleM before = y;
    EXPECT_EQ(RemoveTrend(y), GaussjStatus::Ok);
    EXPECT_EQ(y, before);
  }
}

// The transform against the plain sums: forward with e^(+2 pi i jk/n), inverse
// with e^(-2 pi i jk/n) divided by n.
TEST(ComplexFft, MatchesTheDirectSums) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (std::size_t n : {1u, 2u, 4u, 8u, 64u}) {
    std::vector<std::complex<double>> x(n);
    arofdoubleM data;
    for (auto& z : x) {
      z = {u(rng), u(rng)};
      // The transform works in place on real and imaginary parts side by side, so n points take 2n
      // numbers and point k sits at 2k and 2k + 1.
      data.push_back(z.real());
      data.push_back(z.imag());
    }
    for (bool inverse : {false, true}) {
      arofdoubleM d = data;
      ComplexFft(d, inverse);
      const double s = inverse ? -1.0 : 1.0;
      for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (std::size_t j = 0; j < n; ++j) {
          sum += x[j] * std::polar(1.0, s * 2 * std::numbers::pi * double(j * k) / double(n));
        }
        if (inverse) sum /= double(n);
        EXPECT_NEAR(d[2 * k], sum.real(), 1e-12) << n << " " << inverse << " " << k;
        EXPECT_NEAR(d[2 * k + 1], sum.imag(), 1e-12) << n << " " << inverse << " " << k;
      }
    }
    // The division by n happens in the inverse alone, so forward then inverse gives back the data
    // without further scaling.
    arofdoubleM round = data;
    ComplexFft(round, false);
    ComplexFft(round, true);
    for (std::size_t i = 0; i < data.size(); ++i) EXPECT_NEAR(round[i], data[i], 1e-12);
  }
}

TEST(ComplexFft, NeedsAPowerOfTwoOfPoints) {
  // These are counts of numbers, two to a point: 6, 12 and 24 make 3, 6 and 12 points, none a
  // power of two, and 0 and 1 make no point at all.
  for (std::size_t len : {0u, 1u, 6u, 7u, 12u, 24u}) {
    arofdoubleM d(len, 1.0);
    EXPECT_THROW(ComplexFft(d, true), std::invalid_argument) << len;
  }
  arofdoubleM nine(9, 1.0);  // 4.5 points round to 4
  EXPECT_NO_THROW(ComplexFft(nine, false));
}

}  // namespace
}  // namespace tarv
