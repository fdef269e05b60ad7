/*
 * Takes frames from arcs on analytic and saddle surfaces and compares their answers with values
 * found directly from the surface or worked out by hand. The first two tests share a helper that
 * traces a straight line in the parameters; the others each build arcs for one special case, such
 * as a seam or an apex. A frame keeps what it has worked out, so the order of calls matters where
 * evaluations are counted.
 */
#include <norbel/manifold/gk_frame.h>

#include <gtest/gtest.h>

#include <cmath>

#include "manifold/trimming_fixtures.h"
#include "support/nets.h"
#include "surfaces/converter_surface.h"

namespace trimming {
namespace {

// With the identity map the line runs from (0.4, 0.3) to (1.1, 2.2), and the frame at 0.3 must sit
// at (0.61, 0.87).
void expectFrameOfTrace(Gk_Surface3Handle const& surface, bool withPCurve) {
  KVORPoint2D const from = surface->getMap().apply({0.4, 0.3});
  KVORPoint2D const to = surface->getMap().apply({1.1, 2.2});
  KVORPoint2D const uv = from + 0.3 * (to - from);
  Gk_Flat3 fresh(2);
  KVORPoint3D const point = surface->eval(uv, &fresh);

  Gk_Jordon const arc = trace(surface, from, to, withPCurve);
  Gk_Frame frame = arc.frame(0.3);
  EXPECT_TRUE(isNear(frame.normal(), fresh.normal(), 1e-9));
  EXPECT_TRUE(isNear(frame.surfPos(), point, 1e-9));
  EXPECT_TRUE(isNear(frame.surfParam(), uv, 1e-9));
  // Asked of a new frame, so that the direction cannot lean on what the getters above have already
  // worked out.
  EXPECT_TRUE(isNear(arc.frame(0.3).surfParDir(), to - from, 1e-9));
}

TEST(LocalFrame, AgreesWithTheSurfaceUnderEveryMapAndSense) {
  for (auto const base : {cylinder, torus}) {
    for (Gk_BiLinMap const& map : samplePlaneMaps()) {
      for (bool const forward : {true, false}) {
        SCOPED_TRACE(testing::Message() << "det " << map.determinant() << ", forward " << forward);
        expectFrameOfTrace(registered(base(), forward, map), true);
        expectFrameOfTrace(registered(base(), forward, map), false);
      }
    }
  }
}

TEST(LocalFrame, SolvesForTheDirectionWhereTheDerivativesAreNotPerpendicular) {
  expectFrameOfTrace(registered(new Saddle), true);
}

TEST(LocalFrame, PointsIntoADiscAndOutOfItsBack) {
  KVORPoint3D const outward = skew::vector(std::cos(1.0), std::sin(1.0), 0);
  KVORPoint3D const along = skew::vector(-std::sin(1.0), std::cos(1.0), 0);
  for (double const sense : {1.0, -1.0}) {
    Gk_Jordon const rim(circle(2, 0.1), {0, kTurn}, plane(sense > 0), {}, nullptr);
    // The point lies 5 out from the axis at angle 1, so the nearest point of the rim is at
    // parameter 1.
    Gk_Frame frame = rim.nearest(skew::at(0, 0, 3) + 5 * outward);
    EXPECT_NEAR(frame.par(), 1.0, 1e-12);
    // The inward direction is normal × tangent: z × along = -outward, and the reversed plane flips
    // it.
    EXPECT_TRUE(isNear(frame.in_direction(), -sense * outward));

    KVORMorph3D const morph = frame.morphism();
    EXPECT_TRUE(isNear(morph.mapPosition({}), skew::at(0, 0, 0) + 2 * outward));
    // The x axis maps to the derivative of the circle, whose length is the radius 2, not to a unit
    // tangent.
    EXPECT_TRUE(isNear(morph.mapVector({1, 0, 0}), 2 * along));
    EXPECT_TRUE(isNear(morph.mapVector({0, 1, 0}), -sense * outward));
    EXPECT_TRUE(isNear(morph.mapVector({0, 0, 1}), skew::vector(0, 0, sense)));
  }
}

// The direction in the parameters is the same on a torus of any size, in its place.
TEST(LocalFrame, FindsTheParameterDirectionAtAnySize) {
  for (double const scale : {1e-6, 1e-3, 1.0, 1e3}) {
    Gk_BaseSurface3Handle const base = torus();
    // The shift keeps p = skew::at(0, 0, 0) fixed, as scale * p + (1 - scale) * p = p.
    base->apply(KVORMorph3D(KVORAffine3D(), (1 - scale) * skew::at(0, 0, 0), scale));
    for (bool const withPCurve : {true, false}) {
      Gk_Jordon const arc = trace(registered(base), {0.4, 0.3}, {1.1, 2.2}, withPCurve);
      EXPECT_TRUE(isNear(arc.frame(0.3).surfParDir(), {0.7, 1.9}, 1e-9)) << scale;
    }
  }
}

TEST(LocalFrame, ReversesTheNormalOfALeftHandedSurface) {
  class LeftHanded : public Saddle {
    bool IsRightHandedUV() const override { return false; }
  };
  for (bool const forward : {true, false}) {
    Gk_Jordon const arc = trace(registered(new LeftHanded, forward), {0, 0}, {1, 0});
    // At (0, 0) the saddle z = uv has derivatives along x and y, whose product is +z.
    // Left-handedness turns that to -z, and the reversed sense turns it back.
    EXPECT_TRUE(isNear(arc.tail().normal(), {0, 0, forward ? -1.0 : 1.0}));
  }
}

TEST(LocalFrame, RefinesTheParameterCurveOnItsSideOfTheSeam) {
  Gk_Surface3Handle const surface = registered(cylinder());
  // Two turns up and 0.1 off at both ends: the turn must come from this curve, the exact position
  // from the curve in space.
  KVORCurve2DHandle const rough = straight({0.1, 2 * kTurn + 0.1}, {1.1, 2 * kTurn + 0.9});
  Gk_Jordon const arc(trace(surface, {0, 0}, {1, 1}).getCurve(), {0, 1}, surface, rough, nullptr);
  EXPECT_TRUE(isNear(arc.head().surfParam(), {1, 2 * kTurn + 1}, 1e-9));
}

TEST(LocalFrame, InvertsOnceForItselfAndItsCopies) {
  KVORHandle<Saddle> const saddle = new Saddle;
  Gk_Jordon const arc = trace(registered(saddle), {0, 1}, {1, 2});
  Gk_Frame frame = arc.mid();
  frame.surfParam();
  // Reset only after the inversion, and before the copy is made, so that any further evaluation by
  // either frame shows.
  saddle->evaluations = 0;

  Gk_Frame copy = frame;
  EXPECT_TRUE(isNear(copy.surfParam(), {0.5, 1.5}));
  EXPECT_TRUE(isNear(copy.surfPos(), {0.5, 1.5, 0.75}));
  frame.morphism();
  EXPECT_EQ(saddle->evaluations, 0);
}

TEST(LocalFrame, HasNoDirectionsAtAnApexOrWithoutAnArc) {
  Gk_Cone3Def const cone(skew::ellipse(2, 2), 0.8, 0.6, 1);
  // The radius 2 + 0.6u vanishes at u = -2 / 0.6, so the generator starts at the apex.
  Gk_Jordon const generator = trace(registered(new Gk_Cone3(cone)), {-2 / 0.6, 1}, {0, 1}, true);
  EXPECT_TRUE(isNear(generator.tail().surfPos(), cone.getApex()));

  for (Gk_Frame frame : {generator.tail(), Gk_Frame(), Gk_Frame(nullptr, 0.5)}) {
    EXPECT_TRUE(isNear(frame.normal(), {}));
    EXPECT_TRUE(isNear(frame.in_direction(), {}));
    EXPECT_EQ(frame.surfParDir(), KVORPoint2D());
  }
}

}  // namespace
}  // namespace trimming
