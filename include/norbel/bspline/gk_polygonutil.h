#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/bspline/KVORPolygon.h>
#include <norbel/bspline/KVORPolygonNet.h>
#include <norbel/export.h>

#include <utility>

/// Tests of control polygons and nets. Weights are compared within `Gk_Def::FuzzReal`.
class NORBEL_API Gk_PolygonUtil {
 public:
  /// Takes the plane through three well-spread points; `planar` tells whether no edge rises or
  /// drops against it by more than `tol`, and `normal` is then its unit normal, else zero.
  /// Without three such points the polygon is planar, with a zero normal. When the three are
  /// collinear it is not planar, and `normal` is their vanishing cross product.
  static void checkPlanarity(KVORPoint3D& normal, bool& planar, KVORPolygon3D const& polygon,
                             double tol);

  /// Whether every point lies within `tol` of the next; true for fewer than two points.
  static bool isCollapsed(KVORPolygon const& polygon, double tol);

  /// Whether some weight is not 1, or the polygon is empty.
  static bool checkRationality(KVORPolygonWeight3D const& polygon);

  /// Whether some weight differs from the first, or the polygon is empty.
  static bool checkRationality(KVORPolygonWeight2D const& polygon);

  /// Whether the weights differ from row to row, or the net has no first point.
  static bool checkRationality(KVORPolygonNetWeight2D const& net);
  static bool checkRationality(KVORPolygonNetWeight3D const& net);

  /// Whether the weights differ within some row, or the net has no first point.
  static bool checkCrossRationality(KVORPolygonNetWeight3D const& net);
  static bool checkCrossRationality(KVORPolygonNetWeight2D const& net);
};

namespace norbel {

/// Locates points on a weighted control polygon, which it shares and only reads. All distances
/// are Cartesian, and nothing is allocated.
template <int Dim>
class NORBEL_API PolygonLocator {
 public:
  using WeightedPolygon = Polygon<WeightPoint<Dim>>;

  explicit PolygonLocator(WeightedPolygon polygon) : polygon_(std::move(polygon)) {}

  /// Whether every point lies within `tol` of the next; true for fewer than two points.
  static bool isCollapsed(WeightedPolygon const& polygon, double tol) {
    return Gk_PolygonUtil::isCollapsed(polygon, tol);
  }

  /// (x − P[i]) · (P[i + 1] − P[i]), for 0 ≤ i < size − 1.
  double intrvlDotPoint(int i, Point<Dim> const& x) const;

  /// The place nearest to x, the earlier of two that tie: a segment's index with the `fraction`
  /// at which its weighted ends blend to the foot, or a vertex's, even the last, with fraction 0.
  /// Either pointer may be null. Gives −1, and writes nothing, when no segment has a length.
  int findLocation(Point<Dim> const& x, double* fraction, double* distance) const;

  /// The same over the points from `first` to `end` − 1 alone, cut to those of the polygon.
  int findLocation(Point<Dim> const& x, double* fraction, double* distance, int first,
                   int end) const;

 private:
  WeightedPolygon polygon_;
};

}  // namespace norbel

using KVORTPolygonUtil2D = norbel::PolygonLocator<2>;
using KVORTPolygonUtil3D = norbel::PolygonLocator<3>;
