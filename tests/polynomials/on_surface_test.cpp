/*
 * Checks the images in space of curves drawn in the parameter plane of a surface. Planes map the
 * control points exactly, while the other surfaces are sampled, thinned and interpolated by a
 * cubic with breaks at chord length. Most tests go through `built`, which also checks the reported
 * domain and the registration of the curve, and then look at the B-spline inside. Some tests
 * change the global zero of `VAVE_Shared`, which the fixture restores.
 */
#include "on_surface.h"

#include <norbel/curves/KVORLine.h>
#include <norbel/polynomials/vave_util_module.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_spunsurface.h>

namespace {

Gk_Plane3Def skewPlane() { return {{1, -2, 3}, {2, 0.5, -1}, {0.3, 1.5, 0.7}}; }
Gk_Ellipsoid3Def sphere() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; }

// A line that passes the z axis at distance 2 without meeting it. At s along the line the height
// is 0.8 s and the squared radius 4 + 0.36 s².
Gk_SpunSurface3Def hyperboloid() {
  KVORBaseCurve3DHandle const profile(new KVORLine3D({2, 0, 0}, {0, 0.6, 0.8}));
  return {profile, {0, 0, 0}, {0, 0, 1}};
}

class CurveOnSurface : public testing::Test {
 protected:
  // Runs after each test, even one that stopped at a failed assertion, so a changed zero cannot
  // leak into the next.
  ~CurveOnSurface() override { VAVE_Shared::ResetZero(); }

  /// Whether the result has the domain of `path`, and a break on each of its samples in turn.
  template <class Definition>
  void expectSamples(KVORBSplineDef2D const& path, Definition const& definition,
                     Gk_BaseSurface3 const& surface, int steps) {
    KVORCurve3DHandle const curve = built(plain, 1e-9, path, definition);
    ASSERT_TRUE(curve);
    KVORBSplineDef3D const cubic = splineOf(curve);
    EXPECT_TRUE(isConsistent(cubic));
    EXPECT_EQ(cubic.degree(), 3);
    EXPECT_TRUE(isNear(cubic.domain(), path.domain()));

    std::vector<double> const samples = sampleParameters(path.knots(), path.domain(), steps - 1);
    ASSERT_EQ(cubic.knots().breakCount(), std::ssize(samples));
    std::vector<double> speeds;
    for (int i = 0; i < std::ssize(samples); ++i) {
      double const t = cubic.knots().value(i);
      EXPECT_TRUE(isNear(curve->eval(t), surface.eval(pointOn(path, samples[i])), 1e-11));
      if (i == 0) continue;
      double const before = cubic.knots().value(i - 1);
      // Chord length per unit of parameter. It has to be the same between all neighbouring breaks,
      // which is what spacing by chord length means.
      speeds.push_back(curve->eval(t).DistanceTo(curve->eval(before)) / (t - before));
      EXPECT_NEAR(speeds.back() / speeds.front(), 1.0, 1e-8);
    }
  }

  KVORSnapper3D plain;
};

TEST_F(CurveOnSurface, IsExactOnAPlaneAndSharesNothing) {
  Gk_Plane3 const plane(skewPlane());
  for (auto const& [name, path] : sampleCurves<2>()) {
    // Two points on a plane give a line and not a B-spline, so `splineOf` could not read the
    // result.
    if (path.controlPoints().size() == 2) continue;
    SCOPED_TRACE(name);
    KVORBSplineDef2D const before = path.Copy();
    // The huge tolerance would thin a sampled curve down to nothing; on a plane it must have no
    // effect.
    KVORBSplineDef3D image = splineOf(built(plain, 1e6, path, skewPlane()));
    EXPECT_EQ(image.isPeriodic(), path.isPeriodic());
    for (double t : sampleParameters(path.knots(), path.domain())) {
      EXPECT_TRUE(isNear(pointOn(image, t), plane.eval(pointOn(path, t))));
    }
    // Changes the image so that knots still shared with the path would show up in the next
    // comparison.
    image.reparametrize({40, 50});
    EXPECT_TRUE(sameShape(path, before));
  }
}

