#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/bspline/gk_partition.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "PrivateInterfaces/check.h"
#include "polynomials/knot_removal.h"

// What the curve and each direction of the surface have in common as B-splines in plain arrays.
namespace norbel {

/// A view of distinct knots and their multiplicities, with the counts that a removal lowers.
struct PlainKnots {
  int degree;
  int pointCount;
  int breakCount;
  double* values;
  int* multiplicities;

  /// The expanded knots, made with `new[]`. With `full`, an end whose multiplicity is not
  /// degree + 1 comes once more.
  [[nodiscard]] double* newKnotVector(bool full) const;

  /// The kernel's short form, whichever form these are in.
  Gk_Partition partition(double tolerance) const;
};

/// How a curve, or a direction of a surface, removes knots.
struct RemovalRules {
  AtTolerance atTolerance;
  int copiesKeptByThinning;
  Check notBeforeEnd;
  Check tooManyCopies;
  Check notAfterStart;
};

/// Removes up to `times` copies of break i from the knots and the rows. Reports a request that
/// cannot be met, and changes nothing then. The new counts are those of the result.
[[nodiscard]] PlainKnots lowerBreak(PlainKnots knots, ControlRows rows, RemovalRules const& rules,
                                    int i, int times);

/// The same for all the copies that can go of every break inside the domain, but for a break that
/// follows one which went entirely.
[[nodiscard]] PlainKnots thinBreaks(PlainKnots knots, ControlRows rows, RemovalRules const& rules);

/// A copy of the array, or zeros for a null one.
template <class T>
std::vector<T> copyOfArray(T const* values, std::ptrdiff_t count) {
  count = std::max<std::ptrdiff_t>(count, 0);
  return values ? std::vector<T>(values, values + count) : std::vector<T>(count);
}

/// The kernel point of `Dim` homogeneous coordinates, which a weight follows when `rational`.
template <int Dim>
WeightPoint<Dim> weightedPoint(double const* coords, bool rational) {
  WeightPoint<Dim> point(1.0);
  std::copy_n(coords, rational ? Dim + 1 : Dim, &point[0]);
  return point;
}

}  // namespace norbel
