/*
 * Checks a sphere parametrized by stereographic projection: points and parameters must invert each
 * other, and frames, B-spline nets and morphed copies must follow the same surface. Most cases
 * take a fresh copy of one skew sphere from skewSphere(), so no case sees another's changes. The
 * unit sphere serves where the expected numbers can be worked out by hand.
 */
#include <norbel/surfaces/KVORGkSurfCallBack.h>
#include <norbel/surfaces/gk_nurbssphere.h>

#include <gtest/gtest.h>

#include <cmath>

#include "support/matchers.h"
#include "support/reports.h"
#include "support/surfaces.h"

namespace {

KVORPoint3D const kCentre(1.5, -2, 0.5);
// The length of (2, 3, 6) is 7, since 4 + 9 + 36 = 49, so the axis is a unit vector and can be
// scaled by the radius directly.
KVORPoint3D const kAxis = KVORPoint3D(2, 3, 6) / 7.0;
constexpr double kRadius = 2.5;
Gk_Span const kWide({-5, 5}, {-4, 5});

Gk_StreoGraphicSphere skewSphere() { return {kCentre, kRadius, kAxis}; }

TEST(StereographicSphere, WrapsThePlaneAroundTheSphereAndInvertsIt) {
  Gk_StreoGraphicSphere const sphere = skewSphere();
  KVORPoint3D const x = kAxis.Orthogonalize();
  EXPECT_TRUE(isNear(sphere.eval({0, 0}), kCentre + kRadius * kAxis));
  EXPECT_TRUE(isNear(sphere.eval({1, 0}), kCentre + kRadius * x));
  EXPECT_TRUE(
      isNear(sphere.eval({0, 1}), kCentre + kRadius * KVORPoint3D::VectorProduct(kAxis, x)));

  for (KVORPoint2D const& uv : sampleParameters(kWide)) {
    EXPECT_NEAR(sphere.eval(uv).DistanceTo(kCentre), kRadius, 1e-12);
    EXPECT_TRUE(isNear(sphere.invert(sphere.eval(uv)), uv));
    EXPECT_TRUE(frameMatchesDifferences(sphere, uv, 1));
    EXPECT_TRUE(invertsBack(sphere, uv));
  }
}

TEST(StereographicSphere, LeavesNothingOldInAFrameAndSoLetsNewtonConverge) {
  Gk_StreoGraphicSphere const sphere = skewSphere();
  Gk_Flat3 frame = dirtyFrame(3);
  // The second-order entries must come back as zeros, not as the stale values of the dirty frame.
  // The Newton search below starts from an equally stale frame.
  KVORPoint3D const point = sphere.eval({0.3, -0.8}, &frame);
  EXPECT_EQ(frame.elem(1, 1), KVORPoint3D());
  EXPECT_EQ(frame.elem(0, 2), KVORPoint3D());

  frame = dirtyFrame(3);
  EXPECT_TRUE(isNear(sphere.invertNewton(point, &frame, {0.4, -0.6}), {0.3, -0.8}, 1e-10));
}

TEST(StereographicSphere, ProjectsFromTheSouthPoleAndStaysFiniteThere) {
  Gk_Flat3 frame(2);
  // The ray from the south pole (0, 0, -1) to this point crosses the plane z = 0 at (1, 0), which
  // gives the parameters. Moving the point to the sphere along its radius would give a u of about
  // 0.62.
  EXPECT_TRUE(isNear(Gk_NurbsUnitSphere().invert({2, 0, 1}, &frame), {1, 0}));
  EXPECT_TRUE(isNear(frame.elem(0, 0), {1, 0, 0}));
  EXPECT_TRUE(isNear(frame.elem(1, 0), {0, 0, -1}));

  KVORPoint3D const southPole = kCentre - kRadius * kAxis;
  // The pole itself has no finite parameters: the call reports, yet the frame must hold a point
  // close to it.
  skewSphere().invert(southPole, &frame);
  EXPECT_TRUE(reported({"gk_nurbssphere:136"}));
  EXPECT_TRUE(isNear(frame.elem(0, 0), southPole, 3e-6 * kRadius));

  EXPECT_EQ(Gk_StreoGraphicSphere(kCentre, 0, kAxis).invert({1, 2, 3}), KVORPoint2D());
  EXPECT_EQ(Gk_StreoGraphicSphere(kCentre, 1, {}).invert({1, 2, 3}), KVORPoint2D());
}

TEST(StereographicSphere, GivesAnExactNetWithPositiveWeights) {
  struct Case {
    Gk_Span span;
    int rows;
    int columns;
  };
  Case const cases[] = {
      {{{0, 1}, {0, 1}}, 5, 5},       {{{-1, 1}, {-1, 1}}, 5, 5}, {{{-2, 2}, {-2, 2}}, 6, 6},
      {{{-0.5, 4}, {-0.5, 4}}, 7, 7}, {{{-3, 4}, {0, 2}}, 7, 5},  {{{0.1, 2}, {-9, 3}}, 5, 7},
  };
  Gk_StreoGraphicSphere const sphere = skewSphere();
  for (auto const& [span, rows, columns] : cases) {
    SCOPED_TRACE(testing::Message() << span.uDomain << " x " << span.vDomain);
    KVORBSplineNetDef3D const net = sphere.bspline(span);
    EXPECT_TRUE(netFollows(net, sphere));
    EXPECT_TRUE(net.span().IsSameAs(span, 0.0));
    EXPECT_EQ(net.uSize(), rows);
    EXPECT_EQ(net.vSize(), columns);
    for (KVORPolygonWeight3D const& row : net.controlNet()) {
      for (KVORWeightPoint3D const& point : row) EXPECT_GT(point.GetWeight(), 0.3);
    }
  }

  for (Gk_Domain const& v : {Gk_Domain(), {2, 2}, {0, INFINITY}, {NAN, 1}}) {
    EXPECT_TRUE(sphere.bspline({{0, 1}, v}).isEmpty());
  }
}

TEST(StereographicSphere, BuildsTheUnitNetOnEvenBreaks) {
  KVORBSplineNetDef3D const net = Gk_NurbsUnitSphere().bspline({{0, 1}, {0, 1}});
  EXPECT_TRUE(isNear(net.controlPoint(1, 0), {{1.0 / 3, 0, 1}, 1.0, true}));
  // The breaks are 0, 0.5 and 1, and this cubic control point takes all three as its knots in each
  // direction: 2u becomes 2 * 1.5 / 3 = 1 and u squared becomes 0.5 / 3 = 1/6. The weight is 1 +
  // 1/6 + 1/6 = 4/3, and x is 1 / (4/3) = 0.75.
  EXPECT_TRUE(isNear(net.controlPoint(2, 2), {{0.75, 0.75, 0.5}, 4.0 / 3, true}));

  KVORBSplineNetDef3D const uneven = Gk_NurbsUnitSphere(4, 2).bspline({{1, 4}, {0, 2}});
  // The arguments 4 and 2 give four even breaks in u and two in v; a single break, as below,
  // bounds no interval and gives an empty net.
  EXPECT_EQ(breaksOf(uneven.uKnots()), breaksOf(knotsOf(3, {{1, 3}, {2, 1}, {3, 1}, {4, 3}})));
  EXPECT_EQ(breaksOf(uneven.vKnots()), breaksOf(knotsOf(3, {{0, 3}, {2, 3}})));
  EXPECT_TRUE(netFollows(uneven, Gk_StreoGraphicSphere({}, 1, {0, 0, 1})));
  EXPECT_TRUE(Gk_NurbsUnitSphere(1, 0).bspline({{1, 4}, {0, 2}}).isEmpty());
}

TEST(StereographicSphere, MovesWithAMorph) {
  for (KVORMorph3D const& morph :
       {KVORMorph3D(KVORPoint3D(0, 0, 5)), skewMorph(3), skewMorph(0.5, true)}) {
    Gk_StreoGraphicSphere moved = skewSphere();
    moved.apply(morph);
    EXPECT_TRUE(sameSurface(moved, skewSphere(), kWide, morph));
    EXPECT_TRUE(isNear(moved.invert(moved.eval({0.7, -2})), {0.7, -2}));
  }
}

TEST(StereographicSphere, HasNoDefinitionToVisitOrToClone) {
  Gk_StreoGraphicSphere const sphere = skewSphere();
  EXPECT_EQ(sphere.GetGkSurfaceType3(), 0);
  EXPECT_TRUE(sphere.isAnalytic());
  EXPECT_FALSE(sphere.uPrincipalRange().isFinite() || sphere.vPrincipalRange().isFinite());

  KVORGkSurfCallBack copier;
  sphere.traverse(&copier);
  EXPECT_TRUE(reported({"gk_nurbssphere:100"}));
  // A copier also gives kind 23 after its definition is deleted, so nothing was copied here.
  EXPECT_EQ(copier.getKind(), 23);

  EXPECT_FALSE(sphere.clone());
  EXPECT_TRUE(reported({"gk_nurbssphere:100", "gk_nurbssphere:100"}));
}

}  // namespace