TEST_F(CurveOnSurface, MapsAControlPointAtInfinityOntoAPlane) {
  KVORBSplineDef2D halfCircle = straight({1, 0}, {-1, 0}, 2);
  // With weight 0 the coordinates are a direction, which the plane must map without adding its
  // origin. Halfway, at 3.5, the sum is (0, 0.5) with weight 0.5, which is the point (0, 1).
  halfCircle.controlPoints()[1] = {{0, 1}, 0.0, false};
  KVORBSplineDef3D const image = splineOf(built(plain, 0, halfCircle, skewPlane()));
  EXPECT_TRUE(isNear(image.eval(3.5).GetCoords(), Gk_Plane3(skewPlane()).eval({0, 1})));
}

TEST_F(CurveOnSurface, TwoPointsOnAPlaneGiveALineByLength) {
  Gk_Plane3 const plane(skewPlane());
  KVORPoint3D const lift(0, 0, 1), start = plane.eval({1, 2}), end = plane.eval({-3, 4});
  LiftingSnapper snapper;
  Gk_Domain domain;
  // The snapper has no controller of its own, so the lift found below comes from one that the call
  // supplies.
  auto const line = ConstructCurve(straight({1, 2}, {-3, 4}), skewPlane(), snapper, 0, &domain);
  EXPECT_TRUE(dynamic_cast<KVORLine3D*>(line->getBase().get()));
  EXPECT_TRUE(isNear(domain, {0, start.DistanceTo(end)}));
  EXPECT_TRUE(isNear(line->eval(0), start + lift));
  EXPECT_TRUE(isNear(line->eval(domain.high()), end + lift));

  EXPECT_FALSE(built(plain, 0, straight({1, 2}, {1, 2}), skewPlane()));
  EXPECT_FALSE(built(plain, 0, parameterCurve(knotsOf(1, {{0, 1}}), {{1, 2}}), skewPlane()));
  EXPECT_FALSE(built(plain, 0, KVORBSplineDef2D(), skewPlane()));
}

TEST_F(CurveOnSurface, PassesThroughTheSamplesOfTheDomainByChordLength) {
  Gk_Cone3Def const cone({{1, 2, 3}, {5, 0, 0}, {0, 1.8, 2.4}}, 0.8, 0.6, 1.0);
  Gk_Ellipsoid3Def const ellipsoid({1, 2, 3}, {2, 0, 0}, {0.5, 3, 0}, {0, 1, 4});
  KVORBSplineNetDef3D const net =
      netOn(knotsOf(1, {{-4, 1}, {4, 1}}), knotsOf(2, {{-4, 2}, {0.3, 1}, {4, 2}}), true);
  for (auto const& [name, path] : sampleCurves<2>()) {
    SCOPED_TRACE(name);
    // Chords per span. On nets the number follows the degree, for example 6 for a quadratic path,
    // up to a limit of 10.
    int const steps = path.degree() == 1 ? 9 : 10;
    expectSamples(path, cone, Gk_Cone3(cone), steps);
    expectSamples(path, ellipsoid, Gk_Ellipsoid3(ellipsoid), steps);
    expectSamples(path, hyperboloid(), Gk_SpunSurface3(hyperboloid()), steps);
    expectSamples(path, net, Gk_BSSurface3(net), std::min(3 * path.degree(), 10));
  }
}

TEST_F(CurveOnSurface, FollowsACircleBetweenTheSamples) {
  // The 9 chords span 10, 20 and 40 degrees each. Doubling that step raises the error about
  // sixteenfold, as expected of a fourth-order approximation.
  for (auto const& [angle, error] : {std::pair{kPi / 2, 2.6e-5}, {kPi, 4e-4}, {2 * kPi, 6.5e-3}}) {
    auto const arc = ConstructCurve(straight({0, 0}, {0, angle}), cylinder(), plain, 1e-6, nullptr);
    EXPECT_LT(offCircle(splineOf(arc)), error) << angle;
  }
}

