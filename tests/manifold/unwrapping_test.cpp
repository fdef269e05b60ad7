#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_spunsurface.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "manifold/conversion.h"
#include "manifold/faces.h"
#include "support/matchers.h"
#include "support/nets.h"
#include "support/random.h"
#include "support/reports.h"
#include "surfaces/analytic_samples.h"

// Seams and poles, seen in parameter curves that are rebuilt on the face's own surface.
namespace faces {
namespace {

constexpr char kTorn[] = "gk_maniregion:245";

Gk_BaseSurface3Handle cylinder() { return new Gk_Cone3(skew::ellipse(2, 2), 1, 0, 1.5); }

/// Its apex is at u = `kApex`.
Gk_BaseSurface3Handle cone() { return new Gk_Cone3(skew::ellipse(3, 3), 0.8, 0.6, 2); }
constexpr double kApex = -2.5;

/// A bulb about the frame's z axis, with poles at u = 0 and u = 1.
Gk_BaseSurface3Handle bulb() {
  Gk_BreakPt const breaks[] = {{0, 3}, {1, 3}};
  KVORPolygonWeight3D const points{{skew::at(0, 0, 0), 1, true},
                                   {skew::at(2, 0, 0.5), 1, true},
                                   {skew::at(1.2, 0, 2), 1, true},
                                   {skew::at(0, 0, 3), 1, true}};
  KVORBaseCurve3DHandle const profile =
      new KVORBSCurve3D(KVORBSplineDef3D({3, breaks, Gk_Def::FuzzKnot}, points, false));
  return new Gk_SpunSurface3({profile, skew::at(0, 0, 0), skew::vector(0, 0, 1), {0, 1}});
}

/// Half a circle about the same axis, so that u has a period too.
Gk_BaseSurface3Handle ball() {
  KVORBaseCurve3DHandle const profile =
      new KVOREllipse3D(skew::at(0, 0, 0), skew::vector(0, 0, 2), skew::vector(2, 0, 0));
  return new Gk_SpunSurface3({profile, skew::at(0, 0, 0), skew::vector(0, 0, 1), {0, kTurn / 2}});
}

Gk_BaseSurface3Handle torus() { return new Gk_Torus3(skew::ellipse(3, 3), 1, false); }

Gk_Surface3Handle registered(Gk_BaseSurface3Handle const& base) {
  return Gk_Surface3::Create(base, true, {});
}

Gk_ManiRegionHandle rebuilt(Gk_RegionHandle const& face, bool pcurvesValid = false) {
  Gk_ManiRegionHandle region = new Gk_ManiRegion(face, pcurvesValid);
  region->computeAllPCurves();
  return region;
}

/// The size of the span, in the parameters of the base surface.
KVORPoint2D extentsOf(Gk_ManiRegion const& region) {
  Gk_Span span = region.getSpan();
  span.apply(region.getSurface()->getMap().inverse());
  return span.getExtents();
}

void expectWhole(Gk_ManiRegion const& region, KVORPoint2D const& extents) {
  EXPECT_TRUE(followsEdges(region));
  EXPECT_TRUE(loopsClose(region));
  EXPECT_TRUE(enclosesFace(region));
  EXPECT_TRUE(isNear(extentsOf(region), extents, 1e-8));
  EXPECT_TRUE(reported({}));
}

struct Wall {
  char const* name;
  Gk_BaseSurface3Handle (*surface)();
  double low, high;

