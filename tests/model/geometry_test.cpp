#include "model/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "model/classify.h"
#include "support/survey_fixtures.h"

namespace tarv {
namespace {

using testing::At;
using testing::Line;
using testing::ProfileAt;
using testing::ProfileFrom;
using testing::Quad;

constexpr double M = MissingValue;
constexpr double kPi = std::numbers::pi;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------- distances

TEST(ElectrodeDistance, ThreeDimensionalWithAbsentSentinel) {
  elecarray e = At({{0, 0}, {3, 0}, {0, 4}});
  e[1].SetDepth(4);  // 3 m away horizontally, 4 m deep
  EXPECT_EQ(ElectrodeDistance(0, 1, e), 5);
  EXPECT_EQ(ElectrodeDistance(1, 0, e), 5);
  EXPECT_EQ(ElectrodeDistance(0, 2, e), 4);
  EXPECT_EQ(ElectrodeDistance(2, 2, e), 0);
  EXPECT_EQ(ElectrodeDistance(-1, 1, e), kAbsentDistance);
  EXPECT_EQ(ElectrodeDistance(1, -1, e), kAbsentDistance);
  EXPECT_EQ(ElectrodeDistance(-1, -1, elecarray{}), kAbsentDistance);
}

TEST(ElectrodeDistance, IndexOutsideTheArrayIsARangeError) {
  const elecarray e = Line(24, 5);
  const std::pair<int, int> bad[] = {{24, 0}, {0, 24}, {-2, 3}, {3, INT_MIN}};
  for (auto [i, j] : bad) {
    EXPECT_THROW(ElectrodeDistance(i, j, e), std::out_of_range) << i << " " << j;
  }
  try {
    ElectrodeDistance(0, 24, e);
    FAIL();
  } catch (const std::out_of_range& ex) {
    // Says what was found and what was expected.
    EXPECT_NE(std::string(ex.what()).find("24"), std::string::npos) << ex.what();
    EXPECT_NE(std::string(ex.what()).find("0..23"), std::string::npos) << ex.what();
  }
}

// ---------------------------------------------------------------- positions

TEST(PositionAlongProfile, TrueDistanceFromTheOriginWhateverTheIndices) {
  const elecarray e = Line(6, 5);
  // Profile 0 starts at electrode 2 (x = 10), profile 1 at electrode 1 (x = 5).
  const arpr profiles = {ProfileFrom(e, 2), ProfileFrom(e, 1)};
  struct Case {
    double e, p, expected;
  } cases[] = {
      {0, 0, 10},  // electrode index equal to profile index: still its true distance
      {1, 1, 0},   // the origin electrode itself
      {1, 0, 5},
      {5, 0, 15},  // a distance, never a signed projection
      {0, 1, 5},
      {4.6, 0, 15},  // row values are rounded
      {2.5, 0, 0},   // halves to even: electrode 2
      {3.5, 0.4, 10},  // electrode 4 on profile 0
      {-1, 0, kAbsentDistance},
      {3, -1, kAbsentDistance},
      {-1, -1, kAbsentDistance},  // absent stays absent, never 0
      {-1, 7, kAbsentDistance},   // an absent electrode needs no profile
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PositionAlongProfile(c.e, c.p, e, profiles), c.expected) << c.e << " on " << c.p;
  }
}

TEST(PositionAlongProfile, UsesAllThreeCoordinates) {
  elecarray e = At({{3, 0}});
  e[0].SetDepth(4);
  e[0].elevation = 100;  // relief takes no part in distances
  const arpr profiles = {ProfileAt(0, 0, 0), ProfileAt(3, 4, 4)};
  EXPECT_EQ(PositionAlongProfile(0, 0, e, profiles), 5);
  EXPECT_EQ(PositionAlongProfile(0, 1, e, profiles), 4);
}

TEST(PositionAlongProfile, BadIndicesAreRangeErrors) {
  const elecarray e = Line(4, 1);
  const arpr profiles = {ProfileFrom(e, 0)};
  const std::pair<double, double> bad[] = {{0, 1}, {0, -2}, {4, 0},  {-2, 0},
                                           {0, M}, {0, kNaN}, {kNaN, 0}};
  for (auto [el, pr] : bad) {
    EXPECT_THROW(PositionAlongProfile(el, pr, e, profiles), std::out_of_range) << el << " " << pr;
  }
  try {
    PositionAlongProfile(0, M, e, profiles);
    FAIL();
  } catch (const std::out_of_range& ex) {
    EXPECT_NE(std::string(ex.what()).find("Profile index 123456789"), std::string::npos)
        << ex.what();
  }
}

TEST(ElectrodeToProfileOrigin, AbsentElectrodeSkipsTheProfileTest) {
  const elecarray e = Line(4, 2);
  const arpr profiles = {ProfileFrom(e, 1)};
  EXPECT_EQ(ElectrodeToProfileOrigin(3, 0, e, profiles), 4);
  EXPECT_EQ(ElectrodeToProfileOrigin(0, 0, e, profiles), 2);  // equal indices: true distance
  EXPECT_EQ(ElectrodeToProfileOrigin(-1, 5, e, profiles), kAbsentDistance);
  EXPECT_EQ(ElectrodeToProfileOrigin(-1, kNaN, e, profiles), kAbsentDistance);
  // A present electrode needs a real profile: -1 is no profile here.
  try {
    ElectrodeToProfileOrigin(0, -1, e, profiles);
    FAIL();
  } catch (const std::out_of_range& ex) {
    EXPECT_STREQ(ex.what(), "Profile index -1 out of range (expected 0..0)");
  }
  EXPECT_THROW(ElectrodeToProfileOrigin(0, 1, e, profiles), std::out_of_range);
  EXPECT_THROW(ElectrodeToProfileOrigin(4, 0, e, profiles), std::out_of_range);
}

// ---------------------------------------------------------------- geometric factor

TEST(GeometricFactor, SurfaceArrays) {
  const elecarray e = Line(40, 1);  // x = index
  struct Case {
    const char* name;
    int a, b, m, n;
    double expected;
  } cases[] = {
      {"Wenner a=1", 0, 3, 1, 2, 2 * kPi * 1},
      {"Wenner a=5", 10, 25, 15, 20, 2 * kPi * 5},
      {"Wenner a=5, reversed order", 25, 10, 20, 15, 2 * kPi * 5},
      {"Schlumberger", 0, 20, 9, 11, 2 * kPi / (2.0 / 9 - 2.0 / 11)},
      {"dipole-dipole n=1", 0, 1, 2, 3, 2 * kPi / (1.0 / 2 - 1.0 / 3 - 1.0 + 1.0 / 2)},
      {"pole-dipole", -1, 0, 10, 15, 2 * kPi / (1.0 / 15 - 1.0 / 10)},
      {"pole-pole", -1, 5, -1, 15, 2 * kPi * 10},
  };
  for (const auto& c : cases) {
    const double k = GeometricFactor(e, c.a, c.b, c.m, c.n, false);
    EXPECT_NEAR(k, c.expected, std::fabs(c.expected) * 1e-14) << c.name;
  }
  // K keeps its sign: the pole-dipole above is negative.
  EXPECT_LT(GeometricFactor(e, -1, 0, 10, 15, false), 0);
}

TEST(GeometricFactor, BuriedElectrodesUseTheirImages) {
  // Current electrode 10 m deep below the receivers: the image is as far above.
  elecarray e = At({{0, 0}, {0, 0}, {5, 0}, {10, 0}});
  e[0].SetDepth(10);
  e[1].SetDepth(1e6);  // B far away; stays part of the formula
  const double am = std::sqrt(125.0), an = std::sqrt(200.0);
  const double bm = std::sqrt(25.0 + 1e12), bn = std::sqrt(100.0 + 1e12);
  // Image distances equal the direct ones for surface receivers.
  const double expected = 2 * kPi / (1 / am - 1 / an - 1 / bm + 1 / bn);
  EXPECT_NEAR(GeometricFactor(e, 0, 1, 2, 3, false), expected, expected * 1e-12);

  // Buried receiver: direct and image terms differ.
  elecarray f = At({{0, 0}, {4, 0}});
  f[1].SetDepth(3);
  // Pole-pole A absent, B = 0, M absent, N = 1 at depth 3: BN = 5, B'N = 5 too
  // (B on the surface), so K = 2 pi / (0.5/5 + 0.5/5) = 10 pi.
  EXPECT_NEAR(GeometricFactor(f, -1, 0, -1, 1, false), 10 * kPi, 1e-12);
  f[0].SetDepth(3);  // both 3 m deep: BN = 4, B'N = sqrt(16 + 36)
  const double expected2 = 2 * kPi / (0.5 / 4 + 0.5 / std::sqrt(52.0));
  EXPECT_NEAR(GeometricFactor(f, -1, 0, -1, 1, false), expected2, 1e-12);
}

TEST(GeometricFactor, Sentinels) {
  const elecarray e = Line(24, 5);
  struct Case {
    const char* name;
    int a, b, m, n;
    bool oneBased;
    double expected;
  } cases[] = {
      {"index 24 of 24", 0, 24, 1, 2, false, kInvalidIndexFactor},
      {"index -2", -2, 3, 1, 2, false, kInvalidIndexFactor},
      {"INT_MIN", INT_MIN, 3, 1, 2, false, kInvalidIndexFactor},
      {"INT_MIN one-based", INT_MIN, 3, 1, 2, true, kInvalidIndexFactor},
      {"one-based 25 of 24", 1, 25, 2, 3, true, kInvalidIndexFactor},
      {"A equals M", 4, 9, 4, 6, false, M},
      {"B equals N", 0, 9, 4, 9, false, M},
      {"M and N absent", 0, 9, -1, -1, false, M},
      {"everything absent", -1, -1, -1, -1, false, M},
      {"M equals N", 0, 9, 4, 4, false, M},  // the terms cancel exactly
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GeometricFactor(e, c.a, c.b, c.m, c.n, c.oneBased), c.expected) << c.name;
  }
  // Balanced (equatorial) surface array: the direct terms cancel.
  const elecarray eq = At({{0, 0}, {10, 0}, {5, 5}, {5, -5}});
  EXPECT_EQ(GeometricFactor(eq, 0, 1, 2, 3, false), M);
  // Two electrodes at the same place are coinciding, whatever their indices.
  const elecarray same = At({{0, 0}, {7, 0}, {7, 0}, {9, 0}});
  EXPECT_EQ(GeometricFactor(same, 0, 1, 2, 3, false), M);
}

