#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <cmath>
#include <limits>

#include "manifold/conversion.h"
#include "manifold/curved_samples.h"
#include "manifold/faces.h"
#include "support/random.h"
#include "support/reports.h"

// Every rebuilt parameter curve follows its edge within the tolerance between its knots as well
// as at them, or the face is refused, left as it was, and the reason reported.
namespace faces {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// The samples that a conversion takes of each arc at first.
constexpr int kSamplesPerArc = 7;

/// What a conversion must come to at `tolerance`: the tolerance itself, also below
/// `Gk_Def::FuzzPos`.
double reachOf(double tolerance) { return tolerance; }

/// Whether the conversion met the tolerance everywhere on every curve, or refused and said so.
testing::AssertionResult fitsOrIsRefused(Gk_Region const* face, bool pcurvesValid,
                                         double tolerance) {
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(face, pcurvesValid);
  Snapshot const before(*region);
  if (!Gk_SplineConvertor(region).fetchSplineProcessor(tolerance)) {
    testing::AssertionResult const said = reportedThat("");
    if (!said) return testing::AssertionFailure() << "refused without a report";
    if (Snapshot(*region).objects != before.objects) {
      return testing::AssertionFailure() << "refused, and changed";
    }
    return testing::AssertionSuccess() << "refused, and " << said.message();
  }
  double const error = largestErrorBetweenKnots(*region);
  if (!(error <= reachOf(tolerance))) {
    return testing::AssertionFailure() << "a curve is " << error << " off its edge";
  }
  return testing::AssertionSuccess() << "within " << error;
}

/// The plane z = 0 of the skew frame as a bilinear net over [0, `length`] × [0, `width`].
KVORBSplineNetDef3D bilinear(double length, double width) {
  KVORPolynetWeightPoint3D points(2, 2, KVORWeightPoint3D());
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) points[i][j] = {skew::at(i * length, j * width, 0), 1, true};
  }
  Gk_BreakPt const u[] = {{0, 1}, {length, 1}}, v[] = {{0, 1}, {width, 1}};
  return {{1, u, Gk_Def::FuzzKnot}, {1, v, Gk_Def::FuzzKnot}, points, false, false};
}

/// A half cylinder of radius 7.5 as one rational cubic in v, between z = 30 and z = 33.
KVORBSplineNetDef3D halfCylinder() {
  double const x[] = {25, 10, 10, 25}, y[] = {67.5, 67.5, 82.5, 82.5},
               w[] = {1, 1.0 / 3, 1.0 / 3, 1};
  KVORPolynetWeightPoint3D points(2, 4, KVORWeightPoint3D());
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 4; ++j) points[i][j] = {{x[j], y[j], 30.0 + 3 * i}, w[j], true};
  }
  Gk_BreakPt const u[] = {{0.000998, 1}, {0.999, 1}}, v[] = {{0, 3}, {0.5, 3}};
  return {{1, u, Gk_Def::FuzzKnot}, {3, v, Gk_Def::FuzzKnot}, points, false, false};
}

/// A sine wave of `waves` periods across the side u = `u` of a face, as v runs from `from` to `to`.
Path wave(double u, double from, double to, double waves, double height) {
  return [=](double f) {
    return KVORPoint2D(u + height * std::sin(waves * kTurn * f), from + f * (to - from));
  };
}

/// A slot of two straight sides and two round ends about `center`, counter-clockwise.
Outline slot(KVORPoint2D const& center, double halfLength, double radius) {
  auto const end = [=](double x, double from) -> Path {
    return [=](double f) {
      double const angle = from + f * kPi;
      return KVORPoint2D(x + radius * std::cos(angle), center[1] + radius * std::sin(angle));
    };
  };
  double const left = center[0] - halfLength, right = center[0] + halfLength;
  return {line({left, center[1] - radius}, {right, center[1] - radius}), end(right, -kPi / 2),
          line({right, center[1] + radius}, {left, center[1] + radius}), end(left, kPi / 2)};
}

/// A closed wavy loop, five lobes about a circle, counter-clockwise.
Outline lobes(KVORPoint2D const& center, double radius) {
  return {[=](double f) {
    double const angle = f * kTurn, r = radius * (1 + 0.2 * std::sin(5 * angle));
    return KVORPoint2D(center[0] + r * std::cos(angle), center[1] + r * std::sin(angle));
  }};
}

