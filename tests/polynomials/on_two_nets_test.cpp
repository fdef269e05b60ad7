/*
 * Tests the building of one space curve from two parameter curves on two surface nets, where the
 * result runs midway between both sides. The first fixture compares such a curve with what one net
 * gives alone, brought to the same direction and domain. The later tests exercise the helpers
 * beneath: filling an array of sample parameters, searching the partner curve for the point
 * nearest a sample, and averaging the pairs. GapSearch keeps the partner on a straight line, so
 * the expected parameter is the sample's x plus 2, held to the partner's domain.
 */
#include <norbel/surfaces/gk_bssurface.h>

#include "on_surface.h"

namespace {

/// Along u = 0 through these fractions of `angle`, or against them.
KVORBSplineDef2D around(double angle, Gk_Partition const& knots,
                        std::vector<double> const& fractions, bool backwards = false) {
  std::vector<KVORPoint2D> corners;
  // With an angle of 2, the fraction 0.2 gives 0.4 forwards and 1.6 backwards.
  for (double f : fractions) corners.emplace_back(0.0, angle * (backwards ? 1.0 - f : f));
  return parameterCurve(knots, corners);
}

/// 31 samples on a cylinder net, at a speed that changes sixfold.
KVORBSplineDef2D jerky(double angle, bool backwards = false) {
  // The five unit spans cover 0.08, 0.12, 0.1, 0.48 and 0.22 of the angle, so the fastest runs at
  // six times the speed of the slowest.
  return around(angle, uniformKnots(1, -7, -2), {0, 0.08, 0.2, 0.3, 0.78, 1}, backwards);
}

/// A bilinear net whose point at (u, v) is (u, v, 0).
KVORBSplineNetDef3D flatNet() {
  KVORPolynetWeightPoint3D corners(2, 2, {});
  for (int i : {0, 1}) {
    for (int j : {0, 1}) corners[i][j] = {{20.0 * i - 10, 20.0 * j - 10, 0}, 1.0, true};
  }
  return {knotsOf(1, {{-10, 1}, {10, 1}}), knotsOf(1, {{-10, 1}, {10, 1}}), corners, false, false};
}

class CurveOnTwoNets : public testing::Test {
 protected:
  /// What one net gives for `sampled`, over `domain`.
  KVORBSplineDef3D alone(KVORBSplineDef2D const& sampled, KVORBSplineNetDef3D const& net,
                         Gk_Domain const& domain, bool reversed = false) {
    KVORBSplineDef3D cubic = splineOf(built(plain, 1e-6, sampled, net));
    // The domain is set last, so it holds whatever reversing does to the parameters.
    if (reversed) cubic.reverse();
    cubic.reparametrize(domain);
    return cubic;
  }

