/*
 * Converts trimmed faces to faces on a B-spline net, then cuts that net to the face with `subset`
 * or pulls it towards the edges with `stick`. Faces are built from outlines in the parameter plane
 * and handed to `Conversion`, which leaves a region and a processor that is null after a refusal.
 * `Refinement` skips the conversion and attaches a processor to a region directly. Holders of a
 * net share its control points, so a test that needs an unchanged reference takes a `Copy()`
 * before the step it examines. Refusals are told apart by the report they leave.
 */
#include <norbel/manifold/gk_planeprocessor.h>
#include <norbel/surfaces/KVORConstRadiusRBBlend.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <limits>

#include "manifold/conversion.h"
#include "manifold/faces.h"
#include "support/hard_splines.h"
#include "support/matchers.h"
#include "support/nets.h"
#include "support/reports.h"
#include "surfaces/analytic_samples.h"
#include "surfaces/converter_surface.h"

namespace faces {
namespace {

Gk_Plane3Def unitPlane() {
  return {skew::at(0, 0, 0), skew::vector(1, 0, 0), skew::vector(0, 1, 0)};
}
Gk_BaseSurface3Handle plane() { return new Gk_Plane3(unitPlane()); }

Gk_Span const kPatch({0.2, 0.8}, {0.3, 0.7});
// The hole reaches from 0.3 to 0.5 in u and from 0.4 to 0.6 in v, strictly inside the patch, so
// the span of the whole face is `kPatch` and later tests can compare a net's span with it
// directly.
std::vector<Outline> patchWithHole() {
  return {rectangle(kPatch), hole(circle({0.4, 0.5}, 0.1, 2))};
}

/// A rational net over the unit square.
KVORBSplineNetDef3D freeNet(bool uPeriodic = false) {
  // No inner knot falls on an edge of `kPatch` (0.2, 0.8, 0.3, 0.7), so cutting the net to the
  // patch has to split spans and cannot just drop whole ones.
  Gk_BreakPt const u[] = {{0, 3}, {0.15, 1}, {0.35, 1}, {0.6, 1}, {0.85, 1}, {1, 3}};
  Gk_BreakPt const v[] = {{0, 2}, {0.45, 1}, {0.6, 1}, {1, 2}};
  return netOn({3, u, Gk_Def::FuzzKnot}, {2, v, Gk_Def::FuzzKnot}, true, uPeriodic);
}

TEST(Conversion, KeepsTheFaceUnderEveryPlacement) {
  for (Placement const& placement : samplePlacements()) {
    SCOPED_TRACE(placement.name);
    Gk_BaseSurface3Handle const sheared =
        new Gk_Plane3({skew::at(0, 0, 0), skew::vector(2, 0, 0), skew::vector(1, 3, 0)});
    for (Gk_BaseSurface3Handle const& base : {sheared, {new Gk_BSSurface3(freeNet())}}) {
      Gk_RegionHandle const face = faceOn(base, patchWithHole(), placement);
      EXPECT_TRUE(convertsFaithfully(face, false));
      EXPECT_TRUE(convertsFaithfully(face, true));
    }
  }
}

/// Moves every control point by `shift`, through whichever holder of the net.
void moveNet(KVORBSplineNetDef3D& net, KVORPoint3D const& shift) {
  for (KVORPolygonWeight3D& row : net.controlNet()) {
    for (KVORWeightPoint3D& q : row) q = {q.GetCoords() + shift, q.GetWeight(), true};
  }
}

// The surface shares its control points with `net`, so the second `moveNet` moves `base` too. The
// conversion runs while the net is 500 away; anything `base` still remembered from those
// inversions would be wrong by that distance and give other answers than `fresh`, which has
// inverted nothing before.
TEST(Conversion, LeavesItsSurfaceSeeingEveryLaterEditOfTheNet) {
  KVORBSplineNetDef3D net = halfCylinder();
  moveNet(net, {500, 0, 0});
  Gk_BSSurface3Handle const base = new Gk_BSSurface3(net);
  ASSERT_TRUE(Conversion(faceOn(base, {rectangle({{0.2, 0.8}, {0.1, 0.4}})})).result);
  // Moved through another holder, after the conversion inverted the samples of the arcs.
  moveNet(net, {-500, 0, 0});
  Gk_BSSurface3 const fresh(net.Copy());
  for (double const u : {0.001, 0.3, 0.999}) {
    for (double const v : {0.1, 0.25, 0.4}) {
      KVORPoint3D const point = fresh.eval({u, v});
      // The second target lies about 0.62 away from the first, so inversion is compared both for
      // points on the surface and for points off it. The comparison is exact: equal nets must lead
      // to identical parameters, not just close ones.
      for (KVORPoint3D const& target : {point, point + KVORPoint3D(0.5, -0.3, 0.2)}) {
        EXPECT_EQ(base->invert(target), fresh.invert(target)) << u << ", " << v;
      }
    }
  }
}

// A plane has an exact net and the other face is on a net already, so neither shape depends on the
// tolerance. The negative value is refused for its own sake, under the same report in both cases.
TEST(Conversion, RefusesAToleranceBelowZero) {
  for (Gk_BaseSurface3Handle const& base : {plane(), {new Gk_BSSurface3(freeNet())}}) {
    EXPECT_FALSE(Conversion(faceOn(base, patchWithHole()), false, -1e-6).result);
    EXPECT_TRUE(reported({"gk_splineprocessor:314"}));
  }
}

TEST(Conversion, ReadsItsSourceWithoutMovingAKnot) {
  // Breaks within the knot tolerance of the edges, where the conversion evaluates and inverts.
  double const near = 0.4 * Gk_Def::FuzzKnot;
  Gk_BreakPt const u[] = {{0, 3}, {0.2 + near, 1}, {0.5, 1}, {0.8 - near, 1}, {1, 3}};
  Gk_BreakPt const v[] = {{0, 2}, {0.3 - near, 1}, {0.7 + near, 2}, {1, 2}};
  for (Gk_Span const& patch : {kPatch, Gk_Span({near, 0.8}, {0.3, 1 - near})}) {
    SCOPED_TRACE(patch.uDomain.low());
    Gk_BaseSurface3Handle const base =
        new Gk_BSSurface3(netOn({3, u, Gk_Def::FuzzKnot}, {2, v, Gk_Def::FuzzKnot}, true));
    EXPECT_TRUE(convertsFaithfully(faceOn(base, {rectangle(patch)}), false));
    EXPECT_TRUE(convertsFaithfully(faceOn(base->clone(), patchWithHole()), true));
  }
}

TEST(Conversion, APlaneBecomesTheBilinearNetOfItsSpan) {
  Placement const crossed = samplePlacements().back();
  Conversion const conversion(faceOn(plane(), patchWithHole(), crossed));
  KVORBSplineNetDef3D const net = netOf(*conversion.region);
  EXPECT_TRUE(net.uDegree() == 1 && net.vDegree() == 1);
  EXPECT_TRUE(net.span().IsSameAs(kPatch, 1e-12));
  EXPECT_EQ(conversion.result->region(), conversion.region.get());
  EXPECT_EQ(conversion.result->getSense(), crossed.forward);
  EXPECT_TRUE(conversion.region->arePCurvesValid());

  Gk_Surface3Handle const surface = conversion.region->getSurface();
  // The region is on a net by now, so converting it again yields a processor that is attached to
  // no region and leaves the surface in place. The first processor stays in charge, as its
  // `subset` and the edge check below confirm.
  Gk_SplineProcessorHandle const again =
      Gk_SplineConvertor(conversion.region).fetchSplineProcessor(1e-6);
  EXPECT_EQ(again->region(), nullptr);
  EXPECT_EQ(conversion.region->getSurface(), surface);
  EXPECT_EQ(conversion.result->subset(), 1);
  EXPECT_TRUE(followsEdges(*conversion.region));
}

TEST(Conversion, RoundEdgesAreMetAsSevenPointsAllowAndStayOnTheNet) {
  // The fewer pieces the circle has, the longer each arc and the larger the error allowed: 1e-3
  // for quarter turns, 8e-3 for half turns and 6.2e-2 for a full turn, each with a margin of one
  // half.
  double const cases[][2] = {{4, 1e-3}, {2, 8e-3}, {1, 6.2e-2}};
  for (auto const& [pieces, error] : cases) {
    Conversion const disc(faceOn(plane(), {circle({3, -2}, 1, int(pieces))}));
    EXPECT_LE(largestError(*disc.region), 1.5 * error);
    // The exact circle covers 2 to 4 by -3 to -1, but the fitted parameter curves may stray from
    // it. The net is therefore held to the box of the curves themselves: it must contain them and
    // exceed them by no more than 3e-3.
    Gk_Span const reached = boxOf(*disc.region->getContourList()[0]);
    EXPECT_TRUE(netOf(*disc.region).span().Contains(reached));
    EXPECT_TRUE(netOf(*disc.region).span().IsSameAs(reached, 3e-3));
  }
}

TEST(Conversion, RefusesAFaceWithoutAreaAndSaysSo) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The flat faces range from no outline at all to a triangle only 5e-11 high, which counts as
  // having no area though its height is not zero. The corner that is not a number has a report of
  // its own, so it cannot pass for one of them.
  std::pair<std::vector<Outline>, char const*> const cases[] = {
      {{}, "gk_splineprocessor:302"},
      {{polygon({{0, 1}, {2, 1}})}, "gk_splineprocessor:302"},
      {{polygon({{0, 1}, {2, 1}, {1, 1 + 5e-11}})}, "gk_splineprocessor:302"},
      {{{line({1, 1}, {1, 1})}}, "gk_splineprocessor:302"},
      {{polygon({{0, 0}, {1, 0}, {1, 1}, {kNaN, 1}})}, "gk_splineprocessor:311"}};
  for (auto const& [outlines, report] : cases) {
    SCOPED_TRACE(report);
    Gk_ManiRegionHandle const region = new Gk_ManiRegion(faceOn(plane(), outlines), false);
    Snapshot const before(*region);
    EXPECT_FALSE(Gk_SplineConvertor(region).fetchSplineProcessor(1e-6));
    EXPECT_TRUE(reported({report}));
    EXPECT_EQ(Snapshot(*region).objects, before.objects);
    EXPECT_EQ(region->getSurface(), before.objects.front());
  }
  EXPECT_FALSE(Gk_PlaneProcessor(unitPlane(), {}, true).convertToBSpline(1e-6));
  EXPECT_TRUE(reported({"gk_splineprocessor:302"}));
}

TEST(Conversion, LeavesARegionUntouchedWhenNoProcessorTakesItsSurface) {
  EXPECT_FALSE(Gk_SplineConvertor(nullptr).fetchSplineProcessor(1e-6));
  EXPECT_FALSE(Conversion(nullptr).result);
  EXPECT_TRUE(reported({"gk_splineprocessor:301"}));

  // The arc is made on a plane because the surfaces below, a null one and an empty net among them,
  // cannot supply edges. Its parameter curve then serves as a marker: a refused conversion must
  // leave that very object in the region.
  Gk_JordonHandle const arc =
      arcAlong(Gk_Surface3::Create(plane(), true, {}), circle({0, 0}, 1).front(), true);
  Gk_BaseSurface3Handle const bases[] = {nullptr, new Gk_BSSurface3({}),
                                         new KVORConstRadiusRBBlend};
  for (Gk_BaseSurface3Handle const& base : bases) {
    Gk_Surface3Handle const surface = Gk_Surface3::Create(base, true, {});
    Conversion const conversion(faceOf(surface, {{arc}}));
    EXPECT_FALSE(conversion.result);
    EXPECT_EQ(conversion.region->getSurface(), surface);
    EXPECT_EQ(conversion.region->getJordons()[0]->getPCurve(), arc->getPCurve());
    EXPECT_FALSE(conversion.region->setProcessor(nullptr));
    EXPECT_TRUE(reported({"gk_splineprocessor:301"}));
  }
}

/// Its net runs over the unit square, whatever the span, and says so.
struct RescaledSaddle : Saddle {
  KVORBSplineNetDef3D bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                              Gk_SurfApproxInfoHandle* result) const override {
    // Reparametrizing renames the parameters and keeps the shape: with a requested u span of 0.2
    // to 0.8, the old 0.35 becomes 0.25. The face's parameter curves no longer fit, so the info
    // carries both spans and marks the curves invalid. `request` is read and `*result` written
    // unconditionally, so neither pointer may be null.
    KVORBSplineNetDef3D net = Saddle::bspline(span);
    net.uKnots().reparametrize({0, 1});
    net.vKnots().reparametrize({0, 1});
    *result = new Gk_SurfApproxInfo(net.span(), span, Gk_SurfApproxInfo::kPCurvesInvalid,
                                    request->tolerance, Gk_ApproxInfo::kNonRational);
    return net;
  }
  using Saddle::bspline;
};

