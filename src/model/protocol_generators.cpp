#include "model/protocol_generators.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/geometry.h"
#include "platform/rounding.h"

namespace tarv {
namespace {

// The range the page spin edits keep.
void CheckSetting(const char* what, int v) {
  if (v < 1 || v > 100) {
    throw std::out_of_range(std::string("Protocol generation: ") + what + " " + std::to_string(v) +
                            " (expected 1..100)");
  }
}

class Generator {
 public:
  explicit Generator(const GeneratorInputs& in) : in_(in), n_(static_cast<int>(in.profile.size())) {
    if (in.maxCurrentIndex < 0 || static_cast<std::size_t>(in.maxCurrentIndex) >= in.currents.size()) {
      throw std::out_of_range("Protocol generation: maximal current index " +
                              std::to_string(in.maxCurrentIndex) + " (expected 0.." +
                              std::to_string(static_cast<long>(in.currents.size()) - 1) + ")");
    }
  }

  int Count() const { return n_; }
  bool OnProfile(int p) const { return p >= 1 && p <= n_; }
  // Only for positions on the profile.
  bool Remote(int p) const { return in_.profile[static_cast<std::size_t>(p - 1)].remote != 0; }

  // |1/K| * resistivity: the signal per ampere. Positions beyond the copy give the
  // bad-index factor and so a negligible signal; they are never read.
  double Strength(int a, int b, int m, int n) const {
    const double k = GeometricFactor(in_.profile, a, b, m, n, true);
    return std::fabs(1.0 / k) * in_.resistivity;
  }
  double Signal(double strength, int current) const {
    return strength * in_.currents[static_cast<std::size_t>(current)];
  }

  // Lowers the current index from the maximum while the signal is too strong.
  int ChooseCurrent(double strength, double& u) const {
    int m = in_.maxCurrentIndex;
    while (u >= in_.maxSignal && m > in_.minCurrentIndex && m > 0) {
      --m;
      u = Signal(strength, m);
    }
    return m;
  }

  bool InRange(double u) const { return in_.minSignal < u && u < in_.maxSignal; }
  double MinSignal() const { return in_.minSignal; }
  int MaxCurrent() const { return in_.maxCurrentIndex; }
  bool Zude64() const { return in_.zude64; }

  // Electrode numbers of two positions on the profile differ by an even whole number.
  bool EvenNumberGap(int p, int q) const {
    const double d = RoundHalfEven(std::fabs(in_.profile[static_cast<std::size_t>(p - 1)].label -
                                             in_.profile[static_cast<std::size_t>(q - 1)].label));
    return std::fmod(d, 2.0) == 0.0;
  }

  void Append(MeasurementTable& rows, int a, int b, int m, int n, int current, double code) const {
    MeasurementRow r;
    r[col::A] = a;
    r[col::B] = b;
    r[col::M] = m;
    r[col::N] = n;
    r[col::Current] = current;
    r[col::Profile] = in_.profileIndex;
    r[col::ArrayCode] = code;
    rows.push_back(r);
  }

  // One receiver of the pole-dipole or dipole-dipole array: near electrode fixed, the
  // far one `dir` (+1 after the source, -1 before it) positions per step away.
  // Appends the row when it is accepted; returns the far electrode, which continues
  // a no-overlap chain whether or not the row was kept.
  int Receiver(int a, int b, int near, int dir, int mnStart, int mnMax, int limit, double code,
               MeasurementTable& rows) const {
    int l = mnStart;
    int far = 0;
    double strength = 0, u = 0;
    for (;;) {
      if (Zude64()) {
        const int f = near + dir * l;
        if (OnProfile(f) && EvenNumberGap(near, f)) ++l;
      }
      far = near + dir * l;
      if (dir < 0 && far < 1) return far;  // would start before the profile: not examined
      strength = Strength(a, b, std::min(near, far), std::max(near, far));
      u = Signal(strength, MaxCurrent());
      if (OnProfile(far) && (Remote(far) || u <= MinSignal()) && l <= mnMax) ++l;
      if (l > mnMax) break;
      if (dir > 0 ? far >= Count() : far <= 1) break;
      if (u > MinSignal() && !Remote(far)) break;  // far lies inside the profile here
    }
    const int current = ChooseCurrent(strength, u);
    if (OnProfile(far) && InRange(u) && std::abs(far - near) <= limit && !Remote(near) &&
        !Remote(far)) {
      Append(rows, a, b, std::min(near, far), std::max(near, far), current, code);
    }
    return far;
  }