TEST(GeometricFactor, OneBasedIndices) {
  elecarray e = Line(4, 2.5);
  e[2].SetDepth(1.5);
  EXPECT_EQ(GeometricFactor(e, 1, 4, 2, 3, true), GeometricFactor(e, 0, 3, 1, 2, false));
  // A one-based 0 is an absent electrode, -1 stays absent.
  EXPECT_EQ(GeometricFactor(e, 0, 4, 2, 3, true), GeometricFactor(e, -1, 3, 1, 2, false));
  EXPECT_EQ(GeometricFactor(e, -1, 4, 2, 3, true), GeometricFactor(e, -1, 3, 1, 2, false));
  EXPECT_EQ(GeometricFactor(e, 1, 5, 2, 3, true), kInvalidIndexFactor);
  EXPECT_NE(GeometricFactor(e, 1, 4, 2, 3, true), GeometricFactor(e, 1, 4, 2, 3, false));
}

// Receivers placed so that each image distance equals the other receiver's direct
// distance: the direct terms do not cancel but the full denominator is exactly 0.
elecarray ImagesCancelTheDirectTerms() {
  elecarray e = At({{0, 0}, {3, 0}, {3, 0}});
  e[0].SetDepth(2);   // B
  e[1].SetDepth(1);   // M: BM = sqrt(10), B'M = sqrt(18)
  e[2].SetDepth(-1);  // N: BN = sqrt(18), B'N = sqrt(10)
  return e;
}

