#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/gk_def.h>
#include <norbel/bspline/KVORPolygonNet.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Whether two places of a shape are one, measured against the shape's own size, so that a model
// 1e-300 or 1e300 across closes as it does at 1.

namespace norbel {

/// The box of the Cartesian positions that a shape's control points give.
template <int Dim>
class ShapeExtent {
 public:
  ShapeExtent() {
    std::fill_n(low_, Dim, kNone);
    std::fill_n(high_, Dim, -kNone);
  }

  /// Coordinates that are not finite say nothing of the size.
  void add(Point<Dim> const& position) {
    for (int c = 0; c < Dim; ++c) {
      if (!std::isfinite(position[c])) continue;
      low_[c] = std::min(low_[c], position[c]);
      high_[c] = std::max(high_[c], position[c]);
    }
  }

  /// Within `Gk_Def::FuzzPos` of the largest side of the box, and no less than the rounding of a
  /// few steps of evaluation at its largest coordinate, which a model far from the origin has.
  double closureTolerance() const {
    constexpr double kRoundingShare = 64.0 * std::numeric_limits<double>::epsilon();
    double side = 0.0;
    double magnitude = 0.0;
    for (int c = 0; c < Dim; ++c) {
      if (!(low_[c] <= high_[c])) continue;
      side = std::max(side, 0.5 * high_[c] - 0.5 * low_[c]);  // Half, so that it cannot overflow.
      magnitude = std::max({magnitude, std::abs(low_[c]), std::abs(high_[c])});
    }
    return std::max(2.0 * Gk_Def::FuzzPos * side, kRoundingShare * magnitude);
  }

 private:
  static constexpr double kNone = std::numeric_limits<double>::infinity();
  double low_[Dim];
  double high_[Dim];
};

/// Whether `a` and `b` lie within `tol`, measured so that squares neither overflow nor vanish.
template <int Dim>
bool meetWithin(Point<Dim> const& a, Point<Dim> const& b, double tol) {
  Point<Dim> const d = a - b;
  double largest = 0.0;
  for (int c = 0; c < Dim; ++c) largest = std::max(largest, std::abs(d[c]));
  if (!(largest > 0.0)) return largest == 0.0;  // Not a number does not meet.
  if (!(largest <= tol)) return false;
  return largest * (d / largest).Length() <= tol;
}

template <int Dim>
ShapeExtent<Dim> extentOf(Polygon<WeightPoint<Dim>> const& points) {
  ShapeExtent<Dim> extent;
  for (WeightPoint<Dim> const& point : points) extent.add(point.GetCoords());
  return extent;
}

inline ShapeExtent<3> extentOf(KVORPolygonNetWeight3D const& rows) {
  ShapeExtent<3> extent;
  for (KVORPolygonWeight3D const& row : rows) {
    for (KVORWeightPoint3D const& point : row) extent.add(point.GetCoords());
  }
  return extent;
}

/// Whether the first and the last point lie within `tol`; false when there are none.
template <int Dim>
bool endsMeet(Polygon<WeightPoint<Dim>> const& points, double tol) {
  return !points.empty() && meetWithin(points.front().GetCoords(), points.back().GetCoords(), tol);
}

/// Whether the first and the last row agree in length and lie within `tol` point by point.
inline bool endsMeet(KVORPolygonNetWeight3D const& rows, double tol) {
  if (rows.empty() || rows.front().size() != rows.back().size()) return false;
  for (int j = 0; j < rows.front().size(); ++j) {
    if (!meetWithin(rows.front()[j].GetCoords(), rows.back()[j].GetCoords(), tol)) return false;
  }
  return true;
}

/// Whether the first and the last control point, or row, are one within the closure tolerance of
/// all the control points.
template <class Points>
bool closesOnItself(Points const& points) {
  return endsMeet(points, extentOf(points).closureTolerance());
}

}  // namespace norbel