TEST_F(CurveOnSurface, LeavesTheCallersBreaksWhereTheyAre) {
  KVORBSplineNetDef3D const net =
      netOn(knotsOf(1, {{0, 1}, {1, 1}}), knotsOf(1, {{0, 1}, {0.5 + 1e-11, 1}, {1, 1}}), false);
  KVORBSplineDef2D const path =
      parameterCurve(knotsOf(1, {{0, 1}, {0.5 + 1e-11, 1}, {1, 1}}), {{0, 0}, {0, 0.5}, {1, 1}});
  EXPECT_TRUE(built(plain, 0, path, net));
  // Compared exactly, since even a move of 1e-11 to a round value would alter the caller's data.
  EXPECT_EQ(path.knots().value(1), 0.5 + 1e-11);
  EXPECT_EQ(net.vKnots().value(1), 0.5 + 1e-11);
}

TEST_F(CurveOnSurface, DropsSamplesOnAPoleEvenWithoutATolerance) {
  KVORBSplineDef2D const overThePole =
      parameterCurve(uniformKnots(1, 0, 3), {{0, 0}, {0, kPi / 2}, {kPi, kPi / 2}, {kPi, 0}});
  KVORBSplineDef3D const meridian = splineOf(built(plain, 0, overThePole, sphere()));
  // Three spans of 9 chords have 28 samples. The middle span rests on the pole, so 10 of them
  // coincide and only one of those stays: 28 - 9 = 19.
  EXPECT_EQ(meridian.knots().breakCount(), 19);
  EXPECT_TRUE(sameShape(meridian, splineOf(built(plain, 1e-6, overThePole, sphere()))));
}

TEST_F(CurveOnSurface, ThinsItsSamples) {
  KVORBSplineDef2D const generator = straight({0, 0}, {-9, 0});
  // The samples lie at heights 0 to 9 in steps of 1. Height 6 is the first at least 5.5 from the
  // start, and 9 is only 3 further, so the curve ends at 6 but still fills [2, 5].
  KVORBSplineDef3D const segment = splineOf(built(plain, 5.5, generator, cylinder()));
  EXPECT_EQ(segment.controlPoints().size(), 4);
  EXPECT_TRUE(isNear(pointOn(segment, 3.0), {1, 0, 2}));
  EXPECT_TRUE(isNear(pointOn(segment, 5.0), {1, 0, 6}));
  // No sample is 9.5 away from the first, and one point alone makes no curve.
  EXPECT_FALSE(built(plain, 9.5, generator, cylinder()));
}

TEST_F(CurveOnSurface, IsCollapsedWhenMiddleAndEndAreAtTheStart) {
  EXPECT_FALSE(built(plain, 0, straight({0, kPi / 2}, {3, kPi / 2}), sphere()));
  // Two full turns: the middle and the end both fall on the start, so the image counts as
  // collapsed despite its length.
  EXPECT_FALSE(built(plain, 0, straight({0, 0}, {0, 4 * kPi}), cylinder()));
  // Only the middle returns to the start here. The end is elsewhere, and that is enough for a
  // curve.
  auto const backAndOn = parameterCurve(uniformKnots(1, 0, 2), {{0, 0}, {0, 2 * kPi}, {1, 7}});
  EXPECT_TRUE(built(plain, 0, backAndOn, cylinder()));

  VAVE_Shared::SetZero(0.5);
  // The end is exactly 0.5 away and counts as distinct; at 0.49 it does not.
  EXPECT_TRUE(built(plain, 0, straight({0, 0}, {0.5, 0}), cylinder()));
  EXPECT_FALSE(built(plain, 0, straight({0, 0}, {0.49, 0}), cylinder()));
}