TEST(GeometricFactor, FullDenominatorZeroIsUndefined) {
  const elecarray e = ImagesCancelTheDirectTerms();
  ASSERT_NE(1 / ElectrodeDistance(0, 1, e), 1 / ElectrodeDistance(0, 2, e));
  const double k = GeometricFactor(e, -1, 0, 1, 2, false);
  EXPECT_EQ(k, M);
}

TEST(GeometricFactor, InfiniteDenominatorIsUndefined) {
  // M sits exactly on the image of A: the image term is infinite and K would be 0.
  elecarray e = At({{0, 0}, {50, 0}, {0, 0}, {10, 0}});
  e[0].SetDepth(2);
  e[2].SetDepth(-2);
  ASSERT_EQ(ElectrodeDistance(0, 2, e), 4);  // the direct distance is fine
  EXPECT_EQ(GeometricFactor(e, 0, 1, 2, 3, false), M);
}

TEST(GeometricFactor, NonFiniteCoordinatesAreUndefined) {
  elecarray e = Line(4, 1);
  e[3].x = kNaN;
  EXPECT_EQ(GeometricFactor(e, 0, 3, 1, 2, false), M);
  e[3].x = 1;
  e[1].SetDepth(kNaN);
  EXPECT_EQ(GeometricFactor(e, 0, 3, 1, 2, false), M);
}

