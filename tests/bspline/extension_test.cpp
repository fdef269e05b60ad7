/*
 * Extends and trims curves and checks that the result follows the same polynomials as the source
 * over exactly the requested domain. The helpers extended and trimmed make the call, and
 * expectSamePolynomials and expectIndependentCopy judge the result. Plain copies of a curve share
 * their data, so the tests take a deep Copy first wherever they check that the source was left
 * alone.
 */
#include <norbel/bspline/KVORBSpline3DExtender.h>

#include "support/matchers.h"
#include "support/splines.h"

namespace {

KVORBSpline3D extended(KVORBSpline3D const& curve, Gk_Domain const& target) {
  KVORBSpline3D out;
  EXPECT_TRUE(KVORBSpline3DExtender(curve).Extend(target, out));
  return out;
}

// The output starts as a second holder of the curve's data, so a trim that wrote in place would
// also change the source.
KVORBSpline3D trimmed(KVORBSpline3D const& curve, Gk_Domain const& target) {
  KVORBSpline3D out = curve;
  EXPECT_TRUE(KVORBSpline3DExtender(curve).Trim(target, out));
  return out;
}

/// The oracle continues the end spans of `curve`, so this also holds beyond its domain.
void expectSamePolynomials(KVORBSpline3D const& result, KVORBSpline3D const& curve,
                           Gk_Domain const& domain) {
  ASSERT_TRUE(isConsistent(result));
  EXPECT_TRUE(isNear(result.domain(), domain, 0.0));
  EXPECT_FALSE(result.isPeriodic());
  for (double t : sampleParameters(curve.knots(), domain)) {
    ASSERT_TRUE(isNear(deBoor(result, t), deBoor(curve, t), 1e-11)) << "at " << t;
  }
}

// Without the last two checks a shared result would pass, and a later edit of it would reach the
// source. Called with the source and its earlier copy, this shows that the source is unchanged.
void expectIndependentCopy(KVORBSpline3D const& result, KVORBSpline3D const& curve) {
  EXPECT_EQ(breaksOf(result.knots()), breaksOf(curve.knots()));
  EXPECT_EQ(result.isPeriodic(), curve.isPeriodic());
  EXPECT_TRUE(sameShape(result, curve, 0.0));
  EXPECT_FALSE(result.knots().sharesWith(curve.knots()));
  EXPECT_FALSE(result.controlPoints().array().sharesWith(curve.controlPoints().array()));
}

TEST(CurveExtension, ContinuesTheEndSpansWithoutAddingPoints) {
  for (auto const& [name, curve] : sampleCurves()) {
    SCOPED_TRACE(name);
    KVORBSpline3D const before = curve.Copy();
    Gk_Domain const target(curve.domain().low() - 0.35, curve.domain().high() + 0.3);
    KVORBSpline3D const result = extended(curve, target);
    expectSamePolynomials(result, before, target);
    EXPECT_TRUE(result.isClampedEnds());
    // An equal count shows that the end spans were stretched and no new ones were appended.
    EXPECT_EQ(result.controlPoints().size(), before.controlPoints().size());
    expectIndependentCopy(curve, before);
  }
}

TEST(CurveExtension, KeepsTheOldDomainOfAnUnclampedEnd) {
  KVORPolygonWeight3D points;
  for (double i = 0; i < 6; ++i) points.add({{i, i * i, 0}, 1.0, true});
  // The eight knots 0 to 7 give the domain 2 to 5. At 2 the first three points blend as (1, 4, 1)
  // / 6, so x = (0 + 4 + 2) / 6 = 1 and y = (0 + 4 + 4) / 6 = 4/3. Extending to 1 clamps the start
  // there and drops the break at 2, while the high end stays unclamped.
  KVORBSpline3D curve(uniformKnots(3, 0, 7), points, false);
  EXPECT_TRUE(KVORBSpline3DExtender::ExtendLow(1.0, curve));
  EXPECT_TRUE(isNear(pointOn(curve, 2.0), {1, 4.0 / 3, 0}));
  EXPECT_EQ(breaksOf(curve.knots()),
            breaksOf(knotsOf(3, {{1, 3}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}})));
}

