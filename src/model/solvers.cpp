/*
 * Solves dense linear systems in two independent ways: by singular value decomposition, which
 * still gives an answer for a singular matrix, and by Gauss-Jordan elimination, which reports one
 * instead. On the first path SvdSolve copies the matrix, SvdDecompose splits the copy into U, w
 * and V, tiny singular values are set to zero, and SvdBackSubstitute combines the factors with the
 * right-hand side. GAUSSJ does everything itself and also hands back the inverse. No state is kept
 * between calls; results go out through the reference arguments.
 */
#include "model/solvers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace tarv {

// Magnitude of a with the sign of b: (3, -2) gives -3. A b of 0 or -0 counts as positive.
double SignTransfer(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }
// A NaN in b is returned, a NaN in a is dropped for b, as the comparison is false both times.
double MaxOf(double a, double b) { return a > b ? a : b; }

namespace {

double Hypot(double a, double b) { return std::sqrt(a * a + b * b); }

// |e| + anorm == anorm, evaluated in extended precision.
bool Negligible(double e, double anorm) {
  // The limit scales with the matrix, so no fixed tolerance is needed: beside an anorm of 1, 1e-12
  // still counts. NaN is never negligible.
  const long double an = anorm;
  return static_cast<long double>(std::fabs(e)) + an == an;
}

constexpr int kMaxSweeps = 130;

}  // namespace

