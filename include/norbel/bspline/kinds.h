#pragma once

#include <norbel/base/KVORMorph.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/bspline/KVORPolygon.h>
#include <norbel/bspline/KVORPolygonNet.h>
#include <norbel/export.h>

#include <type_traits>

// The three kinds of control point that every B-spline algorithm is written for. `Element` is one
// control point, `Polygon` the list of them, `Point` a Cartesian point and `Morph` what moves it.
namespace norbel {

/// Weighted 2D points: a curve in a parameter plane.
struct NORBEL_API Weighted2D {
  using Element = KVORWeightPoint2D;
  using Polygon = KVORPolygonWeight2D;
  using Point = KVORPoint2D;
  using Morph = KVORMorph2D;
  static constexpr int kDimension = 2;
  static constexpr bool kIsRows = false;
};

/// Weighted 3D points: a space curve.
struct NORBEL_API Weighted3D {
  using Element = KVORWeightPoint3D;
  using Polygon = KVORPolygonWeight3D;
  using Point = KVORPoint3D;
  using Morph = KVORMorph3D;
  static constexpr int kDimension = 3;
  static constexpr bool kIsRows = false;
};

/// Whole rows of weighted 3D points: the u direction of a surface. Copies of an `Element` share
/// their points.
struct NORBEL_API Rows3D {
  using Element = KVORPolygonWeight3D;
  using Polygon = KVORPolygonNetWeight3D;
  using Point = KVORPoint3D;
  using Morph = KVORMorph3D;
  static constexpr int kDimension = 3;
  static constexpr bool kIsRows = true;
};

/// The kind of a curve in 2 or 3 dimensions.
template <int Dim>
using Weighted = std::conditional_t<Dim == 2, Weighted2D, Weighted3D>;

/// A kind whose control points are single points.
template <class Kind>
concept CurveKind = !Kind::kIsRows;

}  // namespace norbel