/// A bicubic fan over [0, 1] × [0, 1] whose row u = 0 collapses to a pole at the origin.
Gk_BaseSurface3Handle fan() {
  KVORPolynetWeightPoint3D points(4, 4, KVORWeightPoint3D());
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double const r = i / 3.0, angle = 0.5 * j;
      points[i][j] = {skew::at(r * std::cos(angle), r * std::sin(angle), 0.2 * r * r), 1, true};
    }
  }
  Gk_BreakPt const ends[] = {{0, 3}, {1, 3}};
  return new Gk_BSSurface3(KVORBSplineNetDef3D({3, ends, Gk_Def::FuzzKnot},
                                               {3, ends, Gk_Def::FuzzKnot}, points, false, false));
}

Gk_BaseSurface3Handle wideCylinder() { return new Gk_Cone3(skew::ellipse(10, 10), 1, 0, 10); }

/// Radius 30 at u = 0, and a half-angle of 60°.
Gk_BaseSurface3Handle steepCone() {
  return new Gk_Cone3(skew::ellipse(30, 30), 0.5, std::sqrt(0.75), 1);
}

Gk_BaseSurface3Handle sphereOf(double radius) {
  return new Gk_Ellipsoid3(skew::ellipsoid(radius, radius, radius));
}

struct Case {
  char const* name;
  std::function<Gk_RegionHandle()> face;
  bool pcurvesValid = false;
  bool mayBeRefused = false;
};

void PrintTo(Case const& c, std::ostream* out) { *out << c.name; }

std::vector<Case> issueCases() {
  // The latitude at which a sphere of radius 10 has a circle of radius 8.94.
  double const latitude = std::acos(0.894);
  return {
      {"Sliver",
       [] {
         return faceOn(new Gk_BSSurface3(bilinear(1.8, 2.9e-7)),
                       {rectangle({{0, 1.8}, {0, 2.9e-7}})});
       },
       false, true},
      {"HalfCylinder",
       [] {
         return faceOn(new Gk_BSSurface3(halfCylinder()),
                       {rectangle({{0.000998, 0.999}, {0, 0.5}})});
       }},
      {"SphereFaceInThreeQuartersOfATurn",
       [=] {
         return faceOn(sphereOf(10),
                       {{line({0, latitude}, {0.75 * kTurn, latitude}),
                         line({0.75 * kTurn, latitude}, {kTurn, latitude})}},
                       {"", {}, true, true});
       },
       true},
      // At 1e-6 its hole needs more samples than the most that an arc is given.
      {"SteepCone",
       [] {
         return faceOn(steepCone(), {rectangle({{-20, 0}, {0.2, 5}}), hole(circle({-10, 2}, 3))});
       },
       false, true},
      {"SteepConeWithoutAHole",
       [] {
         return faceOn(steepCone(), {rectangle({{-20, 0}, {0.2, 5}})});
       }},
      {"CylinderWallWithALongWavyEdge",
       [] {
         return faceOn(wideCylinder(),
                       {{line({0, 0}, {3, 0}), wave(3, 0, 2 * kTurn, 6, 0.5),
                         line({3, 2 * kTurn}, {0, 2 * kTurn}), line({0, 2 * kTurn}, {0, 0})}});
       }},
      {"WholeSphere",
       [] {
         return faceOn(sphereOf(2), {rectangle({{1, 1 + kTurn}, {-kPi / 2, kPi / 2}})});
       }},
      {"WholeSphereWithValidCurves",
       [] {
         return faceOn(sphereOf(2), {rectangle({{1, 1 + kTurn}, {-kPi / 2, kPi / 2}})},
                       {"", {}, true, true});
       },
       true},
      {"WholeLeftHandedSphere",
       [] {
         return faceOn(new Gk_Ellipsoid3(skew::ellipsoid(2, -2, 2)),
                       {rectangle({{1, 1 + kTurn}, {-kPi / 2, kPi / 2}})});
       }},
      // Its first side runs its whole length over parameters too close together for a curve.
      {"SideOverADomainShorterThanTheKnotTolerance",
       [] {
         Gk_Surface3Handle const plane = Gk_Surface3::Create(flat(), true, {});
         std::vector<Gk_JordonHandle> arcs;
         for (Path const& side : rectangle({{0, 3}, {0, 2}})) arcs.push_back(arcAlong(plane, side));
         KVORPoint3D const from = plane->eval({0, 0}), to = plane->eval({3, 0});
         Gk_LinMap const fast(1e11, 0.0);
         KVORCurve3DHandle const side =
             KVORCurve3D::Create(new KVORLine3D(from, (to - from).Normalize()), &fast);
         arcs.front() = new Gk_Jordon(side, {0, 1e-11 * from.DistanceTo(to)}, plane, {}, nullptr);
         return faceOf(plane, {arcs});
       },
       false, true},
      {"WholeOffsetSphere",
       [] {
         return faceOn(offset(sphereOf(1), 1), {rectangle({{1, 1 + kTurn}, {-kPi / 2, kPi / 2}})});
       }},
  };
}

