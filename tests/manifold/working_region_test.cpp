/*
 * Builds working regions from faces and checks what they copy, share and compute. A Gk_ManiRegion
 * takes its contours and arcs from a Gk_Region, and its second constructor argument says whether
 * the parameter curves that come with them count as valid. Each arc gets a polygon in parameter
 * space, whose points an installed processor may move and from which a parameter curve can be
 * built again. The face serves as the reference, so several tests compare the region with it
 * afterwards.
 */
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/surfaces/gk_plane.h>

#include <limits>

#include "manifold/conversion.h"
#include "manifold/faces.h"
#include "support/matchers.h"
#include "support/reports.h"
#include "surfaces/analytic_samples.h"

namespace faces {
namespace {

Gk_BaseSurface3Handle plane() {
  return new Gk_Plane3({skew::at(0, 0, 0), skew::vector(1, 0, 0), skew::vector(0, 1, 0)});
}
// The ratio 0.6 / 0.8 brings the radius of 3 down to zero over a height of 4, hence the pole
// expected at (0, 0, 4).
Gk_BaseSurface3Handle cone() { return new Gk_Cone3(skew::ellipse(3, 3), 0.8, 0.6, 2); }

Outline triangle() { return polygon({{1, 1}, {2, 1}, {1, 3}}); }

/// Doubles u.
struct Stretcher : Gk_RegionProcessor {
  void traverseParPoint(KVORWeightPoint2D* point) override { (*point)[0] *= 2; }
  Gk_SplineProcessorHandle convertToBSpline(double) override { return {}; }
};

TEST(WorkingRegion, CopiesTheArcsAndSharesTheirCurves) {
  Gk_RegionHandle const face = faceOn(plane(), {triangle(), hole(circle({1.3, 1.5}, 0.1))},
                                      {.name = "", .withPCurves = true});
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(face, true);
  EXPECT_TRUE(region->getSpan().IsSameAs(face->getSpan(), 0));
  EXPECT_TRUE(region->getContourList()[0]->isOuter());
  EXPECT_FALSE(region->getContourList()[1]->isOuter());
  // Three edges of the triangle and one circle.
  ASSERT_EQ(region->getJordons().size(), 4);
  for (int i = 0; i < 4; ++i) {
    Gk_JordonHandle const copy = region->getJordons()[i], source = face->getJordons()[i];
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->getPCurve(), source->getPCurve());
    EXPECT_EQ(copy->GetSourceCoedge(), source->GetSourceCoedge());
  }
  // A contour of one arc is closed by linking that arc to itself both ways.
  Gk_ManiJordon* const ring = arcsOf(*region, 1)[0];
  EXPECT_TRUE(ring->getNext() == ring && ring->getPrev() == ring);
}

TEST(WorkingRegion, UnwrapsByWholePeriodsAndFindsPoles) {
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(faceOn(cone(), {}), false);
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kHalf = kTurn / 2;
  // Only v is periodic, so u = 99 comes back untouched. The result lies within half a turn of the
  // reference v = 0; exactly half a turn on either side stays, and 3 * kHalf loses one turn to
  // become kHalf.
  double const cases[][2] = {
      {6.2, 6.2 - kTurn}, {kHalf, kHalf}, {-kHalf, -kHalf}, {3 * kHalf, kHalf}, {1 - 5 * kTurn, 1}};
  for (auto const& [given, expected] : cases) {
    EXPECT_TRUE(isNear(region->periodicAdjust({5, 0}, {99, given}), {99, expected})) << given;
  }
  // Doubles near 1e17 are 16 apart, so taking off one turn at a time would never change the value;
  // the number of turns has to be computed. Infinity has no such number and is returned as it is.
  EXPECT_LE(std::abs(region->periodicAdjust({}, {0, 1e17})[1]), kHalf);
  EXPECT_EQ(region->periodicAdjust({}, {0, kInfinity})[1], kInfinity);

  // The two points lie on either side of the pole tolerance, 1e-6 across the axis.
  EXPECT_NE(region->fetchPole(skew::at(0.9e-6, 0, 4)), nullptr);
  EXPECT_EQ(region->fetchPole(skew::at(1.1e-6, 0, 4)), nullptr);

  // A plane has neither pole nor period, so both answers must follow the surface now in place and
  // not the cone the region was built on.
  region->substituteSurface(Gk_Surface3::Create(plane(), true, {}));
  EXPECT_EQ(region->fetchPole(skew::at(0, 0, 4)), nullptr);
  EXPECT_TRUE(isNear(region->periodicAdjust({}, {9, 9}), {9, 9}));
}

TEST(WorkingRegion, HandsItsPointsToTheInstalledProcessor) {
  Gk_ManiRegionHandle region = new Gk_ManiRegion(faceOn(plane(), {triangle()}), false);
  region->computeAllParPlgn();
  // No processor is installed yet, so this pass must leave the points alone; otherwise the span
  // below would not be exactly twice as wide in u.
  region->traverseAllParPoints();

  Gk_RegionProcessorHandle const first = new Stretcher, second = new Stretcher;
  EXPECT_FALSE(region->setProcessor(first));
  // Installing a processor hands back the one before it, which still knows its region.
  EXPECT_EQ(region->setProcessor(second), first);
  EXPECT_EQ(first->region(), region.get());

  region->traverseAllParPoints();
  // One doubling takes u from [1, 2] to [2, 4]. computeSpan reads the moved points, while getSpan
  // still gives the box copied from the face.
  EXPECT_TRUE(region->computeSpan().IsSameAs({{2, 4}, {1, 3}}, 1e-12));
  EXPECT_TRUE(region->getSpan().IsSameAs({{1, 2}, {1, 3}}, 1e-12));

  // This releases the region, which must clear the pointer its processor holds, since the
  // processor lives on.
  region = nullptr;
  EXPECT_EQ(second->region(), nullptr);
}

TEST(WorkingArc, SnapsItsEndsHalfwayAndLeavesTheSourceAlone) {
  // The ends miss each other by 0.2, 0.2 and 0.4. Arc 0 ends at (1, 0) and arc 1 starts at (1.2,
  // 0), so both go to (1.1, 0).
  Gk_RegionHandle const face =
      faceOn(plane(), {{line({0, 0.2}, {1, 0}), line({1.2, 0}, {0, 1}), line({0, 1.4}, {0, 0})}});
  Snapshot const before(*face);
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(face, false);
  region->snapPCurvesEnds();
  KVORPoint3D const corners[] = {skew::at(0, 0.1, 0), skew::at(1.1, 0, 0), skew::at(0, 1.2, 0)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(isNear(arcsOf(*region)[i]->start(), corners[i]));
    EXPECT_TRUE(isNear(arcsOf(*region)[i]->end(), corners[(i + 1) % 3]));
  }
  EXPECT_TRUE(Snapshot(*face) == before);
}

TEST(WorkingArc, WithoutAPolygonItsEndsComeFromAValidCurve) {
  Gk_RegionHandle const face = faceOn(plane(), {triangle()}, {.name = "", .withPCurves = true});
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(face, true);
  Gk_ManiJordon const& arc = *arcsOf(*region)[1];
  EXPECT_TRUE(isNear(arc.getParStart(), {2, 1}));
  EXPECT_TRUE(isNear(arc.getParEnd(), {1, 3}));
  EXPECT_TRUE(reported({}));

  // With the curve no longer valid and no polygon computed, the start is still found but reported;
  // an arc without any curve reports too and gives the origin.
  region->setPCurvesValid(false);
  EXPECT_TRUE(isNear(arc.getParStart(), {2, 1}));
  EXPECT_TRUE(isNear(Gk_ManiJordon().getParEnd(), {}));
  EXPECT_TRUE(reported({"gk_maniregion:73", "gk_maniregion:83"}));
}

TEST(WorkingArc, OutsideARegionItDoesNothing) {
  Gk_RegionHandle const face = faceOn(cone(), {triangle()});
  // The null region leaves the arcs no surface to work on, so the calls below must return without
  // reading one.
  Gk_ManiContourHandle const contour = new Gk_ManiContour(nullptr, face->getContourList()[0]);
  // The index names the arc to follow: after arc 2 the new arc takes place 3, and its neighbours
  // are linked to it.
  contour->appendPoleJordon(2, new Gk_ManiJordon);
  contour->substituteSurface(nullptr);
  contour->validateJordonsForPoles();
  contour->traverseAllParPoints();
  contour->computeAllPCurveFromPlgn();
  EXPECT_FALSE(contour->computeSpan().uDomain.isFinite());

  auto* const added = dynamic_cast<Gk_ManiJordon*>(contour->getJordonList()[3].get());
  EXPECT_EQ(added->getPrev(), contour->getJordonList()[2].get());
  EXPECT_EQ(added->getNext()->getPrev(), added);
  added->getNext()->computeParPlgn(7);
  EXPECT_TRUE(added->getNext()->getParPlgn().empty());
  EXPECT_FALSE(Gk_ManiJordon().adjustForPeriodicity());
}

/// The working region of one arc over `domain` that has this valid parameter curve.
Gk_ManiRegionHandle withPCurve(KVORBSplineDef2D const& spline, Gk_Domain const& domain) {
  Gk_Surface3Handle const surface = Gk_Surface3::Create(plane(), true, {});
  // The edge does not match the parameter curve; the tests compare with the latter alone.
  KVORCurve3DHandle const edge = KVORCurve3D::Create(new KVORLine3D({}, {1, 0, 0}), nullptr);
  KVORCurve2DHandle const pcurve = KVORCurve2D::Create(new KVORBSCurve2D(spline), {});
  return new Gk_ManiRegion(faceOf(surface, {{new Gk_Jordon(edge, domain, surface, pcurve, {})}}),
                           true);
}

KVORBSplineDef2D splineOn(int degree, std::vector<Gk_BreakPt> const& breaks) {
  Gk_Partition const knots(degree, breaks, Gk_Def::FuzzKnot);
  KVORPolygonWeight2D points;
  for (int i = 0; i < knots.pointCount(); ++i) {
    // Unequal weights make the curve truly rational, so sampling that ignored them would show.
    points.add(KVORWeightPoint2D({1.0 * i, std::sin(i)}, 1 + 0.1 * i, true));
  }
  return {knots, points, false};
}

TEST(ParameterPolygon, SamplesAValidCurveOverTheArcAsItsKnotsAsk) {
  std::vector<Gk_BreakPt> many{{0, 3}};
  // Nine inner breaks at 0.01, 0.04, 0.09 and so on up to 0.81, closer together towards the start.
  for (int i = 1; i < 10; ++i) many.emplace_back(0.01 * i * i, 1);
  many.emplace_back(1, 3);
  // The polygon has two points more than the number given here: 9 for the first three curves,
  // however many breaks they have, and 16 for the quintic.
  std::pair<KVORBSplineDef2D, int> const cases[] = {
      {splineOn(1, {{0, 1}, {1, 1}}), 7},
      {splineOn(3, {{0, 3}, {0.1, 1}, {0.3, 2}, {1, 3}}), 7},
      {splineOn(3, many), 7},
      {splineOn(5, {{0, 5}, {0.3, 1}, {0.5, 1}, {1, 5}}), 14}};

  // The arc covers part of the spline, so samples spread over the whole of [0, 1] would be wrong.
  Gk_Domain const part(0.2, 0.9);
  for (auto const& [spline, samples] : cases) {
    Gk_ManiRegionHandle const region = withPCurve(spline, part);
    Gk_ManiJordon const& arc = *arcsOf(*region)[0];
    region->computeAllPCurves();
    ASSERT_EQ(arc.getParPlgn().size(), samples + 2);
    ASSERT_TRUE(arc.getPCurve());
    // The rebuilt curve has to meet the given one at the sampled parameters; between them it may
    // differ.
    for (double const t : arc.getParPlgnParameters()) {
      EXPECT_TRUE(isNear(arc.getPCurve()->eval(t), spline.eval(t).GetCoords()));
    }

    // A second run must give the same curve, or repeated calls would drift away from the spline.
    KVORPoint2D const betweenKnots = arc.getPCurve()->eval(0.25);
    region->computeAllPCurves();
    EXPECT_TRUE(isNear(arc.getPCurve()->eval(0.25), betweenKnots));
  }
}

TEST(ParameterPolygon, KeepsTheBulgeOfASingleBezierCurve) {
  Gk_BreakPt const breaks[] = {{0, 3}, {1, 3}};
  // At t = 0.5 the curve reaches v = 3/8 + 3/8 = 0.75 while both its ends have v = 0, so a curve
  // built from too few samples would be far outside the tolerance.
  KVORBSplineDef2D const bezier(
      {3, breaks, Gk_Def::FuzzKnot},
      {{{0, 0}, 1, true}, {{0, 1}, 1, true}, {{1, 1}, 1, true}, {{1, 0}, 1, true}}, false);
  Gk_ManiRegionHandle const region = withPCurve(bezier, {0, 1});
  region->computeAllPCurves();
  for (double t = 0; t < 1; t += 0.01) {
    EXPECT_TRUE(
        isNear(arcsOf(*region)[0]->getPCurve()->eval(t), bezier.eval(t).GetCoords(), 3.2e-3));
  }
}

TEST(ParameterPolygon, AnArcTooShortForItsKnotsLosesItsCurve) {
  // Nine points over 3e-10 would be less than 4e-11 apart, too close for distinct knots, so the
  // arc ends up with no curve.
  for (double const length : {0.0, 3e-10}) {
    Gk_ManiRegionHandle const region = withPCurve(splineOn(1, {{0, 1}, {1, 1}}), {0, length});
    region->computeAllPCurves();
    EXPECT_FALSE(arcsOf(*region)[0]->getPCurve());
  }
}

}  // namespace
}  // namespace faces
