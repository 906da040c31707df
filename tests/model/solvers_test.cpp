/*
 * Exercises two dense linear solvers, one built on singular value decomposition and one on
 * Gaussian elimination that also returns the inverse. Small cases compare against answers worked
 * out by hand, and larger random ones multiply the factors or the inverse back together and
 * compare with the matrix that went in. Several routines overwrite their arguments, so the tests
 * keep a copy of the input before the call. Malformed shapes are expected to throw, whereas a
 * singular matrix is a status for GAUSSJ and a dropped direction for SvdSolve.
 */
#include "model/solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tarv {
namespace {

// In the second case any x with x1 + x2 = 2 fits; dropping the zero singular value picks the
// shortest such vector, (1, 1). In the third, dividing by 1e-9 would give 1e9 for the second
// unknown, but the cut-off relative to the largest singular value leaves it 0.
TEST(SvdSolve, EdgeCases) {
  struct Case {
    ararofdoubleM a;
    arofdoubleM b, x;
  } cases[] = {
      {{{1, 0}, {0, 1}}, {3, 4}, {3, 4}},
      {{{1, 1}, {1, 1}}, {2, 2}, {1, 1}},      // one singular value 0 drops out
      {{{1, 0}, {0, 1e-9}}, {1, 1}, {1, 0}},   // 1e-9 < 1e-7 * 1
      {{{0, 0}, {0, 0}}, {5, 6}, {0, 0}},      // zero matrix
  };
  for (const auto& c : cases) {
    const ararofdoubleM a_before = c.a;
    arofdoubleM x;
    SvdSolve(c.a, c.b, x);
    ASSERT_EQ(x.size(), c.x.size());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], c.x[i], 1e-12);
    EXPECT_EQ(c.a, a_before);  // input untouched
  }
}

// Takes the generator by reference, so successive calls continue one sequence and a fixed seed
// repeats the same series of matrices.
ararofdoubleM RandomMatrix(int m, int n, std::mt19937& rng) {
  std::uniform_real_distribution<double> d(-1, 1);
  ararofdoubleM a(m, arofdoubleM(n));
  for (auto& row : a) {
    for (auto& v : row) v = d(rng);
  }
  return a;
}

TEST(SvdDecompose, ReconstructsAndIsOrthogonalBeyondTheOldLimit) {
  std::mt19937 rng(7);
  for (auto [m, n] : {std::pair{5, 3}, std::pair{4, 4}, std::pair{150, 120}}) {
    const ararofdoubleM a0 = RandomMatrix(m, n, rng);
    // SvdDecompose replaces its first argument with the left factor, hence the separate a0 for the
    // comparison.
    ararofdoubleM u = a0, v;
    arofdoubleM w;
    SvdDecompose(u, w, v);
    ASSERT_EQ(w.size(), static_cast<std::size_t>(n));
    double worst = 0;
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < n; ++j) {
        double s = 0;
        // Entry (i, j) of U * diag(w) * V^T. The index order v[j][k] shows that the routine
        // returns V itself, not its transpose.
        for (int k = 0; k < n; ++k) s += u[i][k] * w[k] * v[j][k];
        worst = std::max(worst, std::fabs(s - a0[i][j]));
      }
    }
    EXPECT_LT(worst, 1e-10) << m << "x" << n;
    for (double s : w) EXPECT_GE(s, 0.0);
    for (int p = 0; p < n; ++p) {
      for (int q = 0; q < n; ++q) {
        // Dot product of columns p and q of V: 1 for a column with itself, 0 for two different
        // ones.
        double vv = 0;
        for (int k = 0; k < n; ++k) vv += v[k][p] * v[k][q];
        EXPECT_NEAR(vv, p == q ? 1.0 : 0.0, 1e-10);
      }
    }
  }
}

