/*
 * Checks evaluation, inversion, poles, morphs, cloning and registration of offset surfaces. The
 * expected points come mostly from the reference surface, read at the same parameters and moved
 * along its normal. References are listed with spans that keep clear of their poles, and the poles
 * get a test of their own, in which the normal is taken from a point just beside them. Parameters
 * given for a reference have to go through the usage's map before they are used on the offset.
 */
#include <norbel/surfaces/gk_boundedsurface.h>
#include <norbel/surfaces/gk_offsetsurface.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "converter_surface.h"
#include "offset_samples.h"
#include "support/matchers.h"

namespace {

constexpr double kQuarterTurn = 0.5 * Gk_Def::KVORPI;

Gk_BaseSurface3Handle bicubic() {
  Gk_Partition const u = knotsOf(3, {{0, 3}, {1, 1}, {2.5, 3}});
  return new Gk_BSSurface3(netOn(u, knotsOf(3, {{-1, 3}, {1, 3}}), true));
}

Gk_BaseSurface3Handle boundedOffsetCone() {
  return new Gk_BoundedSurface3(offsetOf(cone(5), 1.5), {{-3.0, 3.0}, {-3.0, 3.0}});
}

std::vector<SampleReference> allReferences() {
  std::vector<SampleReference> references = analyticReferences();
  // Leaves out u = 0, where the spun dome has its pole. Entries built with kSwapped need the
  // mapped span: u becomes 2v + 0.5, from −1.1 to 1.9, and v becomes 0.5u − 1, from −0.95 to
  // −0.55.
  Gk_Span const span({0.1, 0.9}, {-0.8, 0.7});
  references.insert(
      references.end(),
      {{"ellipsoid", [] { return new Gk_Ellipsoid3(skew::shearedEllipsoid()); }, span},
       {"net", bicubic, span},
       {"spun", spunDome, span},
       {"bounded offset", boundedOffsetCone, span},
       {"swept",
        [] {
          return new Gk_SweptSurface3({dome(), KVORPoint3D(0.3, 2, 0.5)});
        },
        span},
       {"offset of a net", [] { return offsetOf(bicubic(), 0.05, kSwapped); }, kSwapped(span)},
       {"offset of an offset of a dome",
        [] {
          return offsetOf(offsetOf(spunDome(), 0.2, {false, {}}), 0.3, kSwapped);
        },
        kSwapped(span)}});
  return references;
}

TEST(OffsetSurface, LiesAlongTheNormalAndHasTangentsOfItsOwn) {
  std::vector<SampleReference> references = allReferences();
  references.push_back({"stereographic", stereographicSphere, {{-1.0, 2.0}, {0.0, 1.0}}});
  // The offset of a Saddle has no clone, so it is added here and not in allReferences, which also
  // serves the test that clones.
  references.push_back({"saddle", [] { return new Saddle; }, {{-1.0, 2.0}, {0.0, 1.0}}});
  for (auto const& [name, make, span] : references) {
    for (Usage const& usage : sampleUsages()) {
      SCOPED_TRACE(name + " " + usage.name());
      Gk_OffsetSurface3 const offset = usage.offset(make(), -0.4);
      // The frame starts with stale values and is reused from point to point, so an entry that is
      // left unwritten shows up.
      Gk_Flat3 reused = dirtyFrame(4);
      for (KVORPoint2D const& uv : sampleParameters(usage(span))) {
        Gk_Flat3 const below = frameOf(*offset.ReferenceSurface(), uv, 4);
        ASSERT_TRUE(isNear(offset.eval(uv, &reused), below.elem(0, 0) - 0.4 * below.normal()));
        ASSERT_TRUE(isNear(reused.normal(), below.normal()));
        // The position and first derivatives are the offset's own, while the entries of higher
        // order stay those of the reference, equal to the last bit. This is why the differences
        // below are compared to first order.
        ASSERT_EQ(reused.elem(1, 1), below.elem(1, 1));
        ASSERT_EQ(reused.elem(3, 0), below.elem(3, 0));
        ASSERT_TRUE(frameMatchesDifferences(offset, uv, 1));
      }
    }
  }
}

TEST(OffsetSurface, InvertsPointsOnAndOffIt) {
  for (auto const& [name, make, span] : allReferences()) {
    for (Usage const& usage : {Usage(), Usage{false, {}}, kSwapped}) {
      SCOPED_TRACE(name + " " + usage.name());
      Gk_OffsetSurface3 const offset = usage.offset(make(), 0.1);
      Gk_Flat3 reused(3);
      for (KVORPoint2D const& uv : sampleParameters(usage(span))) {
        KVORPoint3D const point = offset.eval(uv);
        // Points are compared and not parameters, since on a periodic reference the same point can
        // come back a period away.
        EXPECT_TRUE(isNear(offset.eval(offset.invert(point, &reused)), point, 1e-8));
        EXPECT_TRUE(invertsBack(offset, uv, 0.05, 1e-8));
      }
    }
  }
}

TEST(OffsetSurface, NewtonConvergesFarBeyondTheRadiusOfCurvature) {
  for (double const distance : {1.5, 3.0}) {
    Gk_OffsetSurface3 const offset(cylinder(1), distance);
    KVORPoint2D const uv(0.3, 1.0);
    // Around the cylinder the reference's tangent has length 1 and the offset's 1 + 3 = 4. A step
    // measured with the reference's tangent would be four times too long and run away from the
    // start 0.01 off, so this converges only with the offset's own tangents.
    EXPECT_TRUE(isNear(offset.invertNewton(offset.eval(uv), nullptr, {0.31, 1.01}), uv, 1e-9));
  }
}

TEST(OffsetSurface, KeepsItsDistanceAtPoles) {
  struct Case {
    char const* name;
    std::function<Gk_BaseSurface3Handle()> make;
    KVORPoint2D pole;
    // The direction from the pole into the surface, along which the normal is expected to have its
    // limit.
    KVORPoint2D inward;
  };
  auto const domeNet = [] {
    return new Gk_BSSurface3(spunDome()->bspline(Gk_Span({0.0, 1.0}, {0.0, 3.0})));
  };
  // A line from the origin meets the axis at u = 0, and one from (−2, 0, 0) reaches it at u = 2,
  // as x = −2 + u.
  auto const spunLine = [](KVORPoint3D const& root) {
    return new Gk_SpunSurface3({new KVORLine3D(root, {1, 0, 2}), KVORPoint3D(), kZ});
  };
  // The circle meets the axis at odd quarter turns. The case a period from the domain asks at
  // −π/2, which is its end 3π/2 less a full turn.
  auto const spunArc = [](Gk_Domain const& domain) {
    return new Gk_SpunSurface3({new KVOREllipse3D({}, {5, 0, 0}, 5.0 * kZ), {}, kZ, domain});
  };
  double const infinity = std::numeric_limits<double>::infinity();
  auto const halting = [] {
    // The last two points coincide, so the tangent vanishes at u = 1 although the surface has no
    // pole there. The cross product is zero all the same.
    KVORBaseCurve3DHandle const curve = bezierCurve({{0, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 0, 0}});
    return new Gk_SweptSurface3({curve, kZ});
  };
  // The tube of torus(3, 5) meets the axis where 3 + 5 cos v = 0, so cos v = −0.6. The apex of
  // cone(3) is likewise at 3 + 0.6u = 0, which is u = −5.
  double const spindlePole = std::acos(-0.6);
  Case const cases[] = {
      {"north pole", [] { return sphere(5); }, {0.7, kQuarterTurn}, {0, -1}},
      {"south pole", [] { return sphere(5); }, {0.7, -kQuarterTurn}, {0, 1}},
      {"apex", [] { return cone(3); }, {-5.0, 0.7}, {1, 0}},
      {"top of a spindle", [] { return torus(3, 5); }, {0.7, spindlePole}, {0, -1}},
      {"foot of a spindle",
       [] { return torus(3, 5); },
       {0.7, Gk_Def::KVOR2PI - spindlePole},
       {0, 1}},
      {"spun dome", spunDome, {0.0, 0.7}, {1, 0}},
      {"net of a dome", domeNet, {0.0, 0.7}, {1, 0}},
      {"line from the axis", [&] { return spunLine({}); }, {0.0, 0.7}, {1, 0}},
      {"line to the axis",
       [&] {
         return spunLine({-2, 0, 0});
       },
       {2.0, 0.7},
       {-1, 0}},
      {"a period from the domain",
       [&] {
         return spunArc({kQuarterTurn, 3 * kQuarterTurn});
       },
       {-kQuarterTurn, 0.7},
       {-1, 0}},
      {"unbounded domain",
       [&] {
         return spunArc({0.0, infinity});
       },
       {kQuarterTurn, 0.7},
       {1, 0}},
      {"halting profile", halting, {1.0, 0.7}, {-1, 0}},
      {"offset sphere", [] { return offsetOf(sphere(5), 2); }, {0.7, kQuarterTurn}, {0, -1}},
  };
  for (auto const& [name, make, pole, inward] : cases) {
    for (Usage const& usage : sampleUsages()) {
      SCOPED_TRACE(name + usage.name());
      Gk_OffsetSurface3 const offset = usage.offset(make(), 1.5);
      KVORPoint2D const uv = usage.map.apply(pole);
      // The reference has no usable cross product at the pole, so the expected normal is read 1e-6
      // beside it. The bound of 1e-4 leaves room for the turn of the normal over that step.
      Gk_Flat3 const beside =
          frameOf(*offset.ReferenceSurface(), usage.map.apply(pole + 1e-6 * inward));
      KVORPoint3D const expected = beside.elem(0, 0) + 1.5 * beside.normal();
      EXPECT_TRUE(isNear(offset.eval(uv), expected, 1e-4));
      EXPECT_TRUE(isNear(frameOf(offset, uv).elem(0, 0), expected, 1e-4));
    }
  }

  // A smooth pole stays one point.
  Gk_OffsetSurface3 const ball(sphere(5), 1.0);
  // The whole row v = π/2 is one point, so u must not matter: the offset pole stays at 5 + 1 = 6
  // and the derivative along u is zero.
  for (double const u : {0.0, 2.0, 4.0}) {
    Gk_Flat3 const frame = frameOf(ball, {u, kQuarterTurn});
    EXPECT_TRUE(isNear(frame.elem(0, 0), skew::at(0, 0, 6), 1e-8));
    EXPECT_TRUE(isNear(frame.elem(1, 0), KVORPoint3D(), 1e-8));
  }
}

TEST(OffsetSurface, MovesAndMirrorsApartFromItsClone) {
  for (auto const& [name, make, span] : allReferences()) {
    for (Usage const& usage : {Usage(), Usage{false, {}}, kSwapped}) {
      for (KVORMorph3D const& morph : {skewMorph(2.0), skewMorph(1.5, true)}) {
        SCOPED_TRACE(name + " " + usage.name() + (morph.isMirror() ? " mirrored" : ""));
        Gk_OffsetSurface3 offset = usage.offset(make(), 0.1);
        // The clone must not follow the morph, as its points are the unmoved originals below.
        Gk_BaseSurface3Handle const before = offset.clone();
        ASSERT_TRUE(sameSurface(*before, offset, usage(span)));

        offset.apply(morph);
        for (KVORPoint2D const& uv : sampleParameters(usage(span))) {
          KVORPoint3D const moved = morph.mapPosition(before->eval(uv));
          // The moved point is found again by inversion, so the test does not demand that a morph
          // keeps the parameters.
          ASSERT_TRUE(isNear(offset.eval(offset.invert(moved)), moved, 1e-8));
        }
      }
    }
  }
}

TEST(OffsetSurface, StaysOutsideAMirroredStereographicSphere) {
  Gk_OffsetSurface3 offset(stereographicSphere(), 1.0);
  KVORMorph3D const mirror = skewMorph(2.0, true);
  offset.apply(mirror);
  // The morph doubles the radius of 5 and the distance of 1 alike, so a point is 2 · (5 + 1) = 12
  // from the image of the centre. On the wrong side it would be 2 · (5 − 1) = 8.
  EXPECT_NEAR(offset.eval({0.3, 0.8}).DistanceTo(mirror.mapPosition(skew::at(0, 0, 0))), 12, 1e-12);
}

TEST(OffsetSurface, SharesTheRegisteredReference) {
  Gk_BaseSurface3Handle const base = cylinder(10);
  Gk_Surface3Handle const listed = Gk_Surface3::Create(base, false, kSwapped.map);
  // The definition is given the bare base and has to find the entry already listed, with its
  // reversal and map. The definition's distance of 2 and the further 3 add up to 5.
  Gk_OffsetSurface3 const offset(Gk_OffsetSurface3Def(base, 2.0), 3.0);
  EXPECT_EQ(offset.ReferenceSurface().get(), listed.get());
  EXPECT_EQ(offset.distance, 5.0);
  EXPECT_EQ(offset.GetGkSurfaceType3().getType(), 8);
  // The turn of the cylinder, 0 to 2π, becomes u = 2v + 0.5 under the map. The unbounded direction
  // along the axis becomes v.
  EXPECT_TRUE(isNear(offset.uPrincipalRange(), {0.5, 0.5 + 2 * Gk_Def::KVOR2PI}));
  EXPECT_TRUE(isNear(offset.vPrincipalRange(), Gk_Domain()));

  std::unique_ptr<KVORSnapper3D> const snapper(offset.getSnapper());
  EXPECT_TRUE(dynamic_cast<Gk_Cone3Snapper*>(snapper.get()));

  KVORBox3D box({0, 0, 0}, KVORPoint3D(1, 1, 1));
  // The call succeeds for an empty span but leaves the box empty, whatever it held before.
  EXPECT_EQ(offset.GetBoundingBox({}, box), norbel::kSuccess);
  EXPECT_TRUE(box.IsEmpty());

  // The qualified call skips the override and uses the general way of cloning, which must give the
  // same surface.
  Gk_BaseSurface3Handle const byKind = offset.Gk_BaseSurface3::clone();
  EXPECT_TRUE(sameSurface(*byKind, offset, {{0.0, 1.0}, {0.0, 2.0}}));
}

TEST(OffsetSurface, IsHarmlessWithoutAReferenceOrACloneOfIt) {
  // With a null reference, evaluation gives the origin, ranges are not finite, and the net,
  // snapper and clone are empty.
  Gk_OffsetSurface3 hollow(Gk_BaseSurface3Handle(), 2.0);
  hollow.apply(skewMorph(1.0, true));
  hollow.traverse(nullptr);
  EXPECT_EQ(frameOf(hollow, hollow.invert({1, 2, 3})).elem(0, 0), KVORPoint3D());
  EXPECT_TRUE(hollow.bspline(Gk_Span({0.0, 1.0}, {0.0, 1.0})).isEmpty());
  EXPECT_FALSE(hollow.uPrincipalRange().isFinite() || hollow.vPrincipalRange().isFinite());
  EXPECT_FALSE(hollow.getSnapper());
  EXPECT_FALSE(hollow.clone());
  EXPECT_FALSE(offsetOf(new Saddle, 1.0)->clone());
  EXPECT_EQ(offsetOf(new Gk_BSSurface3({}), 1.0)->eval({0, 0}), KVORPoint3D());
}

TEST(OffsetSurface, DumpsOnlyAsADefinition) {
  Gk_OffsetSurface3 const offset(cylinder(1), -2.5);
  KVORStringOutputStream text;
  KVORStreamFormatter out(&text);
  offset.dump(out);
  // The first dump writes nothing, so the definition's text appears once. The qualified call is
  // needed to reach it.
  offset.Gk_OffsetSurface3Def::dump(out);
  EXPECT_EQ(text.str(), "Offset Surface\n  Base Surface: \n  Offset Distance: -2.5\n");
}

}  // namespace
