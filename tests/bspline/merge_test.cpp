/*
 * Joins pairs of planar curves with merge and compares each result with the two inputs laid end to
 * end. Inputs are built or moved so that chosen ends touch, then mostly merged as copies, because
 * merge can turn its first curve round in place. Where both curves have points, the second is
 * fitted to the parameters of the first, before or after it. The chain check covers the range,
 * degree, clamping and shape on both sides of the joint.
 */
#include <norbel/bspline/KVORBSplineMergeUtil2D.h>

#include "editing_fixtures.h"
#include "support/matchers.h"
#include "support/splines.h"

namespace {

using norbel::Weighted2D;

constexpr double kTol = 1e-6;

KVORBSpline2D reversed(KVORBSpline2D const& curve) {
  KVORBSpline2D copy = curve.Copy();
  copy.reverse();
  return copy;
}

/// A copy that starts at the end of `other`.
KVORBSpline2D placedAfter(KVORBSpline2D const& other, KVORBSpline2D const& curve) {
  KVORPoint2D const offset =
      pointOn(other, other.domain().high()) - pointOn(curve, curve.domain().low());
  KVORBSpline2D copy = curve.Copy();
  for (KVORWeightPoint2D& point : copy.controlPoints()) point.Shift(offset);
  return copy;
}

/// `merged` runs through `head` and then `tail`, and passes between them at `joint`.
void expectChain(KVORBSpline2D const& merged, KVORBSpline2D const& head, double joint,
                 KVORBSpline2D const& tail) {
  // Both lengths survive the merge: with a tail 3 long and the joint at 5, the tail covers 5 to 8.
  Gk_Domain const before(joint - head.domain().length(), joint);
  Gk_Domain const after(joint, joint + tail.domain().length());
  EXPECT_TRUE(isNear(merged.domain(), {before.low(), after.high()}));
  EXPECT_EQ(merged.degree(), std::max(head.degree(), tail.degree()));
  EXPECT_TRUE(merged.isClampedEnds());
  for (auto [piece, range] : {std::pair(head.Copy(), before), std::pair(tail.Copy(), after)}) {
    piece.reparametrize(range);
    EXPECT_TRUE(sameShapeOver(merged, piece, range, 1e-11));
  }
}

KVORBSpline2D merged(KVORBSpline2D const& first, KVORBSpline2D const& second, bool inOrder) {
  return KVORBSplineMergeUtil2D(first.Copy(), second.Copy()).merge(inOrder, kTol);
}

// The domain is 2 to 5; reversing negates it to -5 to -2.
KVORBSpline2D cubic() { return splineOn<Weighted2D>(knotsOf(3, {{2, 3}, {2.4, 1}, {5, 3}}), true); }

TEST(CurveMerge, JoinsWhicheverEndsMeet) {
  for (auto const& [name, sample] : sampleCurves<2>()) {
    SCOPED_TRACE(name);
    KVORBSpline2D const a = sample;
    KVORBSpline2D const b = placedAfter(a, cubic());
    EXPECT_FALSE(merged(a, b, false).isPeriodic());
    expectChain(merged(a, b, true), a, a.domain().high(), b);
    expectChain(merged(b, a, false), a, b.domain().low(), b);
    // Merge turns the first curve back, which restores its domain 2 to 5, so the joint is again at
    // 2.
    expectChain(merged(reversed(b), a, false), a, b.domain().low(), b);
    if (a.isPeriodic()) continue;  // Its start meets as well, which decides.
    expectChain(merged(a, b, false), a, a.domain().high(), b);
    expectChain(merged(reversed(a), b, false), a, a.domain().high(), b);
  }
}

TEST(CurveMerge, ClampsCurvesOfEqualDegree) {
  // Knots 0 to 7 at degree 3 leave the domain 2 to 5, from the third knot to the third from last;
  // hence the joint at 5.
  KVORBSpline2D const a = splineOn<Weighted2D>(uniformKnots(3, 0, 7), false);
  // Full multiplicity at 1 and 2 already, but with one further knot beyond each end of the domain.
  KVORBSpline2D const outer =
      splineOn<Weighted2D>(knotsOf(3, {{0, 1}, {1, 3}, {2, 3}, {3, 1}}), false);
  for (KVORBSpline2D const& b : {placedAfter(a, a), placedAfter(a, outer)}) {
    expectChain(merged(a, b, false), a, 5.0, b);
  }
  KVORBSpline2D const listedTwice =
      placedAfter(a, splineOn<Weighted2D>(knotsOf(3, {{0, 3}, {0, 1}, {1, 3}}), false));
  expectChain(merged(a, listedTwice, false), a, 5.0, listedTwice);

  KVORBSpline2D padded = placedAfter(a, cubic());
  // A point more than the knots call for must not reach the result.
  padded.controlPoints().add(at(9, 9));
  expectChain(merged(a, padded, false), a, 5.0, placedAfter(a, cubic()));
}

// A quarter circle about the origin, provided the two ends are perpendicular and equally long: the
// tangents then meet at their sum, and the middle weight is cos 45° times the end weight.
KVORBSpline2D arc(KVORPoint2D const& from, KVORPoint2D const& to, double weight) {
  return {knotsOf(2, {{0, 2}, {1, 2}}),
          {{from, weight, true}, {from + to, weight * std::sqrt(0.5), true}, {to, weight, true}},
          false};
}

TEST(CurveMerge, ScalesTheFirstCurvesWeightsWhereTheEndsMeet) {
  KVORBSpline2D const half = merged(arc({1, 0}, {0, 1}, 2), arc({0, 1}, {-1, 0}, 1), true);
  for (double t : sampleParameters(half.knots(), {0, 2})) {
    EXPECT_NEAR(pointOn(half, t).Length(), 1.0, 1e-14);
  }
  // Weight 2 was halved to match the 1 at the start of the second arc.
  EXPECT_TRUE(isNear(half.controlPoint(0), at(1, 0, 1)));
}

TEST(CurveMerge, AveragesEndsThatDoNotMeet) {
  KVORBSpline2D const a(uniformKnots(1, 0, 1), {at(0, 0, 3), at(1, 0, 3)}, false);
  KVORBSpline2D const b(uniformKnots(1, 4, 5), {at(5, 0), at(6, 1)}, false);
  Gk_Partition const knots = uniformKnots(1, 0, 2);
  // The joint averages weighted coordinates: (3, 0, 3) and (5, 0, 1) give (4, 0, 2), which is the
  // point (2, 0) with weight 2.
  EXPECT_TRUE(sameShape(merged(a, b, true), {knots, {at(0, 0, 3), at(2, 0, 2), at(6, 1)}, false}));
  // Here the weights of 3 are brought to 1 before averaging, so the joint is (1 + 5) / 2 = 3.
  EXPECT_TRUE(sameShape(merged(a, b, false), {knots, {at(0, 0), at(3, 0), at(6, 1)}, false}));
}

TEST(CurveMerge, StartsALoopAtTheSecondCurveUnlessToldTheOrder) {
  KVORBSpline2D const a = arc({1, 0}, {0, 1}, 2);
  KVORBSpline2D const b(uniformKnots(1, 4, 5), {at(0, 1), at(1, 0)}, false);
  // The arc keeps 0 to 1, so the line, now in front, covers -1 to 0.
  expectChain(merged(a, b, false), b, 0.0, a);
  expectChain(merged(a, b, true), a, 1.0, b);
  EXPECT_TRUE(merged(a, b, false).isPeriodic());
  EXPECT_TRUE(merged(a, b, true).isPeriodic());
}

TEST(CurveMerge, ReversesTheCallersFirstCurveButNeverTheSecond) {
  KVORBSpline2D const a = cubic();
  // Only the far ends touch, so one curve has to turn, and it shows in `a` because no copy is
  // passed.
  KVORBSpline2D const b = reversed(placedAfter(a, cubic()));
  KVORBSplineMergeUtil2D(a, b).merge(false, kTol);
  EXPECT_TRUE(sameShape(a, reversed(cubic()), 0.0));

  KVORBSpline2D const both = cubic();
  // Both arguments share one curve; turning it in place would turn the second as well, so `both`
  // must come out unchanged.
  KVORBSpline2D const thereAndBack = KVORBSplineMergeUtil2D(both, both).merge(false, kTol);
  expectChain(thereAndBack, cubic(), -5.0, reversed(cubic()));
  EXPECT_TRUE(sameShape(both, cubic(), 0.0));
}

TEST(CurveMerge, AddsNothingForAnEmptyCurve) {
  EXPECT_TRUE(sameShape(merged({}, cubic(), false), cubic()));
  EXPECT_TRUE(sameShape(merged(cubic(), {}, true), cubic()));
  EXPECT_TRUE(merged({}, {}, false).isEmpty());
}

}  // namespace