TEST_F(CurveOnSurface, RefusesUnusableInput) {
  KVORBSplineDef2D const instant =
      parameterCurve(knotsOf(1, {{0, 1}, {5e-11, 1}}), {{0, 0}, {1, 1}});
  EXPECT_FALSE(built(plain, 0, instant, cylinderNet(1)));
  EXPECT_FALSE(built(plain, 0, straight({0, 0}, {1, 1}), KVORBSplineNetDef3D()));
  auto const holed = parameterCurve(uniformKnots(1, 0, 3), {{0, 0}, {0, 1}, {1, 1}, {NAN, 2}});
  EXPECT_FALSE(built(plain, 0, holed, cylinder()));

  // Without a zero no image is collapsed.
  VAVE_Shared::SetZero(0);
  KVORBSplineDef2D const knotless = parameterCurve(knotsOf(1, {}), {});
  // Gives the last report for a curve without knots or points, which differs with the kind of
  // surface.
  auto const lastReport = [&](auto const& surface) {
    EXPECT_FALSE(built(plain, 0, knotless, surface));
    return takeReports().back();
  };
  EXPECT_EQ(lastReport(cylinder()), "vave_crv_2dto3d:329");
  EXPECT_EQ(lastReport(sphere()), "vave_crv_2dto3d:457");
  EXPECT_EQ(lastReport(hyperboloid()), "vave_crv_2dto3d:585");
  EXPECT_FALSE(built(plain, 0, straight({0, 0}, {1, 1}), KVORBSplineNetDef3D()));
}

TEST_F(CurveOnSurface, OnlyPlanesAndNetsBringTheirOwnController) {
  // Three control points, because two on a plane would give a line, which `built` cannot read as a
  // B-spline.
  KVORBSplineDef2D const path = straight({0, 0}, {0.5, 1}, 2);
  KVORSnapController3D mine;
  auto const check = [&](auto const& surface, bool bringsController) {
    KVORPoint3D const unsnapped = built(plain, 0, path, surface)->eval(3);
    for (KVORSnapController3D* controller : {&mine, static_cast<KVORSnapController3D*>(nullptr)}) {
      LiftingSnapper snapper;
      snapper.setCntl(controller);
      // The snapper lifts only while it has a controller, so a lift without one from the caller
      // reveals that the surface brought its own.
      KVORPoint3D const lift(0, 0, bringsController || controller ? 1 : 0);
      EXPECT_TRUE(isNear(built(snapper, 0, path, surface)->eval(3), unsnapped + lift));
      // Planes and nets leave the snapper without a controller, even if the caller had set one.
      // The other surfaces leave it untouched.
      EXPECT_EQ(snapper.getCntl(), bringsController ? nullptr : controller);
    }
  };
  check(skewPlane(), true);
  check(cylinderNet(1), true);
  check(cylinder(), false);
  check(sphere(), false);
  check(hyperboloid(), false);
}

TEST(RemDegenCpts, MeasuresFromTheLastPointKept) {
  auto const thinned = [](std::vector<double> const& xs, double tol) {
    KVORPolygon3D points;
    for (double x : xs) points.add(KVORPoint3D(x, 0, 0));
    std::vector<double> kept;
    for (KVORPoint3D const& point : RemDegenCpts(points, tol)) kept.push_back(point[0]);
    return kept;
  };
  // 1 is kept as it lies exactly at the tolerance from 0, and 1.5 is dropped as it is measured
  // from 1, not from 0.5.
  EXPECT_EQ(thinned({0, 0.5, 1, 1.5, 2.2}, 1), (std::vector{0.0, 1.0, 2.2}));
  // The last point gets no special treatment, so the end of the polygon can be lost.
  EXPECT_EQ(thinned({0, 1, 1.4}, 1), (std::vector{0.0, 1.0}));
  // A distance of 0 reaches a tolerance of 0, so duplicates stay.
  EXPECT_EQ(thinned({3, 3}, 0), (std::vector{3.0, 3.0}));
  EXPECT_TRUE(thinned({}, 1).empty());
}

}  // namespace