  // Evaluates a fixed quadruple (no widening): Wenner and sounding.
  void Fixed(int a, int b, int m, int n, double code, MeasurementTable& rows) const {
    const double strength = Strength(a, b, m, n);
    double u = Signal(strength, MaxCurrent());
    const int current = ChooseCurrent(strength, u);
    if (InRange(u) && !Remote(m) && !Remote(n)) Append(rows, a, b, m, n, current, code);
  }

  // One gradient receiver: lengths mnStart, mnStart + 1, ... until the signal is
  // above the minimum, the far electrode reaches or passes `stop`, or mnMax has been
  // evaluated. `accept` tests the receiver (M < N) of the last length. Returns the
  // receiver when its row was appended.
  template <class Accept>
  std::optional<std::pair<int, int>> GradientReceiver(int a, int b, int near, int dir, int stop,
                                                      const GradientSettings& s, Accept accept,
                                                      double code, MeasurementTable& rows) const {
    int far = 0;
    double strength = 0, u = 0;
    for (int l = s.mnStart;; ++l) {
      far = near + dir * l;
      if (!OnProfile(far)) return std::nullopt;  // beyond its stop, and never accepted
      strength = Strength(a, b, std::min(near, far), std::max(near, far));
      u = Signal(strength, MaxCurrent());
      if (u > MinSignal() || (dir > 0 ? far >= stop : far <= stop) || l >= s.mnMax) break;
    }
    const int current = ChooseCurrent(strength, u);
    const int m = std::min(near, far), n = std::max(near, far);
    if (accept(m, n) && InRange(u) && !Remote(near) && !Remote(far)) {
      Append(rows, a, b, m, n, current, code);
      return std::pair{m, n};
    }
    return std::nullopt;
  }

