/*
 * Converts trimmed faces on cones, tori and spun, swept and offset surfaces into splines, and
 * checks both the faces that must convert and those that must be refused. Most tests draw outlines
 * in parameter space, turn them into a face with faceOn, and hand it to Conversion, whose result
 * says whether a spline came out and whose region is then compared with the edges, net and
 * normals. Refusals are also checked by the reports they leave, which collect across conversions
 * until a test takes them. The last test leaves faces aside and checks how parameters are carried
 * from a curve or surface to its spline.
 */
#include <norbel/manifold/gk_coneprocessor.h>
#include <norbel/manifold/gk_offsetprocessor.h>
#include <norbel/manifold/gk_spunprocessor.h>
#include <norbel/manifold/gk_sweepprocessor.h>
#include <norbel/manifold/gk_torusprocessor.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <cmath>
#include <limits>

#include "curves/callers_curve.h"
#include "manifold/conversion.h"
#include "manifold/curved_samples.h"
#include "support/matchers.h"
#include "support/reports.h"

namespace faces {
namespace {

// Wraps a base curve in the registered form that the spun and swept samples take. Create gets the
// address of a map even when the caller gives none, because the default argument stands in for it.
KVORCurve3DHandle registered(KVORBaseCurve3DHandle const& base, Gk_LinMap const& map = {}) {
  return KVORCurve3D::Create(base, &map);
}

TEST(RoundEdges, AreMetAsSevenPointsAllow) {
  // Pairs of an angle and the error expected for it. The bound grows steeply with the angle, about
  // fortyfold from a quarter turn to a full one.
  std::pair<double, double> const errors[] = {{kPi / 2, 6.3e-4}, {kPi, 5.3e-3}, {kTurn, 2.6e-2}};
  for (auto const& [angle, error] : errors) {
    SCOPED_TRACE(angle);
    // The Conversion is a temporary that dies at the end of the return, so the error has to be
    // measured in the same expression that makes it.
    auto const errorOn = [](Gk_BaseSurface3Handle const& base, Gk_Span const& span) {
      return largestError(*Conversion(faceOn(base, {rectangle(span)})).region);
    };
    // The table's error is scaled by a factor for the surface, with half as much again as slack. A
    // quarter turn of the cylinder may stray by 1.5 * 6.3e-4 * 2 = 1.89e-3, a full turn of the
    // torus by 1.5 * 2.6e-2 * 4 = 0.156. The angle lies in v for the first two surfaces but in u
    // for the torus.
    EXPECT_LT(errorOn(cylinder(), {{0, 1}, {1, 1 + angle}}), 1.5 * error * 2);
    EXPECT_LT(errorOn(roundCone(), {{kApex, 0}, {1, 1 + angle}}), 1.5 * error * 3);
    EXPECT_LT(errorOn(ringTorus(), {{1, 1 + angle}, {0, 0.3}}), 1.5 * error * 4);
  }
}

TEST(RoundEdges, AFaceBetweenTwoThatStartApartIsCoveredAlongBoth) {
  // Two loops of a full turn run in opposite directions, one from v = 1 and the other back to v =
  // 3, so their ends are 2 apart and no single v range starts both.
  auto const aroundV = [](double low, double high) {
    return std::vector<Outline>{{line({high, 1}, {high, 1 + kTurn})},
                                {line({low, 3 + kTurn}, {low, 3})}};
  };
  // The same arrangement along u: the loops cover 0.2 to 1.2 and 0.5 to 1.5, one unit each,
  // shifted by 0.3.
  std::vector<Outline> const aroundU{{line({0.2, 0}, {1.2, 0})}, {line({1.5, 1}, {0.5, 1})}};
  std::pair<Gk_BaseSurface3Handle, std::vector<Outline>> const cases[] = {
      {cylinder(), aroundV(0, 1)},
      {roundCone(), aroundV(kApex, 1)},
      {spun(registered(arch())), aroundV(0, 1)},
      {spun(registered(closedRing())), aroundU},
      {swept(registered(closedRing())), aroundU},
      {swept(registered(periodicLoop())), aroundU}};
  for (auto const& row : cases) {
    SCOPED_TRACE(&row - cases);
    Conversion const conversion(faceOn(row.first, row.second));
    ASSERT_TRUE(conversion.result);
    EXPECT_TRUE(followsEdges(*conversion.region));
    EXPECT_TRUE(liesOnNet(*conversion.region));
  }
}

// Whether a full turn gets four arcs or five hangs on the last bit of its ends.
TEST(RoundEdges, NetAndCurvesAgreeOnTheArcsUnderAChainOfMaps) {
  for (int i = 0; i < 100; ++i) {
    double const from = 0.013 * i;
    KVORCurve3DHandle const profile = registered(new KVORCurve3D(ring(), {3, 0.1}), {0.7, 0.3});
    // The scales of the two maps multiply to 3 * 0.7 = 2.1, so a width of kTurn / 2.1, about 2.99,
    // takes the ring through one full turn.
    Outline const outline = rectangle({{from, from + kTurn / (3 * 0.7)}, {0, 1}});
    Gk_RegionHandle const face = faceOn(swept(profile), {outline}, {"", {}, true, true});
    EXPECT_TRUE(convertsFaithfully(face, true)) << from;
  }
}

TEST(ConvertedFace, CanBeCutStuckAndConvertedAgain) {
  for (Placement const& placement : samplePlacements()) {
    for (Gk_BaseSurface3Handle const& base :
         {cylinder(), ringTorus(), sphere(), offset(cylinder(), 1), spun(registered(arch())),
          swept(registered(periodicLoop()))}) {
      SCOPED_TRACE(placement.name + ", type " + std::to_string(base->GetGkSurfaceType3()));
      Gk_RegionHandle const face = faceOn(base, {rectangle({{0.2, 0.7}, {-0.5, 1}})}, placement);
      Conversion const conversion(face, placement.withPCurves);
      ASSERT_TRUE(conversion.result);
      // The steps below act on the result while the checks read the region, so they mean something
      // only if both are the same object.
      EXPECT_EQ(conversion.result->region(), conversion.region);
      conversion.result->subset();
      EXPECT_TRUE(followsEdges(*conversion.region));
      conversion.result->stick(7);
      // Converts the region a second time, after subset and stick have worked on it. The checks
      // that follow therefore cover the state left by all three steps, and moving this line up
      // would lose that.
      EXPECT_TRUE(Gk_SplineConvertor(conversion.region).fetchSplineProcessor(1e-6));
      EXPECT_TRUE(followsEdges(*conversion.region));
      EXPECT_TRUE(sameNormals(*conversion.region, *face));
    }
  }
}

TEST(TypedProcessors, GiveNothingForAFaceWithoutAreaOrWithoutARegion) {
  Gk_Cone3Def const cone(skew::ellipse(3, 3), 0.8, 0.6, 2);
  Gk_Torus3Def const torus(skew::ellipse(3, 3), 1, false);
  Gk_SpunSurface3Def const turned(ring(), skew::at(0, 0, 0), skew::vector(0, 0, 1));
  Gk_SweptSurface3Def const moved(ring(), skew::vector(0, 1, 0));
  Gk_OffsetSurface3Def const widened(cylinder(), 1);

  // These processors are built with an empty region. They share the definitions above with the
  // surfaces further down, and the handles in the array keep them alive while the loop uses plain
  // pointers.
  Gk_RegionProcessorHandle const unattached[] = {
      new Gk_ConeProcessor(cone, {}, true), new Gk_TorusProcessor(torus, {}, true),
      new Gk_SpunProcessor(turned, {}, true), new Gk_SweepProcessor(moved, {}, true),
      new Gk_OffsetProcessor(widened, {}, true)};
  for (Gk_RegionProcessor* processor : unattached) {
    // Nothing is compared here: with neither a region nor a point, the call only has to return.
    processor->traverseParPoint(nullptr);
    EXPECT_FALSE(processor->convertToBSpline(1e-6));
  }

  double const nan = std::numeric_limits<double>::quiet_NaN();
  // In order: a single line with no extent in u, a polygon of two corners, a triangle with a NaN
  // corner, and a face with no loops at all.
  std::vector<Outline> const flatFaces[] = {{{line({0, 0}, {0, kTurn})}},
                                            {polygon({{0, 1}, {1, 1}})},
                                            {polygon({{0, 0}, {1, 0}, {nan, 1}})},
                                            {}};
  for (std::vector<Outline> const& outlines : flatFaces) {
    Gk_BaseSurface3Handle const bases[] = {
        new Gk_Cone3(cone),          new Gk_Torus3(torus),           new Gk_SpunSurface3(turned),
        new Gk_SweptSurface3(moved), new Gk_OffsetSurface3(widened), offset(flat(), 1)};
    for (Gk_BaseSurface3Handle const& base : bases) {
      EXPECT_FALSE(Conversion(faceOn(base, outlines)).result)
          << "face " << &outlines - flatFaces << ", surface " << &base - bases;
    }
  }
  // A loop with NaN in it, or one that runs along a line that is not closed, is refused before
  // conversion starts. Each face is refused, and it is said why.
  for (std::string const& report : takeReports()) {
    EXPECT_TRUE(report == "gk_maniregion:245" || report.starts_with("gk_splineprocessor:30") ||
                report == "gk_splineprocessor:311" || report == "gk_splineprocessor:313")
        << report;
  }
}

TEST(TypedProcessors, GiveNothingForAnEmptyDefinition) {
  // The loop is drawn on a flat surface and then lent to the faces below, so that making its arcs
  // does not depend on the empty definitions under test.
  Gk_Surface3Handle const drawnOn = Gk_Surface3::Create(flat(), true, {});
  std::vector<Gk_JordonHandle> loop;
  for (Path const& side : rectangle({{0, 1}, {0, 1}}))
    loop.push_back(arcAlong(drawnOn, side, true));

  for (bool const pcurvesValid : {false, true}) {
    // Two kinds of emptiness: the first three surfaces get an empty handle, the last two a real
    // curve whose spline definition is default-constructed.
    for (Gk_BaseSurface3Handle const& base :
         {spun({}), swept({}), offset({}, 1),
          spun(registered(new KVORBSCurve3D(KVORBSplineDef3D()))),
          swept(registered(new KVORBSCurve3D(KVORBSplineDef3D())))}) {
      EXPECT_FALSE(
          Conversion(faceOf(Gk_Surface3::Create(base, true, {}), {loop}), pcurvesValid).result);
    }
  }
  for (std::string const& report : takeReports()) {
    EXPECT_TRUE(report == "KVORBSCurve3D:48" || report.starts_with("gk_splineprocessor:30"))
        << report;
  }

  Gk_Surface3Handle const allNaN = Gk_Surface3::Create(new Gk_Cone3(Gk_Cone3Def()), true, {});
  EXPECT_FALSE(Conversion(faceOf(allNaN, {loop}), true).result);
  EXPECT_FALSE(takeReports().empty());
}

TEST(SweepProcessor, NeedsASnapsWorthOfTheProfileInItsOwnParameter) {
  Placement const magnified{"", {{100, 0, 0}, {0, 1, 0}}, true, true};
  for (double const width : {0.99, 1.01}) {
    // The placement's matrix stretches u by 100, so the width in the face's parameter and in the
    // profile's own differ a hundredfold. Measured in the scaled one, 0.99 and 1.01 of FuzzSnap
    // would fall on the same side of the limit; only in the profile's own do they part.
    Outline const strip = rectangle({{0, width * Gk_Def::FuzzSnap}, {0, 1}});
    Conversion const conversion(faceOn(swept(registered(slant())), {strip}, magnified), true);
    EXPECT_EQ(conversion.result.IsValid(), width > 1);
    // The second pass expects an empty list, so this check also relies on the first pass having
    // used up its own report.
    EXPECT_TRUE(reported(width > 1 ? std::vector<std::string>{}
                                   : std::vector<std::string>{"gk_splineprocessor:306"}));
  }
}

TEST(ConvertersOwnProfile, IsAskedForItsSplineWithinTheToleranceAndKeepsItsParameter) {
  for (bool const isSwept : {false, true}) {
    // The test keeps its own handle to the curve, since the tolerance and range that the
    // conversion asked for are read back from it afterwards.
    KVORHandle<FullCurve<3>> const curve = new FullCurve<3>;
    KVORCurve3DHandle const profile = registered(curve);
    Outline const outline = rectangle({{1, 2.5}, {0, 1}});
    Conversion const conversion(
        faceOn(isSwept ? swept(profile) : spun(profile), {outline}, {"", {}, true, true}), true,
        0.01);
    ASSERT_TRUE(conversion.result);
    EXPECT_TRUE(followsEdges(*conversion.region));
    // Compared exactly: the tolerance given to Conversion must reach the curve unscaled.
    EXPECT_EQ(curve->askedTolerance, 0.01);
    EXPECT_TRUE(isNear(curve->askedRange, {1, 2.5}));
    // Both conversions succeed, yet the swept one leaves one report and the spun one none.
    EXPECT_EQ(takeReports().size(), isSwept ? 1u : 0u);
  }
}

TEST(OffsetProcessor, AFittedNetKeepsTheParametersAndTheNormalOfTheFace) {
  auto const tube = [] { return swept(registered(ring())); };
  auto const barrel = [] { return spun(registered(arch())); };
  auto const doughnut = [] { return spun(registered(ring())); };
  std::function<Gk_BaseSurface3Handle()> const references[] = {tube, barrel, doughnut};
  for (auto const& reference : references) {
    for (Placement const& placement : samplePlacements()) {
      for (bool const forward : {true, false}) {
        SCOPED_TRACE(testing::Message() << &reference - references << placement.name << forward);
        Gk_BaseSurface3Handle const base = offset(reference(), 0.2, {"", {}, forward});
        // The fit passes through the offset at its samples alone, among which are these corners.
        Gk_Span const span({0, 1}, {-kTurn / 10, kTurn / 5});
        Gk_RegionHandle const face = faceOn(base, {rectangle(span)}, placement);
        // Its fit strays from the offset by 1.3e-3 between the samples, and the curves with it.
        Conversion const conversion(face, placement.withPCurves, 1e-2);
        ASSERT_TRUE(conversion.result);
        Gk_ManiRegion const& region = *conversion.region;
        EXPECT_TRUE(liesOnNet(region));
        EXPECT_TRUE(enclosesFace(region));
        EXPECT_TRUE(sameNormals(region, *face));
        for (Gk_JordonHandle const& arc : region.getJordons()) {
          // Holds the start of an arc to 1e-8, far tighter than the 1e-2 allowed for the fit,
          // because the corners are samples that the net passes through.
          KVORPoint2D const corner = arc->getPCurve()->eval(arc->domain().low());
          EXPECT_TRUE(isNear(region.getSurface()->eval(corner), arc->start(), 1e-8));
        }
      }
    }
  }
}

TEST(OffsetProcessor, GivesNothingWhereTheFlattenedSurfaceIsAnotherOne) {
  Outline const onInnerSheet = rectangle({{0, 1}, {kPi - 0.5, kPi + 0.5}});
  EXPECT_FALSE(Conversion(faceOn(offset(apple(), 0.1), {onInnerSheet})).result);

  Outline const patch = rectangle({{0, 1}, {0.3, 1}});
  EXPECT_FALSE(Conversion(faceOn(offset(flatCone(), 0.5), {patch})).result);
  // Both refusals are checked together, in one list of three reports, so a conversion added above
  // would have to be counted here too.
  EXPECT_TRUE(
      reported({"gk_splineprocessor:306", "gk_offsetsurface:286", "gk_splineprocessor:306"}));
}

TEST(ParamTraversers, LeadToTheSamePointOnTheSplineOfTheDefinitionAndOfTheCurve) {
  // Takes t to -2t + 0.9, which reverses the direction: the range's ends 0.05 and 0.4 become 0.8
  // and 0.1, the ends of ofDefinition. The two domains must be changed together with the map.
  Gk_LinMap const map(-2, 0.9);
  Gk_Domain const range(0.05, 0.4), ofDefinition(0.1, 0.8);
  for (KVORBaseCurve3DHandle const& base : {slant(), ring(), arch()}) {
    KVORCurve3DHandle const curve = registered(base, map);
    Gk_CrvPrmTraverserFactory factory;
    EXPECT_EQ(factory.getTraverser(), nullptr);
    curve->traverse(&factory);
    // The factory has no traverser until the curve has been traversed, and the test then owns the
    // one it hands out.
    std::unique_ptr<Gk_CurveParamTraverser> const traverser(factory.getTraverser());
    // The value returned is a parameter of the definition's spline over ofDefinition, which need
    // not run at the curve's own speed, so points are compared and not parameters.
    double const s = traverser->traverseParam(0.3, ofDefinition);
    EXPECT_TRUE(
        isNear(base->bspline(ofDefinition, 0, nullptr).eval(s).GetCoords(), curve->eval(0.3)));

    Gk_SweptSurface3 const surface({curve, skew::vector(0, 1, 0)});
    KVORPoint2D uv(0.3, 0.6);
    // Rewrites uv in place, which is why the surface is evaluated at the literal 0.3, 0.6 below.
    Gk_SweepParamTraverser(&surface).traverseParPoint(&uv, {range, {0, 1}});
    EXPECT_TRUE(
        isNear(surface.bspline({range, {0, 1}}).eval(uv).GetCoords(), surface.eval({0.3, 0.6})));
  }

  KVORPoint2D uv(0.3, 0.6);
  // Without a surface the point must come back unchanged.
  Gk_SweepParamTraverser(nullptr).traverseParPoint(&uv, {range, {0, 1}});
  EXPECT_TRUE(isNear(uv, {0.3, 0.6}));
}

}  // namespace
}  // namespace faces