TEST(Conversion, AConvertersOwnSurfaceIsReplacedByItsApproximation) {
  for (Placement placement : samplePlacements()) {
    SCOPED_TRACE(placement.name);
    // The face gets its span from its parameter curves here. With the default placement the same
    // saddle is refused, as the end of the test shows.
    placement.withPCurves = true;
    EXPECT_TRUE(convertsFaithfully(faceOn(new Saddle, patchWithHole(), placement), true));
    EXPECT_TRUE(convertsFaithfully(faceOn(new RescaledSaddle, patchWithHole(), placement), true));
  }
  EXPECT_FALSE(Conversion(faceOn(new Saddle, patchWithHole())).result) << "it has no span";
  EXPECT_TRUE(reportedThat("the knots enclose no span"));
}

/// A face on the net whose processor a converter has attached by hand.
struct Refinement {
  // The processor works on a copy, so the caller's `net` remains the reference to compare with. It
  // takes over the map and sense of the face's surface, and must be set before the parameter
  // curves are computed, since they have to belong to the surface it brings.
  explicit Refinement(KVORBSplineNetDef3D const& net, Gk_Region const* face)
      : region(new Gk_ManiRegion(face, false)),
        processor(new Gk_SplineProcessor(net.Copy(), face->getSurface()->getMap(),
                                         face->getSurface()->isForward())) {
    region->setProcessor(processor);
    region->computeAllPCurves();
  }