TEST(SvdSolve, SolvesALargeSystem) {
  std::mt19937 rng(3);
  const int n = 200;  // beyond the 101 unknowns a fixed work vector allowed
  ararofdoubleM a = RandomMatrix(n, n, rng);
  // Raises the diagonal to at least 199, while the other entries of a row stay within 1 in
  // magnitude, which keeps the matrix far from singular.
  for (int i = 0; i < n; ++i) a[i][i] += n;  // well conditioned
  arofdoubleM truth(n), b(n, 0.0), x;
  for (int i = 0; i < n; ++i) truth[i] = i * 0.5 - 3;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) b[i] += a[i][j] * truth[j];
  }
  SvdSolve(a, b, x);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], truth[i], 1e-9);
}

// Three shapes are refused: rows of unequal length, a right-hand side shorter than the matrix, and
// fewer rows than columns (1x3).
TEST(SvdSolve, RefusesMalformedInput) {
  arofdoubleM x;
  EXPECT_THROW(SvdSolve(ararofdoubleM{{1, 2}, {3}}, arofdoubleM{1, 2}, x), std::invalid_argument);
  EXPECT_THROW(SvdSolve(ararofdoubleM{{1}}, arofdoubleM{}, x), std::invalid_argument);
  ararofdoubleM wide = {{1, 2, 3}};
  arofdoubleM w;
  ararofdoubleM v;
  EXPECT_THROW(SvdDecompose(wide, w, v), std::invalid_argument);
}

// Both a and b are outputs too: a becomes its inverse and b the solution, which x repeats.
TEST(GAUSSJ, InvertsAndSolves) {
  ararofdoubleM a = {{2, 0}, {0, 4}};
  arofdoubleM b = {2, 4}, x;
  ASSERT_EQ(GAUSSJ(a, b, x), GaussjStatus::Ok);
  EXPECT_EQ(a, (ararofdoubleM{{0.5, 0}, {0, 0.25}}));
  EXPECT_EQ(b, (arofdoubleM{1, 1}));
  EXPECT_EQ(x, (arofdoubleM{1, 1}));
}

// The zero at a[0][0] cannot serve as the first pivot, so elimination has to choose another
// element and still deliver the unknowns in their original order.
TEST(GAUSSJ, NeedsPivoting) {
  ararofdoubleM a = {{0, 1, 2}, {1, 0, 3}, {4, -3, 8}};
  const ararofdoubleM a0 = a;
  arofdoubleM b = {8, 10, 22}, x;  // solution (1, 2, 3)
  ASSERT_EQ(GAUSSJ(a, b, x), GaussjStatus::Ok);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(x[i], i + 1.0, 1e-12);
    EXPECT_NEAR(b[i], i + 1.0, 1e-12);
    for (int j = 0; j < 3; ++j) {  // a now holds the inverse
      double s = 0;
      for (int k = 0; k < 3; ++k) s += a0[i][k] * a[k][j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
    }
  }
}

// On failure b keeps its values and x gets one MissingValue per unknown. For a only the row count
// is compared, so callers must not rely on its contents. A NaN element counts as singular as well.
TEST(GAUSSJ, SingularMatrixIsReportedAndNothingIsUsed) {
  for (ararofdoubleM a : {ararofdoubleM{{0, 0}, {0, 0}}, ararofdoubleM{{1, 2}, {2, 4}},
                          ararofdoubleM{{std::nan(""), 1}, {1, 1}}}) {
    const ararofdoubleM a0 = a;
    arofdoubleM b = {1, 2}, x;
    EXPECT_EQ(GAUSSJ(a, b, x), GaussjStatus::Singular);
    EXPECT_EQ(b, (arofdoubleM{1, 2}));
    EXPECT_EQ(a.size(), a0.size());
    EXPECT_EQ(x, (arofdoubleM{MissingValue, MissingValue}));
  }
  EXPECT_STREQ(kGaussjSingularMessage, "pause 1 in GAUSSJ - singular matrix");
}

// The result has the magnitude of the first argument and the sign of the second, where 0 counts as
// positive.
TEST(SolverHelpers, SignTransferAndMaxOf) {
  EXPECT_EQ(SignTransfer(-3, 0), 3);
  EXPECT_EQ(SignTransfer(3, -1), -3);
  EXPECT_EQ(MaxOf(2, 5), 5);
}

}  // namespace
}  // namespace tarv
