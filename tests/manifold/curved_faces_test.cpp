/*
 * Runs two tests over one table of surface kinds, from cylinders and cones to spun, swept and
 * offset surfaces. A row holds a maker for the surface, the equation its points should satisfy,
 * and ranges in u and v. The fixture crosses those ranges into rectangles and cuts a hole into
 * each to make a face. One test converts that face in many placements and leaves the judging to
 * convertsFaithfully; the other measures the net itself and asks whether a point of the face lies
 * within the converted loops.
 */
#include <cmath>

#include "manifold/conversion.h"
#include "manifold/curved_samples.h"
#include "manifold/faces.h"
#include "support/matchers.h"
#include "support/reports.h"
#include "support/surfaces.h"

// One table for every kind whose net is exact and follows the lines of its parameters.
namespace faces {
namespace {

/// The distance from a surface, or a multiple near 1, of a point with these coordinates in the
/// skew frame.
using Equation = std::function<double(double x, double y, double z)>;

// Measures along the radius, not at right angles to the surface: with a slope of 0.75 the true
// distance is 0.8 times this. The absolute value covers the part beyond the apex, so cone(3, 0.75)
// has radius 3 at z = 0, 0 at z = 4 and 3 again at z = 8. A slope of 0 gives a cylinder.
Equation cone(double radius, double slope) {
  return
      [=](double x, double y, double z) { return std::hypot(x, y) - std::abs(radius - slope * z); };
}
// A major radius of 0 gives a sphere, as for the spun half circle.
Equation torus(double major, double minor) {
  return
      [=](double x, double y, double z) { return std::hypot(std::hypot(x, y) - major, z) - minor; };
}
// The section at z = 0 has half-axes 3 along x and 2 along y. Without an absolute value it holds
// only up to the apex at z = 4.
double ellipticCone(double x, double y, double z) {
  return std::hypot(x, 1.5 * y) - (3 - 0.75 * z);
}
double barrel(double x, double y, double z) { return std::hypot(x, y) - (1 + z * (1 - z / 3)); }
// Subtracting 0.3 * y undoes the lean of the sweep, which leaves the profile in x and z. At z = 0
// and y = 2 the surface is at x = 1.6, since 1.6 - 0.6 - 1 = 0.
double sweptArch(double x, double y, double z) { return x - 0.3 * y - (1 + z * (1 - z / 3)); }
double sweptRing(double x, double y, double z) { return std::hypot(x - 0.3 * y - 3, z) - 1; }
double sweptSlant(double x, double y, double z) { return x - 0.3 * y - (3 - 0.75 * z); }

struct Kind {
  char const* name;
  // Called anew for each face, because the fixture transforms the surface it receives in place.
  std::function<Gk_BaseSurface3Handle()> surface;
  Equation equation;  ///< Null where there is no closed form.
  std::vector<Gk_Domain> uRanges;
  std::vector<Gk_Domain> vRanges;
  // Serves both as the tolerance of the conversion and as the limit for its errors.
  double tolerance = 1e-9;
};

// Also supplies the test names, so each name must be unique and made of letters, digits or
// underscores.
void PrintTo(Kind const& kind, std::ostream* out) { *out << kind.name; }

std::vector<Kind> kinds() {
  // Across both places where an inversion may cut the turn, and whole numbers of quarter turns.
  std::vector<Gk_Domain> const angles{
      {-0.2, 0.2}, {kPi - 0.2, kPi + 0.2}, {5, 5 + 1.5 * kPi}, {0, kTurn}, {kPi, kPi + kTurn}};
  std::vector<Gk_Domain> const fewAngles{{-0.2, kPi / 2 - 0.2}, {2, 2 + kPi}, {1, 1 + kTurn}};
  // For profiles whose parameter is scaled by 2 in size: the longest range is kPi where the plain
  // angles run to a full turn.
  std::vector<Gk_Domain> const ofScaledAngle{{0.1, 0.6}, {-0.3, kPi / 2 - 0.3}, {1, 1 + kPi}};
  // The reversed ranges are the open ones negated, to suit a map of -1: 0.2 to 0.7 becomes -0.7 to
  // -0.2.
  std::vector<Gk_Domain> const ofOpen{{0, 1}, {0.2, 0.7}}, ofReversed{{-1, 0}, {-0.7, -0.2}};
  // For profiles that repeat after 1: {0.8, 1.2} and {-0.3, 0.1} run across the seam, and {0.4,
  // 1.4} is a whole period that starts away from it.
  std::vector<Gk_Domain> const ofClosed{{0.1, 0.4}, {0.8, 1.2}, {-0.3, 0.1}, {0, 1}, {0.4, 1.4}};
  std::vector<Gk_Domain> const ofApple{{-kApplePole, kApplePole}, {0.5, kApplePole}};
  std::vector<Gk_Domain> const height{{-1, 2}};
  Gk_LinMap const same(1, 0), reversed(-1, 0), shiftedBack(-1, 0.7), doubled(-2, 0.3);

  // The maker runs after kinds() has returned, so it captures copies; `&map` is then the address
  // of its own copy.
  auto const spunOf = [](auto profile, Gk_LinMap map, Gk_Domain domain = {}) {
    return [=] { return spun(KVORCurve3D::Create(profile(), &map), domain); };
  };
  auto const sweptOf = [](auto profile, Gk_LinMap map) {
    return [=] { return swept(KVORCurve3D::Create(profile(), &map)); };
  };
  // Has a map of its own beneath the one that spunOf or sweptOf adds, so two maps have to be
  // combined.
  auto const nestedRing = []() -> KVORBaseCurve3DHandle {
    return new KVORCurve3D(ring(), {2, 0.1});
  };
  // `reference` is itself a maker, which lets offsets nest: 2 + 0.5 and then 0.25 backwards gives
  // the radius 2.25.
  auto const offsetOf = [](auto reference, double distance, Placement const& placement = {}) {
    return [=] { return offset(reference(), distance, placement); };
  };
  // Each Newton step that ends next to a knot takes the knot along, by up to `FuzzKnot`.
  double const withMovedKnots = Gk_Def::FuzzPos;
  Placement const backwards{"", {}, false}, crossed{"", {{0, 1, 0.4}, {2, 0, 1}}};

  // Offsets change the radii in the equations. The cylinder of radius 2 becomes 2.5, or 1.5 when
  // its normal is turned, and -3 takes it through the axis to |2 - 3| = 1. On the cone, 0.6 along
  // the normal is 0.6 * 1.25 = 0.75 along the radius, hence 2.25 from 3.
  return {
      {"Cylinder", cylinder, cone(2, 0), height, angles},
      {"Cone", roundCone, cone(3, 0.75), {{kApex, 1}, {-1, 1}, {-4, kApex}}, angles},
      {"EllipticCone", flatCone, ellipticCone, {{kApex, 1}}, angles},
      {"Torus", ringTorus, torus(3, 1), angles, fewAngles},
      {"Apple", apple, torus(1, 2), angles, ofApple},

      {"SpunLine", spunOf(slant, same, {0, 5}), cone(3, 0.75), {{0, 5}, {1, 2}}, angles},
      {"SpunMappedLine", spunOf(slant, doubled), cone(3, 0.75), {{-1, 0.5}}, fewAngles},
      {"SpunCircle", spunOf(ring, same), torus(3, 1), angles, fewAngles},
      {"SpunReversedCircle", spunOf(ring, shiftedBack), torus(3, 1), fewAngles, fewAngles},
      {"SpunScaledCircle", spunOf(ring, doubled), torus(3, 1), ofScaledAngle, fewAngles},
      {"SpunNestedCircle", spunOf(nestedRing, shiftedBack), torus(3, 1), ofScaledAngle, fewAngles},
      {"SpunHalfCircle", spunOf(meridian, same, {0, kPi}), torus(0, 2), {{0, kPi}}, angles},
      {"SpunSpline", spunOf(arch, same), barrel, ofOpen, angles},
      {"SpunReversedSpline", spunOf(arch, reversed), barrel, ofReversed, fewAngles},
      {"SpunClosedSpline", spunOf(closedRing, same), torus(3, 1), ofClosed, fewAngles,
       withMovedKnots},
      {"SpunPeriodicSpline", spunOf(periodicLoop, reversed), nullptr, ofClosed, fewAngles,
       withMovedKnots},

      {"SweptLine", sweptOf(slant, doubled), sweptSlant, {{-1, 0.5}}, height},
      {"SweptCircle", sweptOf(ring, same), sweptRing, angles, height},
      {"SweptReversedCircle", sweptOf(ring, reversed), sweptRing, angles, height},
      {"SweptScaledCircle", sweptOf(ring, doubled), sweptRing, ofScaledAngle, height},
      {"SweptNestedCircle", sweptOf(nestedRing, shiftedBack), sweptRing, ofScaledAngle, height},
      {"SweptSpline", sweptOf(arch, same), sweptArch, ofOpen, height},
      {"SweptReversedSpline", sweptOf(arch, reversed), sweptArch, ofReversed, height},
      {"SweptClosedSpline", sweptOf(closedRing, reversed), sweptRing, ofClosed, height,
       withMovedKnots},
      {"SweptPeriodicSpline", sweptOf(periodicLoop, same), nullptr, ofClosed, height,
       withMovedKnots},

      {"OffsetPlane",
       offsetOf(flat, 0.5, backwards),
       [](double, double, double z) { return z + 0.5; },
       height,
       {{1, 3}}},
      {"OffsetCylinder", offsetOf(cylinder, 0.5), cone(2.5, 0), height, angles},
      {"OffsetReversedCylinder", offsetOf(cylinder, 0.5, backwards), cone(1.5, 0), height,
       fewAngles},
      {"OffsetCrossedCylinder", offsetOf(cylinder, 0.5, crossed), cone(1.5, 0), angles, height},
      {"OffsetThroughTheAxis", offsetOf(cylinder, -3), cone(1, 0), height, fewAngles},
      {"OffsetConeToItsApex", offsetOf(roundCone, -0.6), cone(2.25, 0.75), {{-2.1, 1}}, angles},
      {"OffsetConeBeyondItsApex",
       offsetOf(roundCone, 0.6),
       cone(2.25, 0.75),
       {{-5, -3}},
       fewAngles},
      {"OffsetTorus", offsetOf(ringTorus, 0.25), torus(3, 1.25), fewAngles, fewAngles},
      {"OffsetThroughTheTube", offsetOf(ringTorus, -1.5), torus(3, 0.5), fewAngles, fewAngles},
      {"OffsetOfAnOffset", offsetOf(offsetOf(cylinder, 0.5), 0.25, backwards), cone(2.25, 0),
       height, fewAngles},
  };
}

class CurvedFace : public testing::TestWithParam<Kind> {
 protected:
  // Pairs every u range with every v range, so the torus, with five and three, gives 15
  // rectangles.
  static std::vector<Gk_Span> spans() {
    std::vector<Gk_Span> all;
    for (Gk_Domain const& u : GetParam().uRanges) {
      for (Gk_Domain const& v : GetParam().vRanges) all.emplace_back(u, v);
    }
    return all;
  }