 private:
  const GeneratorInputs& in_;
  int n_;
};

bool AfterSide(int order) { return order == kBothSides || order == kAfterSource; }
bool BeforeSide(int order) { return order == kBothSides || order == kBeforeSource; }

// A side's candidate near electrodes, with the no-overlap chain.
struct Chain {
  bool noOverlap;
  bool started = false;
  int far = 0;
  int Near(int k) const { return noOverlap && started ? far : k; }
  void Continue(int f) {
    far = f;
    started = true;
  }
};

}  // namespace

void GeneratePoleDipole(const GeneratorInputs& in, const PoleDipoleSettings& s,
                        MeasurementTable& rows) {
  CheckSetting("MN start", s.mnStart);
  CheckSetting("MN maximum", s.mnMax);
  CheckSetting("source step", s.sourceStep);
  const Generator g(in);
  const int n = g.Count();
  for (int j = 1; j <= n; ++j) {
    if (!g.Remote(j) && j % s.sourceStep != 0) continue;
    if (AfterSide(s.order)) {
      Chain chain{s.noOverlap};
      for (int k = j + 1; k <= n - 1; ++k) {
        const int near = chain.Near(k);
        if (near > n || g.Remote(near)) continue;  // the chain stays where it is
        chain.Continue(g.Receiver(j, -1, near, +1, s.mnStart, s.mnMax, s.mnMax,
                                  generated_code::PoleDipoleAfter, rows));
      }
    }
    if (BeforeSide(s.order)) {
      Chain chain{s.noOverlap};
      for (int k = j - 1; k >= 2; --k) {
        const int near = chain.Near(k);
        if (near < 1 || g.Remote(near)) continue;
        chain.Continue(g.Receiver(j, -1, near, -1, s.mnStart, s.mnMax, s.mnMax,
                                  generated_code::PoleDipoleBefore, rows));
      }
    }
  }
}

void GenerateDipoleDipole(const GeneratorInputs& in, const DipoleDipoleSettings& s,
                          MeasurementTable& rows) {
  CheckSetting("MN start", s.mnStart);
  CheckSetting("MN maximum", s.mnMax);
  CheckSetting("AB length", s.abLength);
  const Generator g(in);
  const int n = g.Count();
  // The parity rule may lengthen a receiver one position past the maximum; it is kept.
  const int limit = s.mnMax + 1;
  for (int a = 1; a <= n - s.abLength; ++a) {
    const int b = a + s.abLength;
    if (AfterSide(s.order)) {
      Chain chain{s.noOverlap};
      for (int k = b + 1; k <= n - 1; ++k) {
        chain.Continue(g.Receiver(a, b, chain.Near(k), +1, s.mnStart, s.mnMax, limit,
                                  generated_code::DipoleDipoleAfter, rows));
      }
    }
    if (BeforeSide(s.order)) {
      Chain chain{s.noOverlap};
      for (int k = a - 1; k >= 2; --k) {
        chain.Continue(g.Receiver(a, b, chain.Near(k), -1, s.mnStart, s.mnMax, limit,
                                  generated_code::DipoleDipoleBefore, rows));
      }
    }
  }
}

void GenerateWenner(const GeneratorInputs& in, const WennerSettings& s, MeasurementTable& rows) {
  CheckSetting("smallest spacing", s.minSpacing);
  CheckSetting("largest spacing", s.maxSpacing);
  if (s.order < kWennerAMNB || s.order > kWennerAMBN) {
    throw std::out_of_range("Protocol generation: Wenner order " + std::to_string(s.order) +
                            " (expected 0..2)");
  }
  const Generator g(in);
  const int n = g.Count();
  for (int j = 1; j <= n - 3 * s.minSpacing; ++j) {
    for (int a = s.minSpacing; a <= s.maxSpacing; ++a) {
      if (j + 3 * a > n) continue;
      switch (s.order) {
        case kWennerAMNB:
          g.Fixed(j, j + 3 * a, j + a, j + 2 * a, generated_code::Symmetric, rows);
          break;
        case kWennerMANB:
          g.Fixed(j, j + 2 * a, j + a, j + 3 * a, generated_code::Symmetric, rows);
          break;
        default:
          g.Fixed(j + a, j + 3 * a, j, j + 2 * a, generated_code::Symmetric, rows);
          break;
      }
    }
  }
}

void GenerateVes(const GeneratorInputs& in, const VesSettings& s, MeasurementTable& rows) {
  CheckSetting("smallest receiver length", s.minLength);
  CheckSetting("largest receiver length", s.maxLength);
  const Generator g(in);
  const int n = g.Count();
  for (int m = 1; m <= n - s.minLength - 1; ++m) {
    for (int len = s.minLength; len <= s.maxLength; ++len) {
      const int nn = m + len;
      // Source distances that keep A and B on the profile, growing.
      const int reach = std::min(m - 1, n - nn);
      for (int d = 1; d <= reach; ++d) {
        g.Fixed(m - d, nn + d, m, nn, generated_code::Symmetric, rows);
      }
    }
  }
}

void GenerateGradient(const GeneratorInputs& in, const GradientSettings& s,
                      MeasurementTable& rows) {
  CheckSetting("MN start", s.mnStart);
  CheckSetting("MN maximum", s.mnMax);
  CheckSetting("AB length", s.abLength);
  const Generator g(in);
  const int n = g.Count();
  const int h = s.abLength / 2;
  std::vector<std::pair<int, int>> firstHalf;
  for (int a = 1; a <= n - s.abLength; ++a) {
    const int b = a + s.abLength;
    firstHalf.clear();
    for (int m = a + 1; m <= a + h - 1; ++m) {
      if (auto r = g.GradientReceiver(a, b, m, +1, b, s, [&](int, int far) { return far < b; },
                                      generated_code::Gradient, rows)) {
        firstHalf.push_back(*r);
      }
    }
    // A receiver reaching from the first half into the second is found from both
    // ends; the source measures it once.
    for (int nn = b - 1; nn >= b - h + 1; --nn) {
      g.GradientReceiver(
          a, b, nn, -1, a, s,
          [&](int m, int nEnd) {
            return m > a && std::find(firstHalf.begin(), firstHalf.end(), std::pair{m, nEnd}) ==
                                firstHalf.end();
          },
          generated_code::Gradient, rows);
    }
    if (s.order != kGradientAllSides) continue;
    for (int m = b + 1; m <= n - 1; ++m) {
      g.GradientReceiver(a, b, m, +1, n, s, [&](int, int far) { return far <= n; },
                         generated_code::DipoleDipoleAfter, rows);
    }
    for (int nn = a - 1; nn >= 2; --nn) {
      g.GradientReceiver(a, b, nn, -1, 1, s, [](int m, int) { return m >= 1; },
                         generated_code::DipoleDipoleBefore, rows);
    }
  }
}

}  // namespace tarv