  KVORSnapper3D plain;
};

// The curve with fewer samples gives the shape in either position, while the first argument gives
// the direction and the domain. Swapping the two therefore still expects `few` alone, but reversed
// when opposed and stretched to the domain of `many`.
TEST_F(CurveOnTwoNets, TwoImagesOfOneArcGiveWhatThePrimaryGivesAlone) {
  for (double angle : {kPi / 2, kPi, 1.5 * kPi, 2 * kPi}) {
    KVORBSplineNetDef3D const net = cylinderNet(angle);
    // The last of these curves passes from 0.4 to 0.7 of the angle between the parameters 0.4 and
    // 0.400003, so the sampling has to cope with an almost sudden jump.
    KVORBSplineDef2D const primaries[] = {
        straight({0, 0}, {0, angle}, 2),
        around(angle, knotsOf(2, {{0, 2}, {0.1, 1}, {1, 2}}), {0, 0.05, 0.55, 1}),
        around(angle, knotsOf(1, {{0, 1}, {0.4, 1}, {0.400003, 1}, {1, 1}}), {0, 0.4, 0.7, 1})};
    for (KVORBSplineDef2D const& few : primaries) {
      for (bool opposed : {false, true}) {
        SCOPED_TRACE(testing::Message() << angle << " " << few.degree() << " " << opposed);
        KVORBSplineDef2D const many = jerky(angle, opposed);
        EXPECT_TRUE(sameShape(splineOf(built(plain, 1e-6, few, net, many, net)),
                              alone(few, net, few.domain()), 1e-7));
        EXPECT_TRUE(sameShape(splineOf(built(plain, 1e-6, many, net, few, net)),
                              alone(few, net, many.domain(), opposed), 1e-7));
      }
    }
  }
}

// Both curves have five linear spans, and the tie goes to the first. The second runs at constant
// speed, so sampling it instead would spread the points differently over the parameter.
TEST_F(CurveOnTwoNets, SamplesAWhenTheCountsAreEqual) {
  KVORBSplineNetDef3D const net = cylinderNet(kPi);
  KVORBSplineDef2D const a = jerky(kPi);
  KVORBSplineDef2D const b = around(kPi, uniformKnots(1, 0, 5), {0, 0.2, 0.4, 0.6, 0.8, 1});
  EXPECT_TRUE(
      sameShape(splineOf(built(plain, 1e-6, a, net, b, net)), alone(a, net, a.domain()), 1e-7));
}

TEST_F(CurveOnTwoNets, KeepsToTheDomainsOfPeriodicAndUnclampedCurves) {
  for (auto const& [name, path] : sampleCurves<2>()) {
    SCOPED_TRACE(name);
    KVORBSplineDef2D opposite = path.Copy();
    opposite.reverse();
    EXPECT_TRUE(sameShape(splineOf(built(plain, 1e-6, path, flatNet(), opposite, flatNet())),
                          alone(path, flatNet(), path.domain()), 1e-7));
  }
}

// The radii 1 and 1.001 have the mean 1.0005, and the bound of 2e-5 is far below the distance of
// 5e-4 to either arc.
TEST_F(CurveOnTwoNets, RunsMidwayBetweenConcentricArcs) {
  double const angle = kPi / 2;
  auto const arc = built(plain, 1e-6, straight({0, 0}, {0, angle}, 2), cylinderNet(angle),
                         jerky(angle), cylinderNet(angle, 1.001));
  EXPECT_LT(offCircle(splineOf(arc), 1.0005), 2e-5);
}

TEST_F(CurveOnTwoNets, SnapsBothSidesAndLeavesNoController) {
  KVORBSplineDef2D const a = straight({0, 0}, {4, 0}), b = straight({0, 1}, {4, 1}, 2);
  KVORSnapController3D mine;
  LiftingSnapper snapper;
  // At the end, t = 5, the sides lie at (4, 0) and (4, 1), which gives y = 0.5. The nets have z =
  // 0, so the height 1 comes from the snapper.
  EXPECT_TRUE(isNear(built(snapper, 0, a, flatNet(), b, flatNet())->eval(5), {4, 0.5, 1}, 1e-7));
  EXPECT_EQ(snapper.offered.size(), 6U);
  EXPECT_EQ(snapper.getCntl(), nullptr);

  // A controller set by the caller is gone afterwards as well, even when the build fails.
  snapper.setCntl(&mine);
  EXPECT_FALSE(built(snapper, 5, a, flatNet(), b, flatNet()));
  EXPECT_EQ(snapper.getCntl(), nullptr);
}

// A curve shrunk to a point is refused as the first curve but accepted as the second, so the two
// positions are not interchangeable here.
TEST_F(CurveOnTwoNets, RefusesACollapsedAAndAnEmptyB) {
  KVORBSplineNetDef3D const net = flatNet();
  KVORBSplineDef2D const line = straight({0, 0}, {4, 0}), dot = straight({1, 1}, {1, 1});
  EXPECT_FALSE(built(plain, 0, dot, net, line, net));
  EXPECT_TRUE(built(plain, 0, line, net, dot, net));

  EXPECT_FALSE(built(plain, 0, line, net, line, KVORBSplineNetDef3D()));
  EXPECT_FALSE(built(plain, 0, line, net, parameterCurve(uniformKnots(0, 0, 1), {{0, 0}}), net));
  EXPECT_FALSE(built(plain, 0, line, net, parameterCurve(knotsOf(1, {{0, 1}}), {{0, 0}}), net));
  // An empty net, a curve of degree 0 and a curve with a single knot are refused silently; a curve
  // without knots also leaves a report.
  EXPECT_TRUE(reported({}));
  EXPECT_FALSE(built(plain, 0, line, net, parameterCurve(knotsOf(1, {}), {}), net));
  EXPECT_TRUE(reported({"vave_crv_2dto3d:1040"}));
}

// The start is written twice, then `steps` values per span including the span's end, then the end
// once more. Two spans with 2 steps give 2 + 4 + 1 = 7 values, whatever the multiplicities, and
// the -1 left behind shows that nothing is written past them. Without knots nothing is written.
TEST(FillKnotsWithinSpan, RepeatsBothEnds) {
  auto const filled = [](Gk_Partition const& knots, int steps, int count) {
    std::vector<double> values(count, -1.0);
    fillKnotsWithinSpan(knots, steps, values.data());
    return values;
  };
  Gk_Partition const knots = knotsOf(2, {{0, 2}, {1, 1}, {3, 2}});
  EXPECT_EQ(filled(knots, 2, 8), (std::vector<double>{0, 0, 0.5, 1, 2, 3, 3, -1}));
  EXPECT_EQ(filled(knots, 0, 4), (std::vector<double>{0, 0, 3, -1}));
  EXPECT_EQ(filled(knotsOf(1, {{4, 1}}), 5, 4), (std::vector<double>{4, 4, 4, -1}));
  EXPECT_EQ(filled(knotsOf(1, {}), 2, 1), std::vector{-1.0});
}

/// The partner is (t − 2, 0, 0) for t from 2 to 5.
class GapSearch : public testing::Test {
 protected:
  double gap(double t, KVORPoint3D const& point) { return calcDistBetPts(curve, flat, t, point); }

