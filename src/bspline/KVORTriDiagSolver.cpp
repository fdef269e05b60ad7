#include <norbel/base/small_array.h>
#include <norbel/bspline/KVORTriDiagSolver.h>

#include <algorithm>
#include <utility>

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

/// Whether an edit of the array's elements would reach no other holder.
template <class Array>
bool ownsItsElements(Array const& array) {
  return array.array().shareCount() == 0;
}

/// Whether the first `count` rows are equally long.
bool rowsAgree(KVORPolygonNetWeight3D const& rows, int count) {
  return std::all_of(rows.begin(), rows.begin() + count,
                     [&](KVORPolygonWeight3D const& row) { return row.size() == rows[0].size(); });
}

KVORWeightPoint3D const& asItIs(KVORWeightPoint3D const& point) { return point; }

/// A new row of a − factor·b, point by point, each point then passed through `finish`.
template <class Finish>
KVORPolygonWeight3D eliminatedRow(KVORPolygonWeight3D const& a, KVORPolygonWeight3D const& b,
                                  double factor, Finish finish) {
  return KVORPolygonWeight3D(KVORDynamicArray<KVORWeightPoint3D>::madeForwards(
      a.size(),
      [&](int j, KVORWeightPoint3D const*) { return finish(eliminated(a[j], b[j], factor)); }));
}

/// The same into the points of a from `first` to `end` − 1, which no one else holds.
template <class Finish>
void eliminateInPlace(KVORPolygonWeight3D& a, KVORPolygonWeight3D const& b, double factor,
                      Finish finish, int first, int end) {
  KVORWeightPoint3D* const out = a.array().data();
  for (int j = first; j < end; ++j) out[j] = finish(eliminated(out[j], b[j], factor));
}

template <class Finish>
void eliminateInPlace(KVORPolygonWeight3D& a, KVORPolygonWeight3D const& b, double factor,
                      Finish finish) {
  eliminateInPlace(a, b, factor, finish, 0, a.size());
}

/// The factors of the Thomas algorithm for `rows` rows: sub-diagonal, super-diagonal, pivots.
struct Thomas {
  int rows;
  double const* l;
  double const* u;
  double const* m;

  int last() const { return rows - 1; }
  double forward(int r) const { return l[r] / m[r - 1]; }
  auto scaling(int r) const {
    return [s = 1.0 / m[r]](KVORWeightPoint3D const& point) { return point * s; };
  }
};

Thomas thomasOf(Gk_TriDiagSys const& system, Numbers& ownPivots) {
  return {system.size(), system.lower.data(), system.upper.data(), pivotsOf(system, ownPivots)};
}

/// Solves U·x = y in place, from the result of the forward elimination. The point just found is
/// carried to the next row rather than read back.
template <class Element>
void substituteBackwards(Element* y, Thomas const& a) {
  int const last = a.last();
  Element found = y[last] * (1.0 / a.m[last]);
  y[last] = found;
  for (int r = last - 1; r >= 0; --r) {
    found = eliminated(y[r], found, a.u[r]) * (1.0 / a.m[r]);
    y[r] = found;
  }
}

/// The solve on rows as long as one another, with the arithmetic of the solve on points in each
/// column, each row made in one pass: forwards into new rows, the last one scaled as it is made;
/// backwards in place, except for the first, which would share its points with b[0].
KVORPolygonNetWeight3D solvedRows(KVORPolygonNetWeight3D const& b, Thomas const& a) {
  int const last = a.last();
  KVORPolygonNetWeight3D x;
  x.array().reserve(b.size());
  x.add(b[0]);
  for (int r = 1; r < last; ++r) x.add(eliminatedRow(b[r], x[r - 1], a.forward(r), asItIs));
  if (last == 0) {
    x[0] = b[0] * (1.0 / a.m[0]);
  } else {
    x.add(eliminatedRow(b[last], x[last - 1], a.forward(last), a.scaling(last)));
    for (int r = last - 1; r >= 1; --r) eliminateInPlace(x[r], x[r + 1], a.u[r], a.scaling(r));
    x[0] = eliminatedRow(b[0], x[1], a.u[0], a.scaling(0));
  }
  x.array().resize(b.size(), KVORPolygonWeight3D());
  return x;
}

/// The same in the rows of b, which no one else holds, a few columns at a time: each step down and
/// back up then finds the rows of those columns in the first caches.
void solveRowsInPlace(KVORPolygonNetWeight3D& b, Thomas const& a) {
  constexpr int kColumnBytes = 1 << 16;
  int const last = a.last();
  if (last == 0) {
    b[0] *= 1.0 / a.m[0];
    return;
  }
  int const columns = std::max(kColumnBytes / (a.rows * int{sizeof(KVORWeightPoint3D)}), 8);
  for (int first = 0; first < b[0].size(); first += columns) {
    int const end = std::min(first + columns, b[0].size());
    for (int r = 1; r < last; ++r) {
      eliminateInPlace(b[r], b[r - 1], a.forward(r), asItIs, first, end);
    }
    eliminateInPlace(b[last], b[last - 1], a.forward(last), a.scaling(last), first, end);
    for (int r = last - 1; r >= 0; --r) {
      eliminateInPlace(b[r], b[r + 1], a.u[r], a.scaling(r), first, end);
    }
  }
}

/// The same on points: b already holds its elements, forwards and backwards in place.
template <class Element>
void solvePointsInPlace(Element* y, Thomas const& a) {
  Element eliminatedPoint = y[0];
  for (int r = 1; r <= a.last(); ++r) {
    eliminatedPoint = eliminated(y[r], eliminatedPoint, a.forward(r));
    y[r] = eliminatedPoint;
  }
  substituteBackwards(y, a);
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

  // The Thomas algorithm, on the pivots that the system keeps. The point just found is carried to
  // the next row rather than read back from the result. A row x[0] shares its points with b[0], so
  // it is replaced and not edited.
  Numbers ownPivots;
  Thomas const a = thomasOf(*this, ownPivots);
  if constexpr (Kind::kIsRows) {
    if (rowsAgree(b, size())) return solvedRows(b, a);
  }
  Element eliminatedRow = b[0];
  Polygon x = madeInOrder<Polygon>(b.size(), size(), [&](int r, Element const*) {
    if (r > 0) eliminatedRow = eliminated(b[r], eliminatedRow, a.forward(r));
    return eliminatedRow;
  });
  substituteBackwards(x.begin(), a);
  return x;
}

template <class Kind>
auto TriDiagSolver<Kind>::solve(Polygon&& b, bool periodic) const -> Polygon {
  bool isOwn = ownsItsElements(b) && size() > 0 && b.size() >= size() && !(periodic && size() > 1);
  if constexpr (Kind::kIsRows) {
    isOwn = isOwn && rowsAgree(b, size()) &&
            std::all_of(b.begin(), b.begin() + size(), ownsItsElements<Element>);
  }
  if (!isOwn) return solve(std::as_const(b), periodic);

  Numbers ownPivots;
  Thomas const a = thomasOf(*this, ownPivots);
  if constexpr (Kind::kIsRows) {
    solveRowsInPlace(b, a);
  } else {
    solvePointsInPlace(b.begin(), a);
  }
  std::fill(b.begin() + size(), b.end(), Element());
  return std::move(b);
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
