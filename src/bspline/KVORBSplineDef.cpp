#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/bspline/gk_polygonutil.h>

#include "PrivateInterfaces/basis.h"
#include "PrivateInterfaces/least_correction.h"
#include "PrivateInterfaces/spline_arrays.h"

KVORBSplineDef::~KVORBSplineDef() = default;

void KVORBSplineDef::apply(Gk_LinMap map) {
  if (map.isReversed()) {
    reverse();
    map = {-map.scale(), map.shift()};
  }
  knots_.apply(map);
}

void KVORBSplineDef::reverse() { knots_.reverse(); }

void KVORBSplineDef::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "#Periodicity : " << (periodic_ ? 1 : 0) << out.endLine() << knots_;
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, KVORBSplineDef const& spline) {
  spline.dump(out);
  return out;
}

namespace norbel {
namespace {

char const* dumpLabel(Weighted2D) { return "#KVORBSplineDef2D :"; }
char const* dumpLabel(Weighted3D) { return "#KVORBSplineDef3D :"; }
char const* dumpLabel(Rows3D) { return "#KVORBSplineDefPolygon3D :"; }

}  // namespace

template <class Kind>
BSplineDef<Kind>::BSplineDef(int degree, int pointCount, double const* coordinates, int breakCount,
                             double const* breakValues, int const* multiplicities,
                             double const* weights, bool periodic) requires CurveKind<Kind> {
  if (!requireSplineArrays(degree, pointCount, coordinates, breakCount, breakValues,
                           multiplicities)) {
    return;
  }
  knots() = Gk_Partition(degree, breakValues, breakCount, multiplicities, breakCount, false,
                         Gk_Def::FuzzKnot);
  setPeriodicFlag(periodic);
  controlPoints_ = Polygon(pointCount, Element());
  for (int i = 0; i < pointCount; ++i) {
    typename Kind::Point position;
    for (int axis = 0; axis < Kind::kDimension; ++axis) position[axis] = *coordinates++;
    controlPoints_[i] = Element(position, weights ? weights[i] : 1.0, true);
  }
}

template <class Kind>
BSplineDef<Kind> BSplineDef<Kind>::Copy() const {
  return {knots().Copy(), controlPoints_.Copy(), isPeriodic()};
}

template <class Kind>
bool BSplineDef<Kind>::isRational() const {
  return Gk_PolygonUtil::checkRationality(controlPoints_);
}

template <class Kind>
void BSplineDef<Kind>::Transform(typename Kind::Morph const& morph, bool asVector) {
  controlPoints_.Transform(morph, asVector);
}

template <class Kind>
void BSplineDef<Kind>::reverse() {
  controlPoints_.reverse();
  KVORBSplineDef::reverse();
}

template <class Kind>
void BSplineDef<Kind>::dump(KVORStreamFormatter& out) const {
  out << out.margin() << dumpLabel(Kind()) << out.endLine();
  Indent const indent(out);
  KVORBSplineDef::dump(out);
  controlPoints_.Dump(out);
}

template <class Kind>
[[gnu::flatten]] auto BSplineDef<Kind>::eval(double t) const -> Element requires CurveKind<Kind> {
  Basis const basis(knots(), t);
  return basis.fits(controlPoints_.size()) ? basis.combine(controlPoints_) : Element();
}

template <class Kind>
[[gnu::flatten]] void BSplineDef<Kind>::evalDeriv(
    double t, std::span<Element> derivatives) const requires CurveKind<Kind> {
  int const count = static_cast<int>(derivatives.size());
  Basis const basis(knots(), t, count - 1);
  int const computed = basis.fits(controlPoints_.size()) ? basis.order() + 1 : 0;
  for (int d = 0; d < computed; ++d) derivatives[d] = basis.combine(controlPoints_, d);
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
  double const lastWeight = controlPoint(knots().pointCount() - 1).GetWeight();
  for (auto const& [index, factor] :
       leastCorrection(knots(), controlPoints_.size(), t, isPeriodic(), firstWeight, lastWeight)) {
    controlPoint(index) += factor * move;
  }
}

template class BSplineDef<Weighted2D>;
template class BSplineDef<Weighted3D>;
template class BSplineDef<Rows3D>;

}  // namespace norbel