  KVORBSCurve2D const curve{straight({0, 0}, {3, 0})};
  Gk_BSSurface3 const flat{flatNet()};
  // Members are initialised in the order of their declaration, so `curve` has to stand before
  // `knots`.
  Gk_Partition const knots = curve.getData().knots();
  // The ends are doubled, as fillKnotsWithinSpan leaves them, so the indices 1 to 4 have a
  // neighbour on both sides.
  double const params[6] = {10, 10, 11, 12, 16, 16};
};

TEST_F(GapSearch, FindsTheLeastGapOfABracket) {
  struct Case {
    double a, b, t, x, expected;
  };
  // The cases cover a plain bracket, a reversed one, a guess on its end, a nearest point beyond
  // it, an empty bracket and a guess outside it. In the last, 4.5 would be nearer, but the result
  // stays at the bracket's end, 3.
  for (Case const& c :
       {Case{2, 5, 3.5, 1.2, 3.2}, Case{5, 2, 2.1, 2.9, 4.9}, Case{2, 4, 2, 0.1, 2.1},
        Case{2, 4, 3, 2.5, 4}, Case{3, 3, 3, 0, 3}, Case{2, 3, 4.5, 2.5, 3}}) {
    KVORPoint3D const p(c.x, 0.01, 0);
    EXPECT_NEAR(gap(c.t, p), std::hypot(c.t - 2 - c.x, 0.01), 1e-14);
    for (double reference : {gap(c.t, p), 0.0}) {
      EXPECT_NEAR(findMinGap(c.a, c.b, c.t, gap(c.a, p), gap(c.b, p), reference, curve, flat, p),
                  c.expected, 1e-7);
    }
  }
  // The guess 2.25 is already exact with a gap of 1, so the search must not return anything worse,
  // not even by rounding.
  KVORPoint3D const p(0.25, 1, 0);
  EXPECT_LE(gap(findMinGap(2, 5, 2.25, gap(2, p), gap(5, p), 1, curve, flat, p), p), 1.0);
}

TEST_F(GapSearch, DescendsFromAnyGuessAlsoIntoTheOutermostSteps) {
  for (double scale : {0.5, -0.5}) {
    for (int k = 1; k <= 4; ++k) {
      // The scale maps 10 to 16 onto the partner's 2 to 5, or onto 5 to 2 when negative; the
      // sample at 12 starts from 3 or 4.
      double const t = (scale > 0 ? 2 : 5) + (params[k] - 10) * scale;
      for (double x : {-1.0, 0.1, 0.25, 1.4, 2.9, 4.0}) {
        KVORPoint3D const point(x, 0.01, 0), guessed(t - 2, 0, 0);
        EXPECT_NEAR(minimizeGap(curve, flat, knots, point, guessed, t, k, 4, params, scale),
                    std::clamp(x + 2, 2.0, 5.0), 1e-7);
      }
    }
  }
}

// The primary runs from x = 3 to 0 while the partner runs from 0 to 3, so the points must follow
// the primary: 3, 2.5, 2, 0. Their y is the mean of 0.2 and 0. A lone sample pairs x = 3 with the
// partner's start at 0, hence 1.5.
TEST_F(GapSearch, AveragesInTheOrderOfThePrimary) {
  KVORBSCurve2D const primary(parameterCurve(knotsOf(1, {{10, 1}, {16, 1}}), {{3, 0.2}, {0, 0.2}}));
  KVORSnapper3D plain;
  for (int count : {1, 4}) {
    auto const points = createPolygonNet(params, count, primary, flat, knots, curve, flat, plain);
    ASSERT_EQ(points.size(), count);
    for (int k = 1; k <= count; ++k) {
      // A lone sample has no guess but the partner's start.
      double const x = count == 1 ? 1.5 : 8 - params[k] / 2;
      EXPECT_TRUE(isNear(points[k - 1], {x, 0.1, 0}, 1e-7));
    }
  }
  EXPECT_TRUE(createPolygonNet(params, 4, primary, flat, {}, curve, flat, plain).empty());
}

}  // namespace
