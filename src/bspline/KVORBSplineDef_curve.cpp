/*
 * Builds a curve from plain arrays, evaluates it with its derivatives, and corrects it at a
 * parameter. The constructor checks its input in stages and leaves an empty curve when a stage
 * fails. Evaluation takes the basis of the knots at one parameter and combines the control points
 * with it. The constructor itself relies on this to test that a periodic curve closes, so knots
 * and points must be in place by then.
 */
#include <norbel/bspline/KVORBSplineDef.h>

#include "PrivateInterfaces/basis.h"
#include "PrivateInterfaces/closure.h"
#include "PrivateInterfaces/least_correction.h"
#include "PrivateInterfaces/spline_arrays.h"

// The members that curves have and rows do not. They stand apart from the instantiation of the
// whole class, in which clang 14 would ignore their constraints.
namespace norbel {
namespace {

constexpr Check kEndsApart{"KVORBSplineDef", 8,
                           "the curve is flagged periodic, but does not close"};

/// Whether the curve comes back to its start at the end of its domain, within the tolerance of its
/// size.
template <class Kind>
bool closes(BSplineDef<Kind> const& curve) {
  ShapeExtent<Kind::kDimension> extent;
  for (auto const& point : curve.controlPoints()) extent.add(point.GetCoords());
  Gk_Domain const domain = curve.domain();
  // Positions are compared, not weights, so ends of different weight can still close.
  return meetWithin(curve.eval(domain.low()).GetCoords(), curve.eval(domain.high()).GetCoords(),
                    extent.closureTolerance());
}

}  // namespace

template <class Kind>
BSplineDef<Kind>::BSplineDef(int degree, int pointCount, double const* coordinates, int breakCount,
                             double const* breakValues, int const* multiplicities,
                             double const* weights, bool periodic) requires CurveKind<Kind> {
  if (!requireSplineArrays(degree, pointCount, coordinates, breakCount, breakValues,
                           multiplicities)) {
    return;
  }
  Gk_Partition const given(degree, breakValues, breakCount, multiplicities, breakCount, false,
                           Gk_Def::FuzzKnot);
  // The knots, not pointCount, settle how many points are read, so coordinates and weights can be
  // checked only once the partition is made.
  if (!requireControlPoints(given.pointCount(), Kind::kDimension, coordinates, weights)) return;
  knots() = given;
  setPeriodicFlag(periodic);
  controlPoints_ = Polygon(knots().pointCount(), Element());
  // The coordinate pointer moves on with each value read: in 3D, point 2 takes values 6 to 8.
  // Without weights each point gets weight 1.
  for (int i = 0; i < controlPoints_.size(); ++i) {
    typename Kind::Point position;
    for (int axis = 0; axis < Kind::kDimension; ++axis) position[axis] = *coordinates++;
    controlPoints_[i] = Element(position, weights ? weights[i] : 1.0, true);
  }
  // The test evaluates the curve, so it comes last; a curve that fails it is reset to an empty
  // one.
  if (periodic && !require(closes(*this), kEndsApart)) *this = BSplineDef();
}

template <class Kind>
[[gnu::flatten]] auto BSplineDef<Kind>::eval(double t) const -> Element requires CurveKind<Kind> {
  Basis const basis(knots(), t);
  // This is tested before a control point is read; a polygon that does not suit the knots yields a
  // default element.
  if (!basis.fits(controlPoints_.size())) return Element();
  return basis.isOutside() ? basis.combineAbout(controlPoints_) : basis.combine(controlPoints_);
}

template <class Kind>
[[gnu::flatten]] void BSplineDef<Kind>::evalDeriv(
    double t, std::span<Element> derivatives) const requires CurveKind<Kind> {
  // The size of the span sets the highest derivative: entry d takes order d, and three entries ask
  // for order 2.
  int const count = static_cast<int>(derivatives.size());
  Basis const basis(knots(), t, count - 1);
  // The basis may supply fewer orders than asked for. With five entries and a basis order of 3,
  // entries 0 to 3 are combined and entry 4 gets a default element; if the points do not fit,
  // every entry does.
  int const computed = basis.fits(controlPoints_.size()) ? basis.order() + 1 : 0;
  if (basis.isOutside()) [[unlikely]] {
    for (int d = 0; d < computed; ++d) derivatives[d] = basis.combineAbout(controlPoints_, d);
  } else {
    for (int d = 0; d < computed; ++d) derivatives[d] = basis.combine(controlPoints_, d);
  }
  for (int d = computed; d < count; ++d) derivatives[d] = Element();
}

template <class Kind>
auto BSplineDef<Kind>::evalDeriv(double t, int order) const -> KVORDynamicArray<Element>
requires CurveKind<Kind> {
  KVORDynamicArray<Element> derivatives(order + 1, Element());
  evalDeriv(t, std::span(derivatives.begin(), derivatives.end()));
  return derivatives;
}

template <class Kind>
void BSplineDef<Kind>::adjustError(double t, Element const& offset) requires CurveKind<Kind> {
  if (isEmpty()) return;
  Element const move = offset;  // The argument may be one of the control points.
  double const firstWeight = controlPoint(0).GetWeight();
  // The index comes from the knots because the polygon may hold more points than they use.
  double const lastWeight = controlPoint(knots().pointCount() - 1).GetWeight();
  for (auto const& [index, factor] :
       leastCorrection(knots(), controlPoints_.size(), t, isPeriodic(), firstWeight, lastWeight)) {
    controlPoint(index) += factor * move;
  }
}

template BSplineDef<Weighted2D>::BSplineDef(int, int, double const*, int, double const*, int const*,
                                            double const*, bool);
template KVORWeightPoint2D BSplineDef<Weighted2D>::eval(double) const;
template void BSplineDef<Weighted2D>::evalDeriv(double, std::span<KVORWeightPoint2D>) const;
template KVORDynamicArray<KVORWeightPoint2D> BSplineDef<Weighted2D>::evalDeriv(double, int) const;
template void BSplineDef<Weighted2D>::adjustError(double, KVORWeightPoint2D const&);

template BSplineDef<Weighted3D>::BSplineDef(int, int, double const*, int, double const*, int const*,
                                            double const*, bool);
template KVORWeightPoint3D BSplineDef<Weighted3D>::eval(double) const;
template void BSplineDef<Weighted3D>::evalDeriv(double, std::span<KVORWeightPoint3D>) const;
template KVORDynamicArray<KVORWeightPoint3D> BSplineDef<Weighted3D>::evalDeriv(double, int) const;
template void BSplineDef<Weighted3D>::adjustError(double, KVORWeightPoint3D const&);

}  // namespace norbel
