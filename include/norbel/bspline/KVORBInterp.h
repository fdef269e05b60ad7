#pragma once

#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/bspline/gk_interppartition.h>
#include <norbel/bspline/kinds.h>
#include <norbel/export.h>

namespace norbel {

/// Cubic interpolation of one homogeneous point at each break of a clamped cubic knot vector, with
/// tangent rows beside the points as `Gk_InterpPartition` lays them out.
///
/// A tangent row holds either the derivative D on its side of the point Q, or the control point
/// Q ± (h/3)·D next to it, h being the knot interval on that side; nothing records which. The usual
/// order is: set or compute the derivatives, `fixTangents()`, `bspline()`.
///
/// The knots and rows are shared with those given to the constructor and with copies, so every
/// edit reaches them. Indices count the points from 0 and are not checked.
template <class Kind>
class NORBEL_API BInterp {
 public:
  using Element = typename Kind::Element;
  using Polygon = typename Kind::Polygon;

  /// Nothing to interpolate; `bspline()` is the empty definition.
  BInterp() = default;

  /// From the interpolation rows themselves, or `fromControlPoints`, which are only read: the rows
  /// then reproduce that spline, with tangents as control points.
  BInterp(Gk_Partition const& knots, Polygon const& points, bool periodic, bool fromControlPoints);

  /// The same on a system that is already set up, in constant time for interpolation rows.
  BInterp(Gk_InterpPartition knots, Polygon const& points, bool periodic, bool fromControlPoints);

  /// The rows that reproduce a clamped copy of a cubic, with tangents as control points. Another
  /// degree is reported, and leaves nothing to interpolate.
  explicit BInterp(BSplineDef<Kind> const& definition);

  /// An interpolator that shares nothing.
  [[nodiscard]] BInterp Copy() const;

  Gk_Partition const& knots() const { return partition; }
  Gk_Domain domain() const { return partition.domain(); }
  bool isPeriodic() const { return periodic; }

  /// All rows, points and tangents alike.
  Polygon& interpolationPoints() { return rows; }
  Polygon const& interpolationPoints() const { return rows; }

  /// The parameter of point i; 0 for a negative i.
  double paramValue(int i) const { return partition.paramValue(i); }

  /// Point i, and the rows before and after it, which are tangents where the next two tests say so.
  Element& iPoint(int i) { return rows[partition.rowOfBreak[i]]; }
  Element& minusTangent(int i) { return rows[partition.rowOfBreak[i] - 1]; }
  Element& plusTangent(int i) { return rows[partition.rowOfBreak[i] + 1]; }

  bool hasMinusTangent(int i) const { return partition.hasMinusTangent(i); }
  bool hasPlusTangent(int i) const { return partition.hasPlusTangent(i); }

  /// Set a tangent row to the derivative of the parabola through point i and the next two on that
  /// side, or of the chord where only one follows.
  void computeMinusTangent(int i);
  void computePlusTangent(int i);

  /// The same at the first and at the last point; nothing for fewer than two points.
  void computeBeginTangent();
  void computeEndTangent();

  /// Turn every tangent row from a derivative into a control point, and back.
  void fixTangents();
  void unFixTangents();

  /// The interpolant, from tangents that are control points. It shares nothing with this
  /// interpolator, so later edits of either leave the other as it is.
  [[nodiscard]] BSplineDef<Kind> bspline() const;

  /// Maps the domain onto `target`. The rows stay, derivatives too.
  void reparametrize(Gk_Domain const& target) { partition.reparametrize(target); }

  /// Moves the point that was at t to map(t). Derivatives are not rescaled, and a reversing map
  /// needs what `reverse` needs.
  void apply(Gk_LinMap const& map);

  /// Moves the point that was at t to −t. The tangents must be control points.
  void reverse();

  /// What `reverse` does to the rows, once the partition has been reversed: the way to reverse
  /// several interpolators that share one partition.
  void reverseRows();

  /// Row by row, in homogeneous form. The knots stay, and are not compared.
  BInterp& operator+=(BInterp const& other);
  BInterp& operator-=(BInterp const& other);
  BInterp& operator*=(double factor);
  BInterp& operator/=(double divisor);

  /// Writes the knots and the rows.
  void dump(KVORStreamFormatter& out) const;

  Gk_InterpPartition partition;
  Polygon rows;

  /// Selects the cyclic solve, and is handed on to the interpolant.
  bool periodic = false;

 private:
  double interval(int from, int to) const { return paramValue(to) - paramValue(from); }
  Element estimateDerivative(int i, int side);

  /// Calls `visit(tangent, point, third)` for each tangent row, where `third` is a third of the
  /// signed parameter step to the next point on the tangent's side.
  template <class Visit>
  void forEachTangent(Visit visit);
};

extern template class BInterp<Weighted2D>;
extern template class BInterp<Weighted3D>;
extern template class BInterp<Rows3D>;

}  // namespace norbel

using KVORBInterpWeightPoint2D = norbel::BInterp<norbel::Weighted2D>;
using KVORBInterpWeightPoint3D = norbel::BInterp<norbel::Weighted3D>;
