/*
 * Checks that the boundary of a surface over a parameter rectangle is a closed chain of arcs, one
 * for each side that has a length. expectLoop() walks the arcs and the four corners of the span
 * together and compares points with the surface. expectLoops() repeats this with the surface
 * registered under several parameter maps. The tests supply surfaces with and without collapsed
 * sides, and some that have no lines at all.
 */
#include <norbel/manifold/gk_isoparametricrect.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_surface.h>

#include "iso_samples.h"
#include "support/matchers.h"
#include "support/reports.h"

using namespace iso_samples;

namespace {

KVORDynamicArray<Gk_Arc3> boundaryOf(Gk_BaseSurface3Handle const& surface, Gk_Span const& span) {
  return Gk_IsoParametricRect(new Gk_BoundedSurface3(surface, span)).getBoundary();
}

bool isCollapsed(Gk_BaseSurface3 const& surface, KVORPoint2D const& from, KVORPoint2D const& to) {
  // Compares with a point inside the side, not with its end: the ends of a full turn coincide
  // although the side has a length.
  return surface.eval(from).IsWithinTolerance(surface.eval(from + 0.37 * (to - from)), 1e-9);
}

/// There are `count` arcs, and they trace in order the sides that have a length.
void expectLoop(Gk_BaseSurface3Handle const& surface, Gk_Span const& span, int count) {
  KVORDynamicArray<Gk_Arc3> const boundary = boundaryOf(surface, span);
  ASSERT_EQ(boundary.size(), count);
  Gk_Arc3 const* arc = boundary.begin();
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("side " + std::to_string(k));
    KVORPoint2D const from = span.corner(k);
    KVORPoint2D const to = span.corner((k + 1) % 4);
    // A collapsed side has no arc, so `arc` stays where it is for the next side.
    if (isCollapsed(*surface, from, to)) continue;
    ASSERT_NE(arc, boundary.end());
    EXPECT_GT(arc->domain().length(), 0.0);
    EXPECT_TRUE(isNear(arc->start(), surface->eval(from), 1e-10));
    EXPECT_TRUE(isNear(arc->end(), surface->eval(to), 1e-10));
    // The arc must follow the side in proportion. The fraction 0.17 would show one that runs
    // backwards, which 0.5 alone can miss.
    for (double const f : {0.17, 0.5}) {
      EXPECT_TRUE(isNear(arc->getCurve()->eval(arc->domain().locate(f)),
                         surface->eval(from + f * (to - from)), 1e-10));
    }
    ++arc;
  }
  EXPECT_EQ(arc, boundary.end());
}

/// The same for the surface itself, and registered with maps that reverse and exchange u and v.
void expectLoops(Sample const& sample, int count) {
  SCOPED_TRACE(sample.name);
  expectLoop(sample.surface, sample.span, count);
  for (Gk_BiLinMap const& map : samplePlaneMaps()) {
    Gk_Span span = sample.span;
    // The map takes base parameters to registered ones, so the moved span covers the same piece of
    // surface.
    span.apply(map);
    expectLoop(Gk_Surface3::Create(sample.surface, false, map), span, count);
  }
}

TEST(IsoParametricRect, TracesTheFourSidesOfEveryKind) {
  for (Sample const& sample : samples()) expectLoops(sample, 4);
}

TEST(IsoParametricRect, LeavesOutTheSidesThatCollapse) {
  Gk_Domain const turn(0, 2 * kPi);
  // The side at the apex, u = −2.5, has no length; the sphere loses both its poles, v = ±π/2.
  expectLoops({"cone", cone(3, 3), {{-2.5, 1}, turn}}, 3);
  expectLoops({"sphere", ellipsoid(2, 2, 2), {turn, {-kPi / 2, kPi / 2}}}, 2);
  expectLoops({"spindle", torus(1, 2), {turn, {0, 2 * kPi / 3}}}, 3);
  expectLoops({"lemon", lemon(), {{0, 3}, turn}}, 2);
  for (auto const& [name, net] : sampleNets()) {
    expectLoops({name, new Gk_BSSurface3(net), net.span()}, name.starts_with("pole") ? 3 : 4);
  }
}

TEST(IsoParametricRect, GoesOnceAroundANetThatIsClosedButNotPeriodic) {
  KVORBSplineNetDef3D const net = cone(3, 3)->bspline({{0, 1}, {0, 2 * kPi}});
  // The sides along v are full circles with equal ends, and the net has no periodic flag to tell a
  // whole turn from none.
  ASSERT_FALSE(net.isVPeriodic());
  expectLoops({"cone", new Gk_BSSurface3(net), net.span()}, 4);
}

TEST(IsoParametricRect, GivesThePlaneItsOwnParametersAndNegatesTheWayBack) {
  KVORDynamicArray<Gk_Arc3> const boundary = boundaryOf(plane(), {{0, 2}, {0, 1}});
  ASSERT_EQ(boundary.size(), 4);
  // Sides 2 and 3 run backwards. Negating the parameter keeps their domains rising: u from 2 down
  // to 0 becomes −2 to 0.
  Gk_Domain const expected[] = {{0, 2}, {0, 1}, {-2, 0}, {-1, 0}};
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(isNear(boundary[k].domain(), expected[k]));
}

TEST(IsoParametricRect, IsEmptyWithoutLines) {
  Gk_BaseSurface3Handle const base = plane();
  EXPECT_TRUE(
      boundaryOf(new Gk_OffsetSurface3(Gk_OffsetSurface3Def(base, 1.0)), {{0, 2}, {0, 1}}).empty());
  // One report for each side: the first failure does not stop the others from being tried.
  EXPECT_TRUE(reported(std::vector<std::string>(4, "gk_isoparametricline:450")));
  EXPECT_TRUE(Gk_IsoParametricRect(Gk_BoundedSurface3Handle()).getBoundary().empty());
}

}  // namespace
