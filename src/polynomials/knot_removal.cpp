#include "polynomials/knot_removal.h"

#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>

namespace norbel {
namespace {

/// The most points that one attempt reads: those that it affects, and one more on each side.
std::size_t widestWindow(int degree) { return 2 * (static_cast<std::size_t>(degree) + 1); }

/// The end x for which blend = share·x + (1 − share)·otherEnd.
void solveForEnd(double const* blend, double const* otherEnd, double share, int dim, double* x) {
  for (int d = 0; d < dim; ++d) x[d] = (blend[d] - (1.0 - share) * otherEnd[d]) / share;
}

double distance(double const* a, double const* b, int dim) {
  double square = 0.0;
  for (int d = 0; d < dim; ++d) square += (a[d] - b[d]) * (a[d] - b[d]);
  return std::sqrt(square);
}

/// The distance from a point to (1 − alpha)·a + alpha·b.
double distanceToBlend(double const* point, double const* a, double const* b, double alpha,
                       int dim) {
  double square = 0.0;
  for (int d = 0; d < dim; ++d) {
    double const difference = point[d] - (alpha * b[d] + (1.0 - alpha) * a[d]);
    square += difference * difference;
  }
  return std::sqrt(square);
}

}  // namespace

KnotRemoval::KnotRemoval(int degree, int pointCount, double* knots, ControlRows rows,
                         AtTolerance rule)
    : degree_(degree),
      pointCount_(pointCount),
      knots_(knots),
      rows_(rows),
      rule_(rule),
      tolerance_(VAVE_Shared::GetTol()) {}

int KnotRemoval::remove(RepeatedKnot knot, int times) {
  auto [u, r, s] = knot;
  int const p = degree_;
  times = std::min(times, s);
  if (times < 1 || p < 0 || r >= pointCount_ || r < p || r - p < s) return 0;
  if (rows_.dim < 1 || rows_.rowCount < 1) return 0;

  candidates_.resize(widestWindow(p) * rows_.rowCount * rows_.dim);
  moveGapTo(r + 1);

  // Each copy beyond p + 1 only carries a point whose basis function is zero.
  int const idle = std::clamp(s - p - 1, 0, times);
  discard(r - s + 1, r, idle);
  r -= idle;
  s -= idle;

  int done = 0;
  while (idle + done < times && tryToRemove({u, done, r - p - done, r - s + done})) ++done;

  int const middle = (2 * r - s - p) / 2;
  discard(middle - (done - 1) / 2, r, done);
  return idle + done;
}

bool KnotRemoval::tryToRemove(Attempt const& attempt) {
  for (int row = 0; row < rows_.rowCount; ++row) {
    double const deviation = solveRow(attempt, row);
    if (!(rule_ == AtTolerance::kRemove ? deviation <= tolerance_ : deviation < tolerance_)) {
      return false;
    }
  }
  for (int row = 0; row < rows_.rowCount; ++row) storeRow(attempt, row);
  return true;
}

double* KnotRemoval::candidate(Attempt const& attempt, int row, int i) {
  return &candidates_[(row * widestWindow(degree_) + (i - attempt.first + 1)) * rows_.dim];
}

// Inserting u would turn the new points Q into the present ones, Pᵢ = αᵢ·Qᵢ + (1 − αᵢ)·Qᵢ₋₁. There
// is one equation too many: they are solved from both ends, and the deviation is by how much the
// two sides miss each other.
double KnotRemoval::solveRow(Attempt const& attempt, int row) {
  int const dim = rows_.dim;
  int const done = attempt.done;
  auto const present = [&](int i) { return rows_.point(row, i); };
  auto const fresh = [&](int i) { return candidate(attempt, row, i); };
  auto const alpha = [&](int i) {
    return (attempt.u - knots_[i]) / (knots_[i + degree_ + 1 + done] - knots_[i]);
  };

  int i = attempt.first;
  int j = attempt.last;
  std::copy_n(present(i - 1), dim, fresh(i - 1));
  std::copy_n(present(j + 1), dim, fresh(j + 1));
  for (; j - i > done; ++i, --j) {
    solveForEnd(present(i), fresh(i - 1), alpha(i), dim, fresh(i));
    solveForEnd(present(j), fresh(j + 1), 1.0 - alpha(j - done), dim, fresh(j));
  }

  bool const sidesMeet = j - i < done;
  return sidesMeet ? distance(fresh(i - 1), fresh(j + 1), dim)
                   : distanceToBlend(present(i), fresh(i - 1), fresh(j + 1), alpha(i), dim);
}

void KnotRemoval::storeRow(Attempt const& attempt, int row) {
  for (int i = attempt.first, j = attempt.last; j - i > attempt.done; ++i, --j) {
    std::copy_n(candidate(attempt, row, i), rows_.dim, rows_.point(row, i));
    std::copy_n(candidate(attempt, row, j), rows_.dim, rows_.point(row, j));
  }
}

/// Gives `count` points from `firstPoint` on, and as many knots up to `lastKnot`, to the gap.
void KnotRemoval::discard(int firstPoint, int lastKnot, int count) {
  if (count == 0) return;
  movePointsDown(firstPoint + count, gapStart_, count);
  std::copy(knots_ + lastKnot + 1, knots_ + gapStart_ + degree_ + 1, knots_ + lastKnot + 1 - count);
  gapStart_ -= count;
  gapSize_ += count;
  pointCount_ -= count;
}

void KnotRemoval::moveGapTo(int point) {
  if (point <= gapStart_) return;
  if (gapSize_ > 0) {
    movePointsDown(gapStart_ + gapSize_, point + gapSize_, gapSize_);
    double* const gap = knots_ + gapStart_ + degree_ + 1;
    std::copy(gap + gapSize_, gap + gapSize_ + (point - gapStart_), gap);
  }
  gapStart_ = point;
}

void KnotRemoval::movePointsDown(int first, int end, int places) const {
  for (int row = 0; row < rows_.rowCount; ++row) {
    for (int i = first; i < end; ++i) {
      std::copy_n(rows_.point(row, i), rows_.dim, rows_.point(row, i - places));
    }
  }
}

int removeKnot(int degree, int pointCount, double* knots, ControlRows rows, AtTolerance rule,
               RepeatedKnot knot, int times) {
  KnotRemoval removal(degree, pointCount, knots, rows, rule);
  int const removed = removal.remove(knot, times);
  removal.finish();
  return removed;
}

}  // namespace norbel
