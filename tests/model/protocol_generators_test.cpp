/*
 * Checks the row generators for the pole-dipole, dipole-dipole, Wenner, sounding and gradient
 * arrays directly, without a survey model. The fixture's GeneratorInputs describe the profile, the
 * currents and the permitted signal range; a test sets these, calls a generator that appends to a
 * MeasurementTable, and reduces the rows to quadruples of positions counted from 1. Many
 * expectations compare whole vectors, so the order of the rows is fixed along with their content.
 * The signal bounds are so wide by default that geometry alone decides, and only tests about weak
 * or strong signals narrow them.
 */
#include "model/protocol_generators.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "model/geometry.h"

namespace tarv {
namespace {

using Quad = std::array<int, 4>;  // A, B, M, N as written by the generator

// A straight surface cable of `count` positions 5 m apart, numbered 1, 2, 3 ...
elecarray Cable(int count) {
  elecarray e(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    e[static_cast<std::size_t>(i)].x = 5.0 * i;
    // Number and position agree here, so a receiver's length in positions is also its difference
    // in numbers. The parity test breaks this on purpose.
    e[static_cast<std::size_t>(i)].label = i + 1;
  }
  return e;
}

class GeneratorsTest : public ::testing::Test {
 protected:
  // Call this to change the size, not Cable alone, so that in.profile is set again. Several tests
  // later edit an electrode of cable and pass in as it is, so they count on in.profile following
  // the cable.
  void Use(int count) {
    cable = Cable(count);
    in.profile = cable;
  }
  void SetUp() override {
    Use(10);
    // The currents rise with the index, so index 2 is the strongest and stepping the index down
    // weakens the signal.
    in.currents = currents;
    in.resistivity = 100;
    // Every signal in range unless a test narrows it.
    in.minSignal = 1e-15;
    in.maxSignal = 1e15;
    in.minCurrentIndex = 0;
    in.maxCurrentIndex = 2;
    // A value other than 0 shows that the rows take their profile from the inputs.
    in.profileIndex = 4;
  }

  // Keeps the order of the rows, so comparing the result also checks the sequence in which
  // candidates were tried.
  static std::vector<Quad> Quads(const MeasurementTable& rows) {
    std::vector<Quad> q;
    for (const auto& r : rows) {
      q.push_back({r.Int(col::A), r.Int(col::B), r.Int(col::M), r.Int(col::N)});
    }
    return q;
  }
  static std::vector<Quad> WithA(const MeasurementTable& rows, int a) {
    std::vector<Quad> q;
    for (const Quad& x : Quads(rows)) {
      if (x[0] == a) q.push_back(x);
    }
    return q;
  }
  // The expected signal exactly as the generators compute it.
  double Signal(int a, int b, int m, int n, int current) const {
    // Some tests use the result as a bound that must equal the generator's signal exactly. The
    // order of the operations therefore matters, since another order could round differently.
    return std::fabs(1.0 / GeometricFactor(in.profile, a, b, m, n, true)) * in.resistivity *
           currents[static_cast<std::size_t>(current)];
  }

