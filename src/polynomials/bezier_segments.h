#pragma once

#include <norbel/bspline/KVORPolygon.h>
#include <norbel/bspline/gk_partition.h>

#include <vector>

#include "polynomials/power_basis.h"

// Cuts a B-spline into Bezier segments. Each comes from the knots and points of its own span, so
// the spline is only read, and may be unclamped, periodic or discontinuous.
//
// A control point is any run of numbers. For a net it is first a whole row, which gives a strip,
// and then a column of that strip, which gives a patch.
namespace norbel {

struct KnotSpan {
  double start;
  double end;
  int firstPoint;  ///< The first of the degree + 1 control points that act on the span.
};

/// The spans of the domain that have a length, in order; none unless `knots.hasSpan()`.
std::vector<KnotSpan> spansOf(Gk_Partition const& knots);

/// Writes the Bezier points of a span. `bezier` has the degree of the knots, and `points` are all
/// control points, one after the other, in its dimension.
void cutSegment(Gk_Partition const& knots, KnotSpan const& span, double const* points,
                power_basis::Polynomial bezier);

/// Appends the Cartesian coordinates of every point.
template <int Dim>
void appendPositions(Polygon<WeightPoint<Dim>> const& polygon, std::vector<double>& coords) {
  for (WeightPoint<Dim> const& point : polygon) {
    Point<Dim> const position = point.GetCoords();
    coords.insert(coords.end(), &position[0], &position[0] + Dim);
  }
}

}  // namespace norbel