  Gk_ManiRegionHandle region;
  Gk_SplineProcessorHandle processor;
};

TEST(Subset, CutsTheNetToTheFaceAndKeepsItsParameters) {
  KVORBSplineNetDef3D const net = freeNet();
  for (Placement const& placement : samplePlacements()) {
    SCOPED_TRACE(placement.name);
    Refinement const cut(net, faceOn(new Gk_BSSurface3(net), patchWithHole(), placement));
    // The second round starts from a net that is cut already and must find the same span, shape
    // and edges again.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(cut.processor->subset(), 1);
      EXPECT_TRUE(netOf(*cut.region).span().IsSameAs(kPatch, 1e-9));
      EXPECT_TRUE(sameShapeOver(netOf(*cut.region), net, netOf(*cut.region).span(), 1e-9));
      EXPECT_TRUE(followsEdges(*cut.region));
      EXPECT_TRUE(enclosesFace(*cut.region));
    }
  }
}

TEST(Subset, KeepsWhatTheArcsNeed) {
  struct Case {
    char const* name;
    bool periodic;
    std::vector<Outline> outlines;
    Gk_Span kept;
  };
  // The first outline runs past the end of the period at 1 and keeps its span of 0.7 to 1.2 in one
  // piece. The second covers 0 to 1.2 in u, more than the period of 1, so u keeps one whole period
  // while v is still cut. The third has no height in v, which gives nothing to cut to, so the full
  // net stays.
  Case const cases[] = {
      {"across the seam", true, {rectangle({{0.7, 1.2}, {0.3, 0.7}})}, {{0.7, 1.2}, {0.3, 0.7}}},
      {"more than a period",
       true,
       {{line({0, 0.3}, {1, 0.3})}, {line({1.2, 0.7}, {0.2, 0.7})}},
       {{0, 1}, {0.3, 0.7}}},
      {"no area", false, {polygon({{0.2, 0.5}, {0.8, 0.5}})}, {{0, 1}, {0, 1}}}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    KVORBSplineNetDef3D const net = freeNet(c.periodic);
    Refinement const cut(net, faceOn(new Gk_BSSurface3(net), c.outlines));
    cut.processor->subset();
    EXPECT_TRUE(netOf(*cut.region).span().IsSameAs(c.kept, 1e-9));
    EXPECT_TRUE(liesOnNet(*cut.region));
    EXPECT_TRUE(followsEdges(*cut.region));
  }
  EXPECT_TRUE(reported({"KVORBSplineSplitUtilPolyWt3D:81"})) << "as any cut across a seam";
}