  std::vector<double> currents{0.01, 0.05, 0.2};
  elecarray cable;
  GeneratorInputs in;
};

TEST_F(GeneratorsTest, RowsCarryOnlyTheGeneratedColumns) {
  MeasurementTable rows;
  PoleDipoleSettings s;
  s.order = kAfterSource;
  GeneratePoleDipole(in, s, rows);
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows) {
    // Nothing is too strong within the default bounds, so each row keeps the maximum current
    // index.
    EXPECT_EQ(r[col::Current], 2);
    EXPECT_EQ(r[col::Profile], 4);
    EXPECT_EQ(r[col::ArrayCode], generated_code::PoleDipoleAfter);
    for (int c = 0; c < kRowColumns; ++c) {
      // Columns before A, and those after Current other than Profile and ArrayCode, must still be
      // unset; they are not the generator's to fill.
      if (c < col::A || (c > col::Current && c != col::Profile && c != col::ArrayCode)) {
        EXPECT_EQ(r[c], MissingValue) << c;
      }
    }
  }
}

TEST_F(GeneratorsTest, PoleDipoleSourcesFollowTheStep) {
  MeasurementTable rows;
  PoleDipoleSettings s;
  s.sourceStep = 2;
  GeneratePoleDipole(in, s, rows);
  std::set<int> sources;
  for (const Quad& q : Quads(rows)) sources.insert(q[0]);
  // Sources are the multiples of the step, not every second position from the first, so position 1
  // is missing. Position 10 has no room behind it and appears only through its receivers on the
  // other side.
  EXPECT_EQ(sources, (std::set<int>{2, 4, 6, 8, 10}));
  for (const auto& r : rows) {
    if (r[col::A] == 10) {
      EXPECT_EQ(r[col::ArrayCode], generated_code::PoleDipoleBefore);
    }
  }
}

TEST_F(GeneratorsTest, RemoteElectrodesAreAlwaysSourcesAndNeverReceivers) {
  cable[0].remote = 1;
  MeasurementTable rows;
  PoleDipoleSettings s;
  s.sourceStep = 3;
  GeneratePoleDipole(in, s, rows);
  std::set<int> sources;
  for (const Quad& q : Quads(rows)) {
    sources.insert(q[0]);
    EXPECT_NE(q[2], 1);
    EXPECT_NE(q[3], 1);
  }
  // The step of 3 gives 3, 6 and 9; position 1 joins them only because it is remote.
  EXPECT_EQ(sources, (std::set<int>{1, 3, 6, 9}));
}

TEST_F(GeneratorsTest, PoleDipoleSidesInCandidateOrder) {
  Use(6);
  MeasurementTable after;
  PoleDipoleSettings s;
  s.order = kAfterSource;
  GeneratePoleDipole(in, s, after);
  // The receiver moves away from the source one position at a time. On the other side it also
  // starts next to the source, so (4, 5) comes first for source 6, but M is still the smaller
  // position.
  EXPECT_EQ(WithA(after, 1),
            (std::vector<Quad>{{1, -1, 2, 3}, {1, -1, 3, 4}, {1, -1, 4, 5}, {1, -1, 5, 6}}));
  for (const auto& r : after) EXPECT_EQ(r[col::ArrayCode], 1);

  MeasurementTable before;
  s.order = kBeforeSource;
  GeneratePoleDipole(in, s, before);
  EXPECT_EQ(WithA(before, 6),
            (std::vector<Quad>{{6, -1, 4, 5}, {6, -1, 3, 4}, {6, -1, 2, 3}, {6, -1, 1, 2}}));
  for (const auto& r : before) EXPECT_EQ(r[col::ArrayCode], 2);

  // Both sides: per source, after-side rows first.
  MeasurementTable both;
  s.order = kBothSides;
  GeneratePoleDipole(in, s, both);
  // Source 3 has two receivers after it and only (1, 2) before it.
  EXPECT_EQ(WithA(both, 3), (std::vector<Quad>{{3, -1, 4, 5}, {3, -1, 5, 6}, {3, -1, 1, 2}}));
}

TEST_F(GeneratorsTest, NoOverlapChainsReceiversEndToEnd) {
  MeasurementTable rows;
  PoleDipoleSettings s;
  s.order = kAfterSource;
  s.noOverlap = true;
  s.mnStart = 2;
  GeneratePoleDipole(in, s, rows);
  // Each receiver starts at the far electrode of the one before: 2 to 4, 4 to 6 and so on. Without
  // noOverlap the near electrode would advance by one position instead.
  EXPECT_EQ(WithA(rows, 1),
            (std::vector<Quad>{{1, -1, 2, 4}, {1, -1, 4, 6}, {1, -1, 6, 8}, {1, -1, 8, 10}}));

  MeasurementTable dd;
  DipoleDipoleSettings d;
  d.order = kBeforeSource;
  d.noOverlap = true;
  d.mnStart = 2;
  GenerateDipoleDipole(in, d, dd);
  EXPECT_EQ(WithA(dd, 8), (std::vector<Quad>{{8, 9, 5, 7}, {8, 9, 3, 5}, {8, 9, 1, 3}}));
}

TEST_F(GeneratorsTest, WeakReceiversAreLengthenedUpToTheMaximum) {
  // Source 1, near electrode 2: a minimum between the signals of lengths 1 and 2.
  const double u1 = Signal(1, -1, 2, 3, 2), u2 = Signal(1, -1, 2, 4, 2);
  ASSERT_LT(u1, u2);
  // A longer receiver spans more of the potential: with the near electrode 5 m and the far one 10
  // or 15 m from the source, the signals are as 1/5 - 1/10 to 1/5 - 1/15, or 0.1 to 0.133. The
  // mean rejects length 1 and accepts length 2.
  in.minSignal = (u1 + u2) / 2;
  PoleDipoleSettings s;
  s.order = kAfterSource;
  s.mnMax = 3;
  MeasurementTable rows;
  GeneratePoleDipole(in, s, rows);
  ASSERT_FALSE(WithA(rows, 1).empty());
  EXPECT_EQ(WithA(rows, 1).front(), (Quad{1, -1, 2, 4}));

  // Still too weak at the maximum: no row for that candidate.
  s.mnMax = 1;
  MeasurementTable none;
  GeneratePoleDipole(in, s, none);
  for (const Quad& q : WithA(none, 1)) EXPECT_NE(q[2], 2);
}

TEST_F(GeneratorsTest, SignalEqualToABoundCountsAsOutside) {
  PoleDipoleSettings s;
  s.order = kAfterSource;
  // Equal to the minimum: widened.
  in.minSignal = Signal(1, -1, 2, 3, 2);
  MeasurementTable rows;
  GeneratePoleDipole(in, s, rows);
  EXPECT_EQ(WithA(rows, 1).front(), (Quad{1, -1, 2, 4}));

  // Equal to the maximum: the current is lowered.
  in.minSignal = 1e-15;
  in.maxSignal = Signal(1, -1, 2, 3, 2);
  MeasurementTable lowered;
  GeneratePoleDipole(in, s, lowered);
  ASSERT_FALSE(lowered.empty());
  EXPECT_EQ(lowered.front()[col::M], 2);
  EXPECT_EQ(lowered.front()[col::N], 3);
  EXPECT_EQ(lowered.front()[col::Current], 1);
}

TEST_F(GeneratorsTest, CurrentStepsDownNoFurtherThanTheMinimumIndex) {
  PoleDipoleSettings s;
  s.order = kAfterSource;
  // Receiver (2, 3) of source 1 is too strong at every current but the smallest.
  in.maxSignal = (Signal(1, -1, 2, 3, 0) + Signal(1, -1, 2, 3, 1)) / 2;
  struct Case {
    int minIndex, maxIndex;
    int current;  // of the row (1, -1, 2, 3); -1 when it is dropped
  } cases[] = {{0, 2, 0}, {1, 2, -1}, {2, 1, -1}, {0, 0, 0}, {2, 2, -1}};
  // With indexes 0 to 2 the current goes from 2 over 1 to 0 and fits. With a minimum of 1 it stops
  // at 1, still too strong, and the row is dropped. For 2/1 and 2/2 there is no stepping at all,
  // so the row is dropped at once.
  for (const auto& c : cases) {
    in.minCurrentIndex = c.minIndex;
    in.maxCurrentIndex = c.maxIndex;
    MeasurementTable rows;
    GeneratePoleDipole(in, s, rows);
    int found = -1;
    for (const auto& r : rows) {
      if (r[col::A] == 1 && r[col::M] == 2 && r[col::N] == 3) found = r.Int(col::Current);
      // At or below the minimum index the current is never lowered.
      if (c.maxIndex <= c.minIndex) {
        EXPECT_EQ(r[col::Current], c.maxIndex);
      }
      EXPECT_LE(r[col::Current], c.maxIndex);
    }
    EXPECT_EQ(found, c.current) << c.minIndex << "/" << c.maxIndex;
  }
}

TEST_F(GeneratorsTest, RemoteReceiverElectrodes) {
  cable[4].remote = 1;  // position 5
  // Pole-dipole: a remote far electrode is passed over, a remote near one skipped.
  PoleDipoleSettings s;
  s.order = kAfterSource;
  MeasurementTable pd;
  GeneratePoleDipole(in, s, pd);
  // From near electrode 4 the receiver would end at 5, so it is stretched to 6; the candidate
  // starting at 5 is left out.
  EXPECT_EQ(WithA(pd, 1), (std::vector<Quad>{{1, -1, 2, 3}, {1, -1, 3, 4}, {1, -1, 4, 6}, {1, -1, 6, 7},
                                             {1, -1, 7, 8}, {1, -1, 8, 9}, {1, -1, 9, 10}}));
  // With no room to pass it, the chain lands on the remote electrode: the
  // pole-dipole skips it and every later candidate; the dipole-dipole evaluates it,
  // drops its row and goes on from its far electrode.
  s.mnMax = 1;
  s.noOverlap = true;
  MeasurementTable chainPd;
  GeneratePoleDipole(in, s, chainPd);
  EXPECT_EQ(WithA(chainPd, 1), (std::vector<Quad>{{1, -1, 2, 3}, {1, -1, 3, 4}}));
  DipoleDipoleSettings d;
  d.order = kAfterSource;
  d.mnMax = 1;
  d.noOverlap = true;
  MeasurementTable chainDd;
  GenerateDipoleDipole(in, d, chainDd);
  // After (3, 4) the chain tries (4, 5) and (5, 6). Both touch the remote electrode and give no
  // row, but the second leads on to position 6, where (6, 7) is accepted.
  EXPECT_EQ(WithA(chainDd, 1), (std::vector<Quad>{{1, 2, 3, 4}, {1, 2, 6, 7}, {1, 2, 7, 8},
                                                  {1, 2, 8, 9}, {1, 2, 9, 10}}));
  for (const Quad& q : Quads(chainDd)) {
    EXPECT_NE(q[2], 5);
    EXPECT_NE(q[3], 5);
  }
}

TEST_F(GeneratorsTest, Zude64ParityRule) {
  in.zude64 = true;
  PoleDipoleSettings s;
  s.mnStart = 2;
  s.mnMax = 2;
  MeasurementTable pd;
  GeneratePoleDipole(in, s, pd);
  // The numbers of M and N must differ by an odd amount, so length 2 is not accepted here.
  EXPECT_TRUE(pd.empty());  // every receiver lengthened to 3, past the maximum

  DipoleDipoleSettings d;
  d.mnStart = 2;
  d.mnMax = 2;
  MeasurementTable dd;
  GenerateDipoleDipole(in, d, dd);
  ASSERT_FALSE(dd.empty());
  // The dipole-dipole array does take the lengthened receiver, even though 3 exceeds its mnMax of
  // 2.
  for (const Quad& q : Quads(dd)) EXPECT_EQ(q[3] - q[2], 3);

  // Numbers with a gap: 1, 2, 4, 5, ... The receiver from number 2 to number 4 (one
  // position) differs by 2 and is lengthened.
  for (std::size_t i = 2; i < cable.size(); ++i) cable[i].label = static_cast<double>(i) + 2;
  PoleDipoleSettings one;
  one.order = kAfterSource;
  one.mnStart = 1;
  one.mnMax = 3;
  MeasurementTable gap;
  GeneratePoleDipole(in, one, gap);
  EXPECT_EQ(WithA(gap, 1).front(), (Quad{1, -1, 2, 4}));
}

TEST_F(GeneratorsTest, DipoleDipoleSources) {
  Use(8);
  DipoleDipoleSettings d;
  d.abLength = 2;
  MeasurementTable rows;
  GenerateDipoleDipole(in, d, rows);
  std::set<std::pair<int, int>> sources;
  for (const Quad& q : Quads(rows)) sources.insert({q[0], q[1]});
  // A source starts wherever B = A + 2 is still on the cable, so the last one is (6, 8). It has no
  // room behind it, which leaves it only receivers before A.
  EXPECT_EQ(sources, (std::set<std::pair<int, int>>{{1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {6, 8}}));
  for (const auto& r : rows) {
    if (r[col::A] == 6) {
      EXPECT_EQ(r[col::ArrayCode], generated_code::DipoleDipoleBefore);
    }
    if (r[col::ArrayCode] == generated_code::DipoleDipoleAfter) {
      EXPECT_GT(r[col::M], r[col::B]);
    } else {
      // N is the larger receiver position, so N below A means that the whole receiver lies before
      // the source.
      EXPECT_LT(r[col::N], r[col::A]);
    }
  }
  // The receiver after B comes first, then those before A, nearest to the source first.
  EXPECT_EQ(WithA(rows, 4), (std::vector<Quad>{{4, 6, 7, 8}, {4, 6, 2, 3}, {4, 6, 1, 2}}));
}

TEST_F(GeneratorsTest, ReceiversThatWouldLeaveTheProfileStartAreRejected) {
  // Source 3 before the source: near 2 with length 2 would reach position 0.
  Use(3);
  PoleDipoleSettings s;
  s.order = kBeforeSource;
  s.mnStart = 2;
  MeasurementTable rows;
  GeneratePoleDipole(in, s, rows);
  EXPECT_TRUE(rows.empty());
  Use(4);  // source (3, 4), near 2
  DipoleDipoleSettings d;
  d.order = kBeforeSource;
  d.mnStart = 2;
  d.abLength = 1;
  GenerateDipoleDipole(in, d, rows);
  EXPECT_TRUE(rows.empty());
}

TEST_F(GeneratorsTest, WennerOrders) {
  Use(12);
  MeasurementTable rows;
  WennerSettings w;  // AMNB, spacings 1..3
  GenerateWenner(in, w, rows);
  std::set<int> starts;
  for (const auto& r : rows) {
    // The leftmost electrode is A or M, depending on the order, so the smaller of the two is the
    // start of the quadruple.
    EXPECT_EQ(r[col::ArrayCode], generated_code::Symmetric);
    starts.insert(std::min(r.Int(col::A), r.Int(col::M)));
  }
  EXPECT_EQ(starts, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(WithA(rows, 7), (std::vector<Quad>{{7, 10, 8, 9}}));
  // A quadruple with spacing a covers 3a positions. From 1 the spacings 1, 2 and 3 end at 4, 7 and
  // 10; from 7 only spacing 1 fits, since spacing 2 would end at 13 of 12.
  EXPECT_EQ(WithA(rows, 1), (std::vector<Quad>{{1, 4, 2, 3}, {1, 7, 3, 5}, {1, 10, 4, 7}}));

  struct Case {
    int order;
    Quad first;
  } cases[] = {{kWennerMANB, {1, 5, 3, 7}}, {kWennerAMBN, {3, 7, 1, 5}}};
  // With spacing 2 the electrodes stand at 1, 3, 5 and 7 in both cases. Only the roles change, so
  // A starts at 1 in the first case and at 3 in the second.
  for (const auto& c : cases) {
    MeasurementTable t;
    GenerateWenner(in, WennerSettings{c.order, 2, 2}, t);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(Quads(t).front(), c.first) << c.order;
  }
  // Only three orders exist, 0 to 2; any other value has to throw.
  EXPECT_THROW(GenerateWenner(in, WennerSettings{3, 1, 3}, rows), std::out_of_range);
}

TEST_F(GeneratorsTest, WennerRemoteElectrodes) {
  Use(4);
  // Four positions leave room for a single quadruple. A remote electrode may serve as its source
  // but not as its receiver, so the row survives here and vanishes when M is the remote one.
  cable[0].remote = 1;  // A of the only AMNB quadruple
  MeasurementTable rows;
  GenerateWenner(in, WennerSettings{kWennerAMNB, 1, 1}, rows);
  EXPECT_EQ(Quads(rows), (std::vector<Quad>{{1, 4, 2, 3}}));
  cable[0].remote = 0;
  cable[1].remote = 1;  // M
  rows.clear();
  GenerateWenner(in, WennerSettings{kWennerAMNB, 1, 1}, rows);
  EXPECT_TRUE(rows.empty());
}

TEST_F(GeneratorsTest, SoundingGrowsTheSourceAroundEachReceiver) {
  MeasurementTable rows;
  GenerateVes(in, VesSettings{1, 1}, rows);
  std::set<std::pair<int, int>> receivers;
  std::vector<Quad> at4;
  for (const Quad& q : Quads(rows)) {
    receivers.insert({q[2], q[3]});
    if (q[2] == 4) at4.push_back(q);
  }
  // (1, 2) has no room for a source; (9, 10) is no receiver.
  std::set<std::pair<int, int>> want;
  for (int m = 2; m <= 8; ++m) want.insert({m, m + 1});
  EXPECT_EQ(receivers, want);
  // A and B move outwards together by one position. For receiver (4, 5) this ends at (1, 8),
  // because the next A would be position 0.
  EXPECT_EQ(at4, (std::vector<Quad>{{3, 6, 4, 5}, {2, 7, 4, 5}, {1, 8, 4, 5}}));
  for (const auto& r : rows) EXPECT_EQ(r[col::ArrayCode], generated_code::Symmetric);
}

TEST_F(GeneratorsTest, SoundingAgreesWithTheUnboundedSourceLoop) {
  // The literal loop over every source distance, skipping what leaves the profile.
  for (int n : {3, 7, 12}) {
    Use(n);
    for (int lo = 1; lo <= 3; ++lo) {
      for (int hi = lo; hi <= 4; ++hi) {
        std::vector<Quad> want;
        // The order of the loops is part of the check: receiver start, then receiver length, then
        // source distance, as the vectors are compared element by element. For 3 positions and
        // length 3 the upper bound is -1 and nothing is expected.
        for (int m = 1; m <= n - lo - 1; ++m) {
          for (int a = lo; a <= hi; ++a) {
            for (int s = 1; s <= n; ++s) {
              const int A = m - s, B = m + a + s;
              if (A < 1 || B > n || m + a > n) continue;
              want.push_back({A, B, m, m + a});
            }
          }
        }
        MeasurementTable rows;
        GenerateVes(in, VesSettings{lo, hi}, rows);
        EXPECT_EQ(Quads(rows), want) << n << " " << lo << ".." << hi;
      }
    }
  }
}

TEST_F(GeneratorsTest, GradientInsideTheSource) {
  Use(20);
  GradientSettings g;
  g.order = kGradientInside;
  g.mnStart = 1;
  g.mnMax = 3;
  g.abLength = 10;
  MeasurementTable rows;
  GenerateGradient(in, g, rows);
  // The receivers run from A up to the middle, then from B down to it. Each half begins next to
  // its own source electrode, so (9, 10) comes before (6, 7).
  EXPECT_EQ(WithA(rows, 1), (std::vector<Quad>{{1, 11, 2, 3},
                                               {1, 11, 3, 4},
                                               {1, 11, 4, 5},
                                               {1, 11, 5, 6},
                                               {1, 11, 9, 10},
                                               {1, 11, 8, 9},
                                               {1, 11, 7, 8},
                                               {1, 11, 6, 7}}));
  for (const auto& r : rows) EXPECT_EQ(r[col::ArrayCode], generated_code::Gradient);
  std::set<int> sources;
  for (const Quad& q : Quads(rows)) sources.insert(q[0]);
  // B = A + 10 must stay within 20 positions, so 10 is the last A.
  EXPECT_EQ(sources.size(), 10u);  // A = 1..10
}

TEST_F(GeneratorsTest, GradientOutsideParts) {
  Use(20);
  GradientSettings g;  // all sides
  g.abLength = 10;
  MeasurementTable rows;
  GenerateGradient(in, g, rows);
  std::vector<Quad> outside;
  for (const auto& r : rows) {
    if (r[col::A] == 1 && r[col::ArrayCode] != generated_code::Gradient) {
      outside.push_back({r.Int(col::A), r.Int(col::B), r.Int(col::M), r.Int(col::N)});
      EXPECT_EQ(r[col::ArrayCode], generated_code::DipoleDipoleAfter);
    }
  }
  ASSERT_FALSE(outside.empty());
  // Receivers outside AB carry the dipole-dipole codes instead of the gradient one. The first of
  // them begins at 12, right behind B.
  EXPECT_EQ(outside.front(), (Quad{1, 11, 12, 13}));
  // The source (6, 16) has receivers before A, ending at N = 5 down to 2.
  std::vector<int> beforeEnds;
  for (const auto& r : rows) {
    if (r[col::A] == 6 && r[col::ArrayCode] == generated_code::DipoleDipoleBefore) {
      beforeEnds.push_back(r.Int(col::N));
    }
  }
  // N stops at 2 because M needs position 1. The source starting at 1 has no such receivers, so a
  // source further along is used here.
  EXPECT_EQ(beforeEnds, (std::vector<int>{5, 4, 3, 2}));
}

TEST_F(GeneratorsTest, GradientOverlappingInnerReceiversAreWrittenOnce) {
  Use(20);
  GradientSettings g;
  g.order = kGradientInside;
  g.mnStart = 2;
  g.mnMax = 3;
  g.abLength = 10;
  MeasurementTable rows;
  GenerateGradient(in, g, rows);
  for (int a = 1; a <= 10; ++a) {
    int count = 0;
    // For source (1, 11) this is receiver (5, 7), centred on the middle at 6. Both halves of the
    // run arrive at it, one from A and one from B, and it must appear a single time.
    for (const Quad& q : WithA(rows, a)) count += (q[2] == a + 4 && q[3] == a + 6);
    EXPECT_EQ(count, 1) << a;
  }
}

TEST_F(GeneratorsTest, GradientMeasuresEachQuadrupleOnce) {
  struct Case {
    int electrodes, order, mnStart, mnMax, ab;
  } cases[] = {
      {64, kGradientInside, 2, 2, 10},    {64, kGradientAllSides, 2, 2, 10},
      {64, kGradientAllSides, 1, 4, 17},  {64, kGradientAllSides, 3, 8, 24},
      {20, kGradientInside, 1, 20, 10},   {33, kGradientAllSides, 2, 5, 7},
  };
  for (const Case& c : cases) {
    Use(c.electrodes);
    GradientSettings g;
    g.order = c.order;
    g.mnStart = c.mnStart;
    g.mnMax = c.mnMax;
    g.abLength = c.ab;
    MeasurementTable rows;
    GenerateGradient(in, g, rows);
    ASSERT_FALSE(rows.empty());
    const std::vector<Quad> quads = Quads(rows);
    // The set merges equal quadruples, so a smaller size means that one was written twice. The
    // cases include odd AB lengths and an MN maximum greater than AB itself.
    const std::set<Quad> unique(quads.begin(), quads.end());
    EXPECT_EQ(unique.size(), quads.size())
        << c.electrodes << " electrodes, MN " << c.mnStart << ".." << c.mnMax << ", AB " << c.ab;
  }
}

TEST_F(GeneratorsTest, GradientInnerReceiverTooWeakReachesTheSource) {
  Use(20);
  GradientSettings g;
  g.order = kGradientInside;
  g.mnStart = 1;
  g.mnMax = 20;
  g.abLength = 10;
  // Each receiver keeps growing, and mnMax of 20 would carry it past a source of length 10. It has
  // to stop at the source and give no row.
  in.minSignal = 1e6;  // nothing is ever strong enough
  MeasurementTable rows;
  GenerateGradient(in, g, rows);
  EXPECT_TRUE(rows.empty());
  // AB of 2: no inside receivers at all.
  g.abLength = 2;
  in.minSignal = 1e-15;
  GenerateGradient(in, g, rows);
  EXPECT_TRUE(rows.empty());
}

TEST_F(GeneratorsTest, BadSettingsThrowBeforeAppending) {
  MeasurementTable rows;
  PoleDipoleSettings s;
  s.sourceStep = 0;
  EXPECT_THROW(GeneratePoleDipole(in, s, rows), std::out_of_range);
  // There are three currents, so index 3 is one past the last. The check at the end shows that
  // neither call wrote rows before throwing.
  in.maxCurrentIndex = 3;
  EXPECT_THROW(GenerateVes(in, VesSettings{}, rows), std::out_of_range);
  EXPECT_TRUE(rows.empty());
}

TEST_F(GeneratorsTest, EmptyOrTinyProfiles) {
  for (int n : {0, 1, 2, 3}) {
    Use(n);
    MeasurementTable rows;
    GeneratePoleDipole(in, PoleDipoleSettings{}, rows);
    GenerateDipoleDipole(in, DipoleDipoleSettings{}, rows);
    GenerateWenner(in, WennerSettings{}, rows);
    GenerateVes(in, VesSettings{}, rows);
    GenerateGradient(in, GradientSettings{}, rows);
    for (const auto& r : rows) {
      for (int c = col::A; c <= col::N; ++c) {
        // The -1 of the absent source electrode in a pole-dipole row is the only value allowed
        // outside 1 to n. With 0 positions any other value fails, so the generators must write
        // nothing.
        if (r[c] != -1) {
          EXPECT_GE(r[c], 1);
          EXPECT_LE(r[c], n);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tarv
