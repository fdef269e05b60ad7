/*
 * Smooths the corners that a curve may have at its joints, where a middle control point stands
 * between two neighbours. The first pass drops a knot and the middle point at each joint of a
 * non-rational curve. The second moves middle points that stand too far off the chord of their
 * neighbours, and so also serves rational curves. Both change the held curve in place, and the
 * corner tests share one tolerance with the second pass.
 */
#include <norbel/bspline/KVORBSplineDiscUtil.h>

#include <algorithm>

#include "PrivateInterfaces/bezier_joints.h"
#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/clamped_knots.h"
#include "PrivateInterfaces/closure.h"

namespace norbel {
namespace {

constexpr char kNeighboursCoincide[] = "the control points on both sides of a joint coincide";

template <class Kind>
constexpr Check kChordVanishes{"KVORBSplineDiscUtil3D", 32, kNeighboursCoincide};
template <>
constexpr Check kChordVanishes<Weighted2D>{"KVORBSplineDiscUtil2D", 37, kNeighboursCoincide};

}  // namespace

template <class Kind>
void DiscUtil<Kind>::makeG1() {
  makeG1KnotRemoval();
  makeG1BezFootTweak();
}

template <class Kind>
void DiscUtil<Kind>::makeG1KnotRemoval() {
  if (!hasCurve() || definition_->isRational()) return;
  BSplineDef<Kind>& curve = *definition_;
  auto const joints = jointsOf(curve.knots());
  if (joints.empty()) return;
  // Each joint loses a knot and its middle point together, so the two counts still agree.
  curve = {withJointsLowered(curve.knots()), withoutMiddles(curve.controlPoints(), joints),
           curve.isPeriodic()};
}

template <class Kind>
void DiscUtil<Kind>::makeG1BezFootTweak() {
  if (!hasCurve()) return;
  auto& p = definition_->controlPoints();
  for (auto const [k, fraction] : jointsOf(definition_->knots())) {
    double const ratio =
        getDeviationRatio(p[k - 1].GetCoords(), p[k].GetCoords(), p[k + 1].GetCoords());
    if (ratio > ratioTolerance_) modifyBezPoints(p[k - 1], p[k], p[k + 1], fraction);
  }
  if (isG1AtSeam()) {
    modifyBezPoints(p[p.size() - 2], p[0], p[1], seamFraction(definition_->knots()));
    // The first and last points are one place on the closed curve, so the last must follow p[0] or
    // the curve opens.
    moveOnto(p.back(), p[0]);
  }
}

template <class Kind>
bool DiscUtil<Kind>::isG1AtSeam() const {
  if (!hasCurve() || !definition_->isPeriodic()) return false;
  auto const& p = definition_->controlPoints();
  if (!endsAtItsEndPoints(definition_->knots(), p.size()) || !closesOnItself(p)) return false;
  return getDeviationRatio(p[p.size() - 2].GetCoords(), p[0].GetCoords(), p[1].GetCoords()) <=
         ratioTolerance_;
}

template <class Kind>
void DiscUtil<Kind>::removeFirstOrderKnots() {
  if (!definition_ || definition_->degree() > 1) return;
  BSplineDef<Kind>& curve = *definition_;
  auto const& p = curve.controlPoints();
  if (p.empty() || curve.knots().breaks().empty()) return;
  // The inner points go: a polyline A, B, C becomes the open segment from A to C.
  curve = {linearSpanOf(curve.knots()), {p.front(), p.back()}, false};
}

template <class Kind>
double DiscUtil<Kind>::getDeviationRatio(Point const& a, Point const& b, Point const& c) {
  // With a and c together there is no chord to measure against. The 0 makes callers take the joint
  // as within tolerance, so its middle point stays.
  if (a.DistanceTo(c) < Gk_Def::FuzzPos) {
    report(kChordVanishes<Kind>);
    return 0.0;
  }
  return deviationFromChord(a, b, c);
}

template <class Kind>
void DiscUtil<Kind>::modifyBezPoints(Element const& a, Element& b, Element const& c, double t) {
  norbel::modifyBezPoints(a, b, c, t);
}

template class DiscUtil<Weighted2D>;
template class DiscUtil<Weighted3D>;

}  // namespace norbel

double KVORBSplineDiscUtil3D::getAngDeviationRatio(KVORPoint3D const& a, KVORPoint3D const& b,
                                                   KVORPoint3D const& c) const {
  if (a.DistanceTo(b) <= ratioTolerance_ || b.DistanceTo(c) <= ratioTolerance_) return 1.0;
  KVORPoint3D const in = (b - a).Normalize();
  KVORPoint3D const out = (c - b).Normalize();
  // The length of the cross product is the sine of the turn, 0.5 for 30° and again for 150°. The
  // negative dot product singles out turns past 90° and rates them 1.
  return in * out < 0.0 ? 1.0 : KVORPoint3D::VectorProduct(in, out).Length();
}

bool KVORBSplineDiscUtil3D::isG1AtAllKnotDegreeMultiplicities() const {
  auto const isCorner = [this](norbel::Joint const& joint) {
    KVORPoint3D const a = definition_->controlPoint(joint.middle - 1).GetCoords();
    KVORPoint3D const b = definition_->controlPoint(joint.middle).GetCoords();
    KVORPoint3D const c = definition_->controlPoint(joint.middle + 1).GetCoords();
    // The angle catches a curve that doubles back: with a = c and b elsewhere the first ratio is
    // 0, but the second is 1.
    return getDeviationRatio(a, b, c) > ratioTolerance_ ||
           getAngDeviationRatio(a, b, c) > ratioTolerance_;
  };
  return hasCurve() && std::ranges::none_of(norbel::jointsOf(definition_->knots()), isCorner);
}