TEST(Subset, StopsAtTheEdgeOfTheNetWhereACurveOvershoots) {
  // The disc reaches -1 and 1 in v but the net ends at -0.9 and 0.9, so the cut has to stop there.
  // In u the net has room to spare.
  KVORBSplineNetDef3D const net = Gk_Plane3(unitPlane()).bspline({{-2, 2}, {-0.9, 0.9}});
  Refinement const cut(net, faceOn(plane(), {circle({0, 0}, 1)}));
  cut.processor->subset();
  EXPECT_TRUE(isNear(netOf(*cut.region).span().vDomain, {-0.9, 0.9}));
  EXPECT_TRUE(followsEdges(*cut.region));
}

TEST(Stick, MovesNothingOnANetThatHoldsTheEdges) {
  for (bool const periodic : {false, true}) {
    KVORBSplineNetDef3D const net = freeNet(periodic);
    Outline const outline = rectangle({{0.7, periodic ? 1.2 : 0.9}, {0.3, 0.7}});
    Refinement const stuck(net, faceOn(new Gk_BSSurface3(net), {outline}));
    // The counts run one after another on the same processor, so even a small drift per call would
    // add up before the net is compared. Zero and negative counts also return 1.
    for (int const count : {7, 20, 2, 1, 0, -3}) EXPECT_EQ(stuck.processor->stick(count), 1);
    EXPECT_TRUE(sameNet(netOf(*stuck.region), net, 1e-9));
  }
}

