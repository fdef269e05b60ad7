#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>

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
/// What the face lies on: the exact surface itself, or its exact net.
enum class Carrier { kExact, kNet };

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
  if (turn.carrier == Carrier::kExact) {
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
    Carrier const carrier = i % 2 ? Carrier::kNet : Carrier::kExact;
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
      {{"circle on a cylinder", 1000, 0, 0, Edge::kEllipse, Carrier::kExact}, 300},
      {{"spline ellipse on a net", 1e4, 0, 0.5, Edge::kSpline, Carrier::kNet}, 600},
      {{"ellipse on a net", 1e4, 0, 0.6, Edge::kEllipse, Carrier::kNet}, 600},
      {{"circle on a cone", 1e4, 0.5, 0, Edge::kEllipse, Carrier::kExact}, 600},
      {{"small circle on a cylinder", 100, 0, 0, Edge::kEllipse, Carrier::kExact}, 180},
  };
  Random random(2026);
  for (FullTurn const& turn : fullTurns(random, 32)) cases.push_back({turn, 600});
  for (auto const& [turn, most] : cases) {
    SCOPED_TRACE(testing::Message() << turn.name << ", radius " << turn.radius << ", tilt "
                                    << turn.tilt << ", sine " << turn.sine);
    EXPECT_TRUE(convertsCompactly(turn, random, most));
  }
}

/// A cap of a sphere, or the rest of it, bounded by a circle of latitude.
struct Cap {
  std::string name;
  double radius;
  double latitude;
  Edge edge;
  Carrier carrier;  ///< The sphere itself, or its exact net.
};

/// The cap of `cap`'s sphere in a random frame. Its edge turns once from a random angle, or from
/// the seam of the net.
Gk_RegionHandle capOf(Cap const& cap, Random& random) {
  model::Frame const f = model::randomFrame(random, 10 * cap.radius);
  Gk_BaseSurface3Handle const exact =
      new Gk_Ellipsoid3({f.origin, cap.radius * f.x, cap.radius * f.y, cap.radius * f.z});
  Gk_Surface3Handle surface;
  double start = 0.0;
  if (cap.carrier == Carrier::kExact) {
    surface = Gk_Surface3::Create(exact, true, {});
    start = random.real(0.1, kTurn - 0.1);
  } else {
    Gk_Span const span{{0, kTurn}, {-1.5, 1.5}};
    surface =
        Gk_Surface3::Create(new Gk_BSSurface3(exact->bspline(span, nullptr, nullptr)), true, {});
  }
  double const r = cap.radius * std::cos(cap.latitude);
  Turn const circle = turnEdge(f.origin + cap.radius * std::sin(cap.latitude) * f.z, r * f.x,
                               r * f.y, start, cap.edge);
  return faceOf(surface, {{new Gk_Jordon(circle.curve, circle.domain, surface, {}, nullptr)}});
}

// A bound on the control points of a cap's curve. On the stereographic sphere a circle of latitude
// is a circle about the origin of the parameters, at the edge's angle: a cubic through steps h of
// angle misses by ρ·h⁴/384 on a circle of radius ρ, which asks for 2π·(ρ/384·tol)^(1/4) =
// 1.42·(ρ/tol)^(1/4) equal steps a turn; at the parameter of the edge's own rational quarters,
// whose fourth derivative peaks higher, 1.98·(ρ/tol)^(1/4). On the sphere's exact net the circle
// runs along a line of the net at the net's conic parameter, as round a cylinder:
// 4·0.359·(ρ/tol)^(1/4). The fit spaces its steps for 0.9 of the tolerance, and keeps a spacing
// once a new one would save less than a twentieth; four pieces add three control points each for
// their ends, and the curve one. A refinement that halves where steps miss may place up to twice as
// many.
double capPoints(Cap const& cap, double tolerance) {
  double const perTurn = cap.carrier == Carrier::kNet ? 4 * 0.359
                         : cap.edge == Edge::kSpline  ? 1.98
                                                      : 1.42;
  double const circle = cap.radius * std::cos(cap.latitude);
  return 1.05 * perTurn * std::pow(circle / (0.9 * tolerance), 0.25) + 4 * 3 + 1;
}

// Sphere caps and tilted turns round cylinders, up to 1e4 across, on the exact surfaces and on
// their nets, with ellipses and rational B-splines for edges: each within the tolerance, and with
// no more control points than the curvature of its turn asks. A cap's circle of latitude on the
// equator lies on a line of the net where the net's parameter turns, and its samples fall on both
// sides of it by rounding; it is no crossing.
TEST(FullTurns, SphereCapsAndTiltedTurnsTakeNoMorePointsThanTheirCurvatureAsks) {
  constexpr double kTolerance = 1e-6;
  std::vector<Cap> caps = {
      {"cap above 0.3", 1e4, 0.3, Edge::kEllipse, Carrier::kExact},
      {"cap below -0.5", 1e4, -0.5, Edge::kEllipse, Carrier::kExact},
      {"spline cap", 1e4, 0.3, Edge::kSpline, Carrier::kExact},
      {"equator of a net", 1e4, 0.0, Edge::kEllipse, Carrier::kNet},
      {"small equator of a net", 100, 0.0, Edge::kEllipse, Carrier::kNet},
  };
  Random random(2027);
  for (int i = 0; i < 16; ++i) {
    caps.push_back({"generated", std::pow(10.0, random.real(0, 4)), random.real(-1.3, 1.3),
                    i % 2 ? Edge::kSpline : Edge::kEllipse,
                    i % 4 < 2 ? Carrier::kExact : Carrier::kNet});
  }
  for (Cap const& cap : caps) {
    SCOPED_TRACE(testing::Message() << cap.name << ", radius " << cap.radius << ", latitude "
                                    << cap.latitude << ", spline " << (cap.edge == Edge::kSpline)
                                    << ", net " << (cap.carrier == Carrier::kNet));
    Conversion const conversion(capOf(cap, random), false, kTolerance);
    ASSERT_TRUE(conversion.result);
    EXPECT_LE(densestError(*conversion.region, 400), kTolerance);
    EXPECT_LE(controlPointCounts(*conversion.region).front(), capPoints(cap, kTolerance));
  }

  std::vector<FullTurn> turns = {
      {"spline ellipse tilted 0.8", 1e4, 0, 0.8, Edge::kSpline, Carrier::kExact},
      {"spline ellipse tilted 0.8 on a net", 1e4, 0, 0.8, Edge::kSpline, Carrier::kNet},
  };
  for (int i = 0; i < 12; ++i) {
    turns.push_back({"generated", std::pow(10.0, random.real(2, 4)), 0.0, random.real(0.6, 0.8),
                     i % 2 ? Edge::kSpline : Edge::kEllipse,
                     i % 4 < 2 ? Carrier::kExact : Carrier::kNet});
  }
  for (FullTurn const& turn : turns) {
    SCOPED_TRACE(testing::Message() << turn.name << ", radius " << turn.radius << ", tilt "
                                    << turn.tilt << ", net " << (turn.carrier == Carrier::kNet));
    EXPECT_TRUE(convertsCompactly(turn, random, 600));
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
                        Carrier::kExact};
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
