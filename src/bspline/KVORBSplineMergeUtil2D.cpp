/*
 * Joins two plane curves into one that has a single control point at the joint. Both are first
 * brought to clamped ends and a common degree, then the first is turned or placed after the second
 * if that makes the ends meet. merge() does this on its own two members, which stay changed after
 * the call.
 */
#include <norbel/bspline/KVORBSplineMergeUtil2D.h>

#include "PrivateInterfaces/clamped_knots.h"

namespace {

using Polygon = KVORPolygonWeight2D;

bool shareStorage(KVORBSpline2D const& a, KVORBSpline2D const& b) {
  return a.knots().sharesWith(b.knots()) ||
         a.controlPoints().array().sharesWith(b.controlPoints().array());
}

struct Orientation {
  bool prepends = false;  ///< The second curve comes before the first.
  bool reversesFirst = false;
};

Orientation orientationOf(Polygon const& first, Polygon const& second, double tol) {
  // The first match wins, and only the first curve is ever turned. If the two back ends meet,
  // turning the first brings its end to the front, so the second goes before it.
  if (first.front().IsWithinTolerance(second.back(), tol)) return {true, false};
  if (first.back().IsWithinTolerance(second.back(), tol)) return {true, true};
  return {false, first.front().IsWithinTolerance(second.front(), tol)};
}

/// The last point of `head` and the first of `tail` become one, their homogeneous mean.
Polygon joinedPoints(Polygon const& head, Polygon const& tail) {
  Polygon points = head.Copy();
  points.back() = 0.5 * (head.back() + tail.front());
  for (int i = 1; i < tail.size(); ++i) points.add(tail[i]);
  return points;
}

/// The breaks of `fixed`, and before or after them those of `moved`, shifted to adjoin.
Gk_Partition joinedKnots(Gk_Partition const& fixed, Gk_Partition const& moved, bool prepends) {
  Gk_Partition knots(fixed.degree(), fixed.tolerance());
  auto const append = [&](std::span<Gk_BreakPt const> breaks, double shift) {
    for (Gk_BreakPt const& each : breaks) knots.append(each.value + shift, each.multiplicity);
  };
  // The break at the joint comes from `fixed` alone, as joinedPoints() keeps one point there. With
  // `fixed` ending at 2 and `moved` having breaks 5, 6, 8, the shift is -3, and 3 and 5 are added.
  int const added = moved.breakCount() - 1;
  if (prepends) append(moved.breaks().first(added), fixed.domain().low() - moved.domain().high());
  append(fixed.breaks(), 0.0);
  if (!prepends) append(moved.breaks().last(added), fixed.domain().high() - moved.domain().low());
  return knots;
}

}  // namespace

KVORBSpline2D KVORBSplineMergeUtil2D::merge(bool inOrder, double tol) {
  for (KVORBSpline2D* curve : {&first_, &second_}) {
    if (!norbel::endsAtItsEndPoints(curve->knots(), curve->controlPoints().size())) {
      *curve = curve->clampedCopy();
    }
  }
  if (first_.isEmpty() || second_.isEmpty()) return (first_.isEmpty() ? second_ : first_).Copy();
  // At most one of the two differences is positive; a negative one must leave its curve alone.
  first_.degreeElevate(second_.degree() - first_.degree());
  second_.degreeElevate(first_.degree() - second_.degree());

  Polygon const& q = second_.controlPoints();
  auto const [prepends, reversesFirst] =
      inOrder ? Orientation() : orientationOf(first_.controlPoints(), q, tol);
  if (reversesFirst) {
    // Reversal works in place and would turn the second curve too if the arrays were shared.
    if (shareStorage(first_, second_)) first_ = first_.Copy();
    first_.reverse();
  }

  // Scaling all its weights alike leaves a curve's shape as it is.
  Polygon p = first_.controlPoints().Copy();
  KVORWeightPoint2D const& pEnd = prepends ? p.front() : p.back();
  KVORWeightPoint2D const& qEnd = prepends ? q.back() : q.front();
  if (!inOrder || pEnd.IsWithinTolerance(qEnd, tol)) {
    // Weights 2 for p and 1 for q give 0.5, which brings p's end to weight 1, so the mean of the
    // two ends lies midway.
    double const ratio = qEnd.GetWeight() / pEnd.GetWeight();
    if (!Gk_Func::equal(ratio, 1.0, Gk_Def::FuzzReal)) p *= ratio;
  }

  Polygon points = prepends ? joinedPoints(q, p) : joinedPoints(p, q);
  bool const closed = points.front().IsWithinTolerance(points.back(), tol);
  return {joinedKnots(first_.knots(), second_.knots(), prepends), std::move(points), closed};
}