// Factors a = U * diag(w) * V^T. U replaces a in the same m x n shape, v is V itself and not its
// transpose, and w comes in no sorted order. The shape checks run before anything is written, so a
// throw leaves all three arguments as they were.
void SvdDecompose(ararofdoubleM& a, arofdoubleM& w, ararofdoubleM& v) {
  const int m = static_cast<int>(a.size());
  const int n = m == 0 ? 0 : static_cast<int>(a[0].size());
  if (m < n) throw std::invalid_argument("SvdDecompose: fewer rows than columns");
  for (const auto& row : a) {
    if (static_cast<int>(row.size()) != n) throw std::invalid_argument("SvdDecompose: ragged matrix");
  }
  w.assign(n, 0.0);
  v.assign(n, arofdoubleM(n, 0.0));
  if (n == 0) return;
  arofdoubleM rv1(n, 0.0);

  double g = 0.0, scale = 0.0, anorm = 0.0, s = 0.0, f = 0.0, h = 0.0;
  int l = 0;
  // Householder reduction to bidiagonal form.
  for (int i = 0; i < n; ++i) {
    l = i + 1;
    // The superdiagonal element that the previous pass's row step left in scale and g; both start
    // at 0, so rv1[0] is 0.
    rv1[i] = scale * g;
    g = s = scale = 0.0;
    if (i < m) {
      // Dividing by the column's absolute sum keeps the squares below from overflowing or
      // vanishing. A zero column needs no reflection and gives w[i] = 0.
      for (int k = i; k < m; ++k) scale += std::fabs(a[k][i]);
      if (scale != 0.0) {
        for (int k = i; k < m; ++k) {
          a[k][i] /= scale;
          s += a[k][i] * a[k][i];
        }
        f = a[i][i];
        // g takes the sign opposite to f, so f - g adds magnitudes and cancels no digits. For a
        // column (3, 4) scale is 7, f = 3/7, g = -5/7, and w[i] becomes -5, the column's length
        // with a sign that is removed at the end.
        g = -SignTransfer(std::sqrt(s), f);
        h = f * g - s;
        a[i][i] = f - g;
        for (int j = l; j < n; ++j) {
          s = 0.0;
          for (int k = i; k < m; ++k) s += a[k][i] * a[k][j];
          f = s / h;
          for (int k = i; k < m; ++k) a[k][j] += f * a[k][i];
        }
        for (int k = i; k < m; ++k) a[k][i] *= scale;
      }
    }
    w[i] = scale * g;
    g = s = scale = 0.0;
    if (i < m && i != n - 1) {
      for (int k = l; k < n; ++k) scale += std::fabs(a[i][k]);
      if (scale != 0.0) {
        for (int k = l; k < n; ++k) {
          a[i][k] /= scale;
          s += a[i][k] * a[i][k];
        }
        f = a[i][l];
        g = -SignTransfer(std::sqrt(s), f);
        h = f * g - s;
        a[i][l] = f - g;
        // The part of rv1 from l on is only scratch space here; each entry gets its real value
        // when its own pass begins.
        for (int k = l; k < n; ++k) rv1[k] = a[i][k] / h;
        for (int j = l; j < m; ++j) {
          s = 0.0;
          for (int k = l; k < n; ++k) s += a[j][k] * a[i][k];
          for (int k = l; k < n; ++k) a[j][k] += s * rv1[k];
        }
        for (int k = l; k < n; ++k) a[i][k] *= scale;
      }
    }
    anorm = MaxOf(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
  }
  // Accumulation of the right-hand transformations.
  for (int i = n - 1; i >= 0; --i) {
    // l and g come from the pass before: l is i + 1 and g is rv1[i + 1]. When g is 0, row i had no
    // reflection and the identity entries written below are enough.
    if (i < n - 1) {
      if (g != 0.0) {
        for (int j = l; j < n; ++j) v[j][i] = (a[i][j] / a[i][l]) / g;  // two divisions avoid underflow
        for (int j = l; j < n; ++j) {
          s = 0.0;
          for (int k = l; k < n; ++k) s += a[i][k] * v[k][j];
          for (int k = l; k < n; ++k) v[k][j] += s * v[k][i];
        }
      }
      for (int j = l; j < n; ++j) v[i][j] = v[j][i] = 0.0;
    }
    v[i][i] = 1.0;
    g = rv1[i];
    l = i;
  }
  // Accumulation of the left-hand transformations.
  for (int i = std::min(m, n) - 1; i >= 0; --i) {
    l = i + 1;
    g = w[i];
    // This wipes the row reflection vectors stored right of the diagonal, so V has to be complete
    // by now.
    for (int j = l; j < n; ++j) a[i][j] = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int j = l; j < n; ++j) {
        s = 0.0;
        for (int k = l; k < m; ++k) s += a[k][i] * a[k][j];
        f = (s / a[i][i]) * g;
        for (int k = i; k < m; ++k) a[k][j] += f * a[k][i];
      }
      for (int j = i; j < m; ++j) a[j][i] *= g;
    } else {
      // With w[i] = 0 the column is cleared, and the 1 added below makes it a unit vector.
      for (int j = i; j < m; ++j) a[j][i] = 0.0;
    }
    a[i][i] += 1.0;
  }
  // Diagonalisation of the bidiagonal form by implicit-shift QR sweeps.
  for (int k = n - 1; k >= 0; --k) {
    for (int its = 1; its <= kMaxSweeps; ++its) {
      bool flag = true;
      int nm = 0;
      for (l = k; l >= 0; --l) {
        // Looks upward from k for the start of a block that can be treated alone. A negligible
        // rv1[l] is such a break already; a negligible w[l - 1] leaves flag set, and rv1[l] must
        // first be rotated away.
        nm = l - 1;
        // rv1[0] is always 0; the index test also stops the scan for NaN input.
        if (l == 0 || Negligible(rv1[l], anorm)) {
          flag = false;
          break;
        }
        if (Negligible(w[nm], anorm)) break;
      }
      if (flag) {
        // Starting from c = 0 and s = 1, the rotations push rv1[l] along the row until it is
        // negligible. They act on columns nm and i of U only; V is not involved.
        double c = 0.0;
        s = 1.0;
        for (int i = l; i <= k; ++i) {
          f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (Negligible(f, anorm)) break;
          g = w[i];
          h = Hypot(f, g);
          w[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (int j = 0; j < m; ++j) {
            double y = a[j][nm];
            double z = a[j][i];
            a[j][nm] = y * c + z * s;
            a[j][i] = z * c - y * s;
          }
        }
      }
      double z = w[k];
      // The block has shrunk to one value, so it is final. A negative one such as -5 becomes 5,
      // and flipping V's column keeps the product unchanged.
      if (l == k) {
        if (z < 0.0) {
          w[k] = -z;
          for (int j = 0; j < n; ++j) v[j][k] = -v[j][k];
        }
        break;
      }
      // Not converged after the last sweep: keep the values reached and go on.
      double x = w[l];
      nm = k - 1;
      double y = w[nm];
      g = rv1[nm];
      h = rv1[k];
      // The shift is taken from the lower right 2 x 2 corner of the block, which makes the last
      // superdiagonal element shrink quickly.
      f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = Hypot(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + SignTransfer(g, f))) - h)) / x;
      double c = 1.0;
      s = 1.0;
      // Each step rotates columns j and i of V, then of U, moving the unwanted element one place
      // down until it leaves the block.
      for (int j = l; j <= nm; ++j) {
        int i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = Hypot(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int jj = 0; jj < n; ++jj) {
          x = v[jj][j];
          z = v[jj][i];
          v[jj][j] = x * c + z * s;
          v[jj][i] = z * c - x * s;
        }
        z = Hypot(f, h);
        w[j] = z;
        if (z != 0.0) {  // the rotation can be arbitrary when z is 0
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int jj = 0; jj < m; ++jj) {
          y = a[jj][j];
          z = a[jj][i];
          a[jj][j] = y * c + z * s;
          a[jj][i] = z * c - y * s;
        }
      }
      // The block's top stays cut off, while f and x are the new last superdiagonal and diagonal
      // elements that the next scan tests.
      rv1[l] = 0.0;
      rv1[k] = f;
      w[k] = x;
    }
  }
}

// Computes x = V * diag(1/w) * U^T * b; b needs at least as many entries as u has rows. b is read
// in full before x is written.
void SvdBackSubstitute(const ararofdoubleM& u, const arofdoubleM& w, const ararofdoubleM& v,
                       const arofdoubleM& b, arofdoubleM& x) {
  const std::size_t m = u.size();
  const std::size_t n = w.size();
  arofdoubleM tmp(n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    double s = 0.0;
    // A zero singular value contributes 0 instead of a division by zero, which gives the
    // least-squares solution of smallest length.
    if (w[j] != 0.0) {
      for (std::size_t i = 0; i < m; ++i) s += u[i][j] * b[i];
      s /= w[j];
    }
    tmp[j] = s;
  }
  x.assign(n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    double s = 0.0;
    for (std::size_t jj = 0; jj < n; ++jj) s += v[j][jj] * tmp[jj];
    x[j] = s;
  }
}