// Two electrodes of their own at one place (a remote electrode a file placed where
// an electrode of the line stands): the current or receiver pair cancels, and K is
// undefined. The distances of the pair are equal, but the sum of the terms keeps a
// rounding residue of about 1e-19 of their size, which made K 1e20 of either sign.
TEST(GeometricFactor, CoincidingElectrodesAreUndefinedWhateverTheRounding) {
  int cases = 0;
  for (const double origin : {0.0, 0.1, 17.3, 123456.789, 5e5}) {
    for (const double spacing : {0.5, 1.0, 2.5, 5.0, 7.3}) {
      const int n = 35;
      elecarray e = Line(n, spacing);
      for (elecrec& el : e) el.x += origin;
      for (const int at : {0, 3, 10, 17, 34}) {
        for (const double y : {0.0, 10.0}) {
          elecarray w = e;
          for (elecrec& el : w) el.y = y;
          elecrec twin = w[static_cast<std::size_t>(at)];
          twin.remote = 1;
          w.push_back(twin);  // index n: a second electrode where `at` stands
          elecrec far = w[20];
          far.remote = 1;
          w.push_back(far);  // index n + 1: the receiver's remote, at electrode 20
          const int t = n, f = n + 1;
          for (int m = 0; m < n; ++m) {
            if (m == at || m == 20) continue;
            SCOPED_TRACE(::testing::Message() << "origin " << origin << " spacing " << spacing << " at " << at
                                              << " y " << y << " m " << m);
            // Pole-pole, its current pair at one place; and its receiver pair.
            EXPECT_EQ(GeometricFactor(w, at, t, m, f, false), M);
            EXPECT_EQ(GeometricFactor(w, m, f, at, t, false), M);
            // Four electrodes: the current pair at one place, or the receiver pair.
            const int other = (m + 7) % n == at ? (m + 8) % n : (m + 7) % n;
            if (other != m && other != at) {
              EXPECT_EQ(GeometricFactor(w, at, t, m, other, false), M);
              EXPECT_EQ(GeometricFactor(w, m, other, at, t, false), M);
            }
            // Pole-dipole with the receiver pair at one place.
            EXPECT_EQ(GeometricFactor(w, -1, m, at, t, false), M);
            cases += 5;
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 5000);
  // The survey the fault was seen on: C1 at x 10, C2 placed at (10, 0, 0), P2 at
  // (20, 0, 0); the receivers at 12 .. 15 gave 3.09e20 and -9.27e20.
  elecarray line = Line(35, 1);
  elecrec c2 = line[10], p2 = line[20];
  c2.remote = p2.remote = 1;
  line.push_back(c2);
  line.push_back(p2);
  for (int m : {12, 13, 14, 15, 16}) EXPECT_EQ(GeometricFactor(line, 10, 35, m, 36, false), M) << m;
}

// Arrays whose K is large but real stay defined, with the factor of their geometry:
// the test of a denominator within rounding is far below any array's.
TEST(GeometricFactor, LargeFactorsOfRealArraysStayDefined) {
  for (const double origin : {0.0, 5e5, 3e6}) {
    for (const double a : {0.01, 1.0, 5.0}) {
      elecarray e = Line(60, a);
      for (elecrec& el : e) el.x += origin;
      for (int n = 1; n <= 40; n += 3) {
        // Dipole-dipole: K = pi n (n + 1) (n + 2) a.
        const double k = GeometricFactor(e, 1, 0, n + 1, n + 2, false);
        const double expected = kPi * n * (n + 1) * (n + 2) * a;
        ASSERT_TRUE(IsUsableFactor(k)) << origin << " " << a << " " << n;
        EXPECT_NEAR(std::fabs(k), expected, expected * 1e-6) << origin << " " << a << " " << n;
      }
    }
  }
  // A gradient array whose receiver is a ten-thousandth of a spacing off the middle:
  // nearly balanced, K of some 1e7 m, still a factor.
  const elecarray g = At({{0, 0}, {100, 0}, {49.9999, 0}, {50.0001, 0}});
  const double k = GeometricFactor(g, 0, 1, 2, 3, false);
  ASSERT_TRUE(IsUsableFactor(k));
  const double exact = 2 * kPi / (2 * (1 / 49.9999 - 1 / 50.0001));
  EXPECT_NEAR(k, exact, std::fabs(exact) * 1e-6);
}

TEST(GeometricFactor, UsableFactor) {
  EXPECT_TRUE(IsUsableFactor(2 * kPi));
  EXPECT_TRUE(IsUsableFactor(-60 * kPi));
  for (double k : {M, kInvalidIndexFactor, 0.0, kNaN, std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(IsUsableFactor(k)) << k;
  }
}

// ---------------------------------------------------------------- row geometry

int RowIndexOf(double v) { return static_cast<int>(v); }

class RowGeometry : public ::testing::Test {
 protected:
  // A straight surface line, 5 m spacing; profile 0 starts at electrode 10, profile 1
  // at electrode 2, profile 2 at x = -5.
  elecarray electrodes = Line(30, 5);
  arpr profiles = {ProfileFrom(electrodes, 10), ProfileFrom(electrodes, 2), ProfileAt(-5)};
  arofdoubleM currents = {0.0005, 0.001, 0.01, 0.0};

  MeasurementRow Run(MeasurementRow row) {
    MeasurementTable rows = {MeasurementRow(), row};
    ComputeRowGeometry(1, rows, electrodes, profiles, currents);
    EXPECT_EQ(rows[0], MeasurementRow());  // only row i changes
    return rows[1];
  }
};

TEST_F(RowGeometry, WorkedWennerRow) {
  const MeasurementRow r = Run(Quad(10, 13, 11, 12, 0));
  EXPECT_EQ(r[col::Depth], 3.75);
  EXPECT_EQ(r[col::PositionX], 7.5);
  EXPECT_EQ(r[col::ReceiverX], 7.5);
  EXPECT_EQ(r[col::SourceX], 7.5);
  EXPECT_NEAR(r[col::K], 2 * kPi * 5, 1e-12);
  EXPECT_NEAR(r[col::InvK], 1 / (2 * kPi * 5), 1e-16);
  // Nothing measured: the value columns stay absent.
  EXPECT_EQ(r[col::UI], M);
  EXPECT_EQ(r[col::Rho], M);
  EXPECT_EQ(r[col::U], M);
}

TEST_F(RowGeometry, PlacementByElectrodesPresent) {
  struct Case {
    const char* name;
    MeasurementRow row;
    double depth, x, receiverX, sourceX;
  } cases[] = {
      // Gradient: A = 0, B = 100, MN = 45..50 along profile 2 (origin x = -5).
      {"long AB", Quad(0, 20, 9, 10, 2), std::min((45.0 + 50) / 4, (55.0 + 50) / 4),
       (50.0 + 55) / 2, (50.0 + 55) / 2, (5.0 + 105) / 2},
      // 3 MN = AB exactly counts as compact.
      {"compact edge", Quad(0, 3, 1, 2, 2), (5.0 + 10 + 10 + 5) / 8, (5.0 + 20 + 10 + 15) / 4,
       (5.0 + 20 + 10 + 15) / 4, (5.0 + 20) / 2},
      // Pole-dipole: B = 0, M = 10, N = 15 (BM = 10, BN = 15).
      {"pole-dipole", Quad(-1, 0, 2, 3, 2), 12.5, (15.0 + 20) / 2, (15.0 + 20) / 2, 5},
      // Pole-pole: B = 30, N = 20 on profile 1 (origin x = 10).
      {"pole-pole", Quad(-1, 6, -1, 4, 1), 5, (20.0 + 10) / 2, 10, 20},
      // Electrode index equal to the profile index: electrode 1 on profile 1 is
      // 5 m from the origin, not 0.
      {"equal indices", Quad(-1, 1, -1, 4, 1), 7.5, (5.0 + 10) / 2, 10, 5},
      // Profile -1: positions absent, pseudo-depth still from distances.
      {"no profile", Quad(-1, 6, -1, 4, -1), 5, kAbsentDistance, kAbsentDistance,
       kAbsentDistance},
  };
  for (const auto& c : cases) {
    const MeasurementRow r = Run(c.row);
    EXPECT_EQ(r[col::Depth], c.depth) << c.name;
    EXPECT_EQ(r[col::PositionX], c.x) << c.name;
    EXPECT_EQ(r[col::ReceiverX], c.receiverX) << c.name;
    EXPECT_EQ(r[col::SourceX], c.sourceX) << c.name;
  }
}

// A remote electrode that is none of the row's profile's electrodes stands off the
// line where a data file placed it: the row is placed and classified as the pole array
// of its other electrodes, while K takes it where it stands. A remote electrode of the
// profile (a cable's remote source), and an electrode off the profile that is not
// remote, take part in the placement as before.
TEST_F(RowGeometry, FarRemoteElectrodesArePlacedAsAbsentAndCountInK) {
  electrodes.push_back(elecrec{});  // 30: C2 off the line
  electrodes.back().x = -125;
  electrodes.back().y = 50;
  electrodes.back().remote = 1;
  electrodes.push_back(elecrec{});  // 31: P2 far along it
  electrodes.back().x = 300;
  electrodes.back().remote = 1;
  for (std::int32_t e = 0; e < 30; ++e) profiles[2].electrodes.push_back(e);
  auto k = [&](int a, int b, int m, int n) { return GeometricFactor(electrodes, a, b, m, n, false); };
  struct Case {
    const char* name;
    MeasurementRow row;
    MeasurementRow placedAs;  // the row whose placement and code it gets
    bool cableRemote = false;  // electrode 29 a remote electrode of the profile
    bool farSwitched = false;  // electrodes 30 and 31 not remote
  } cases[] = {
      {"pole-pole", Quad(0, 30, 2, 31, 2), Quad(-1, 0, -1, 2, 2)},
      {"pole-pole, reversed roles", Quad(31, 2, 30, 0, 2), Quad(-1, 2, -1, 0, 2)},
      {"pole-pole, C2 only", Quad(30, 0, -1, 2, 2), Quad(-1, 0, -1, 2, 2)},
      {"pole-dipole", Quad(0, 30, 2, 3, 2), Quad(-1, 0, 2, 3, 2)},
      {"pole-dipole, C2 as A", Quad(30, 4, 2, 3, 2), Quad(-1, 4, 2, 3, 2)},
      {"a remote electrode of the profile", Quad(0, 29, 2, 3, 2), Quad(0, 29, 2, 3, 2), true},
      // A row off the canonical form has no placement, remote electrode or not.
      {"a remote electrode of the profile, B absent", Quad(29, -1, 2, 3, 2), Quad(29, -1, 2, 3, 2), true},
      {"far electrodes that are not remote", Quad(0, 30, 2, 31, 2), Quad(0, 30, 2, 31, 2), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    electrodes[29].remote = c.cableRemote ? 1 : 0;
    electrodes[30].remote = electrodes[31].remote = c.farSwitched ? 0 : 1;
    const MeasurementRow r = Run(c.row);
    // The placement of the reference row computed with no remote electrode at all.
    elecarray plain = electrodes;
    for (elecrec& e : plain) e.remote = 0;
    MeasurementTable ref = {c.placedAs};
    ComputeRowGeometry(0, ref, plain, profiles, currents);
    for (int col : {col::Depth, col::PositionX, col::ReceiverX, col::SourceX}) {
      EXPECT_EQ(r[col], ref[0][col]) << "column " << col;
    }
    EXPECT_EQ(r[col::K], k(RowIndexOf(c.row[col::A]), RowIndexOf(c.row[col::B]),
                           RowIndexOf(c.row[col::M]), RowIndexOf(c.row[col::N])));
    MeasurementTable rows = {r};
    EXPECT_EQ(ClassifyArray(0, rows, electrodes, profiles), ClassifyArray(0, ref, plain, profiles));
  }
}

// An electrode stands off the line of a row's profile when it is remote and none of
// that profile's electrodes; off every line when it is so on every profile.
TEST(OffLine, RemoteElectrodesInNoProfile) {
  const elecarray e = [] {
    elecarray v = Line(5, 1);
    for (std::size_t k : {1u, 3u, 4u}) v[k].remote = 1;
    return v;
  }();
  apr first, second;
  first.electrodes = {0, 1, 2};
  second.electrodes = {2, 3, 9, -1};  // entries outside the electrodes are passed over
  const arpr profiles = {first, second};
  EXPECT_EQ(OffLineRemotes(e, profiles), (std::vector<std::uint8_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(OffLineRemotes(e, {}), (std::vector<std::uint8_t>(5, 0))) << "no profile: no line to be off";
  struct Case {
    int electrode;
    double profile;
    bool off;
  } cases[] = {{1, 0, false}, {1, 1, true},  {3, 0, true},  {3, 1, false}, {4, 0, true},
               {0, 1, false}, {-1, 0, false}, {7, 0, false}, {4, 2, false}, {4, -1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(StandsOffLine(c.electrode, c.profile, e, profiles), c.off)
        << "electrode " << c.electrode << ", profile " << c.profile;
  }
}

// 3 * MN is compared unrounded: here the double product rounds up onto AB (ties to
// even) while the true product is below it, so the row is a long-AB row.
TEST_F(RowGeometry, CompactTestUsesTheExactProduct) {
  electrodes = elecarray(4);
  electrodes[1].x = 3 + std::ldexp(1.0, -50);  // B: AB = 3 + 2^-50
  electrodes[2].x = -(1 + std::ldexp(1.0, -52));  // M, N: MN = 1 + 2^-52
  electrodes[2].y = 1;
  electrodes[3].y = 1;
  profiles = {ProfileAt(0)};
  const double ab = ElectrodeDistance(0, 1, electrodes);
  const double mn = ElectrodeDistance(2, 3, electrodes);
  ASSERT_EQ(3 * mn, ab);  // rounded product
  ASSERT_LT(3.0L * mn, static_cast<long double>(ab));  // true product

  const MeasurementRow r = Run(Quad(0, 1, 2, 3, 0));
  const double am = ElectrodeDistance(0, 2, electrodes), an = ElectrodeDistance(0, 3, electrodes);
  const double bm = ElectrodeDistance(1, 2, electrodes), bn = ElectrodeDistance(1, 3, electrodes);
  EXPECT_EQ(r[col::Depth], std::min((am + an) / 4, (bm + bn) / 4));
  const double pm = PositionAlongProfile(2, 0, electrodes, profiles);
  const double pn = PositionAlongProfile(3, 0, electrodes, profiles);
  EXPECT_EQ(r[col::PositionX], (pm + pn) / 2);
  EXPECT_EQ(r[col::ReceiverX], (pm + pn) / 2);
}

TEST_F(RowGeometry, RowWithoutPlacementKeepsItsPositions) {
  MeasurementRow row = Quad(3, 7, -1, 6, 0);  // A present, M absent
  row[col::Depth] = 1;
  row[col::PositionX] = 2;
  row[col::ReceiverX] = 3;
  row[col::SourceX] = 4;
  row[col::U] = 50;
  row[col::Current] = 1;  // 1 mA
  const MeasurementRow r = Run(row);
  EXPECT_EQ(r[col::Depth], 1);
  EXPECT_EQ(r[col::PositionX], 2);
  EXPECT_EQ(r[col::ReceiverX], 3);
  EXPECT_EQ(r[col::SourceX], 4);
  const double k = GeometricFactor(electrodes, 3, 7, -1, 6, false);
  ASSERT_TRUE(IsUsableFactor(k));
  EXPECT_EQ(r[col::K], k);
  EXPECT_EQ(r[col::UI], 50);
  EXPECT_EQ(r[col::Rho], std::fabs(50 * k));
}

TEST_F(RowGeometry, ValuesFromVoltageTransferResistanceAndResistivity) {
  const double k = 2 * kPi * 5;  // Wenner row 10, 13, 11, 12
  struct Case {
    const char* name;
    double u, current, ui, rho;
    double expectUi, expectRho;
  } cases[] = {
      {"U at 10 mA", 100, 2, M, M, 10, 10 * k},
      {"U replaces U/I and rho", 100, 2, 77, 5, 10, 10 * k},
      {"U at 0.5 mA", 1, 0, M, M, 2, 2 * k},
      {"U/I only", M, 2, 3, M, 3, 3 * k},
      {"U/I beats rho", M, 2, 3, 1000, 3, 3 * k},
      {"rho only", M, 2, M, 100, 100 / k, 100},
      {"nothing", M, 2, M, M, M, M},
  };
  for (const auto& c : cases) {
    MeasurementRow row = Quad(10, 13, 11, 12, 0);
    row[col::U] = c.u;
    row[col::Current] = c.current;
    row[col::UI] = c.ui;
    row[col::Rho] = c.rho;
    const MeasurementRow r = Run(row);
    EXPECT_EQ(r[col::U], c.u) << c.name;
    if (c.expectUi == M) {
      EXPECT_EQ(r[col::UI], M) << c.name;
      EXPECT_EQ(r[col::Rho], c.expectRho) << c.name;
    } else {
      EXPECT_NEAR(r[col::UI], c.expectUi, c.expectUi * 1e-14) << c.name;
      EXPECT_NEAR(r[col::Rho], c.expectRho, c.expectRho * 1e-14) << c.name;
    }
  }
  // The worked figure is exact: 100 mV over 10 mA.
  MeasurementRow row = Quad(10, 13, 11, 12, 0);
  row[col::U] = 100;
  row[col::Current] = 2;
  EXPECT_EQ(Run(row)[col::UI], 10);
}

TEST_F(RowGeometry, NoResistivityWithoutAUsableFactor) {
  // Rows whose K is undefined (A = M), has a bad index (N = 99 of 30) or has a
  // zero full denominator (buried receivers, see above).
  struct Geometry {
    const char* name;
    MeasurementRow row;
    double k;
  } geometries[] = {
      {"A equals M", Quad(4, 9, 4, 6, 0), M},
      {"bad index", Quad(4, 9, 5, 99, 0), kInvalidIndexFactor},
      {"negative bad index", Quad(-3, 9, 5, 6, 0), kInvalidIndexFactor},
      {"missing index", Quad(4, 9, 5, M, 0), kInvalidIndexFactor},
  };
  for (const auto& g : geometries) {
    // U/I present (from a file): rho_a becomes absent instead of |U/I * K|.
    MeasurementRow withUi = g.row;
    withUi[col::UI] = 4;
    withUi[col::Rho] = 999;
    MeasurementRow r = Run(withUi);
    EXPECT_EQ(r[col::K], g.k) << g.name;
    EXPECT_EQ(r[col::InvK], M) << g.name;
    EXPECT_EQ(r[col::UI], 4) << g.name;
    EXPECT_EQ(r[col::Rho], M) << g.name;

    // Measured U: U/I is still derived (it needs no K), rho_a is absent.
    MeasurementRow withU = g.row;
    withU[col::U] = 20;
    withU[col::Current] = 2;
    r = Run(withU);
    EXPECT_EQ(r[col::UI], 2) << g.name;
    EXPECT_EQ(r[col::Rho], M) << g.name;

    // rho_a only: no U/I can be derived, and no apparent resistivity stands
    // without a factor, the file's neither.
    MeasurementRow withRho = g.row;
    withRho[col::Rho] = 250;
    r = Run(withRho);
    EXPECT_EQ(r[col::UI], M) << g.name;
    EXPECT_EQ(r[col::Rho], M) << g.name;
  }
}

TEST_F(RowGeometry, BadElectrodeIndexKeepsPlacement) {
  MeasurementRow row = Quad(4, 9, 5, 99, 0);
  row[col::Depth] = 1;
  row[col::PositionX] = 2;
  row[col::ReceiverX] = 3;
  row[col::SourceX] = 4;
  const MeasurementRow r = Run(row);
  EXPECT_EQ(r[col::Depth], 1);
  EXPECT_EQ(r[col::PositionX], 2);
  EXPECT_EQ(r[col::ReceiverX], 3);
  EXPECT_EQ(r[col::SourceX], 4);
  EXPECT_EQ(r[col::K], kInvalidIndexFactor);
  EXPECT_EQ(r[col::InvK], M);
}

TEST_F(RowGeometry, ImageTermsCancellingGiveNoResistivity) {
  electrodes = ImagesCancelTheDirectTerms();
  profiles = {ProfileAt(0)};
  MeasurementRow row = Quad(-1, 0, 1, 2, 0);
  row[col::UI] = 4;
  const MeasurementRow r = Run(row);
  EXPECT_EQ(r[col::K], M);
  EXPECT_EQ(r[col::InvK], M);
  EXPECT_EQ(r[col::Rho], M);
  EXPECT_EQ(r[col::UI], 4);
}

TEST_F(RowGeometry, UnknownCurrentDerivesNoTransferResistance) {
  // currents: 0.0005, 0.001, 0.01 and a 0 A entry.
  for (double current : {4.0, 3.0, -1.0, 12.0, M, kNaN, 1e300}) {
    MeasurementRow row = Quad(10, 13, 11, 12, 0);
    row[col::U] = 100;
    row[col::Current] = current;
    MeasurementRow r;
    ASSERT_NO_THROW(r = Run(row)) << current;
    EXPECT_EQ(r[col::UI], M) << current;
    EXPECT_EQ(r[col::Rho], M) << current;
    EXPECT_EQ(r[col::U], 100) << current;
    // The row keeps its index.
    EXPECT_TRUE(std::isnan(current) ? std::isnan(r[col::Current]) : r[col::Current] == current)
        << current;
    EXPECT_EQ(r[col::PositionX], 7.5) << current;  // the normal geometry still runs

    // A U/I already in the row stays and gives rho_a.
    row[col::UI] = 6;
    r = Run(row);
    EXPECT_EQ(r[col::UI], 6) << current;
    EXPECT_NEAR(r[col::Rho], 6 * 2 * kPi * 5, 1e-12) << current;
  }
}

// A current its file gave as none (the RUD switch's 0 mA, a negative or no number):
// the row has no U/I and no apparent resistivity, whatever the list holds at its
// index and whatever U/I an earlier computation left; its voltage and index stay.
TEST_F(RowGeometry, ACurrentTheFileGaveAsNoneGivesNoTransferResistance) {
  for (const double read : {0.0, -0.0, -3.0, kNaN, -std::numeric_limits<double>::infinity()}) {
    for (const double index : {0.0, 2.0, M}) {
      for (const double earlierUi : {M, 60.0}) {
        SCOPED_TRACE(::testing::Message() << "read " << read << " index " << index << " U/I " << earlierUi);
        MeasurementRow row = Quad(10, 13, 11, 12, 0);
        row[col::U] = 30;
        row[col::Current] = index;
        row[col::CurrentRead] = read;
        row[col::UI] = earlierUi;
        row[col::Rho] = earlierUi == M ? M : 5654.9;
        MeasurementRow r = Run(row);
        EXPECT_EQ(r[col::UI], M);
        EXPECT_EQ(r[col::Rho], M);
        EXPECT_EQ(r[col::U], 30);
        EXPECT_EQ(r[col::Current], index);
        EXPECT_NEAR(r[col::K], 2 * kPi * 5, 1e-12);  // the geometry still runs
        r = Run(r);  // and again, as every view of the protocol does
        EXPECT_EQ(r[col::UI], M);
      }
    }
  }
  // A current read that is one gives U/I as before: 30 mV over 1.5 mA.
  MeasurementRow row = Quad(10, 13, 11, 12, 0);
  row[col::U] = 30;
  row[col::Current] = 0;
  row[col::CurrentRead] = 1.5;
  EXPECT_DOUBLE_EQ(Run(row)[col::UI], 20);
}

TEST_F(RowGeometry, EmptyCurrentListMeansUnknownCurrent) {
  currents.clear();
  MeasurementRow row = Quad(10, 13, 11, 12, 0);
  row[col::U] = 100;
  row[col::Current] = 0;
  EXPECT_EQ(Run(row)[col::UI], M);
}

TEST_F(RowGeometry, ProfileOutsideTheProfilesLeavesTheRowAsItWas) {
  for (double profile : {3.0, -2.0, M, kNaN}) {
    MeasurementTable rows = {Quad(10, 13, 11, 12, profile)};
    rows[0][col::U] = 100;
    rows[0][col::Current] = 2;
    rows[0][col::K] = 17;
    const MeasurementRow before = rows[0];
    EXPECT_THROW(ComputeRowGeometry(0, rows, electrodes, profiles, currents), std::out_of_range)
        << profile;
    EXPECT_EQ(rows[0], before) << profile;
  }
  // A row that needs no positions does not look at its profile.
  MeasurementTable rows = {Quad(10, 13, -1, 12, 3)};
  ASSERT_NO_THROW(ComputeRowGeometry(0, rows, electrodes, profiles, currents));
  EXPECT_TRUE(IsUsableFactor(rows[0][col::K]));
}

TEST_F(RowGeometry, FailureIsFoundWithoutComputing) {
  const double electrodeValues[] = {-1, 10, 11, 12, 13, 99, 0.5, M};
  const double profileValues[] = {0, -1, 3, -2, M, kNaN};
  int throwing = 0, total = 0;
  for (double a : electrodeValues) {
    for (double b : {-1.0, 10.0, 13.0}) {
      for (double m : electrodeValues) {
        for (double n : {-1.0, 11.0, 12.0, 99.0}) {
          for (double profile : profileValues) {
            MeasurementTable rows = {Quad(a, b, m, n, profile)};
            bool computeThrows = false;
            try {
              ComputeRowGeometry(0, rows, electrodes, profiles, currents);
            } catch (const std::out_of_range&) {
              computeThrows = true;
            }
            const bool fails = RowGeometryFails(Quad(a, b, m, n, profile), electrodes, profiles);
            ASSERT_EQ(fails, computeThrows)
                << a << " " << b << " " << m << " " << n << " profile " << profile;
            throwing += computeThrows;
            ++total;
          }
        }
      }
    }
  }
  EXPECT_GT(throwing, total / 10);
  EXPECT_LT(throwing, total / 2);
}

TEST_F(RowGeometry, RowIndexOutsideTheTable) {
  MeasurementTable rows(2);
  EXPECT_THROW(ComputeRowGeometry(2, rows, electrodes, profiles, currents), std::out_of_range);
  MeasurementTable none;
  EXPECT_THROW(ComputeRowGeometry(0, none, electrodes, profiles, currents), std::out_of_range);
}

TEST_F(RowGeometry, ModelOverloadUsesTheModelsArrays) {
  SurveyModel model;
  model.Electrodes = electrodes;
  model.Profiles = profiles;
  model.Measurements = {Quad(10, 13, 11, 12, 0)};
  model.Measurements[0][col::U] = 100;
  model.Measurements[0][col::Current] = 2;
  ComputeRowGeometry(0, model, currents);
  EXPECT_EQ(model.Measurements[0], Run(model.Measurements[0]));
  EXPECT_EQ(model.Measurements[0][col::UI], 10);
  EXPECT_EQ(model.Measurements[0][col::Depth], 3.75);
}

TEST_F(RowGeometry, RecomputingIsStable) {
  // rho_a alone turns into U/I once; later passes keep both.
  MeasurementRow row = Quad(10, 13, 11, 12, 0);
  row[col::Rho] = 100;
  const MeasurementRow once = Run(row);
  const MeasurementRow twice = Run(once);
  EXPECT_EQ(twice[col::UI], once[col::UI]);
  EXPECT_NEAR(twice[col::Rho], 100, 1e-12);
  // New electrodes: U/I keeps its value, rho_a follows the new K.
  MeasurementRow moved = once;
  moved[col::A] = 9;
  moved[col::B] = 14;
  const MeasurementRow r = Run(moved);
  EXPECT_EQ(r[col::UI], once[col::UI]);
  EXPECT_EQ(r[col::Rho], std::fabs(once[col::UI] * r[col::K]));
}

// ---------------------------------------------------------------- profile origins

TEST(FindProfileOrigins, NearestAndFarthestFromTheMinimumCorner) {
  elecarray e = Line(3, 5);  // x = 0, 5, 10
  e.push_back({});
  e[3].x = 0;
  e[3].y = 5;  // tie with (5, 0) from the corner (0, 0): the first listed wins
  e.push_back({});
  e[4].x = 5;
  e.push_back({});
  e[5].x = 10;
  e[5].y = 10;
  e[5].SetDepth(2);

  arpr profiles(4);
  profiles[0].electrodes = {0, 1, 2};
  profiles[1].electrodes = {2, 1, 0};  // list order does not matter without ties
  profiles[2].electrodes = {3, 4, 5};
  profiles[3].electrodes = {5};
  for (auto& p : profiles) p.startPos = 7;
  FindProfileOrigins(profiles, e);

  struct Expect {
    double ox, oy, oz, ex, ey, ez, endPos;
  } expected[] = {
      {0, 0, 0, 10, 0, 0, 10},
      {0, 0, 0, 10, 0, 0, 10},
      {0, 5, 0, 10, 10, 2, std::sqrt(100.0 + 25 + 4)},
      {10, 10, 2, 10, 10, 2, 0},  // one electrode: origin and end coincide
  };
  for (std::size_t k = 0; k < profiles.size(); ++k) {
    const apr& p = profiles[k];
    const Expect& x = expected[k];
    EXPECT_EQ(p.originX, x.ox) << k;
    EXPECT_EQ(p.originY, x.oy) << k;
    EXPECT_EQ(p.originZ, x.oz) << k;
    EXPECT_EQ(p.endX, x.ex) << k;
    EXPECT_EQ(p.endY, x.ey) << k;
    EXPECT_EQ(p.endZ, x.ez) << k;
    EXPECT_EQ(p.endPos, x.endPos) << k;
    EXPECT_EQ(p.startPos, 0) << k;
  }
}

TEST(FindProfileOrigins, EmptyProfileKeepsOriginAndEnd) {
  arpr profiles(1);
  profiles[0].originX = 1;
  profiles[0].endX = 4;
  profiles[0].endY = 4;
  profiles[0].endPos = 99;
  FindProfileOrigins(profiles, elecarray{});
  EXPECT_EQ(profiles[0].originX, 1);
  EXPECT_EQ(profiles[0].endX, 4);
  EXPECT_EQ(profiles[0].endPos, 5);
}

TEST(FindProfileOrigins, BadElectrodeIndexChangesNothing) {
  const elecarray e = Line(3, 5);
  arpr profiles(2);
  profiles[0].electrodes = {0, 1, 2};
  profiles[1].electrodes = {1, 3};
  profiles[0].endPos = -1;
  const arpr before = profiles;
  EXPECT_THROW(FindProfileOrigins(profiles, e), std::out_of_range);
  EXPECT_EQ(profiles, before);
}

TEST(FindProfileOrigins, ModelOverload) {
  SurveyModel model;
  model.Electrodes = Line(3, 5);
  model.Profiles.resize(1);
  model.Profiles[0].electrodes = {1, 2};
  FindProfileOrigins(model);
  EXPECT_EQ(model.Profiles[0].originX, 5);
  EXPECT_EQ(model.Profiles[0].endPos, 5);
}

}  // namespace
}  // namespace tarv
