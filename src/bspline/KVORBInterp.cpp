#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/bspline/KVORBInterp.h>
#include <norbel/bspline/KVORBSpline.h>
#include <norbel/bspline/KVORTriDiagSolver.h>

#include <cmath>
#include <utility>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/clamped_knots.h"

// A tangent is replaced, or edited in place only through the arithmetic of rows, which does so only
// where no one else holds its points: in a net a row may share its points with other rows.
namespace norbel {
namespace {

constexpr int kMinusSide = -1;
constexpr int kPlusSide = 1;

constexpr Check kNotCubic{"KVORBInterp", 1, "only a cubic has interpolation rows"};

}  // namespace

template <class Kind>
BInterp<Kind>::BInterp(Gk_Partition const& knots, Polygon const& points, bool periodic,
                       bool fromControlPoints)
    : BInterp(Gk_InterpPartition(knots, periodic), points, periodic, fromControlPoints) {}

template <class Kind>
BInterp<Kind>::BInterp(Gk_InterpPartition knots, Polygon const& points, bool periodic,
                       bool fromControlPoints)
    : partition(std::move(knots)),
      rows(fromControlPoints ? TriDiagSolver<Kind>(partition.system).apply(points, false) : points),
      periodic(periodic) {}

template <class Kind>
BInterp<Kind>::BInterp(BSplineDef<Kind> const& definition) {
  if (definition.isEmpty()) return;
  if (definition.degree() != kCubic) {
    report(kNotCubic);
    return;
  }
  // Even a clamped curve is copied: reversing shared knots would part them from its points.
  BSplineDef<Kind> const clamped = BSpline<Kind>(definition).clampedCopy();
  *this = BInterp(clamped.knots(), clamped.controlPoints(), clamped.isPeriodic(), true);
}

template <class Kind>
BInterp<Kind> BInterp<Kind>::Copy() const {
  return {knots().Copy(), rows.Copy(), periodic, false};
}

// In Newton's form, the parabola through Q0, Q1, Q2 has the slope [Q0, Q1] − (u1 − u0)·[Q0, Q1, Q2]
// at Q0, whichever way the parameters run.
template <class Kind>
auto BInterp<Kind>::estimateDerivative(int i, int side) -> Element {
  auto const slope = [this](int from, int to) {
    return (iPoint(to) - iPoint(from)) / interval(from, to);
  };
  int const next = i + side;
  int const afterNext = next + side;

  Element chord = slope(i, next);
  if (afterNext < 0 || afterNext >= partition.interpolationCount()) return chord;
  return chord - (slope(next, afterNext) - chord) * (interval(i, next) / interval(i, afterNext));
}

template <class Kind>
void BInterp<Kind>::computeMinusTangent(int i) {
  minusTangent(i) = estimateDerivative(i, kMinusSide);
}

template <class Kind>
void BInterp<Kind>::computePlusTangent(int i) {
  plusTangent(i) = estimateDerivative(i, kPlusSide);
}

template <class Kind>
void BInterp<Kind>::computeBeginTangent() {
  if (partition.interpolationCount() > 1) computePlusTangent(0);
}

template <class Kind>
void BInterp<Kind>::computeEndTangent() {
  if (int const last = partition.interpolationCount() - 1; last > 0) computeMinusTangent(last);
}

template <class Kind>
template <class Visit>
void BInterp<Kind>::forEachTangent(Visit visit) {
  // Only a break of two knots or more has tangent rows.
  int const first = partition.begin();
  int const last = partition.interpolationCount() - 1;
  for (int i = 0; i <= last; ++i) {
    int const multiplicity = partition.multiplicity(first + i);
    if (multiplicity < 2) continue;
    if (i > 0) visit(minusTangent(i), iPoint(i), interval(i, i - 1) / kCubic);
    if (i < last && multiplicity >= 3)
      visit(plusTangent(i), iPoint(i), interval(i, i + 1) / kCubic);
  }
}

template <class Kind>
void BInterp<Kind>::fixTangents() {
  forEachTangent([](Element& tangent, Element const& point, double third) {
    tangent = point + third * std::move(tangent);
  });
}

template <class Kind>
void BInterp<Kind>::unFixTangents() {
  forEachTangent([](Element& tangent, Element const& point, double third) {
    tangent = (std::move(tangent) - point) / third;
  });
}

// The result takes knots of its own: a later reversal of this interpolator, which reorders the
// knots in their storage, must not part them from the result's points.
template <class Kind>
BSplineDef<Kind> BInterp<Kind>::bspline() const {
  return {knots().Copy(), TriDiagSolver<Kind>(partition.system).solve(rows, periodic), periodic};
}

template <class Kind>
void BInterp<Kind>::apply(Gk_LinMap const& map) {
  if (map.isReversed()) reverse();
  partition.apply({std::abs(map.scale()), map.shift()});
}

template <class Kind>
void BInterp<Kind>::reverse() {
  partition.reverse();
  reverseRows();
}

template <class Kind>
void BInterp<Kind>::reverseRows() {
  rows.reverse();

  // The one tangent of a double break now follows its point. The curve is C1 there, so the same
  // derivative gives the control point on the other side.
  for (int i = 1; i < partition.interpolationCount() - 1; ++i) {
    if (!hasMinusTangent(i) || hasPlusTangent(i)) continue;
    Element const point = minusTangent(i);
    minusTangent(i) = point - (iPoint(i) - point) * (interval(i - 1, i) / interval(i, i + 1));
    iPoint(i) = point;
  }
}

template <class Kind>
BInterp<Kind>& BInterp<Kind>::operator+=(BInterp const& other) {
  rows += other.rows;
  return *this;
}

template <class Kind>
BInterp<Kind>& BInterp<Kind>::operator-=(BInterp const& other) {
  rows -= other.rows;
  return *this;
}

template <class Kind>
BInterp<Kind>& BInterp<Kind>::operator*=(double factor) {
  rows *= factor;
  return *this;
}

template <class Kind>
BInterp<Kind>& BInterp<Kind>::operator/=(double divisor) {
  rows /= divisor;
  return *this;
}

template <class Kind>
void BInterp<Kind>::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Gk_BInterp :" << out.endLine();
  Indent const indent(out);
  out << knots() << rows;
}

template class BInterp<Weighted2D>;
template class BInterp<Weighted3D>;
template class BInterp<Rows3D>;

}  // namespace norbel