  static Gk_BaseSurface3Handle surface(KVORMorph3D const& morph) {
    Gk_BaseSurface3Handle base = GetParam().surface();
    base->apply(morph);
    return base;
  }

  /// The rectangle with a hole in its far corner.
  static std::vector<Outline> outlines(Gk_Span const& span, int first) {
    // The circle has to stay within the rectangle. On ranges 0.4 long its centre is 0.12 from the
    // nearest side in u and 0.1 in v, which leaves room for the radius of 0.05.
    KVORPoint2D const center(span.uDomain.locate(0.7), span.vDomain.locate(0.75));
    return {startingAt(first, rectangle(span)), hole(circle(center, 0.05, 1 + first))};
  }

  static std::string nameOf(Gk_Span const& span) {
    return (testing::Message() << span.corner(0) << " to " << span.corner(2)).GetString();
  }
};

TEST_P(CurvedFace, IsTheSameFaceWhereverItLiesAndWhicheverArcComesFirst) {
  for (Gk_Span const& span : spans()) {
    for (Placement const& placement : samplePlacements()) {
      for (int first = 0; first < 4; ++first) {
        // Tying the mirroring to the first arc covers both hands without another loop: arcs 0 and
        // 2 are plain, 1 and 3 mirrored.
        bool const mirrored = first % 2 == 1;
        Gk_RegionHandle const face =
            faceOn(surface(skewMorph(1, mirrored)), outlines(span, first), placement);
        ASSERT_TRUE(convertsFaithfully(face, placement.withPCurves, GetParam().tolerance))
            << nameOf(span) << ", " << placement.name << ", first arc " << first;
        ASSERT_TRUE(reported({})) << nameOf(span) << ", " << placement.name << ", arc " << first;
      }
    }
  }
}

// A net over the complement of the face, or over a turn too many, would miss its middle.
TEST_P(CurvedFace, GetsAnExactNetThatHoldsItsInside) {
  for (Gk_Span const& span : spans()) {
    SCOPED_TRACE(nameOf(span));
    // The surface stays where its maker put it, because the equation holds only there.
    Gk_BaseSurface3Handle const base = GetParam().surface();
    Conversion const conversion(faceOn(base, outlines(span, 0)));
    ASSERT_TRUE(conversion.result);
    KVORBSplineNetDef3D const net = netOf(*conversion.region);
    // An empty function tests false, so rows with a null equation are compared with the surface
    // itself.
    if (Equation const& equation = GetParam().equation) {
      // Far below the conversion's default tolerance of 1e-6, so a net that merely approximates
      // the surface to that tolerance would fail.
      EXPECT_LT(largestResidual(net, equation), 5e-12);
    } else {
      EXPECT_TRUE(netLiesOn(net, *base));
    }
    // The point at 0.4 and 0.3 of the ranges keeps clear of the hole, which is centred at 0.7 and
    // 0.75.
    EXPECT_TRUE(holds(*conversion.region,
                      base->eval({span.uDomain.locate(0.4), span.vDomain.locate(0.3)})));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CurvedFace, testing::ValuesIn(kinds()),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace faces
