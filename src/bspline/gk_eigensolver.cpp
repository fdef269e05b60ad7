#include <norbel/base/small_array.h>
#include <norbel/bspline/gk_eigensolver.h>

#include <cmath>

#include "PrivateInterfaces/check.h"

namespace {

constexpr norbel::Check kNotSquare{"gk_eigensolver", 39, "the matrix is not square"};

constexpr int kMaxSweeps = 50;

/// The first sweeps pass over small elements, which rotating the large ones would fill again.
constexpr int kThresholdedSweeps = 3;
constexpr double kThresholdFactor = 0.2;

/// From this sweep on, an element that cannot change the diagonal is simply set to zero.
constexpr int kFirstDroppingSweep = 4;
constexpr double kNegligibilityFactor = 100.0;

constexpr int kOrderOnStack = 16;

bool isNegligibleBeside(double element, double large) {
  return std::abs(large) + kNegligibilityFactor * std::abs(element) == std::abs(large);
}

/// The tangent of the smaller rotation that annihilates `element` between two diagonal elements
/// `gap` apart: the lesser root of t² + 2θt = 1.
double rotationTangent(double element, double gap) {
  if (isNegligibleBeside(element, gap)) return element / gap;  // θ² might overflow
  double const theta = 0.5 * gap / element;
  double const t = 1.0 / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
  return theta < 0.0 ? -t : t;
}

}  // namespace

Gk_EigenSolver::Gk_EigenSolver(KVORMatrixOfdouble const& matrix)
    : matrix_(matrix), eigenVectors_(order(), order()), eigenValues_(order(), 0.0) {
  norbel::require(matrix.uSize() == matrix.vSize(), kNotSquare);
}

void Gk_EigenSolver::solve() {
  int const n = order();
  if (n != matrix_.vSize()) return;

  eigenVectors_.fill(0.0);
  for (int i = 0; i < n; ++i) {
    eigenVectors_.elem(i, i) = 1.0;
    eigenValues_[i] = matrix_.elem(i, i);
  }
  for (int done = 0; done < kMaxSweeps; ++done) {
    double const remainder = offDiagonalSum();
    if (remainder == 0.0) return;
    double const threshold =
        done < kThresholdedSweeps ? kThresholdFactor * remainder / (n * n) : 0.0;
    sweep(threshold, done >= kFirstDroppingSweep);
  }
}

double Gk_EigenSolver::offDiagonalSum() const {
  double sum = 0.0;
  for (int p = 0; p < order(); ++p) {
    for (int q = p + 1; q < order(); ++q) sum += std::abs(matrix_.elem(p, q));
  }
  return sum;
}

void Gk_EigenSolver::sweep(double threshold, bool dropNegligible) {
  // The changes of the diagonal are also summed apart and added to it once, which rounds less.
  struct Diagonal {
    double start;
    double change;
  };
  int const n = order();
  norbel::SmallArray<Diagonal, kOrderOnStack> diagonal(n, Diagonal{});
  for (int i = 0; i < n; ++i) diagonal[i].start = eigenValues_[i];

  for (int p = 0; p < n; ++p) {
    for (int q = p + 1; q < n; ++q) {
      double& element = matrix_.elem(p, q);
      if (dropNegligible && isNegligibleBeside(element, eigenValues_[p]) &&
          isNegligibleBeside(element, eigenValues_[q])) {
        element = 0.0;
      } else if (std::abs(element) > threshold) {
        double const moved = annihilate(p, q);
        diagonal[p].change -= moved;
        diagonal[q].change += moved;
      }
    }
  }
  for (int i = 0; i < n; ++i) eigenValues_[i] = diagonal[i].start + diagonal[i].change;
}

/// Rotates element (p, q) to zero, and returns what that moves from eigenvalue p to eigenvalue q.
double Gk_EigenSolver::annihilate(int p, int q) {
  double const t = rotationTangent(matrix_.elem(p, q), eigenValues_[q] - eigenValues_[p]);
  double const cosine = 1.0 / std::sqrt(t * t + 1.0);
  double const sine = t * cosine;
  double const tau = sine / (1.0 + cosine);

  double const moved = t * matrix_.elem(p, q);
  eigenValues_[p] -= moved;
  eigenValues_[q] += moved;
  matrix_.elem(p, q) = 0.0;

  for (int j = 0; j < p; ++j) rotate(matrix_, j, p, j, q, sine, tau);
  for (int j = p + 1; j < q; ++j) rotate(matrix_, p, j, j, q, sine, tau);
  for (int j = q + 1; j < order(); ++j) rotate(matrix_, p, j, q, j, sine, tau);
  for (int j = 0; j < order(); ++j) rotate(eigenVectors_, j, p, j, q, sine, tau);
  return moved;
}

void Gk_EigenSolver::rotate(KVORMatrixOfdouble& m, int i, int j, int k, int l, double s,
                            double tau) {
  double const g = m.elem(i, j);
  double const h = m.elem(k, l);
  m.elem(i, j) = g - s * (h + g * tau);
  m.elem(k, l) = h + s * (g - h * tau);
}
