#include <norbel/manifold/gk_maniregion.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "curves/callers_curve.h"
#include "manifold/conversion.h"
#include "manifold/curved_samples.h"
#include "support/random.h"
#include "support/reports.h"

// Faces on surfaces whose nets are approximations: the net must stay within the tolerance of the
// exact surface everywhere inside the face, or the face is refused.
namespace faces {
namespace {

constexpr double kTolerance = 1e-6;
constexpr double kBumpHeight = 1e-4;

/// A caller's profile over [0.5, 3] that hands out a cubic with a span a thousandth of the range
/// long at [1.5, 1.5025], while its points leave that cubic inside the short span by a bump of
/// `kBumpHeight` and of the given width, centred at `centre`.
class BumpedProfile final : public FullCurve<3> {
 public:
  BumpedProfile(double centre, double width) : centre_(centre), width_(width) {
    spline = shortSpanned();
  }

  static constexpr double kShortLow = 1.5;
  static constexpr double kShortHigh = 1.5025;

  Point eval(double t, Derivatives* record = nullptr) const override {
    Point point = FullCurve<3>::eval(t, record);
    double const s = 2.0 * (t - centre_) / width_;
    if (std::abs(s) < 1.0) point[1] += kBumpHeight * (1 - s * s) * (1 - s * s);
    return point;
  }

 private:
  static KVORBSplineDef3D shortSpanned() {
    Gk_BreakPt const breaks[] = {{0.5, 3}, {kShortLow, 1}, {kShortHigh, 1}, {3.0, 3}};
    Gk_Partition const knots(3, breaks, Gk_Def::FuzzKnot);
    KVORPolygonWeight3D points;
    for (int i = 0; i < knots.pointCount(); ++i) {
      points.add(KVORWeightPoint3D(KVORPoint3D(1.0 + 0.4 * i, 0.0, 0.1 * i * i), 1.0, true));
    }
    return {knots, points, false};
  }

