#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "manifold/conversion.h"
#include "manifold/faces.h"
#include "manifold/model_faces.h"
#include "support/random.h"
#include "support/reports.h"

// Full turns round cylinders and cones, large against the tolerance: the circles and tilted
// ellipses of real models. Their parameter curves must stay compact and within the tolerance on
// the exact surface and on its exact B-spline net alike.
namespace faces {
namespace {

/// How a full turn is described to the conversion.
enum class Edge { kEllipse, kSpline };
/// What the face lies on: the cone itself, or its exact net over the turn.
enum class Carrier { kCone, kNet };

struct FullTurn {
  std::string name;
  double radius;  ///< Of the cone's base.
  double sine;    ///< Of the cone's half angle; 0 for a cylinder.
  double tilt;    ///< Of the plane that cuts the turn; 0 for a circle.
  Edge edge;
  Carrier carrier;
  bool acrossSeam = false;  ///< Whether a turn on the net runs across its seam, or from it.
};

/// A curve and the domain of its edge.
struct Turn {
  KVORCurve3DHandle curve;
  Gk_Domain domain;
};

/// The edge of a turn from angle `start`: the ellipse itself or its own rational B-spline.
Turn turnEdge(KVORPoint3D const& centre, KVORPoint3D const& major, KVORPoint3D const& minor,
              double start, Edge edge) {
  KVORPoint3D const a = major * std::cos(start) + minor * std::sin(start);
  KVORPoint3D const b = minor * std::cos(start) - major * std::sin(start);
  KVORBaseCurve3DHandle const ellipse = new KVOREllipse3D(centre, a, b);
  if (edge == Edge::kEllipse) return {KVORCurve3D::Create(ellipse, nullptr), {0, kTurn}};
  KVORBSplineDef3D const spline = ellipse->bspline({0, kTurn}, 0.0, nullptr);
  return {KVORCurve3D::Create(new KVORBSCurve3D(KVORBSCurveDef3D(spline)), nullptr),
          spline.domain()};
}

/// A band of the turn's cone between two full turns from the same angle: a circle, and the section
/// of a plane tilted by the turn's tilt about the frame's y, which only a cylinder has.
Gk_RegionHandle bandOf(FullTurn const& turn, Random& random) {
  model::Frame const f = model::randomFrame(random, 10 * turn.radius);
  double const cosine = std::sqrt(1.0 - turn.sine * turn.sine);
  auto* const cone = new Gk_Cone3(KVOREllipseDef3D(f.origin, turn.radius * f.x, turn.radius * f.y),
                                  cosine, turn.sine, 1.0);
  Gk_BaseSurface3Handle const exact = cone;
  double const k = turn.sine / turn.radius;
  auto const sectionAt = [&](double u) {
    return std::pair{f.origin - u * cosine * f.z, (1.0 + u * k) * turn.radius};
  };
  double const low = 0.2 * turn.radius, high = 1.2 * turn.radius;
  double const start =
      turn.carrier == Carrier::kNet && !turn.acrossSeam ? 0.0 : random.real(0.1, kTurn - 0.1);
  Gk_Surface3Handle surface;
  if (turn.carrier == Carrier::kCone) {
    surface = Gk_Surface3::Create(exact, true, {});
  } else {
    Gk_Span const span{{-0.6 * turn.radius, 2.6 * turn.radius}, {0, kTurn}};
    surface =
        Gk_Surface3::Create(new Gk_BSSurface3(exact->bspline(span, nullptr, nullptr)), true, {});
  }
  auto const [lowCentre, lowRadius] = sectionAt(low);
  auto const [highCentre, highRadius] = sectionAt(high);
  Turn const circle = turnEdge(lowCentre, lowRadius * f.x, lowRadius * f.y, start, turn.edge);
  double const lean = std::tan(turn.tilt) * highRadius;
  Turn const tilted =
      turnEdge(highCentre, highRadius * f.x + lean * f.z, highRadius * f.y, start, turn.edge);
  auto const arcOn = [&](Turn const& edge, bool backwards) {
    Gk_JordonHandle arc = new Gk_Jordon(edge.curve, edge.domain, surface, {}, nullptr);
    if (backwards) arc->negate();
    return arc;
  };
  return faceOf(surface, {{arcOn(circle, false)}, {arcOn(tilted, true)}});
}

/// Every kind of turn at radii from 1e2 to 1e4, tilted by up to 0.6.
std::vector<FullTurn> fullTurns(Random& random, int count) {
  std::vector<FullTurn> turns;
  for (int i = 0; i < count; ++i) {
    Carrier const carrier = i % 2 ? Carrier::kNet : Carrier::kCone;
    Edge const edge = i % 4 < 2 ? Edge::kEllipse : Edge::kSpline;
    bool const isCone = i % 8 >= 4;
    FullTurn turn{"",
                  std::pow(10.0, random.real(2, 4)),
                  isCone ? random.real(0.1, 0.6) : 0.0,
                  isCone ? 0.0 : random.real(0, 0.6),
                  edge,
                  carrier};
    turn.name = std::string(carrier == Carrier::kNet ? "net of a " : "") +
                (isCone ? "cone" : "cylinder") + (edge == Edge::kSpline ? ", spline edges" : "");
    turns.push_back(turn);
  }
  return turns;
}

// What a cubic through equal steps needs on each quarter-turn piece, a bound that a fit whose
// steps follow the curve must not pass. On the conic net the circle of radius r runs along
// v = tan((φ − m)/2) in the arc parameter of each quarter, and a cubic through steps h misses by
// about h⁴·|S_v·v⁗|/384; the largest of 2r·cos²((φ − m)/2)·|v⁗| over a quarter asks for
// 0.359·(r/tol)^(1/4) equal steps in it. The tilted turn also runs along u by lean·cos φ: by angle
// that asks for 2π·(lean/384·tol)^(1/4) = 1.42·(lean/tol)^(1/4) steps a turn, and along the
// parameter of the ellipse's own rational quarters, whose fourth derivative peaks higher, for
// 1.95·(lean/tol)^(1/4). Where two needs add, the steps of each are enough together. Each of four
// pieces adds three control points for its ends, and the curve one.
double equalStepPoints(FullTurn const& turn, double tolerance) {
  double const radius = (1.0 + 1.2 * turn.sine) * turn.radius;
  double const lean = std::tan(turn.tilt) * radius;
  double const alongU = turn.edge == Edge::kSpline ? 1.95 : 1.42;
  return 4 * 0.359 * std::pow(radius / tolerance, 0.25) +
         alongU * std::pow(lean / tolerance, 0.25) + 4 * 3 + 1;
}

/// Whether the band converts within the tolerance, with curves no larger than equal steps need
/// and than `most`.
testing::AssertionResult convertsCompactly(FullTurn const& turn, Random& random, int most) {
  constexpr double kTolerance = 1e-6;
  Conversion const conversion(bandOf(turn, random), false, kTolerance);
  if (!conversion.result) return testing::AssertionFailure() << "refused";
  double const error = densestError(*conversion.region, 400);
  std::vector<int> const counts = controlPointCounts(*conversion.region);
  int const largest = *std::ranges::max_element(counts);
  double const bound = std::min<double>(most, equalStepPoints(turn, kTolerance));
  if (!(error <= kTolerance) || largest > bound) {
    return testing::AssertionFailure()
           << largest << " control points (at most " << bound << "), " << error << " off";
  }
  return testing::AssertionSuccess();
}

TEST(FullTurns, TakeNoMorePointsThanTheirCurvatureAsks) {
  struct Case {
    FullTurn turn;
    int most;
  };
  std::vector<Case> cases = {
      {{"circle on a cylinder", 1000, 0, 0, Edge::kEllipse, Carrier::kCone}, 300},
      {{"spline ellipse on a net", 1e4, 0, 0.5, Edge::kSpline, Carrier::kNet}, 600},
      {{"ellipse on a net", 1e4, 0, 0.6, Edge::kEllipse, Carrier::kNet}, 600},
      {{"circle on a cone", 1e4, 0.5, 0, Edge::kEllipse, Carrier::kCone}, 600},
      {{"small circle on a cylinder", 100, 0, 0, Edge::kEllipse, Carrier::kCone}, 180},
  };
  Random random(2026);
  for (FullTurn const& turn : fullTurns(random, 32)) cases.push_back({turn, 600});
  for (auto const& [turn, most] : cases) {
    SCOPED_TRACE(testing::Message() << turn.name << ", radius " << turn.radius << ", tilt "
                                    << turn.tilt << ", sine " << turn.sine);
    EXPECT_TRUE(convertsCompactly(turn, random, most));
  }
}

// A circle given as its own rational B-spline runs over the quarter turns of the cone's exact net
// at the net's own parameter, which a full turn splits into four arcs however its ends round: each
// piece of its parameter curve is a line, and the curve takes four cubic pieces.
TEST(FullTurns, CirclesOfRationalQuartersFollowTheNet) {
  Random random(17);
  for (int i = 0; i < 12; ++i) {
    FullTurn const turn{"",
                        std::pow(10.0, random.real(-3, 4)),
                        i % 2 ? random.real(0.1, 0.6) : 0.0,
                        0.0,
                        Edge::kSpline,
                        Carrier::kCone};
    SCOPED_TRACE(testing::Message() << "radius " << turn.radius << ", sine " << turn.sine);
    EXPECT_TRUE(convertsCompactly(turn, random, 4 * 3 + 1));
  }
}

/// Whether the net of the region's surface is periodic in u and in v.
std::pair<bool, bool> periodsOf(Gk_Region const& region) {
  KVORBSplineNetDef3D const net = netOf(region);
  return {net.isUPeriodic(), net.isVPeriodic()};
}

// The exact net of a full turn closes on itself without a period. A turn that crosses its seam
// inside its domain has no parameter curve that stays in the domain; on the same net taken as
// periodic across the seam, it has one. A turn that starts on the seam keeps the net as it is.
TEST(FullTurns, AcrossTheSeamOfAClosedNetConvert) {
  std::vector<FullTurn> turns = {
      {"circle", 1, 0, 0, Edge::kEllipse, Carrier::kNet, true},
      {"ellipse", 1000, 0, 0.5, Edge::kEllipse, Carrier::kNet, true},
      {"spline ellipse", 1e4, 0, 0.3, Edge::kSpline, Carrier::kNet, true},
      {"circle on a cone", 1e-3, 0.4, 0, Edge::kEllipse, Carrier::kNet, true},
      {"from the seam", 100, 0, 0.4, Edge::kEllipse, Carrier::kNet, false},
  };
  Random random(31);
  for (int i = 0; i < 16; ++i) {
    bool const isCone = i % 4 == 3;
    turns.push_back({"generated", std::pow(10.0, random.real(-3, 4)),
                     isCone ? random.real(0.1, 0.6) : 0.0, isCone ? 0.0 : random.real(0, 0.6),
                     i % 2 ? Edge::kSpline : Edge::kEllipse, Carrier::kNet, i % 8 != 7});
  }
  for (FullTurn const& turn : turns) {
    SCOPED_TRACE(testing::Message() << turn.name << ", radius " << turn.radius << ", tilt "
                                    << turn.tilt << ", sine " << turn.sine);
    Gk_RegionHandle const face = bandOf(turn, random);
    Conversion const conversion(face, false, 1e-6);
    if (!conversion.result) {
      ADD_FAILURE() << "refused";
      continue;
    }
    EXPECT_LE(densestError(*conversion.region, 400), 1e-6);
    EXPECT_EQ(periodsOf(*conversion.region), std::pair(false, turn.acrossSeam));
    EXPECT_EQ(periodsOf(*face), std::pair(false, false));
  }
}
// The whole of a closed net, bounded by two full turns and its seam run both ways: its edges stay
// inside its domain, and it keeps its flags. The end of a turn that inverts to the wrong end of the
// closed direction goes back to the other end of that direction alone, though it also lies on the
// end of the open one.
TEST(FullTurns, AFaceBoundedByTheSeamOfAClosedNetKeepsItsFlags) {
  for (double const radius : {1e-3, 0.05, 1.0, 1e3, 1e4}) {
    SCOPED_TRACE(radius);
    Gk_BaseSurface3Handle const cone =
        new Gk_Cone3(KVOREllipseDef3D({1, 2, 3}, {0, radius, 0}, {0, 0, radius}), 1, 0, 1);
    Gk_BaseSurface3Handle const net =
        new Gk_BSSurface3(cone->bspline({{0, radius}, {0, kTurn}}, nullptr, nullptr));
    Gk_Span const whole = static_cast<Gk_BSSurface3 const&>(*net).span();
    Gk_RegionHandle const face = faceOn(net, {rectangle(whole)});
    Conversion const conversion(face, false, 1e-6);
    ASSERT_TRUE(conversion.result);
    EXPECT_LE(densestError(*conversion.region), 1e-6);
    EXPECT_EQ(periodsOf(*conversion.region), std::pair(false, false));
  }
}

}  // namespace
}  // namespace faces