  friend std::ostream& operator<<(std::ostream& out, Wall const& wall) { return out << wall.name; }
};

class Unwrapping : public testing::TestWithParam<Wall> {};

TEST_P(Unwrapping, KeepsAFaceWholeWhereverItLiesAndWhicheverArcComesFirst) {
  Gk_Domain const height(GetParam().low, GetParam().high);
  for (Placement const& placement : samplePlacements()) {
    for (double const angle : {0.4, 0.75 * kTurn, kTurn}) {
      for (double const from : {0.0, -0.2, kTurn / 2 - 0.2, kTurn / 2, 5.0}) {
        for (int first = 0; first < 4; ++first) {
          SCOPED_TRACE(testing::Message() << placement.name << ": " << angle << " from " << from
                                          << ", first arc " << first);
          Outline const outer = startingAt(first, rectangle({height, {from, from + angle}}));
          Outline const inner = circle({height.locate(0.5), from + 0.75 * angle}, 0.05, 1 + first);
          Gk_RegionHandle const face =
              faceOn(GetParam().surface(), {outer, hole(inner)}, placement);
          expectWhole(*rebuilt(face, placement.withPCurves), {height.length(), angle});
          if (HasFailure()) return;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, Unwrapping,
                         testing::Values(Wall{"Cylinder", cylinder, -1, 2},
                                         Wall{"ConeToItsApex", cone, kApex, 1},
                                         Wall{"ConeBeyondItsApex", cone, -4, kApex},
                                         Wall{"BulbFromPoleToPole", bulb, 0, 1},
                                         Wall{"BallFromPoleToPole", ball, 0, kTurn / 2},
                                         Wall{"WholeTorus", torus, 1, 1 + kTurn}),
                         testing::PrintToStringParamName());

TEST(Seams, TheOuterLoopLandsInThePrincipalRangeEvenWhenAHoleIsListedFirst) {
  struct HoleFirst : Gk_Region {
    KVORDynamicArray<Gk_ContourHandle> getContourList() const override {
      return {face->getContourList()[1], face->getContourList()[0]};
    }
    Gk_Surface3Handle getSurface() const override { return face->getSurface(); }
    preferedCurve getTrimCrvPref() const override { return kDefaultPreference; }
    Gk_RegionHandle face;
  };
  for (int first = 0; first < 4; ++first) {
    KVORHandle<HoleFirst> const face = new HoleFirst;
    face->face = faceOn(cylinder(), {startingAt(first, rectangle({{0, 2}, {0, kTurn}})),
                                     hole(circle({1, 4.7}, 0.3))});
    Gk_ManiRegionHandle const region = rebuilt(face);
    EXPECT_TRUE(isNear(region->getSpan().vDomain, {0, kTurn}, 1e-9));
    EXPECT_TRUE(isNear(arcsOf(*region)[0]->getParStart(), {1.3, 4.7}, 1e-9));
  }
}

/// A ring at u = `height` round a cylinder of `radius`, from v = `start` over `turns` full turns,
/// in `pieces` equal arcs.
struct Ring {
  double radius, height, start;
  int pieces, turns;
};

Gk_RegionHandle ringFace(Ring const& ring) {
  Outline outline;
  double const step = kTurn * ring.turns / ring.pieces;
  for (int i = 0; i < ring.pieces; ++i) {
    outline.push_back(
        line({ring.height, ring.start + step * i}, {ring.height, ring.start + step * (i + 1)}));
  }
  return faceOn(new Gk_Cone3(skew::ellipse(ring.radius, ring.radius), 1, 0, 1), {outline});
}

// However many arcs and turns it takes, a ring closes on the surface by whole periods: the loop
// is whole, and no gap is reported. The named rings, then a generated class of them.
TEST(Seams, ALoopThatWindsRoundClosesByWholePeriods) {
  std::vector<Ring> rings = {{2, 2, 1, 1, 1}, {2, 2, 1, 2, 1},     {2, 2, 1, 3, 1},
                             {2, 2, 1, 4, 2}, {4e4, 1e4, 0, 3, 1}, {4e4, 1e4, 0, 4, 2}};
  Random random(24);
  for (int i = 0; i < 24; ++i) {
    double const radius = std::pow(10.0, random.real(-3.0, 4.6));
    rings.push_back({radius, random.real(0.1, 2.0) * radius, random.real(-kTurn, kTurn),
                     random.integer(1, 6), random.integer(1, 3)});
  }
  for (Ring const& ring : rings) {
    SCOPED_TRACE(testing::Message() << "radius " << ring.radius << ", " << ring.pieces
                                    << " pieces, " << ring.turns << " turns");
    Gk_ManiRegionHandle const region = rebuilt(ringFace(ring));
    EXPECT_TRUE(followsEdges(*region, 1e-9 * std::max(1.0, ring.radius)));
    if (ring.turns == 1) {
      EXPECT_TRUE(isNear(extentsOf(*region), {0, kTurn}, 1e-9));
    }
    EXPECT_TRUE(reported({}));
  }
}

TEST(Seams, AWallBetweenTwoFullCirclesSpansOneTurn) {
  Gk_RegionHandle const wall =
      faceOn(cylinder(), {{line({2, 0}, {2, kTurn})}, {line({0, kTurn}, {0, 0})}});
  EXPECT_TRUE(isNear(rebuilt(wall)->getSpan().vDomain, {0, kTurn}, 1e-9));
}

TEST(Seams, GapsAtVerticesMoveNoArcOffItsEdge) {
  Outline gappy;
  for (Path const& piece : circle({0, kTurn / 2}, 0.5, 8)) {
    gappy.push_back(line(piece(0), piece(1) + KVORPoint2D(0, 1e-4)));
  }
  Gk_ManiRegionHandle const onCylinder = rebuilt(faceOn(cylinder(), {gappy}));
  EXPECT_TRUE(followsEdges(*onCylinder));
  EXPECT_TRUE(loopsClose(*onCylinder, 1.01e-4));
  EXPECT_TRUE(reported({kTorn}));

  Outline shortOfApex = rectangle({{kApex + 5e-5, 0}, {3, 3 + kTurn / 4}});
  shortOfApex.pop_back();
  Gk_ManiRegionHandle const sector = rebuilt(faceOn(cone(), {shortOfApex}));
  EXPECT_TRUE(followsEdges(*sector));
  EXPECT_NEAR(extentsOf(*sector)[1], kTurn / 4, 1e-8);
  EXPECT_TRUE(reported({kTorn}));
}

TEST(Seams, EveryFillJoinsTheLoopAgainOnAPeriodicNet) {
  Gk_BreakPt const breaks[] = {{0, 3}, {0.2, 1}, {0.4, 1}, {0.6, 1}, {0.8, 1}, {1, 3}};
  Gk_Partition const knots(3, breaks, Gk_Def::FuzzKnot);
  Gk_RegionHandle const face = faceOn(new Gk_BSSurface3(netOn(knots, knots, false, true)),
                                      {rectangle({{0.85, 1.2}, {0.3, 0.6}})});
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(face, false);
  region->computeAllParPlgn();
  ASSERT_TRUE(Gk_SplineConvertor(region).fetchSplineProcessor(1e-6));
  expectWhole(*region, {0.35, 0.3});
}

TEST(Poles, APoleArcFollowsEachArcThatEndsOnOne) {
  for (int first = 0; first < 3; ++first) {
    Outline sector = rectangle({{kApex, 0}, {1, 2}});
    sector.pop_back();
    Gk_ManiRegionHandle const region =
        new Gk_ManiRegion(faceOn(cone(), {startingAt(first, sector)}), false);
    region->validateJordonsForPoles();
    std::vector<Gk_ManiJordon*> const arcs = arcsOf(*region);
    ASSERT_EQ(arcs.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(arcs[i]->getNext(), arcs[(i + 1) % 4]);
      EXPECT_EQ(arcs[i]->getNext()->getPrev(), arcs[i]);
      EXPECT_EQ(arcs[i]->isDefined(), i != 3 - first);
    }
    Gk_ManiJordon const& pole = *arcs[3 - first];
    EXPECT_TRUE(isNear(pole.domain(), {0, 1}));
    EXPECT_TRUE(isNear(pole.end(), skew::at(0, 0, 4)));
    EXPECT_EQ(pole.getSurface(), region->getSurface());
    EXPECT_EQ(pole.GetSourceCoedge(), nullptr);
  }
}

TEST(Poles, ALoneVertexCountsInTheSpanWhereThereIsNoPeriod) {
  Gk_ManiRegionHandle const region =
      rebuilt(faceOn(cone(), {{line({1, 2}, {1, 2 + kTurn})}, {line({kApex, kTurn}, {kApex, 0})}}));
  EXPECT_TRUE(followsEdges(*region));
  EXPECT_TRUE(isNear(extentsOf(*region), {1 - kApex, kTurn}, 1e-9));
  EXPECT_TRUE(region->getSpan().Contains(boxOf(*region->getContourList()[1])));
}

TEST(Poles, PointArcsAndEdgesOfNoLengthCrossAPoleOnce) {
  Gk_Surface3Handle const surface = registered(bulb());
  Outline const lune = rectangle({{0, 1}, {3, 3.4}});
  Gk_JordonHandle const up = arcAlong(surface, lune[0]), down = arcAlong(surface, lune[2]);
  Gk_JordonHandle const top = arcAt(surface, up->end()), bottom = arcAt(surface, up->start());
  std::vector<Gk_JordonHandle> const loops[] = {
      {up, top, top, down, bottom},
      {bottom, up, arcAt(surface, up->end(), {0, 0}), top, down, bottom},
      {arcAlong(surface, lune[3]), up, arcAlong(surface, lune[1]), down},
      {up, down, arcAlong(surface, lune[3])}};
  for (std::vector<Gk_JordonHandle> const& loop : loops) {
    SCOPED_TRACE(&loop - loops);
    expectWhole(*rebuilt(faceOf(surface, {loop})), {1, 0.4});
  }
}

TEST(Poles, ValidCurvesKeepTheirWayAcrossPolesThatAreNotReported) {
  Gk_Surface3Handle const surface = registered(new Gk_Ellipsoid3(skew::ellipsoid(2, 2, 2)));
  Outline const lune = rectangle({{0.5, 5}, {-kTurn / 4, kTurn / 4}});
  Gk_JordonHandle const up = arcAlong(surface, lune[1], true);
  Gk_JordonHandle const down = arcAlong(surface, lune[3], true);
  Gk_RegionHandle const face =
      faceOf(surface, {{up, arcAt(surface, up->end()), down, arcAt(surface, up->start())}});
  expectWhole(*rebuilt(face, true), {4.5, kTurn / 2});
}

TEST(Poles, APointArcAwayFromThemPartsNothing) {
  Gk_Surface3Handle const surface = registered(cylinder());
  std::vector<Gk_JordonHandle> loop;
  for (Path const& side : rectangle({{0, 1}, {1, 1 + kTurn}})) {
    loop.push_back(arcAlong(surface, side));
    loop.push_back(arcAt(surface, loop.back()->end()));
  }
  expectWhole(*rebuilt(faceOf(surface, {loop})), {1, kTurn});
}

TEST(Poles, JoiningBeforeTheFirstFillLeavesPoleArcsAlone) {
  Placement const withCurves{.name = "", .withPCurves = true};
  Gk_ManiRegionHandle const region =
      new Gk_ManiRegion(faceOn(bulb(), {rectangle({{0, 1}, {1, 2}})}, withCurves), true);
  region->adjustJordonsForPeriodicity();
  for (Gk_ManiJordon const* arc : arcsOf(*region)) EXPECT_TRUE(arc->getParPlgn().empty());
}

TEST(Seams, LongRingsNeedNoDeepStack) {
  constexpr int kArcs = 10'000;
  Gk_Surface3Handle const surface = registered(cylinder());
  std::vector<Gk_JordonHandle> loop;
  for (Path const& piece : circle({0, kTurn / 2}, 1, kArcs)) {
    loop.push_back(arcAlong(surface, piece));
  }
  loop.insert(loop.end(), kArcs, arcAt(surface, loop.back()->end()));
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(faceOf(surface, {loop}), false);
  region->computeAllParPlgn();
  EXPECT_TRUE(isNear(extentsOf(*region), {2, 2}, 1e-8));
}

/// A band of a cylinder of `radius` in a random frame, on the exact net of its full turn, which
/// closes on itself without a period: between a circle and the ellipse of a plane tilted by
/// `tilt`, both of which start and end on the net's seam.
Gk_RegionHandle bandOnClosedNet(Random& random, double radius, double tilt) {
  KVORPoint3D const x = random.point<3>(1.0).Normalize();
  KVORPoint3D y = random.point<3>(1.0);
  y = (y - x * (x * y)).Normalize();
  KVORPoint3D const z = KVORPoint3D::VectorProduct(x, y), origin = random.point<3>(10 * radius);
  Gk_Surface3Handle const exact =
      registered(new Gk_Cone3(KVOREllipseDef3D(origin, radius * x, radius * y), 1, 0, 1));
  double const low = exact->invert(origin + radius * x - 0.6 * radius * z)[0];
  double const high = exact->invert(origin + radius * x + 1.8 * radius * z)[0];
  Gk_Span const span{{std::min(low, high), std::max(low, high)}, {0, kTurn}};
  Gk_Surface3Handle const net =
      registered(new Gk_BSSurface3(exact->bspline(span, nullptr, nullptr)));
  KVORPoint3D const top = origin + 0.6 * radius * z;
  auto const arcOf = [&](KVORBaseCurve3DHandle const& curve, bool backwards) {
    Gk_JordonHandle arc =
        new Gk_Jordon(KVORCurve3D::Create(curve, nullptr), {0, kTurn}, net, {}, nullptr);
    if (backwards) arc->negate();
    return arc;
  };
  return faceOf(
      net, {{arcOf(new KVOREllipse3D(origin, radius * x, radius * y), false)},
            {arcOf(new KVOREllipse3D(top, radius * (x - std::tan(tilt) * z), radius * y), true)}});
}

// An inversion at the seam of a closed net without a period lands on either side of it; Newton's
// steps from the neighbour run off the end of the domain there. The first or the last sample of a
// full turn that starts on the seam must still come out on the side of its neighbours.
TEST(Seams, FullTurnsFromTheSeamOfAClosedNetConvert) {
  struct Case {
    double radius, tilt;
  };
  std::vector<Case> cases = {{1, 0}, {1, 0.5}, {1000, 0.5}, {1e-3, 0.3}};
  Random random(24);
  for (int i = 0; i < 12; ++i)
    cases.push_back({std::pow(10.0, random.real(-3, 3)), random.real(0, 0.8)});
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", tilt " << c.tilt);
    Conversion const conversion(bandOnClosedNet(random, c.radius, c.tilt), false, 1e-6);
    ASSERT_TRUE(conversion.result);
    EXPECT_LE(densestError(*conversion.region, 400), 1e-6);
  }
}

/// An exact cylinder of `radius` about z, from height 0 to 1, as a rational quadratic net whose
/// quarter turns end at `breaks`: closed in u, and flagged periodic where `periodic` says.
Gk_Surface3Handle unevenCylinderNet(double radius, std::array<double, 5> const& breaks,
                                    bool periodic = false) {
  constexpr double kX[] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, kY[] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  std::vector<double> coordinates, weights;
  for (int i = 0; i < 9; ++i) {
    for (double const z : {0.0, 1.0}) {
      coordinates.insert(coordinates.end(), {radius * kX[i], radius * kY[i], z});
      weights.push_back(i % 2 ? std::sqrt(0.5) : 1.0);
    }
  }
  constexpr int kUMultiplicities[] = {2, 2, 2, 2, 2}, kVMultiplicities[] = {1, 1};
  constexpr double kVBreaks[] = {0, 1};
  KVORBSplineNetDef3D net(2, 1, 9, 2, coordinates.data(), weights.data(), 5, breaks.data(),
                          kUMultiplicities, 2, kVBreaks, kVMultiplicities, false, false, false);
  net.setPeriodicFlag(periodic);
  return registered(new Gk_BSSurface3(net));
}

/// An exact cylinder of `radius` about z as a rational quadratic net whose quarter turns end at
/// `breaks`, closed in u but not flagged periodic, and the circle round it at height 0.5 that
/// starts at `angle`.
struct ClosedNetCircle {
  Gk_Surface3Handle net;
  Gk_JordonHandle circle;
};

ClosedNetCircle circleOnUnevenNet(double radius, std::array<double, 5> const& breaks,
                                  double angle) {
  Gk_Surface3Handle const surface = unevenCylinderNet(radius, breaks);
  KVORCurve3DHandle const circle =
      KVORCurve3D::Create(new KVOREllipse3D({0, 0, 0.5}, {radius, 0, 0}, {0, radius, 0}), nullptr);
  return {surface, new Gk_Jordon(circle, {angle, angle + kTurn}, surface, {}, nullptr)};
}

// Past its ends, a closed net's rational end span continued runs round the rest of the circle, so
// Newton's steps from a neighbour across the seam may settle there, on the edge's very point; the
// net that the conversion builds reads such a parameter a period away.
TEST(Seams, SamplesOfAFullTurnStayOnTheDomainOfAClosedNetWithUnevenKnots) {
  struct Case {
    double radius;
    std::array<double, 5> breaks;
    double angle;
  };
  std::vector<Case> cases = {{1, {0, 0.1, 0.3, 0.8, 2}, 3.5}, {1, {0, 0.1, 0.3, 0.8, 2}, 0}};
  Random random(7);
  for (int i = 0; i < 16; ++i) {
    std::array<double, 5> breaks{0};
    for (int k = 1; k < 5; ++k) breaks[k] = breaks[k - 1] + random.real(0.05, 2);
    cases.push_back({std::pow(10.0, random.real(-3, 3)), breaks, random.real(0, kTurn)});
  }
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", from " << c.angle
                                    << ", last break " << c.breaks[4]);
    ClosedNetCircle const face = circleOnUnevenNet(c.radius, c.breaks, c.angle);
    Gk_ManiRegionHandle const region = new Gk_ManiRegion(faceOf(face.net, {{face.circle}}), false);
    region->computeAllParPlgn();
    Gk_ManiJordon const& arc = *arcsOf(*region)[0];
    std::vector<double> const at = arc.getParPlgnParameters();
    KVORPolygonWeight2D const& polygon = arc.getParPlgn();
    int const last = std::ssize(at) - 1;
    for (int i = 0; i <= last; ++i) {
      // The tangent slots follow the first sample and precede the last.
      int const entry = i == 0 ? 0 : i == last ? polygon.size() - 1 : i + 1;
      KVORPoint2D const uv = polygon[entry].GetCoords();
      EXPECT_GE(uv[0], -1e-12) << i;
      EXPECT_LE(uv[0], c.breaks[4] + 1e-12) << i;
      EXPECT_NEAR(region->getSurface()->eval(uv).DistanceTo(arc.getCurve()->eval(at[i])), 0.0,
                  1e-9 * c.radius)
          << i;
    }
  }
}

/// The band of `net`, a cylinder of `radius` about z, between full circles at heights 0.2 and 0.8
/// that start at `angle`, joined by the line along the net at that angle, run down and up.
Gk_RegionHandle bandOf(Gk_Surface3Handle const& net, double radius, double angle) {
  auto const at = [&](double z) {
    return KVORPoint3D(radius * std::cos(angle), radius * std::sin(angle), z);
  };
  auto const arc = [&](KVORBaseCurve3D* curve, Gk_Domain const& domain) {
    return Gk_JordonHandle(
        new Gk_Jordon(KVORCurve3D::Create(curve, nullptr), domain, net, {}, nullptr));
  };
  KVORPoint3D const rise(0, 0, 0.6);
  return faceOf(
      net,
      {{arc(new KVOREllipse3D({0, 0, 0.2}, {radius, 0, 0}, {0, radius, 0}), {angle, angle + kTurn}),
        arc(new KVORLine3D(at(0.2), rise), {0, 1}),
        arc(new KVOREllipse3D({0, 0, 0.8}, {radius, 0, 0}, {0, -radius, 0}),
            {-angle - kTurn, -angle}),
        arc(new KVORLine3D(at(0.8), -rise), {0, 1})}});
}

// Where the quarter turns of a closed net sit at uneven knots, its parameter changes speed at
// each of them and at the seam, by as much as the spans differ: Newton's steps from the curve
// across such a line overshoot, and a sample on the seam of a net without a period lies at both
// ends of its domain though its neighbour's reach hardly tells them apart.
TEST(Seams, BandsRoundClosedNetsWithUnevenKnotsConvert) {
  struct Case {
    double radius;
    std::array<double, 5> breaks;
    bool periodic;
    double angle, tolerance;
  };
  constexpr std::array<double, 5> kUneven = {0, 0.1, 0.3, 0.8, 2};
  std::vector<Case> cases;
  for (bool const periodic : {false, true}) {
    for (double const angle : {0.0, 1.0, 3.5}) {
      for (double const tolerance : {1e-6, 1e-2}) {
        cases.push_back({1, kUneven, periodic, angle, tolerance});
      }
    }
  }
  Random random(31);
  for (int i = 0; i < 16; ++i) {
    std::array<double, 5> breaks{random.real(-1, 1)};
    for (int k = 1; k < 5; ++k) breaks[k] = breaks[k - 1] + random.real(0.05, 2);
    double const radius = std::pow(10.0, random.real(-1, 2));
    cases.push_back({radius, breaks, i % 2 == 1, random.real(0, kTurn), 1e-6 * radius});
  }
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", breaks " << c.breaks[0] << " "
                                    << c.breaks[1] << " " << c.breaks[2] << " " << c.breaks[3]
                                    << " " << c.breaks[4] << (c.periodic ? ", periodic" : "")
                                    << ", from " << c.angle << ", tolerance " << c.tolerance);
    Gk_Surface3Handle const net = unevenCylinderNet(c.radius, c.breaks, c.periodic);
    Conversion const conversion(bandOf(net, c.radius, c.angle), false, c.tolerance);
    EXPECT_TRUE(conversion.result);
    if (conversion.result) {
      EXPECT_LE(densestError(*conversion.region, 400), c.tolerance);
    }
  }
}

}  // namespace
}  // namespace faces