// Uses the leading n x n block and the first n entries of b, n being the row count; longer rows
// are accepted and a stays unchanged.
void SvdSolve(const ararofdoubleM& a, const arofdoubleM& b, arofdoubleM& x) {
  const std::size_t n = a.size();
  if (b.size() < n) throw std::invalid_argument("SvdSolve: right-hand side too short");
  ararofdoubleM u(n, arofdoubleM(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i].size() < n) throw std::invalid_argument("SvdSolve: matrix is not square");
    for (std::size_t j = 0; j < n; ++j) u[i][j] = a[i][j];
  }
  arofdoubleM w;
  ararofdoubleM v;
  SvdDecompose(u, w, v);
  double wmax = 0.0;
  for (double s : w) wmax = MaxOf(wmax, s);
  // Relative to the largest value: with wmax = 100, anything below 1e-5 is dropped. An all-zero
  // matrix gives threshold 0 and x = 0.
  const double threshold = 1e-7 * wmax;
  for (double& s : w) {
    if (s < threshold) s = 0.0;
  }
  SvdBackSubstitute(u, w, v, b, x);
}

// On Ok a_io holds the inverse, b_io the eliminated right-hand side and x the solution. On
// Singular x is all MissingValue. x is filled before b_io is read, so they must be different
// vectors.
GaussjStatus GAUSSJ(ararofdoubleM& a_io, arofdoubleM& b_io, arofdoubleM& x) {
  const int n = static_cast<int>(a_io.size());
  x.assign(n, MissingValue);
  if (static_cast<int>(b_io.size()) < n) throw std::invalid_argument("GAUSSJ: right-hand side too short");
  for (const auto& row : a_io) {
    if (static_cast<int>(row.size()) < n) throw std::invalid_argument("GAUSSJ: matrix is not square");
  }
  // Work on copies so that a singular system leaves the caller's data untouched.
  ararofdoubleM a = a_io;
  arofdoubleM b = b_io;
  const arofdoubleM b0 = b_io;
  // used is -1 until a column has served as pivot and 0 afterwards; indxr and indxc record the row
  // swaps for undoing later.
  std::vector<int> used(n, -1), indxr(n, 0), indxc(n, 0);
  for (int i = 0; i < n; ++i) {
    double big = 0.0;
    int irow = -1, icol = -1;
    for (int j = 0; j < n; ++j) {
      if (used[j] == 0) continue;
      for (int k = 0; k < n; ++k) {
        if (used[k] == -1) {
          // Searches all unused rows and columns for the largest entry. The >= lets a zero be
          // chosen, so an all-zero remainder still sets icol and is caught by the pivot test
          // below.
          if (std::fabs(a[j][k]) >= big) {
            big = std::fabs(a[j][k]);
            irow = j;
            icol = k;
          }
        } else if (used[k] > 0) {
          return GaussjStatus::Singular;
        }
      }
    }
    if (icol < 0) return GaussjStatus::Singular;  // only NaN entries were left
    ++used[icol];
    if (irow != icol) {
      std::swap(a[irow], a[icol]);
      std::swap(b[irow], b[icol]);
    }
    indxr[i] = irow;
    indxc[i] = icol;
    if (a[icol][icol] == 0.0) return GaussjStatus::Singular;
    const double pivinv = 1.0 / a[icol][icol];
    // The inverse grows in the matrix's own place: the pivot becomes 1 before scaling and so ends
    // as 1/pivot. A 1 x 1 matrix of 4 turns into 0.25.
    a[icol][icol] = 1.0;
    for (int l = 0; l < n; ++l) a[icol][l] *= pivinv;
    b[icol] *= pivinv;
    for (int ll = 0; ll < n; ++ll) {
      if (ll == icol) continue;
      const double dum = a[ll][icol];
      a[ll][icol] = 0.0;
      for (int l = 0; l < n; ++l) a[ll][l] -= a[icol][l] * dum;
      b[ll] -= b[icol] * dum;
    }
  }
  // Swapped rows of the matrix show up as swapped columns of the inverse, so they are undone as
  // columns, last swap first.
  for (int l = n - 1; l >= 0; --l) {
    if (indxr[l] != indxc[l]) {
      for (int k = 0; k < n; ++k) std::swap(a[k][indxr[l]], a[k][indxc[l]]);
    }
  }
  // x is the inverse times the original right-hand side, so it can differ from b_io in the last
  // digits.
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += a[i][j] * b0[j];
    x[i] = s;
  }
  // Keep the caller's row lengths: only the n x n block is written back.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) a_io[i][j] = a[i][j];
  }
  for (int i = 0; i < n; ++i) b_io[i] = b[i];
  return GaussjStatus::Ok;
}

}  // namespace tarv
