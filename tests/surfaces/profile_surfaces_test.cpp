/*
 * Tests surfaces made from a profile curve that is either turned about an axis (spun) or moved
 * along a direction (swept), and the frames of B-spline surfaces besides. Small helpers build both
 * kinds from one profile, and many tests run them over the list from sampleProfiles. Evaluation is
 * checked against the profile itself, inversion against evaluation, and nets against the surface
 * they came from. Here u runs along the profile, and v is the angle or the multiple of the sweep
 * direction. The spun helper also moves its surface by skewMorph, so expected points must go
 * through the same morph.
 */
#include <norbel/curves/KVORPeriodicCurve3D.h>
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "curves/callers_curve.h"
#include "support/matchers.h"
#include "support/nets.h"
#include "support/random.h"
#include "support/surfaces.h"
#include "surfaces/profiles.h"

namespace {

constexpr double kPi = Gk_Def::KVORPI;
// As an angle this covers 5.5 radians, less than a full turn, but it runs past pi, so spun
// surfaces are tested on both sides of the half turn.
Gk_Domain const kVRange(-1.0, 4.5);

/// About the z axis, and then moved with it into a skew frame.
Gk_SpunSurface3Handle spun(KVORCurve3DHandle const& profile, Gk_Domain const& domain = {}) {
  // The copy keeps the move below away from the caller's profile, which tests evaluate again
  // afterwards. The axis root at z = -1 and the direction of length 2 describe the plain z axis,
  // so neither may affect a point.
  Gk_SpunSurface3Handle const surface =
      new Gk_SpunSurface3({profile->Copy(), {0, 0, -1}, 2.0 * kZ, domain});
  surface->apply(skewMorph());
  return surface;
}

Gk_SweptSurface3Handle swept(KVORCurve3DHandle const& profile,
                             KVORPoint3D const& direction = {0.7, -2, 0.4}) {
  // The default direction points mostly along y, across the xz plane near which the profiles lie,
  // so the sweep leaves that plane. Its length counts: v = 1 moves a point by the whole vector.
  return new Gk_SweptSurface3({profile->Copy(), direction});
}

std::vector<Gk_BaseSurface3Handle> bothKinds(KVORCurve3DHandle const& profile) {
  return {spun(profile), swept(profile)};
}

testing::AssertionResult invertsItsPoints(Gk_BaseSurface3 const& surface, Gk_Span const& span) {
  Random random;
  int misses = 0;
  testing::AssertionResult failure = testing::AssertionFailure();
  for (int i = 0; i < 300; ++i) {
    KVORPoint2D const uv(span.uDomain.locate(random.real()), span.vDomain.locate(random.real()));
    // The count goes up at each miss, but only the first two add their message, which keeps a
    // failure over 300 points readable.
    if (auto const result = invertsBack(surface, uv); !result && ++misses <= 2) {
      failure << result.message() << "\n";
    }
  }
  return misses == 0 ? testing::AssertionSuccess() : failure << misses << " misses";
}

/// Where the profile's B-spline over `range` has the point of u.
double splineParameter(SampleProfile const& profile, Gk_Domain range, double u) {
  // Nets of lines and splines keep the parameter of the profile; an ellipse turned into a rational
  // spline does not run evenly in its angle.
  if (profile.kind != SampleProfile::kEllipse) return u;
  // The conversion needs angles, so u and the range first go through the profile's map and the
  // result comes back through its inverse. On the slow circle, with scale 0.5, u = pi stands for
  // the angle pi/2.
  Gk_LinMap const map = profile.curve->getMap();
  range.apply(map);
  return map.invert(Gk_NurbsConic().mapAngle(map.apply(u), range));
}

bool isFinite(KVORPoint3D const& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

/// Whether every element of a frame is finite.
bool isFinite(Gk_Flat3 const& frame) {
  for (int i = 0; i < frame.uSize(); ++i) {
    for (int j = 0; j < frame.vSize(); ++j) {
      if (!isFinite(frame.elem(i, j))) return false;
    }
  }
  return true;
}

// Far beyond the profile's knots its basis functions grow large and cancel; a frame there is
// finite wherever its point is.
TEST(ProfileSurfaces, HaveFiniteFramesWhereverTheirPointsAreFinite) {
  // Points that overflow are skipped below, so this count guards against a test that passes
  // because it checked nothing. The profiles offer 11 * 2 * 4 = 88 points, of which more than 20
  // must be finite.
  int finitePoints = 0;
  for (SampleProfile const& profile : sampleProfiles()) {
    SCOPED_TRACE(profile.name);
    for (Gk_BaseSurface3Handle const& surface : bothKinds(profile.curve)) {
      for (double const u : {-1e6, 1e6, 3e9, 1e60}) {
        Gk_Flat3 frame(3);
        if (!isFinite(surface->eval({u, 0.7}, &frame))) continue;
        ++finitePoints;
        EXPECT_TRUE(isFinite(frame)) << u;
      }
    }
  }
  EXPECT_GT(finitePoints, 20);

  for (auto const& [name, net] : sampleNets()) {
    SCOPED_TRACE(name);
    Gk_BSSurface3 const surface(net);
    for (KVORPoint2D const& uv : {KVORPoint2D(1e6, 0.3), {0.4, -1e6}, {-3e7, 2e7}}) {
      Gk_Flat3 frame(3);
      if (!isFinite(surface.eval(uv, &frame))) continue;
      ++finitePoints;
      EXPECT_TRUE(isFinite(frame)) << uv[0] << " " << uv[1];
    }
  }
  // The count runs on from the profiles above, so 40 is a bound on both loops together.
  EXPECT_GT(finitePoints, 40);
}

TEST(ProfileSurfaces, TurnAndMoveTheProfile) {
  for (SampleProfile const& profile : sampleProfiles()) {
    SCOPED_TRACE(profile.name);
    Gk_SpunSurface3Handle const turned = spun(profile.curve);
    Gk_SweptSurface3Handle const moved = swept(profile.curve, {1, 2, 3});
    for (KVORPoint2D const& uv : sampleParameters({profile.range, kVRange})) {
      KVORPoint3D const point = profile.curve->eval(uv[0]);
      // The turn comes first and the skew morph second, as in spun; the other order would turn
      // about an axis that the surface has already left.
      KVORMorph3D const turn = KVORMorph3D(kZ, uv[1]).multiply(skewMorph());
      EXPECT_TRUE(isNear(turned->eval(uv), turn.mapPosition(point)));
      // The direction is not normalised: v = 2 moves the point by (2, 4, 6).
      EXPECT_TRUE(isNear(moved->eval(uv), point + uv[1] * KVORPoint3D(1, 2, 3)));
      ASSERT_TRUE(frameMatchesDifferences(*turned, uv, 4));
      ASSERT_TRUE(frameMatchesDifferences(*moved, uv, 4));
    }
  }
}

TEST(ProfileSurfaces, RepeatInUWhenTheProfileCloses) {
  for (SampleProfile const& profile : sampleProfiles()) {
    SCOPED_TRACE(profile.name);
    for (Gk_BaseSurface3Handle const& surface : bothKinds(profile.curve)) {
      Gk_Domain const period = surface->uPrincipalRange();
      // An open profile has to report the default, unbounded domain even if its spline has end
      // knots.
      EXPECT_TRUE(isNear(period, profile.isClosed ? profile.range : Gk_Domain()));
      KVORPoint3D const inside = surface->eval({profile.range.locate(0.2), 0.7});
      // Both fractions lie whole periods away from 0.2, one forwards and two backwards. A closed
      // profile must give the same point there, and an open one must run on to a different point.
      for (double const fraction : {1.2, -1.8}) {
        KVORPoint2D const outside(profile.range.locate(fraction), 0.7);
        EXPECT_EQ(bool(isNear(surface->eval(outside), inside)), profile.isClosed);
        if (profile.isClosed) {
          EXPECT_TRUE(frameMatchesDifferences(*surface, outside));
        }
      }
    }
    EXPECT_TRUE(isNear(spun(profile.curve)->vPrincipalRange(), {0.0, 2 * kPi}));
    EXPECT_FALSE(swept(profile.curve)->vPrincipalRange().isFinite());
  }
}

TEST(ProfileSurfaces, TrustAProfileThatIsDeclaredPeriodic) {
  // The ends are 1e-4 apart, but the curve is declared periodic, and the declaration decides.
  KVORBaseCurve3DHandle const gaping = splineCurve(
      knotsOf(3, {{0, 3}, {1, 3}}), {{3, 0, 0}, {6, 0, 3}, {6, 0, -3}, {3, 0, 1e-4}}, false, true);
  // The dome's ends are far apart, at (0, 0, 3) and (4, 0, 0), so here the period can come only
  // from the wrapper.
  KVORBaseCurve3DHandle const repeated = new KVORPeriodicCurve3D(dome(), {0.0, 1.0});
  for (KVORBaseCurve3DHandle const& curve : {gaping, repeated}) {
    EXPECT_TRUE(isNear(Gk_SpunSurface3({curve, {}, kZ}).uPrincipalRange(), {0.0, 1.0}));
  }
}

TEST(ProfileSurfaces, ClonesKeepTheMapAndShareNothing) {
  for (SampleProfile const& profile : sampleProfiles()) {
    SCOPED_TRACE(profile.name);
    Gk_Span const span(profile.range, kVRange);
    for (Gk_BaseSurface3Handle const& surface : bothKinds(profile.curve)) {
      Gk_BaseSurface3Handle const clone = surface->clone();
      EXPECT_TRUE(sameSurface(*clone, *surface, span));
      // The qualified call bypasses the override and runs the base class's own clone, which must
      // give the same surface.
      EXPECT_TRUE(sameSurface(*surface->Gk_BaseSurface3::clone(), *surface, span));
      // The clone alone is moved; if it shared its profile with the original, both would move and
      // the comparison through the morph would fail.
      clone->apply(skewMorph(2.5));
      EXPECT_TRUE(sameSurface(*clone, *surface, span, skewMorph(2.5)));
    }
  }
  EXPECT_EQ(spun(sampleProfiles()[0].curve)->clone()->GetGkSurfaceType3(), 7);
  EXPECT_EQ(swept(sampleProfiles()[0].curve)->clone()->GetGkSurfaceType3(), 9);
}

TEST(ProfileSurfaces, OnlyTheSweptDefinitionClonesABaseCurve) {
  KVORBaseCurve3DHandle const curve = dome();
  Gk_SpunSurface3Def const first(curve, {}, kZ);
  EXPECT_EQ(first.spinCurve().get(), curve.get());
  // Two definitions over one base curve also share the curve object wrapped around it, whatever
  // their axes.
  EXPECT_EQ(Gk_SpunSurface3Def(curve, kZ, kZ).RevolvedCurve().get(), first.RevolvedCurve().get());
  EXPECT_NE(Gk_SweptSurface3Def(curve, kZ).SweptCurve()->getBase().get(), curve.get());
  // Only a bare base curve is cloned; a curve handed over as a KVORCurve3D is kept as it is.
  EXPECT_EQ(Gk_SweptSurface3Def(first.RevolvedCurve(), kZ).SweptCurve().get(),
            first.RevolvedCurve().get());
}

TEST(ProfileSurfaces, HaveNoCloneWhenTheProfileHasNone) {
  struct Unique : BareCurve<3> {
    // The null handle stands for a curve type that cannot be copied.
    KVORBaseCurve3DHandle clone() const override { return {}; }
  };
  KVORBaseCurve3DHandle const curve = new Unique;
  Gk_SweptSurface3 const surface({curve, kZ});
  // With no clone to be had, the swept definition falls back on the caller's own curve instead of
  // holding none.
  EXPECT_EQ(surface.SweptCurve()->getBase().get(), curve.get());
  EXPECT_FALSE(surface.clone());
  EXPECT_FALSE(Gk_SpunSurface3({curve, {}, kZ}).clone());
}

TEST(ProfileSurfaces, EmptySpansAndMissingProfilesAreHarmless) {
  for (SampleProfile const& profile : sampleProfiles()) {
    SCOPED_TRACE(profile.name);
    for (Gk_BaseSurface3Handle const& surface : bothKinds(profile.curve)) {
      // An empty or reversed v range gives an empty net, for splines too.
      EXPECT_TRUE(surface->bspline({profile.range, {}}).isEmpty());
      EXPECT_TRUE(surface->bspline({profile.range, {2.0, 1.0}}).isEmpty());
      // With an empty u range a spline can still fall back on its own knots, while lines and
      // ellipses have no such bounds and give an empty net.
      EXPECT_EQ(surface->bspline({{}, kVRange}).isEmpty(), profile.kind != SampleProfile::kSpline);
    }
  }
  // Default definitions hold no profile, so each call below has to cope with a missing curve.
  Gk_BaseSurface3Handle const bare[] = {new Gk_SpunSurface3(Gk_SpunSurface3Def()),
                                        new Gk_SweptSurface3(Gk_SweptSurface3Def())};
  for (Gk_BaseSurface3Handle const& surface : bare) {
    surface->apply(KVORMorph3D(2.0));
    EXPECT_TRUE(frameMatchesDifferences(*surface, {1, 2}));
    EXPECT_EQ(surface->invert({1, 2, 3}), KVORPoint2D());
    EXPECT_FALSE(surface->clone());
    EXPECT_FALSE(surface->uPrincipalRange().isFinite());
    EXPECT_TRUE(surface->bspline({kVRange, kVRange}).isEmpty());
  }
}

TEST(ProfileSurfaces, DumpTheirDefinitions) {
  KVORBaseCurve3DHandle const line = new KVORLine3D({1, 0, 0}, kZ);
  KVORStringOutputStream stream;
  KVORStreamFormatter out(&stream);
  Gk_SpunSurface3 const surface({line, {}, 2.0 * kZ});
  surface.dump(out);
  // The spun surface's own dump writes nothing; the text comes from its definition, called by its
  // qualified name below. The swept surface prints its definition directly.
  EXPECT_EQ(stream.str(), "");
  surface.Gk_SpunSurface3Def::dump(out);
  Gk_SweptSurface3({line, 2.0 * kZ}).dump(out);
  std::string const curve = "  Line : \n    RootPoint: (1, 0, 0)\n    Direction: (0, 0, 1)\n";
  // The axis is printed with a unit direction although 2 * kZ was given, while the sweep direction
  // keeps its length.
  EXPECT_EQ(stream.str(),
            "Spun Surface\n  Spin Curve: " + curve +
                "  Axis :   Line : \n    RootPoint: (0, 0, 0)\n    Direction: (0, 0, 1)\n"
                "Swept Surface\n  Sweep Curve: " +
                curve + "  Sweep Direction : (0, 0, 2)");
}

TEST(SpunSurface, InvertsItsOwnPoints) {
  for (SampleProfile const& profile : sampleProfiles()) {
    SCOPED_TRACE(profile.name);
    // One full turn centred on zero, so the random angles take both signs.
    Gk_Span const span(profile.range, {-kPi, kPi});
    EXPECT_TRUE(invertsItsPoints(*spun(profile.curve, profile.range), span));
    EXPECT_TRUE(invertsItsPoints(*spun(profile.curve), span)) << "without a domain";
  }
}

TEST(SpunSurface, InvertsAroundAnApex) {
  // The profile is (u, 0, u), so the apex is at u = 0 and negative u gives the lower half of the
  // cone.
  KVORBaseCurve3DHandle const line = new KVORLine3D({}, {1, 0, 1});
  Gk_SpunSurface3 const cone({line, {}, kZ});
  EXPECT_TRUE(invertsBack(cone, {1.0, kPi}));
  EXPECT_TRUE(invertsBack(cone, {2.0, 1.0}, 0.1));
  // At u = -2 the profile point lies on the negative x side. Taking the angle from the point alone
  // would be off by pi.
  EXPECT_TRUE(invertsBack(cone, {-2.0, 1.0}));
  EXPECT_EQ(cone.invert({}), KVORPoint2D());
  // The nearest point of the line (u, 0, u) to (0, 0, 4) has u = 4 / 2 = 2. Seen from the axis all
  // angles are equally near, and zero is the answer.
  EXPECT_TRUE(isNear(cone.invert({0, 0, 4}), {2.0, 0.0}));
}

TEST(SpunSurface, InvertsProfilesThatWindRoundTheAxisOrCrossIt) {
  double const infinity = std::numeric_limits<double>::infinity();
  // The line (2, 2u, u) never meets the axis, and its own angle about it changes with u, so v is
  // the difference between the angle of the point and that of the profile.
  KVORBaseCurve3DHandle const ruling = new KVORLine3D({2, 0, 0}, {0, 2, 1});
  for (Gk_Domain const& domain : {Gk_Domain(), {-5.0, 5.0}, {-infinity, infinity}}) {
    EXPECT_TRUE(invertsItsPoints(Gk_SpunSurface3({ruling, {}, kZ, domain}), {{-5, 5}, kVRange}));
  }
  // The first curve winds round the axis from x = 3 to x = -3; the second stays in the xz plane
  // and passes through the axis.
  for (auto const& curve : {bezierCurve({{3, 0, 0}, {3, 4, 1}, {-3, 4, 2}, {-3, -1, 3}}),
                            bezierCurve({{-3, 0, 0}, {-1, 0, 2}, {1, 0, 2.5}, {4, 0, 5}})}) {
    EXPECT_TRUE(invertsItsPoints(Gk_SpunSurface3({curve, {}, kZ}), {{0, 1}, kVRange}));
  }
}

TEST(SpunSurface, NetIsExactInTheParameterOfItsArcs) {
  Gk_NurbsConic const conic;
  for (SampleProfile const& profile : sampleProfiles()) {
    SCOPED_TRACE(profile.name);
    Gk_SpunSurface3Handle const surface = spun(profile.curve);
    // For circles and ellipses with a map of scale 1 or -1 the net takes u itself as the angle;
    // the slow circle has to go through its map.
    bool const byAngle =
        profile.kind == SampleProfile::kEllipse && std::abs(profile.curve->getMap().scale()) == 1.0;
    // A part of the profile, so that the net of a closed one has to be cut and cannot be periodic.
    Gk_Span const span({profile.range.locate(0.1), profile.range.locate(0.85)}, kVRange);
    KVORBSplineNetDef3D const net = surface->bspline(span);
    ASSERT_TRUE(isConsistent(net));
    EXPECT_EQ(net.vSize(), 17);
    EXPECT_FALSE(net.isUPeriodic() || net.isVPeriodic());
    for (KVORPoint2D const& uv : sampleParameters(span)) {
      double const u = byAngle ? conic.mapAngle(uv[0], span.uDomain)
                               : splineParameter(profile, span.uDomain, uv[0]);
      EXPECT_TRUE(isNear(pointOn(net, {u, conic.mapAngle(uv[1], kVRange)}), surface->eval(uv)));
    }
  }
}

TEST(SpunSurface, HasPolesWhereItsDomainEndsOnTheAxis) {
  KVORBaseCurve3DHandle const meridian = new KVOREllipse3D({}, {2, 0, 0}, {0, 0, 3});
  auto const polesOver = [&](Gk_Domain const& domain) {
    // The curve is cloned because the definition keeps what it is given, and the scaling must not
    // carry over to the next call.
    Gk_SpunSurface3 surface({meridian->clone(), {}, kZ, domain});
    surface.apply(KVORMorph3D(25.4));
    EXPECT_TRUE(isNear(surface.axis().direction(), kZ));
    return surface.clone()->getPoles();
  };
  auto const poles = polesOver({-kPi / 2, kPi / 2});
  ASSERT_EQ(poles.size(), 2);
  // The ellipse is (2 cos u, 0, 3 sin u), which meets the axis at u = -pi/2 and pi/2; scaled, the
  // lower pole is at -3 * 25.4 = -76.2.
  EXPECT_TRUE(isNear(poles[0].point(), {0, 0, -76.2}));
  EXPECT_TRUE(isNear(poles[0].start(), {-kPi / 2, 0.0}));
  EXPECT_TRUE(isNear(poles[1].end(), {kPi / 2, 2 * kPi}));
  // After scaling, the radius at the end is 2 * 25.4 * 1e-8, about 5e-7, and still counts as a
  // pole; ten times that does not.
  EXPECT_EQ(polesOver({0.0, kPi / 2 - 1e-8}).size(), 1);
  EXPECT_EQ(polesOver({0.0, kPi / 2 - 1e-7}).size(), 0);
  // The curve meets the axis at pi/2, inside the domain, and only the ends of a domain make poles.
  EXPECT_EQ(polesOver({0.0, kPi}).size(), 0);
  // The dome starts on the axis, but without a domain there is no end to examine.
  EXPECT_EQ(Gk_SpunSurface3({dome(), {}, kZ}).getPoles().size(), 0);
}

TEST(SpunSurface, MirrorReversesTheAngle) {
  Gk_SpunSurface3 surface({dome(), {}, kZ});
  KVORPoint3D const point = surface.eval({0.4, 1.0});
  surface.apply(skewMorph(1.0, true));
  // A mirror reverses the sense of rotation, so the image of the point at v = 1 is found at v =
  // -1.
  EXPECT_TRUE(isNear(surface.eval({0.4, -1.0}), skewMorph(1.0, true).mapPosition(point)));
}

TEST(SweptSurface, InvertsItsOwnPoints) {
  for (SampleProfile const& profile : sampleProfiles()) {
    SCOPED_TRACE(profile.name);
    for (KVORPoint3D const& direction : {KVORPoint3D(0, 3, 0), KVORPoint3D(1, 1, 0.5)}) {
      EXPECT_TRUE(invertsItsPoints(*swept(profile.curve, direction), {profile.range, {-5, 15}}))
          << "along " << direction;
    }
  }
}

TEST(SweptSurface, FindsFeetUnderAnySweep) {
  KVORBaseCurve3DHandle const circle = new KVOREllipse3D({}, {1, 0, 0}, {0, 1, 0});
  EXPECT_TRUE(invertsBack(Gk_SweptSurface3({circle, {1, 0, 1}}), {kPi, 5.0}));
  EXPECT_TRUE(invertsBack(Gk_SweptSurface3({circle, {1, 0, 1}}), {kPi, 5.0}, 0.1));
  // With a zero direction the surface shrinks to its circle: the nearest point to (0, 2, 1) is (0,
  // 1, 0), at u = pi/2, and v stays zero.
  EXPECT_TRUE(isNear(Gk_SweptSurface3({circle, {}}).invert({0, 2, 1}), {kPi / 2, 0.0}));

  KVORBaseCurve3DHandle const line = new KVORLine3D({}, {1, 0, 0});
  // The offset of 3 along y is normal to the surface and drops out; z = 2 is one whole sweep
  // vector.
  EXPECT_TRUE(isNear(Gk_SweptSurface3({line, 2.0 * kZ}).invert({0.5, 3, 2}), {0.5, 1.0}));
}

TEST(SweptSurface, RecoversFromAnIterationThatWanders) {
  KVORBaseCurve3DHandle const circle = new KVOREllipse3D({5, 0, 1}, {2, 0, 0}, {0, 0, 2});
  Gk_SweptSurface3 const tube({circle, {3, 1, 0}});
  for (KVORPoint2D const& uv : sampleParameters({{0.0, 2 * kPi}, {-5, 15}})) {
    Gk_Flat3 frame(3);
    KVORPoint3D const point = tube.eval(uv, &frame);
    // The point to invert comes from the same frame that the call is given for its results, so it
    // has to be read before the frame is overwritten. The comparison uses the copy saved above.
    KVORPoint2D const found = tube.invert(frame.elem(0, 0), &frame);
    EXPECT_TRUE(isNear(tube.eval(found), point, 1e-9));
    // The points would agree on any turn of the circle, so this bound checks that u has not
    // drifted many periods away.
    EXPECT_LE(std::abs(found[0]), 3 * kPi);
  }

  // Here the first run spends its last step 3e-7 short.
  EXPECT_TRUE(invertsBack(Gk_SweptSurface3({dome(), {3, 1, 0}}), {0.625, -2.2}));
}

TEST(SweptSurface, NetIsExactAndAtLeastBicubic) {
  std::vector<SampleProfile> profiles = sampleProfiles();
  // The shared list has no spline above degree 3, so a quartic is added to show that higher
  // degrees are kept and not reduced.
  KVORBaseCurve3DHandle const quartic =
      bezierCurve({{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {3, 0, 1}, {4, 0, 0}});
  profiles.push_back(
      {"quartic", SampleProfile::kSpline, KVORCurve3D::Create(quartic, nullptr), {0.0, 1.0}});
  for (SampleProfile const& profile : profiles) {
    SCOPED_TRACE(profile.name);
    Gk_SweptSurface3Handle const surface = swept(profile.curve);
    Gk_Span const span({profile.range.locate(0.1), profile.range.locate(0.85)}, kVRange);
    KVORBSplineNetDef3D const net = surface->bspline(span);
    ASSERT_TRUE(isConsistent(net));
    EXPECT_EQ(net.uDegree(), profile.name == "quartic" ? 4 : 3);
    EXPECT_EQ(breaksOf(net.vKnots()), breaksOf(knotsOf(3, {{-1.0, 3}, {4.5, 3}})));
    EXPECT_FALSE(net.isUPeriodic() || net.isVPeriodic());
    for (KVORPoint2D const& uv : sampleParameters(span)) {
      // Only u needs converting: the sweep is linear, so raising it to degree 3 leaves v as it
      // was.
      double const u = splineParameter(profile, span.uDomain, uv[0]);
      EXPECT_TRUE(isNear(pointOn(net, {u, uv[1]}), surface->eval(uv)));
    }
  }
}

}  // namespace