  double centre_;
  double width_;
};

KVORCurve3DHandle bumped(double centre, double width) {
  Gk_LinMap const unmapped;
  return KVORCurve3D::Create(KVORBaseCurve3DHandle(new BumpedProfile(centre, width)), &unmapped);
}

/// The largest distance from the converted net to the exact surface, over a grid of the net that
/// is dense inside the short span, each point measured against the exact surface's own foot.
double largestMissOfNet(Gk_ManiRegion const& region, Gk_BaseSurface3 const& exact) {
  KVORBSplineNetDef3D const net = netOf(region);
  Gk_Span const span = net.span();
  std::vector<double> us;
  for (int i = 0; i <= 40; ++i) us.push_back(span.uDomain.locate(i / 40.0));
  for (int i = 0; i <= 200; ++i) {
    double const u = BumpedProfile::kShortLow +
                     (BumpedProfile::kShortHigh - BumpedProfile::kShortLow) * i / 200.0;
    if (span.uDomain.isContained(u)) us.push_back(u);
  }
  double largest = 0.0;
  for (double const u : us) {
    for (int j = 0; j <= 4; ++j) {
      KVORPoint3D const p = net.eval({u, span.vDomain.locate(j / 4.0)}).GetCoords();
      largest = std::max(largest, p.DistanceTo(exact.eval(exact.invert(p))));
    }
  }
  return largest;
}

/// Converts a face over [1, 2.5] × [0, 1] of the profile, swept or spun, and judges the outcome:
/// a refusal names the distance, which is above the tolerance; a success holds a net within it.
void expectBoundedOrRefused(double centre, double width, bool isSwept) {
  SCOPED_TRACE(testing::Message() << "centre " << centre << " width " << width
                                  << (isSwept ? " swept" : " spun"));
  KVORCurve3DHandle const profile = bumped(centre, width);
  Gk_BaseSurface3Handle const exact = isSwept ? swept(profile) : spun(profile);
  Conversion const conversion(faceOn(exact, {rectangle({{1, 2.5}, {0, 1}})}), true, kTolerance);
  std::vector<std::string> const reports = takeReports();
  if (!conversion.result) {
    // The net's miss, or that of a curve on it along an edge that crosses the bump.
    auto const isMiss = [](std::string const& r) {
      return r == "gk_splineprocessor:310" || r == "gk_splineprocessor:304";
    };
    EXPECT_TRUE(std::ranges::any_of(reports, isMiss)) << testing::PrintToString(reports);
    return;
  }
  EXPECT_LE(largestMissOfNet(*conversion.region, *exact), kTolerance);
}

TEST(ApproximatedNets, RefuseANarrowBumpInAShortSpanBetweenTheOldChecks) {
  double const low = BumpedProfile::kShortLow, length = BumpedProfile::kShortHigh - low;
  // Each bump lies between quarters of the short span, where a check at the quarters sees nothing.
  struct Case {
    double centre, width;
  } const cases[] = {{low + 0.375 * length, 0.2 * length},
                     {low + 0.625 * length, 0.2 * length},
                     {low + 0.14 * length, 0.2 * length}};
  for (bool const isSwept : {true, false}) {
    for (Case const& c : cases) {
      KVORCurve3DHandle const profile = bumped(c.centre, c.width);
      Gk_BaseSurface3Handle const exact = isSwept ? swept(profile) : spun(profile);
      Conversion const conversion(faceOn(exact, {rectangle({{1, 2.5}, {0, 1}})}), true, kTolerance);
      EXPECT_FALSE(conversion.result) << c.centre << (isSwept ? " swept" : " spun");
      EXPECT_TRUE(reportedThat("the net of the surface misses it"));
    }
  }
}

TEST(ApproximatedNets, AreWithinTheToleranceOrRefusedWhereverAMissOfAFifthOfASpanLies) {
  Random random;
  double const low = BumpedProfile::kShortLow, length = BumpedProfile::kShortHigh - low;
  for (int i = 0; i < 12; ++i) {
    double const width = random.real(0.2, 0.5) * length;
    double const centre = random.real(low - 0.5 * width, low + length + 0.5 * width);
    expectBoundedOrRefused(centre, width, i % 2 == 0);
  }
}

TEST(ApproximatedNets, KeepAProfileThatTheSectionFollows) {
  for (bool const isSwept : {true, false}) {
    // A bump outside the face leaves the section inside it exact.
    KVORCurve3DHandle const profile = bumped(2.9, 0.01);
    Gk_BaseSurface3Handle const exact = isSwept ? swept(profile) : spun(profile);
    Conversion const conversion(faceOn(exact, {rectangle({{1, 2.5}, {0, 1}})}), true, kTolerance);
    ASSERT_TRUE(conversion.result) << isSwept;
    EXPECT_LE(largestMissOfNet(*conversion.region, *exact), kTolerance);
    takeReports();
  }
}

/// The largest distance from the net to `exact` at the same parameters, on a grid that is dense in
/// u between `low` and `high`.
double largestMissAtSameParameters(Gk_ManiRegion const& region, Gk_BaseSurface3 const& exact,
                                   double low, double high) {
  KVORBSplineNetDef3D const net = netOf(region);
  Gk_Span const span = net.span();
  std::vector<double> us;
  for (int i = 0; i <= 60; ++i) us.push_back(span.uDomain.locate(i / 60.0));
  for (int i = 0; i <= 100; ++i) us.push_back(low + (high - low) * i / 100.0);
  double largest = 0.0;
  for (double const u : us) {
    for (int j = 0; j <= 20; ++j) {
      KVORPoint2D const uv(u, span.vDomain.locate(j / 20.0));
      largest = std::max(largest, net.eval(uv).GetCoords().DistanceTo(exact.eval(uv)));
    }
  }
  return largest;
}

TEST(ApproximatedNets, AnOffsetOfAShortSteepSpanIsWithinTheToleranceOrRefused) {
  // A profile that climbs steeply in a span a thousandth of its range long, swept, then offset.
  struct Case {
    double low, high, rise, distance;
  } const cases[] = {{1.5, 1.5025, 0.5, 0.1}, {1.5, 1.5025, 1.0, 0.3}, {0.7, 0.7025, 0.8, -0.2}};
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << " rise " << c.rise << " by " << c.distance);
    KVORCurve3DHandle const profile =
        KVORCurve3D::Create(cubicProfile({{0.5, 3}, {c.low, 1}, {c.high, 1}, {3.0, 3}},
                                         {{0, 0},
                                          {0.4, 0.05},
                                          {0.8, 0.1},
                                          {0.9, 0.1 + c.rise},
                                          {1.3, 0.2 + c.rise},
                                          {1.7, 0.3 + c.rise}},
                                         false),
                            nullptr);
    Gk_BaseSurface3Handle const exact = offset(swept(profile), c.distance);
    Conversion const conversion(faceOn(exact, {rectangle({{0.5, 3}, {0, 1}})}), true, kTolerance);
    std::vector<std::string> const reports = takeReports();
    if (!conversion.result) {
      EXPECT_TRUE(std::ranges::any_of(reports, [](std::string const& r) {
        return r == "gk_splineprocessor:310" || r == "gk_splineprocessor:304";
      })) << testing::PrintToString(reports);
      continue;
    }
    EXPECT_LE(largestMissAtSameParameters(*conversion.region, *exact, c.low, c.high), kTolerance);
  }
}

}  // namespace
}  // namespace faces