/// A planar face whose edges hover `lift` above its surface: a conversion within less refuses it.
Gk_RegionHandle hovering(double lift, Placement const& placement) {
  Gk_BaseSurface3Handle const above =
      new Gk_Plane3({skew::at(0, 0, lift), skew::vector(1, 0, 0), skew::vector(0, 1, 0)});
  KVORDynamicArray<Gk_JordonHandle> const arcs =
      faceOn(above, {rectangle(kPatch)}, placement)->getJordons();
  return faceOf(Gk_Surface3::Create(plane(), placement.forward, placement.map),
                {{arcs.begin(), arcs.end()}});
}

TEST(Stick, PullsTheNetOntoNearEdgesAndEndsAtTheStartOfTheLast) {
  for (Placement const& placement : samplePlacements()) {
    SCOPED_TRACE(placement.name);
    // Each tolerance is twice the lift, so both conversions succeed and only `stick` can tell the
    // near edges from the far ones.
    Conversion const near(hovering(0.01, placement), false, 0.02);
    Conversion const far(hovering(0.2, placement), false, 0.4);
    KVORBSplineNetDef3D const flat = netOf(*far.region).Copy();
    near.result->stick(7);
    far.result->stick(7);
    EXPECT_TRUE(sameNet(netOf(*far.region), flat, Gk_Def::FuzzKnot));

    Gk_JordonHandle const last = near.region->getJordons().back();
    // Later pulls can disturb what earlier ones achieved, so only the point pulled last, the start
    // of the last arc, is met to 1e-9. The other points need only come within half of the original
    // lift of 0.01.
    EXPECT_LE(last->tail().surfPos().DistanceTo(last->start()), 1e-9);
    EXPECT_LT(largestError(*near.region), 0.005);
  }
}

TEST(Stick, AndSubsetDoNothingWithoutARegion) {
  Gk_RegionHandle const face = faceOn(new Gk_BSSurface3(freeNet()), patchWithHole());
  // The face is on a net already, so the processor has no region: both calls return 1, yet the net
  // is not even cut to the patch.
  Conversion const onNet(face);
  EXPECT_EQ(onNet.result->subset(), 1);
  EXPECT_EQ(onNet.result->stick(7), 1);
  EXPECT_TRUE(sameNet(netOf(*onNet.region), freeNet(), Gk_Def::FuzzKnot));

  Conversion released(hovering(0.01, {}), false, 0.02);
  KVORBSplineNetDef3D const net = netOf(*released.region), before = net.Copy();
  // Identifiers are kept instead of handles, because a handle would keep the surface and the curve
  // alive. Once the region is released, the lookups must find nothing even though the processor
  // still exists.
  unsigned long const surfaceId = released.region->getSurface()->GetPersistentIdentifier();
  unsigned long const curveId =
      released.region->getJordons()[0]->getPCurve()->GetPersistentIdentifier();
  released.region = nullptr;
  EXPECT_EQ(released.result->stick(7), 1);
  EXPECT_EQ(released.result->subset(), 1);
  EXPECT_TRUE(sameNet(net, before));
  EXPECT_EQ(Gk_Surface3::Get(surfaceId), nullptr);
  EXPECT_EQ(KVORCurve2D::Get(curveId), nullptr);
}

}  // namespace
}  // namespace faces
