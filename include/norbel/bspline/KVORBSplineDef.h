#pragma once

#include <norbel/bspline/gk_partition.h>
#include <norbel/bspline/kinds.h>
#include <norbel/export.h>

#include <span>
#include <utility>

/// What every B-spline has: a knot vector and a periodic flag. Copies share the knots.
class NORBEL_API KVORBSplineDef {
 public:
  /// The empty definition: degree 0 and no knots.
  KVORBSplineDef() = default;
  KVORBSplineDef(Gk_Partition knots, bool periodic)
      : knots_(std::move(knots)), periodic_(periodic) {}

  KVORBSplineDef(KVORBSplineDef const&) = default;
  KVORBSplineDef(KVORBSplineDef&&) = default;
  KVORBSplineDef& operator=(KVORBSplineDef const&) = default;
  KVORBSplineDef& operator=(KVORBSplineDef&&) = default;
  virtual ~KVORBSplineDef();

  Gk_Partition const& knots() const { return knots_; }
  Gk_Partition& knots() { return knots_; }
  int degree() const { return knots_.degree(); }
  Gk_Domain domain() const { return knots_.domain(); }

  /// Whether the curve is closed: either wrapped, with control points that repeat with the period,
  /// or clamped, with end points that coincide and may differ in weight.
  bool isPeriodic() const { return periodic_; }
  void setPeriodicFlag(bool periodic) { periodic_ = periodic; }

  /// Whether both ends of the domain have the degree as their multiplicity.
  bool isClampedEnds() const { return knots_.isClamped(true) && knots_.isClamped(false); }

  /// Maps the domain onto `target`; the control points stay.
  void reparametrize(Gk_Domain const& target) { knots_.reparametrize(target); }

  /// Changes the parameter, so that the point that was at t is at map(t). The map may reverse.
  void apply(Gk_LinMap map);

  /// Reverses the direction: the point that was at t is at −t.
  virtual void reverse();

  virtual void dump(KVORStreamFormatter& out) const;

 private:
  Gk_Partition knots_;
  bool periodic_ = false;
};

NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out, KVORBSplineDef const& spline);

namespace norbel {

/// A B-spline as a plain value. Copies share knots and control points, so that every holder sees
/// an edit in place; `Copy()` shares nothing.
///
/// Evaluation is homogeneous and does not fold a periodic parameter: outside the domain the end
/// spans continue, and within the knot tolerance beyond an end it answers at that end. Inside the
/// domain it answers for t itself, on every span however short. It moves no break, and it gives
/// zero points on the empty definition.
template <class Kind>
class NORBEL_API BSplineDef : public KVORBSplineDef {
 public:
  using Element = typename Kind::Element;
  using Polygon = typename Kind::Polygon;

  /// The empty definition.
  BSplineDef() = default;

  /// Shares the storage of both arguments.
  BSplineDef(Gk_Partition knots, Polygon controlPoints, bool periodic)
      : KVORBSplineDef(std::move(knots), periodic), controlPoints_(std::move(controlPoints)) {}

  /// From Cartesian coordinates, point by point, and breaks in short form; null `weights` are all
  /// 1. Points beyond those that the knots imply are left out. Breaks within the knot tolerance of
  /// each other are joined, as `Gk_Partition` does. Arrays that describe no spline, points that are
  /// not finite or whose weights are not positive, or a periodic spline whose ends lie more than
  /// `Gk_Def::FuzzPos` apart, are reported, and give the empty definition.
  BSplineDef(int degree, int pointCount, double const* coordinates, int breakCount,
             double const* breakValues, int const* multiplicities, double const* weights,
             bool periodic) requires CurveKind<Kind>;

  [[nodiscard]] BSplineDef Copy() const;

  Polygon const& controlPoints() const { return controlPoints_; }
  Polygon& controlPoints() { return controlPoints_; }
  Element const& controlPoint(int i) const { return controlPoints_[i]; }
  Element& controlPoint(int i) { return controlPoints_[i]; }

  /// Whether there is nothing to evaluate: the knots enclose no span, or control points are
  /// missing.
  bool isEmpty() const {
    return !knots().hasSpan() || controlPoints_.size() < knots().pointCount();
  }

  /// In 3D, whether a weight is not 1; in 2D, whether two weights differ; for rows, whether two
  /// rows differ in a weight. True without control points.
  bool isRational() const;

  /// Moves every control point, as a position or `asVector`; the knots stay.
  void Transform(typename Kind::Morph const& morph, bool asVector);

  void reverse() override;
  void dump(KVORStreamFormatter& out) const override;

  /// The homogeneous point at t.
  Element eval(double t) const requires CurveKind<Kind>;

  /// The homogeneous point and its derivatives up to `order`; none for a negative order.
  KVORDynamicArray<Element> evalDeriv(double t, int order) const requires CurveKind<Kind>;

  /// The same without allocating: entry d of `derivatives` receives the derivative of order d.
  void evalDeriv(double t, std::span<Element> derivatives) const requires CurveKind<Kind>;

  /// Moves the homogeneous point at t by `offset`, with the least change of the control points. A
  /// periodic curve stays closed.
  void adjustError(double t, Element const& offset) requires CurveKind<Kind>;

 private:
  Polygon controlPoints_;
};

extern template class BSplineDef<Weighted2D>;
extern template class BSplineDef<Weighted3D>;
extern template class BSplineDef<Rows3D>;

}  // namespace norbel

using KVORBSplineDef2D = norbel::BSplineDef<norbel::Weighted2D>;
using KVORBSplineDef3D = norbel::BSplineDef<norbel::Weighted3D>;
using KVORBSplineDefPolygon3D = norbel::BSplineDef<norbel::Rows3D>;