class IssueCase : public testing::TestWithParam<Case> {};

TEST_P(IssueCase, FitsItsEdgesOrIsRefusedWithAReport) {
  for (double const tolerance : {1e-3, 1e-6}) {
    Gk_RegionHandle const face = GetParam().face();
    EXPECT_TRUE(fitsOrIsRefused(face, GetParam().pcurvesValid, tolerance)) << tolerance;
    if (!GetParam().mayBeRefused) {
      Conversion const conversion(face, GetParam().pcurvesValid, tolerance);
      ASSERT_TRUE(conversion.result) << tolerance;
      EXPECT_LE(largestErrorBetweenKnots(*conversion.region), reachOf(tolerance));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Refinement, IssueCase, testing::ValuesIn(issueCases()),
                         testing::PrintToStringParamName());

/// The faces of every kind that must convert, not be refused.
std::vector<Case> faceKinds() {
  auto const registeredCurve = [](KVORBaseCurve3DHandle const& curve) {
    return KVORCurve3D::Create(curve, nullptr);
  };
  return {
      {"PlaneWithARoundHole",
       [] {
         return faceOn(flat(), {rectangle({{0, 3}, {0, 2}}), hole(circle({1.5, 1}, 0.6))});
       }},
      {"CylinderWallWithASeamAndAWavyEdge",
       [] {
         return faceOn(cylinder(), {{line({0, 0}, {2, 0}), wave(2, 0, kTurn, 2, 0.2),
                                     line({2, kTurn}, {0, kTurn}), line({0, kTurn}, {0, 0})}});
       }},
      // Their curves missed the tolerance where no measure between the knots looked.
      {"PlaneWithALobedHoleAndASlot",
       [] {
         return faceOn(flat(), {rectangle({{0, 6}, {0, 3}}), hole(lobes({3, 1.5}, 0.6)),
                                hole(slot({5, 1.5}, 0.4, 0.3))});
       }},
      {"EllipticConeAwayFromItsApex",
       [] {
         return faceOn(flatCone(), {rectangle({{-1, 2}, {0.3, 5}})});
       }},
      {"TorusPatchWithALobedHole",
       [] {
         return faceOn(ringTorus(), {rectangle({{0.2, 2}, {-1, 1.5}}), hole(lobes({1, 0.2}, 0.3))});
       }},
      {"ConeToItsApex",
       [] {
         return faceOn(roundCone(), {rectangle({{kApex, 1}, {0.3, 4}})});
       }},
      {"TorusPatch",
       [] {
         return faceOn(ringTorus(),
                       {rectangle({{0.2, 2}, {-1, 1.5}}), hole(circle({1, 0.2}, 0.3))});
       }},
      {"SphereCap",
       [] {
         return faceOn(sphere(), {{line({1, 0.5}, {1 + kTurn, 0.5})}});
       }},
      {"SpunFace",
       [=] {
         return faceOn(spun(registeredCurve(arch())),
                       {rectangle({{0.1, 0.9}, {0.3, 2.5}}), hole(circle({0.5, 1.4}, 0.2))});
       }},
      {"SweptFace",
       [=] {
         return faceOn(swept(registeredCurve(ring())), {rectangle({{0.3, 2}, {-1, 1}})});
       }},
      // Its two edges wind three times round: the first samples lie half a turn apart.
      {"CylinderThreadOfThreeTurns",
       [] {
         double const turns = 3, rise = 1.5 * turns;
         return faceOn(
             cylinder(),
             {polygon({{0, 0}, {0.4, 0}, {rise + 0.4, turns * kTurn}, {rise, turns * kTurn}})});
       }},
      // An edge that leaves the pole across the net missed by the steps of the first samples.
      {"FanWithACornerAtItsPole",
       [] {
         return faceOn(fan(), {polygon({{1, 0}, {1, 1}, {0, 1}})});
       }},
      {"SplinePatchWithARationalEdge",
       [] {
         Gk_Surface3Handle const patch =
             Gk_Surface3::Create(new Gk_BSSurface3(bilinear(3, 2)), true, {});
         KVORCurve3DHandle const circle =
             KVORCurve3D::Create(new KVOREllipse3D(skew::at(1.5, 1, 0), skew::vector(0, 0.5, 0),
                                                   skew::vector(0.5, 0, 0)),
                                 nullptr);
         std::vector<Gk_JordonHandle> outer;
         for (Path const& side : rectangle({{0, 3}, {0, 2}}))
           outer.push_back(arcAlong(patch, side));
         return faceOf(patch, {outer, {new Gk_Jordon(circle, {0, kTurn}, patch, {}, nullptr)}});
       }},
  };
}

class FaceKind : public testing::TestWithParam<Case> {};

TEST_P(FaceKind, FollowsItsEdgesBetweenTheKnotsWithinEachTolerance) {
  for (double const tolerance : {1e-3, 1e-6, 1e-8}) {
    Conversion const conversion(GetParam().face(), false, tolerance);
    ASSERT_TRUE(conversion.result) << tolerance;
    EXPECT_LE(largestErrorBetweenKnots(*conversion.region), reachOf(tolerance)) << tolerance;
    EXPECT_TRUE(liesOnNet(*conversion.region, 1e-9)) << tolerance;
    EXPECT_TRUE(loopsClose(*conversion.region, 1e-9)) << tolerance;
    EXPECT_TRUE(enclosesFace(*conversion.region)) << tolerance;
  }
}

INSTANTIATE_TEST_SUITE_P(Refinement, FaceKind, testing::ValuesIn(faceKinds()),
                         testing::PrintToStringParamName());

// Triangles with one corner on a pole: the edges that leave it cross the net at every angle.
TEST(Refinement, MeetsAPoleWhereverAnEdgeLeavesIt) {
  struct Pole {
    char const* name;
    std::function<Gk_BaseSurface3Handle()> surface;
    Gk_Span span;  ///< The pole is at the low end of u.
  };
  Pole const poles[] = {{"fan", fan, {{0, 1}, {0, 1}}},
                        {"cone", roundCone, {{kApex, 0}, {0.3, 2.3}}},
                        {"cone with its apex high", roundCone, {{kApex, -5}, {0.3, 2.3}}}};
  for (Pole const& pole : poles) {
    auto const at = [&](double u, double v) {
      return KVORPoint2D(pole.span.uDomain.locate(u), pole.span.vDomain.locate(v));
    };
    for (double const low : {0.1, 0.5}) {
      for (double const high : {0.6, 1.0}) {
        for (double const corner : {0.0, 0.5, 1.0}) {
          bool const turned = pole.span.uDomain.locate(1.0) < pole.span.uDomain.locate(0.0);
          Outline const triangle = polygon({at(1, low), at(1, high), at(0, corner)});
          SCOPED_TRACE(testing::Message()
                       << pole.name << ": " << low << " to " << high << ", corner " << corner);
          Conversion const conversion(faceOn(pole.surface(), {turned ? hole(triangle) : triangle}),
                                      false, 1e-6);
          ASSERT_TRUE(conversion.result);
          EXPECT_LE(largestErrorBetweenKnots(*conversion.region), reachOf(1e-6));
          EXPECT_TRUE(loopsClose(*conversion.region, 1e-9));
          EXPECT_TRUE(enclosesFace(*conversion.region));
        }
      }
    }
  }
}

TEST(Refinement, KeepsTheSevenSamplesOfCurvesThatMeetTheToleranceWithThem) {
  Conversion const straight(faceOn(flat(), {rectangle({{0, 3}, {0, 2}})}), false, 1e-6);
  for (Gk_JordonHandle const& arc : straight.region->getJordons()) {
    EXPECT_EQ(arc->getPCurve()->bspline(arc->domain(), 0, nullptr).knots().breakCount(),
              kSamplesPerArc);
  }
  Conversion const round(faceOn(flat(), {circle({1, 1}, 0.5)}), false, 1e-6);
  EXPECT_GT(
      round.region->getJordons()[0]->getPCurve()->bspline({}, 0, nullptr).knots().breakCount(),
      kSamplesPerArc);
}

// A valid curve whose first span is short is not sampled at its knots; the curve through those
// even samples is checked between them like any other.
TEST(Refinement, ResamplesAValidCurveWithAnUnevenFirstSpan) {
  Gk_BaseSurface3Handle const base = flat();
  Gk_Surface3Handle const surface = Gk_Surface3::Create(base, true, {});
  KVORPoint2D const corners[] = {{0, 0}, {1, -0.5}, {2, 0.3}, {1.5, 1.5}, {0.2, 1.2}, {0, 0}};
  KVORPolygonWeight2D flatPoints;
  KVORPolygonWeight3D spacePoints;
  for (KVORPoint2D const& p : corners) {
    flatPoints.add(KVORWeightPoint2D(p, 1, true));
    spacePoints.add(KVORWeightPoint3D(base->eval(p), 1, true));
  }
  Gk_BreakPt const breaks[] = {{0, 3}, {0.2, 1}, {1.5, 1}, {3, 3}};
  Gk_Partition const knots(3, breaks, Gk_Def::FuzzKnot);
  KVORCurve2DHandle const pcurve = KVORCurve2D::Create(
      new KVORBSCurve2D(KVORBSCurveDef2D(KVORBSplineDef2D(knots.Copy(), flatPoints, false))), {});
  KVORCurve3DHandle const edge = KVORCurve3D::Create(
      new KVORBSCurve3D(KVORBSplineDef3D(knots.Copy(), spacePoints, false)), nullptr);
  Gk_RegionHandle const face =
      faceOf(surface, {{new Gk_Jordon(edge, {0, 3}, surface, pcurve, nullptr)}});

  Conversion const conversion(face, true, 1e-6);
  ASSERT_TRUE(conversion.result);
  EXPECT_LE(largestErrorBetweenKnots(*conversion.region), 1e-6);
}

// Hostile faces: each is refused with a report, or converted with finite curves on their edges.
TEST(Refinement, RefusesWhatWouldGiveCurvesThatAreNotFinite) {
  Gk_RegionHandle const square = faceOn(flat(), {rectangle({{0, 1}, {0, 1}})});
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(square, false);
  EXPECT_FALSE(Gk_SplineConvertor(region).fetchSplineProcessor(kNaN));
  EXPECT_TRUE(reported({"gk_splineprocessor:300"}));
  EXPECT_FALSE(
      Gk_SplineConvertor(region).fetchSplineProcessor(std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(reported({"gk_splineprocessor:300"}));

  EXPECT_TRUE(fitsOrIsRefused(faceOn(flat(), {polygon({{0, 0}, {1, 0}, {kNaN, 1}})}), false, 1e-6));
  for (double const far : {1e154, 1e155, 1e300}) {
    Gk_Surface3Handle const surface = Gk_Surface3::Create(flat(), true, {});
    KVORCurve3DHandle const line =
        KVORCurve3D::Create(new KVORLine3D(skew::at(0, 0, 0), skew::vector(1, 0, 0)), nullptr);
    KVORCurve3DHandle const back =
        KVORCurve3D::Create(new KVORLine3D(skew::at(0, 0, 0), skew::vector(-1, 0, 0)), nullptr);
    Gk_RegionHandle const face =
        faceOf(surface, {{new Gk_Jordon(line, {0, far}, surface, {}, nullptr),
                          new Gk_Jordon(back, {-far, 0}, surface, {}, nullptr)}});
    EXPECT_TRUE(fitsOrIsRefused(face, false, 1e-6)) << far;
  }
}

TEST(Refinement, NamesTheArcAndTheDistanceWhenItRefuses) {
  // The edges lie 0.01 above the plane.
  Gk_BaseSurface3Handle const above =
      new Gk_Plane3({skew::at(0, 0, 0.01), skew::vector(1, 0, 0), skew::vector(0, 1, 0)});
  KVORDynamicArray<Gk_JordonHandle> const arcs =
      faceOn(above, {rectangle({{0, 1}, {0, 1}})})->getJordons();
  Gk_Surface3Handle const plane = Gk_Surface3::Create(
      new Gk_Plane3({skew::at(0, 0, 0), skew::vector(1, 0, 0), skew::vector(0, 1, 0)}), true, {});
  Gk_RegionHandle const face = faceOf(plane, {{arcs.begin(), arcs.end()}});
  EXPECT_FALSE(Conversion(face, false, 1e-3).result);
  EXPECT_TRUE(reportedThat("arc 0 of loop 0 is 0.01 off"));
  EXPECT_TRUE(Conversion(face, false, 0.02).result);
}

/// A square face on the plane z = 0 whose first side is a cubic of `spans` even spans with its
/// control points evenly along the side. Such an edge changes speed within its three end spans
/// alone. Control point `lifted` leaves the plane by `lift`, and so the edge by at most that.
Gk_RegionHandle squareWithEvenlyDrawnSide(double side, int spans, int lifted, double lift) {
  int const count = spans + 3;
  std::vector<double> coordinates;
  for (int i = 0; i < count; ++i) {
    coordinates.insert(coordinates.end(), {side * i / (count - 1), 0.0, i == lifted ? lift : 0.0});
  }
  std::vector<double> breaks;
  std::vector<int> multiplicities;
  for (int i = 0; i <= spans; ++i) {
    breaks.push_back(double(i) / spans);
    multiplicities.push_back(i == 0 || i == spans ? 3 : 1);
  }
  KVORBSplineDef3D const drawn(3, count, coordinates.data(), spans + 1, breaks.data(),
                               multiplicities.data(), nullptr, false);
  Gk_Surface3Handle const plane =
      Gk_Surface3::Create(new Gk_Plane3({0, 0, 0}, {0, 0, 1}), true, {});
  auto const line = [&](KVORPoint3D const& from, KVORPoint3D const& to) -> Gk_JordonHandle {
    return new Gk_Jordon(KVORCurve3D::Create(new KVORLine3D(from, to - from), nullptr), {0, 1},
                         plane, {}, nullptr);
  };
  KVORCurve3DHandle const first = KVORCurve3D::Create(new KVORBSCurve3D(drawn), nullptr);
  return faceOf(plane, {{new Gk_Jordon(first, {0, 1}, plane, {}, nullptr),
                         line({side, 0, 0}, {side, side, 0}), line({side, side, 0}, {0, side, 0}),
                         line({0, side, 0}, {0, 0, 0})}});
}

/// Whether the face converts at `tolerance` with every curve within it, measured densely.
testing::AssertionResult convertsWithin(Gk_Region const* face, double tolerance) {
  Conversion const conversion(face, false, tolerance);
  if (!conversion.result) return testing::AssertionFailure() << "refused";
  double const error = densestError(*conversion.region, 500);
  if (!(error <= tolerance)) return testing::AssertionFailure() << "a curve is " << error << " off";
  return testing::AssertionSuccess();
}

// Steps much longer than the spans of an edge see a turn of its speed in its end spans as a jump,
// which halving them does not shrink until they come down to the spans.
TEST(Refinement, ConvertsAnEdgeWhoseSpeedTurnsInSpansFinerThanItsSamples) {
  struct Side {
    int spans;
    double tolerance;
    double lift;
  };
  for (Side const side :
       {Side{512, 1e-4, 0.0}, Side{512, 1e-4, 1e-4}, Side{2048, 1e-3, 0.0}, Side{256, 1e-2, 0.0}}) {
    EXPECT_TRUE(
        convertsWithin(squareWithEvenlyDrawnSide(1, side.spans, 171, side.lift), side.tolerance))
        << side.spans << " spans at " << side.tolerance;
  }
  Random random(24);
  for (int i = 0; i < 24; ++i) {
    double const side = random.real(0.5, 5), tolerance = std::pow(10.0, random.real(-6, -2));
    int const spans = random.integer(16, 1024);
    double const lift = random.real(0, 0.9 * tolerance);
    Gk_RegionHandle const face =
        squareWithEvenlyDrawnSide(side, spans, random.integer(0, spans + 2), lift);
    EXPECT_TRUE(convertsWithin(face, tolerance))
        << side << " long, " << spans << " spans at " << tolerance << ", lifted by " << lift;
  }
}

}  // namespace
}  // namespace faces