TEST(CurveExtension, PassesOverKnotsAndPointsThatTheCurveDoesNotUse) {
  for (Gk_Partition const& knots : {knotsOf(3, {{0, 4}, {1, 1}, {2.5, 4}}),
                                    knotsOf(3, {{-1, 2}, {0, 2}, {1, 1}, {2.5, 3}, {3, 1}})}) {
    KVORBSpline3D const curve = splineOn<norbel::Weighted3D>(knots, true);
    KVORBSpline3D padded = curve.Copy();
    padded.controlPoints().add({{9, 9, 9}, 1.0, true});
    expectSamePolynomials(extended(padded, {-0.4, 3.0}), curve, {-0.4, 3.0});
  }
}

TEST(CurveExtension, PassesOverAnEndSpanWithinTheKnotTolerance) {
  KVORBSpline3D const exact = splineOn<norbel::Weighted3D>(knotsOf(3, {{0, 3}, {1, 4}}), true);
  KVORBSpline3D curve = exact.Copy();
  // The knot count stays at seven, so the control points still fit. The last span is only 1e-14
  // long, and continuing it instead of the long one before it would magnify rounding enormously.
  curve.knots() = knotsOf(3, {{0, 3}, {1 - 1e-14, 1}, {1, 3}});
  expectSamePolynomials(extended(curve, {0, 1.3}), exact, {0, 1.3});
}

TEST(CurveExtension, ShortensTheLastSpanWhenToldToEndInsideIt) {
  KVORBSpline3D const curve =
      splineOn<norbel::Weighted3D>(knotsOf(3, {{0, 3}, {1, 1}, {3, 3}}), true);
  KVORBSpline3D shorter = curve;
  EXPECT_TRUE(KVORBSpline3DExtender::ExtendHigh(2.2, shorter));
  expectSamePolynomials(shorter, curve, {0.0, 2.2});
}

TEST(CurveTrimming, GivesThePieceAndLeavesTheCurve) {
  for (auto const& [name, curve] : sampleCurves()) {
    SCOPED_TRACE(name);
    KVORBSpline3D const before = curve.Copy();
    Gk_Domain const target(curve.domain().locate(0.17), curve.domain().locate(0.64));
    KVORBSpline3D const piece = trimmed(curve, target);
    EXPECT_TRUE(isNear(piece.domain(), target, 0.0));
    EXPECT_TRUE(sameShapeOver(piece, before, target));
    EXPECT_FALSE(piece.isPeriodic());
    expectIndependentCopy(curve, before);
  }
}

TEST(CurveTrimming, GivesTheEmptyCurveWhenNothingIsLeft) {
  KVORBSpline3D const curve = splineOn<norbel::Weighted3D>(knotsOf(3, {{0, 3}, {1, 3}}), false);
  // The targets are an interval of no length, one past the end and one before the start.
  for (Gk_Domain const& target : {Gk_Domain(0.5, 0.5), Gk_Domain(2, 3), Gk_Domain(-3, -2)}) {
    EXPECT_TRUE(trimmed(curve, target).controlPoints().empty()) << target;
  }
  EXPECT_TRUE(trimmed({}, {-2, -1}).isEmpty());
  EXPECT_TRUE(extended({}, {-1, 1}).isEmpty());
}

TEST(CurveExtender, NeverTrimsWhenExtendingNorExtendsWhenTrimming) {
  // The breaks -2 to 8 give this closed cubic the domain 0 to 6. Ends within the slack count as
  // equal, so those calls must return a closed copy and not a clamped one.
  KVORBSpline3D const closed = splineOn<norbel::Weighted3D>(uniformKnots(3, -2, 8), true, true);
  double const slack = Gk_Def::FuzzReal / 2;
  expectIndependentCopy(extended(closed, {-slack, 6 + slack}), closed);
  expectIndependentCopy(extended(closed, {1, 2}), closed);
  expectIndependentCopy(trimmed(closed, {slack, 6 - slack}), closed);
  expectIndependentCopy(trimmed(closed, {-1, 7}), closed);

  // Each end is decided by itself: extending to 1.5 and 6.5 moves only the high end and gives 0 to
  // 6.5, while trimming to the same target moves only the low end and gives 1.5 to 6.
  expectSamePolynomials(extended(closed, {1.5, 6.5}), closed, {0, 6.5});
  expectSamePolynomials(extended(closed, {-0.5, 2}), closed, {-0.5, 6});
  expectSamePolynomials(trimmed(closed, {1.5, 6.5}), closed, {1.5, 6});
  expectSamePolynomials(trimmed(closed, {-0.5, 2}), closed, {0, 2});
  expectSamePolynomials(trimmed(closed, {1, 2}), closed, {1, 2});
}

}  // namespace
