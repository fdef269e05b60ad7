#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/gk_def.h>
#include <norbel/base/gk_domain.h>
#include <norbel/base/gk_linmap.h>
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/bspline/gk_partition.h>
#include <norbel/curves/curve_fwd.h>
#include <norbel/export.h>

class Gk_BaseSurface3;
class Gk_Span;
class KVORBSplineNetDef3D;

/// The exact rational form of a circular direction. A range of angles is cut into n equal arcs. On
/// each, the parameter is that of the arc's centre plus tan(φ/2), φ being the angle from there, and
/// the first centre has its own angle as its parameter. Without arcs, all lists are empty.
class NORBEL_API Gk_NurbsConic {
 public:
  /// How many arcs of `maxArcAngle` reach the end of the range, without any tolerance. 0 for a
  /// range that is empty, reversed or not finite, whose ends an arc cannot move, or that would
  /// take more than 131,072 arcs.
  int numArcs(Gk_Domain const& range) const;

  /// Cubic knots: triple at the ends of the arcs and simple at their centres. Their domain is not
  /// `range`. Fewer than 2n + 1 breaks mean that the range is too short to tell them apart.
  [[nodiscard]] Gk_Partition paramPrtn(Gk_Domain const& range) const;

  /// The 2n + 1 angles of those breaks.
  [[nodiscard]] KVORDynamicArray<double> angles(Gk_Domain const& range) const;

  /// One weight for each of the 4n + 1 interpolation rows: entry 2i belongs to angle i, and the
  /// tangent rows between have 0.
  [[nodiscard]] KVORDynamicArray<double> weights(Gk_Domain const& range) const;

  /// The parameter of an angle; the angle itself without arcs. Outside a range of one full turn the
  /// angle first moves a turn towards it; outside any other the arcs continue.
  double mapAngle(double angle, Gk_Domain const& range) const;

  /// The angle of a parameter on knots from `paramPrtn`; t itself on fewer than two breaks.
  double mapParam(double t, Gk_Partition const& knots) const;

  // Bicubic nets of a surface that is circular in one direction or in both, over the span's angles.
  // A direction that is not circular is interpolated at `count` ascending `params`. The net is
  // empty for a null surface, and unless each direction has at least two distinct breaks in order.

  /// Circular in v; `map` sends each angle to the surface's v.
  [[nodiscard]] KVORBSplineNetDef3D bsplineVConic(Gk_BaseSurface3 const* surface,
                                                  Gk_Span const& span, double* params, int count,
                                                  Gk_LinMap const& map);

  /// Circular in u.
  [[nodiscard]] KVORBSplineNetDef3D bsplineUConic(Gk_BaseSurface3 const* surface,
                                                  Gk_Span const& span, double* params, int count);

  /// Circular in both.
  [[nodiscard]] KVORBSplineNetDef3D bsplineUVConic(Gk_BaseSurface3 const* surface,
                                                   Gk_Span const& span);

  /// The largest angle of one arc, in radians.
  double maxArcAngle = 0.5 * Gk_Def::KVORPI;
};

/// The rational form of a curve whose parameter is an angle.
class NORBEL_API KVORNurbsConicCurve3D : public Gk_NurbsConic {
 public:
  /// A cubic on `paramPrtn(range)`, which for an ellipse is exact: at `mapAngle(θ, range)` it is
  /// the curve at θ. Empty for a null curve, no arcs, or a range too short for its knots.
  [[nodiscard]] KVORBSplineDef3D bspline(KVORBaseCurve3D const* curve,
                                         Gk_Domain const& range) const;
};
