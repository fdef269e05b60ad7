#include <norbel/base/small_array.h>
#include <norbel/bspline/KVORTriDiagSolver.h>

#include "PrivateInterfaces/check.h"

namespace norbel {
namespace {

constexpr Check kTooFewElements{"KVORTriDiagSolver", 1, "fewer points than the system has rows"};

using Numbers = SmallArray<double, 64>;

/// Whether the system has rows, and an element for each of them.
bool hasWork(Gk_TriDiagSys const& system, int elementCount) {
  if (elementCount >= system.size()) return system.size() > 0;
  report(kTooFewElements);
  return false;
}

/// The band of A = L·U. L has a unit diagonal with `factor` below it; U has `pivot` on its
/// diagonal and A's own upper entries.
struct BandFactors {
  explicit BandFactors(Gk_TriDiagSys const& a) : factor(a.size()), pivot(a.size()) {
    pivot[0] = a.diagonal[0];
    for (int r = 1; r < a.size(); ++r) {
      factor[r] = a.lower[r] / pivot[r - 1];
      pivot[r] = a.diagonal[r] - factor[r] * a.upper[r - 1];
    }
  }

  Numbers factor;
  Numbers pivot;
};

/// What the corners of a cyclic system of at least two rows add to its factors: the last column of
/// U and the last row of L, both without the entry on the diagonal.
struct BorderFactors {
  BorderFactors(Gk_TriDiagSys const& a, BandFactors const& band)
      : column(a.size() - 1), row(a.size() - 1) {
    int const last = a.size() - 1;
    column[0] = a.lower[0];
    row[0] = a.upper[last] / band.pivot[0];
    for (int r = 1; r < last; ++r) {
      column[r] = -column[r - 1] * band.factor[r];
      row[r] = -row[r - 1] * a.upper[r - 1] / band.pivot[r];
    }

    lastPivot = band.pivot[last];
    for (int r = 0; r < last; ++r) lastPivot -= column[r] * row[r];
    // Beside the diagonal, the border overlaps the band.
    lastPivot -= band.factor[last] * column[last - 1] + row[last - 1] * a.upper[last - 1];
  }

  Numbers column;
  Numbers row;
  double lastPivot;
};

/// a − factor·b. Points take it coordinate by coordinate, which keeps them in registers.
template <class Element>
Element eliminated(Element const& a, Element const& b, double factor) {
  return a - b * factor;
}

template <int Dim>
WeightPoint<Dim> eliminated(WeightPoint<Dim> const& a, WeightPoint<Dim> const& b, double factor) {
  WeightPoint<Dim> out;
  for (int c = 0; c <= Dim; ++c) out[c] = a[c] - b[c] * factor;
  return out;
}

/// Solves L·y = b within the band. A row y[0] shares its points with b[0], so it may be replaced
/// but not edited.
template <class Polygon>
void substituteForward(BandFactors const& band, Polygon const& b, Polygon& y) {
  y[0] = b[0];
  for (int r = 1; r < band.factor.size(); ++r) y[r] = b[r] - y[r - 1] * band.factor[r];
}

}  // namespace

template <class Kind>
auto TriDiagSolver<Kind>::apply(Polygon const& x, bool periodic) const -> Polygon {
  Polygon b(x.size(), Element());
  if (!hasWork(*this, x.size())) return b;

  int const last = size() - 1;
  for (int r = 0; r <= last; ++r) {
    b[r] = x[r] * diagonal[r];
    if (r < last || periodic) b[r] += x[r < last ? r + 1 : 0] * upper[r];
    if (r > 0 || periodic) b[r] += x[r > 0 ? r - 1 : last] * lower[r];
  }
  return b;
}

template <class Kind>
auto TriDiagSolver<Kind>::solve(Polygon const& b, bool periodic) const -> Polygon {
  if (periodic && size() > 1) return solve_corner(b);

  Polygon x(b.size(), Element());
  if (!hasWork(*this, b.size())) return x;

  // The Thomas algorithm: each row is factored as it is eliminated. A row x[0] shares its points
  // with b[0], so it is replaced and not edited.
  int const last = size() - 1;
  Numbers pivot(size());
  pivot[0] = diagonal[0];
  x[0] = b[0];
  for (int r = 1; r <= last; ++r) {
    double const factor = lower[r] / pivot[r - 1];
    pivot[r] = diagonal[r] - factor * upper[r - 1];
    x[r] = eliminated(b[r], x[r - 1], factor);
  }

  x[last] = x[last] * (1.0 / pivot[last]);
  for (int r = last - 1; r >= 0; --r) {
    x[r] = eliminated(x[r], x[r + 1], upper[r]) * (1.0 / pivot[r]);
  }
  return x;
}

template <class Kind>
auto TriDiagSolver<Kind>::solve_corner(Polygon const& b) const -> Polygon {
  if (size() <= 1) return solve(b, false);

  Polygon x(b.size(), Element());
  if (!hasWork(*this, b.size())) return x;

  BandFactors const band(*this);
  BorderFactors const border(*this, band);
  int const last = size() - 1;
  substituteForward(band, b, x);
  for (int r = 0; r < last; ++r) x[last] -= border.row[r] * x[r];

  x[last] *= 1.0 / border.lastPivot;
  for (int r = last - 1; r >= 0; --r) {
    x[r] = (x[r] - upper[r] * x[r + 1] - border.column[r] * x[last]) * (1.0 / band.pivot[r]);
  }
  return x;
}

template class TriDiagSolver<Weighted2D>;
template class TriDiagSolver<Weighted3D>;
template class TriDiagSolver<Rows3D>;

}  // namespace norbel
