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

/// The exact rational form of a circular direction. A range of angles is cut into n equal arcs of
/// half angle h. Between the end knots of an arc, tan(φ/2) runs linearly from −tan(h/2) to
/// tan(h/2), φ being the angle from the arc's centre; so the parameter is that of the centre knot
/// plus tan(φ/2), and the first centre has its own angle as its parameter, up to the rounding of
/// the knots, which far from zero is that of the start. The shape is sampled at its angles less
/// whole turns, so it must repeat after a turn. Without arcs, all lists are empty.
class NORBEL_API Gk_NurbsConic {
 public:
  /// How many arcs of `maxArcAngle` reach the end of the range, without any tolerance. 0 for a
  /// range that is empty, reversed or not finite, whose ends an arc cannot move, whose knots could
  /// round to within `Gk_Def::FuzzKnot` of each other (as for quarter turns from about 3e14 turns
  /// from zero on), or that would take more than 131,072 arcs.
  int numArcs(Gk_Domain const& range) const;

  /// Cubic knots: triple at the ends of the arcs and simple at their centres, break i at the first
  /// centre plus (i − 1)·tan(h/2) as it rounds. Their domain is not `range`.
  [[nodiscard]] Gk_Partition paramPrtn(Gk_Domain const& range) const;

  /// The 2n + 1 angles of those breaks, rounded at their own size. Where a centre knot rounded off
  /// the middle of its arc, its angle follows it.
  [[nodiscard]] KVORDynamicArray<double> angles(Gk_Domain const& range) const;

  /// One weight for each of the 4n + 1 interpolation rows: entry 2i belongs to angle i, and the
  /// tangent rows between have 0. The ends of the arcs have 1 + tan²(h/2), the centres 1 + s², s
  /// being tan(φ/2) where their knot rounded: 1 unless far from zero.
  [[nodiscard]] KVORDynamicArray<double> weights(Gk_Domain const& range) const;

  /// The parameter of an angle; the angle itself without arcs. Outside a range of one full turn the
  /// angle first moves a turn towards it; outside any other the arcs continue.
  double mapAngle(double angle, Gk_Domain const& range) const;

  /// The angle of a parameter on knots from `paramPrtn`, to the rounding of the knots; t itself on
  /// fewer than two breaks.
  double mapParam(double t, Gk_Partition const& knots) const;

  // Bicubic nets of a surface that is circular in one direction or in both, over the span's angles.
  // A direction that is not circular is interpolated at `count` ascending `params`. The net is
  // empty for a null surface, and unless each direction has at least two distinct breaks in order,
  // or arcs. The surface must repeat after a turn of each angle.

  /// Circular in v; `map` sends each angle to the surface's v. With a scale of ±1 the surface is
  /// evaluated at the angle and the shift less whole turns, which keeps their digits far from zero.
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
  /// A cubic on `paramPrtn(range)`, which for an ellipse is exact however far from zero the range
  /// lies: at `mapAngle(θ, range)` it is the curve at θ, to the rounding of that parameter. Empty
  /// for a null curve or no arcs.
  [[nodiscard]] KVORBSplineDef3D bspline(KVORBaseCurve3D const* curve,
                                         Gk_Domain const& range) const;
};
