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

/// The pivots that `system` keeps, or else its pivots worked out into `own`.
double const* pivotsOf(Gk_TriDiagSys const& system, Numbers& own) {
  if (double const* const kept = system.pivots()) return kept;
  own = BandFactors(system).pivot;
  return own.data();
}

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

/// A result of `count` elements whose first `rows` are made in order by `make(r, made)`, which may
/// read the elements before r through `made`; the rest are zero points or empty rows. Each element
/// is made once, in its place.
template <class Polygon, class Make>
Polygon madeInOrder(int count, int rows, Make make) {
  using Element = typename Polygon::value_type;
  Polygon made(KVORDynamicArray<Element>::madeForwards(rows, make));
  made.array().resize(count, Element());
  return made;
}

}  // namespace

template <class Kind>
auto TriDiagSolver<Kind>::apply(Polygon const& x, bool periodic) const -> Polygon {
  if (!hasWork(*this, x.size())) return Polygon(x.size(), Element());

  int const last = size() - 1;
  return madeInOrder<Polygon>(x.size(), size(), [&](int r, Element const*) {
    Element row = x[r] * diagonal[r];
    if (r < last || periodic) row += x[r < last ? r + 1 : 0] * upper[r];
    if (r > 0 || periodic) row += x[r > 0 ? r - 1 : last] * lower[r];
    return row;
  });
}

template <class Kind>
auto TriDiagSolver<Kind>::solve(Polygon const& b, bool periodic) const -> Polygon {
  if (periodic && size() > 1) return solve_corner(b);
  if (!hasWork(*this, b.size())) return Polygon(b.size(), Element());

  // The Thomas algorithm, on the pivots that the system keeps. Each way, the point just found is
  // carried to the next row rather than read back from the result. A row x[0] shares its points
  // with b[0], so it is replaced and not edited.
  int const last = size() - 1;
  Numbers ownPivots;
  double const* const l = lower.data();
  double const* const u = upper.data();
  double const* const m = pivotsOf(*this, ownPivots);
  Element eliminatedRow = b[0];
  Polygon x = madeInOrder<Polygon>(b.size(), size(), [&](int r, Element const*) {
    if (r > 0) eliminatedRow = eliminated(b[r], eliminatedRow, l[r] / m[r - 1]);
    return eliminatedRow;
  });

  Element* const y = x.begin();
  Element found = y[last] * (1.0 / m[last]);
  y[last] = found;
  for (int r = last - 1; r >= 0; --r) {
    found = eliminated(y[r], found, u[r]) * (1.0 / m[r]);
    y[r] = found;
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
