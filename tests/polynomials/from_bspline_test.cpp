/*
 * Checks the replacement of rational B-splines by cubics without weights, and the splitting of a
 * B-spline into polynomial arcs. A replacement cubic meets samples of its curve at breaks spaced
 * by chord length, so the two are compared sample by sample and not at equal parameters. The arc
 * tests take `makeNonRat` as their reference, so they can fail along with the tests of the
 * conversion itself. Definitions can share knots and points, hence the deep copies taken before a
 * comparison.
 */
#include <norbel/polynomials/vave_bs_util.h>

#include <cmath>

#include "arcs.h"
#include "support/matchers.h"
#include "support/reports.h"
#include "support/splines.h"

using namespace norbel;

namespace {

/// Four quadratic spans over [1, 9].
template <int Dim>
BSplineDef<Weighted<Dim>> unitCircle() {
  // Coordinates are stored already multiplied by the weight: entry 1 holds (0.707, 0.707) with
  // weight 0.707 and so stands for the corner (1, 1).
  Polygon<WeightPoint<Dim>> points;
  for (int i = 0; i <= 8; ++i) {
    WeightPoint<Dim> point;
    point[0] = std::cos(i * Gk_Def::KVORPI / 4);
    point[1] = std::sin(i * Gk_Def::KVORPI / 4);
    point.SetWeight(i % 2 ? std::sqrt(0.5) : 1.0);
    points.add(point);
  }
  return {knotsOf(2, {{1, 2}, {3, 2}, {5, 2}, {7, 2}, {9, 2}}), points, true};
}

/// Whether `cubic` is a clamped polynomial over the same domain whose breaks carry, in order,
/// degree + 1 samples of each span of `curve`.
template <class Kind>
void expectInterpolatesSamples(BSplineDef<Kind> const& cubic, BSplineDef<Kind> const& curve) {
  ASSERT_TRUE(isConsistent(cubic));
  EXPECT_EQ(cubic.degree(), 3);
  EXPECT_TRUE(cubic.isClampedEnds() && !cubic.isRational() && !cubic.isPeriodic());
  EXPECT_TRUE(isNear(cubic.domain(), curve.domain(), 0.0));

  Gk_Partition const& knots = curve.knots();
  int const steps = curve.degree() + 1;
  int const last = steps * (knots.end() - knots.begin());
  // A clamped cubic with simple inner breaks has two more points than breaks, and there are last +
  // 1 breaks.
  ASSERT_EQ(cubic.controlPoints().size(), last + 3);
  for (int j = 0; j <= last; ++j) {
    // The final sample has to stay in the last span, as i + 1 would otherwise run past the end of
    // the domain. With two quadratic spans, last is 6: j = 5 gives span 1 at 2/3, and j = 6 gives
    // span 1 at 1.
    int const i = knots.begin() + std::min(j, last - 1) / steps;
    double const fraction = j == last ? 1.0 : (j % steps) / static_cast<double>(steps);
    double const t = std::lerp(knots.value(i), knots.value(i + 1), fraction);
    EXPECT_TRUE(isNear(pointOn(cubic, cubic.knots().value(j)), pointOn(curve, t)));
  }
}

template <int Dim>
void expectShedsWeights() {
  for (auto const& [name, curve] : sampleCurves<Dim>()) {
    SCOPED_TRACE(name);
    auto const result = BSUtil<Weighted<Dim>>(curve).makeNonRat();
    // A curve without weights comes back holding the same knots; a rational one gets knots of its
    // own.
    EXPECT_EQ(result.knots().sharesWith(curve.knots()), !curve.isRational());
    if (curve.isRational()) expectInterpolatesSamples(result, curve);
  }
}

TEST(NonRational, InterpolatesSamplesOfTheDomain) {
  expectShedsWeights<2>();
  expectShedsWeights<3>();
}

TEST(NonRational, FollowsACircleByChordLength) {
  KVORBSplineDef3D const cubic = VAVE_BSUtil3D(unitCircle<3>()).makeNonRat();
  ASSERT_EQ(cubic.controlPoints().size(), 15);
  for (double t : sampleParameters(cubic.knots(), cubic.domain(), 20)) {
    EXPECT_NEAR(pointOn(cubic, t).Length(), 1.0, 2e-3);
  }
  // Chord length per unit of parameter. The samples at thirds of a quarter circle lie about 29.3,
  // 31.4 and 29.3 degrees apart, so evenly spaced breaks would not give equal speeds.
  auto const speed = [&](int j) {
    double const a = cubic.knots().value(j), b = cubic.knots().value(j + 1);
    return pointOn(cubic, a).DistanceTo(pointOn(cubic, b)) / (b - a);
  };
  for (int j = 1; j < 12; ++j) EXPECT_NEAR(speed(j), speed(0), 1e-12);
}

TEST(NonRational, TakesEqualWeightsAsRationalOnlyInSpace) {
  auto plane = splineOn<Weighted2D>(knotsOf(2, {{0, 2}, {1, 1}, {3, 2}}), false);
  auto space = splineOn<Weighted3D>(plane.knots(), false);
  // Scaling a point scales its weight too, so both curves keep their shape but now have weight 2
  // throughout.
  plane.controlPoints() *= 2.0;
  space.controlPoints() *= 2.0;
  EXPECT_EQ(VAVE_BSUtil2D(plane).makeNonRat().degree(), 2);
  expectInterpolatesSamples(VAVE_BSUtil3D(space).makeNonRat(), space);
}

TEST(NonRational, CopesWithCurvesThatStandStill) {
  KVORPoint3D const a(1, 2, 3), b(2, 0, 1);
  auto const polyline = [](KVORPoint3D const& first, KVORPoint3D const& rest) {
    return KVORBSplineDef3D(uniformKnots(1, 1, 3),
                            {{first, 2.0, true}, {rest, 3.0, true}, {rest, 0.5, true}}, false);
  };
  // The second span rests at b, so its chords have length zero and cannot determine the spacing of
  // the breaks there.
  expectInterpolatesSamples(VAVE_BSUtil3D(polyline(a, b)).makeNonRat(), polyline(a, b));

  KVORBSplineDef3D const collapsed =
      VAVE_BSUtil3D(polyline(a, a + KVORPoint3D(1e-7, 0, 0))).makeNonRat();
  ASSERT_EQ(collapsed.controlPoints().size(), 7);
  for (auto const& point : collapsed.controlPoints()) EXPECT_TRUE(isNear(point, {a, 1.0, true}));
  // Break positions in sixths of the domain [1, 3], whose length 2 turns them into thirds: the
  // second break is 1 + 2/3, where even spacing would put it at 1.5.
  double const sixths[] = {0, 2, 3, 4, 6};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(collapsed.knots().value(i), 1 + sixths[i] / 3, 1e-15);

  // A middle weight of 0 leaves all samples at one point, although the polygon is not collapsed.
  KVORBSplineDef3D const resting(knotsOf(2, {{0, 2}, {1, 2}}),
                                 {{a, 1.0, true}, {b, 0.0, true}, {a, 1.0, true}}, false);
  // The weight 0 multiplies b away, which leaves a times ((1 - s)² + s²) divided by that same sum.
  expectInterpolatesSamples(VAVE_BSUtil3D(resting).makeNonRat(), resting);
}

TEST(NonRational, PassesOverSpansWithoutLength) {
  for (double next : {1.0, std::nextafter(1.0, 2.0)}) {
    auto const curve = splineOn<Weighted3D>(knotsOf(2, {{0, 2}, {1, 1}, {next, 1}, {3, 2}}), true);
    KVORBSplineDef3D const cubic = VAVE_BSUtil3D(curve).makeNonRat();
    // Two spans of 3 samples make 6 chords and 6 + 3 points. Sampling the span between 1 and
    // `next` as well would give 12.
    ASSERT_EQ(cubic.controlPoints().size(), 9);
    EXPECT_TRUE(isNear(pointOn(cubic, cubic.knots().value(3)), pointOn(curve, 1.0)));
  }
}

TEST(NonRational, GivesNothingForAnEmptyCurve) {
  EXPECT_TRUE(VAVE_BSUtil3D({}).makeNonRat().isEmpty());
  EXPECT_TRUE(reported({}));
  // Has a degree but no breaks. Combined with real control points it is reported, whereas the
  // default curve above passes silently.
  Gk_Partition const none(2, Gk_Def::FuzzKnot);
  EXPECT_TRUE(VAVE_BSUtil3D({none, unitCircle<3>().controlPoints(), false}).makeNonRat().isEmpty());
  EXPECT_TRUE(VAVE_BSUtil2D({none, unitCircle<2>().controlPoints(), false}).makeNonRat().isEmpty());
  EXPECT_TRUE(reported({"vave_util_module:354", "vave_util_module:357", "vave_util_module:235",
                        "vave_util_module:238"}));
}

template <class Kind>
void expectArcsCover(BSplineDef<Kind> const& curve) {
  // The reference is computed from a second copy, so that neither the conversion nor the arcs can
  // alter what the caller's curve is compared with.
  auto const before = curve.Copy();
  auto const expected = BSUtil<Kind>(before.Copy()).makeNonRat();
  VAVE_PP_Crv const arcs(curve);
  EXPECT_EQ(breaksOf(curve.knots()), breaksOf(before.knots()));
  EXPECT_TRUE(std::ranges::equal(curve.controlPoints(), before.controlPoints()));
  EXPECT_EQ(arcs.IsClosed(), curve.isPeriodic());

  Gk_Partition const& knots = expected.knots();
  ASSERT_EQ(arcs.NumArcs(), knots.end() - knots.begin());
  for (int i = 0; i < arcs.NumArcs(); ++i) {
    VAVE_PP_Arc const& arc = *arcs.GetArc(i);
    EXPECT_EQ(arc.GetStartParam(), knots.value(knots.begin() + i));
    EXPECT_EQ(arc.GetEndParam(), knots.value(knots.begin() + i + 1));
    EXPECT_EQ(arc.GetDegree(), expected.degree());
    EXPECT_FALSE(arc.IsRational());
    for (double s : {0.01, 0.3, 0.6, 0.99}) {
      double const t = arc.GetMap().apply(s);
      EXPECT_TRUE(isNear(arc.Eval(t), pointOn(expected, t)));
    }
  }
}

TEST(ArcsOfABSpline, EqualItSpanBySpan) {
  for (auto const& [name, curve] : sampleCurves()) {
    SCOPED_TRACE(name);
    expectArcsCover(curve);
  }
  for (auto [name, curve] : sampleCurves<2>()) {
    // Taken by value because the points are scaled below. The arcs must then divide out a weight
    // of 2 and still count as not rational.
    SCOPED_TRACE(name);
    curve.controlPoints() *= 2.0;
    expectArcsCover(curve);
  }
  expectArcsCover(splineOn<Weighted3D>(uniformKnots(3, -2, 5), false));
  // A multiplicity of 3 exceeds the degree, so the curve may jump at 1 and the arcs on either side
  // need not meet.
  expectArcsCover(splineOn<Weighted3D>(knotsOf(2, {{0, 2}, {1, 3}, {2.5, 2}}), false));

  Random random;
  for (int p = 1; p <= 7; ++p) {
    Gk_Partition knots(p, Gk_Def::FuzzKnot);
    // Offsets of at most 0.6 keep the breaks in increasing order. Even if all are simple, the
    // domain runs from the p-th break to the p-th from the end, which leaves 5 spans.
    for (int i = 0; i < 2 * p + 4; ++i) knots.append(i + random.real(0, 0.6), random.integer(1, p));
    expectArcsCover(splineOn<Weighted3D>(knots, false));
  }
}

TEST(ArcsOfABSpline, AreHandedToTheCaller) {
  VAVE_PP_Arc** arcs = nullptr;
  int count = 0;
  GetPPFromGkBs2(unitCircle<2>(), &arcs, &count);
  EXPECT_EQ(count, 12);
  for (VAVE_PP_Arc* arc : takeArray(arcs, count)) EXPECT_EQ(owned(arc)->GetDim(), 2);

  // Nothing here resets `arcs` and `count` after the first call, so the function itself has to
  // clear them when it has no arcs to give.
  GetPPFromGkBs3({Gk_Partition(), unitCircle<3>().controlPoints(), false}, &arcs, &count);
  EXPECT_EQ(arcs, nullptr);
  EXPECT_EQ(count, 0);

  // The extra parentheses keep this from being parsed as the declaration of a function.
  VAVE_PP_Crv const empty((KVORBSplineDef3D()));
  EXPECT_EQ(empty.NumArcs(), 0);
  EXPECT_FALSE(empty.IsClosed());
  EXPECT_TRUE(empty.GetGkBs3().isEmpty());
  EXPECT_TRUE(empty.GetGkBs2(0, 1).isEmpty());
}

}  // namespace
