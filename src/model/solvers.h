#pragma once
// Dense least-squares solvers: singular value decomposition (Golub-Reinsch) and
// Gauss-Jordan elimination with full pivoting.
#include "model/supermath.h"

namespace tarv {

// |a| with the sign of b (+|a| when b >= 0).
double SignTransfer(double a, double b);
double MaxOf(double a, double b);

// A (m x n, m >= n) := U; w := singular values (>= 0, unsorted); V := right singular
// vectors, so that the A given equals U * diag(w) * V^T. The work space is sized
// to the problem. Throws std::invalid_argument for m < n or ragged rows.
void SvdDecompose(ararofdoubleM& a, arofdoubleM& w, ararofdoubleM& v);

// x := V * diag(1/w) * U^T * b, leaving out every term with w[j] == 0.
void SvdBackSubstitute(const ararofdoubleM& u, const arofdoubleM& w, const ararofdoubleM& v,
                       const arofdoubleM& b, arofdoubleM& x);

// Minimum-norm least-squares solution of A x = b for a square A (read only);
// singular values below 1e-7 of the largest are discarded.
void SvdSolve(const ararofdoubleM& a, const arofdoubleM& b, arofdoubleM& x);

enum class GaussjStatus { Ok, Singular };

// What a caller shows, once, when GAUSSJ reports a singular matrix: the English text
// of the published routine, and its Russian.
inline constexpr const char* kGaussjSingularMessage = "pause 1 in GAUSSJ - singular matrix";
inline constexpr const char* kGaussjSingularMessageRu = "Пауза 1 в GAUSSJ: вырожденная матрица";

// On success: A := its inverse, b := the solution, x := the solution. A singular
// matrix leaves A and b as they were, fills x with MissingValue and reports
// Singular; the routine itself shows nothing.
GaussjStatus GAUSSJ(ararofdoubleM& a, arofdoubleM& b, arofdoubleM& x);

}  // namespace tarv
