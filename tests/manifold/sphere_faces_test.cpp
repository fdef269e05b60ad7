#include <norbel/manifold/gk_sphereprocessor.h>

#include <cmath>

#include "manifold/conversion.h"
#include "manifold/curved_samples.h"
#include "manifold/model_faces.h"
#include "support/matchers.h"
#include "support/reports.h"
#include "support/surfaces.h"

namespace faces {
namespace {

constexpr double kRadius = 2;

/// The circle of latitude round the face to its north, cut at these longitudes.
Outline parallel(double latitude, std::vector<double> const& cuts) {
  Outline outline;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    double const end = i + 1 < cuts.size() ? cuts[i + 1] : cuts[0] + kTurn;
    outline.push_back(line({cuts[i], latitude}, {end, latitude}));
  }
  return outline;
}

/// The largest distance from the rebuilt boundary to the nearest edge, in radii.
double distanceToEdges(Gk_Region const& region) {
  double largest = 0.0;
  for (Gk_JordonHandle const& arc : region.getJordons()) {
    for (int i = 0; i <= 48; ++i) {
      double const t = arc->domain().locate(i / 48.0);
      KVORPoint3D const point = region.getSurface()->eval(arc->getPCurve()->eval(t));
      KVORCurve3D const& edge = *arc->getCurve();
      largest =
          std::max(largest, edge.eval(edge.invertNewton(point, nullptr, t)).DistanceTo(point));
    }
  }
  return largest / kRadius;
}

struct SphereFace {
  char const* name;
  std::vector<Outline> outlines;
  KVORPoint2D inside;
};

std::vector<SphereFace> sphereFaces() {
  return {
      {"cap", {parallel(0.5, {1})}, {2, 1.2}},
      {"cap in three arcs, with a hole",
       {parallel(0.3, {0, 2, 4}), hole(circle({1, 0.9}, 0.2))},
       {4, 1}},
      {"cap with a seam", {rectangle({{1, 1 + kTurn}, {0.4, kPi / 2}})}, {3, 1}},
      {"hemisphere", {parallel(0, {0, kPi})}, {2, 0.3}},
      {"octant", {rectangle({{-0.5, kPi / 2 - 0.5}, {0, kPi / 2}})}, {0.2, 0.6}},
      {"lune across the cut", {rectangle({{kPi - 0.2, kPi + 0.2}, {-kPi / 2, kPi / 2}})}, {kPi, 1}},
      {"symmetric zone with a seam", {rectangle({{0, kTurn}, {-0.5, 0.5}})}, {2, 0.1}},
      {"zone without a seam", {parallel(-0.5, {0}), hole(parallel(0.5, {2}))}, {2, 0.1}},
      {"above an unevenly split circle", {parallel(-1, {0, kPi / 2})}, {3, -0.8}},
      {"above a small one", {parallel(-1.3, {0, kPi / 2})}, {3, 0.4}},
      {"all but a triangle", {hole(polygon({{1, 0.2}, {1.3, 0.25}, {1.1, 0.4}}))}, {4, -0.5}},
  };
}

double onSphere(double x, double y, double z) { return std::hypot(x, y, z) - kRadius; }

TEST(SphereFace, IsTheSameFaceOnEverySphereAndWhicheverArcComesFirst) {
  Gk_BiLinMap const shifted({1, 0, 10}, {0, 1, 0});
  auto const leftHanded = []() -> Gk_BaseSurface3Handle {
    return new Gk_Ellipsoid3(skew::ellipsoid(kRadius, -kRadius, kRadius));
  };
  auto const inflated = [] { return offset(new Gk_Ellipsoid3(skew::ellipsoid(3, 3, 3)), -1); };
  auto const insideOut = [] { return offset(sphere(), 2 * kRadius, {"", {}, false}); };
  std::function<Gk_BaseSurface3Handle()> const spheres[] = {sphere, leftHanded, inflated,
                                                            insideOut};

  std::vector<Placement> placements = samplePlacements();
  placements.push_back({"shifted", shifted});
  for (auto const& [name, outlines, inside] : sphereFaces()) {
    for (auto const& make : spheres) {
      for (Placement const& placement : placements) {
        for (int first = 0; first < std::ssize(outlines.front()); ++first) {
          SCOPED_TRACE(testing::Message() << name << " on sphere " << &make - spheres << ", "
                                          << placement.name << ", first arc " << first);
          std::vector<Outline> loops = outlines;
          loops.front() = startingAt(first, loops.front());
          Gk_BaseSurface3Handle const base = make();
          Gk_RegionHandle const face = faceOn(base, loops, placement);
          ASSERT_TRUE(convertsFaithfully(face, placement.withPCurves));

          Conversion const conversion(face, placement.withPCurves);
          ASSERT_TRUE(holds(*conversion.region, base->eval(inside)));
          ASSERT_LT(largestResidual(netOf(*conversion.region), onSphere), 1e-12 * kRadius);
          ASSERT_TRUE(reported({}));
        }
      }
    }
  }
}

TEST(SphereFace, ItsBoundaryIsMetAsSevenPointsAllow) {
  std::pair<Outline, double> const cases[] = {{parallel(0.5, {1}), 2.8e-2},
                                              {parallel(-1, {0, kPi / 2}), 5e-3},
                                              {rectangle({{0, kPi / 2}, {0, kPi / 2}}), 2.6e-4}};
  for (auto const& [outline, distance] : cases) {
    EXPECT_LT(distanceToEdges(*Conversion(faceOn(sphere(), {outline})).region), 1.5 * distance);
  }
}

TEST(SphereFace, AHoleListedFirstSetsThePoleAndTheFaceStaysTheSame) {
  Gk_BaseSurface3Handle const base = sphere();
  Conversion const conversion(faceOn(base, {hole(circle({1, 0.9}, 0.3, 4)), parallel(0.2, {0})}));
  ASSERT_TRUE(conversion.result);
  EXPECT_TRUE(followsEdges(*conversion.region));
  EXPECT_TRUE(holds(*conversion.region, base->eval({4, 1})));
  EXPECT_FALSE(holds(*conversion.region, base->eval({4, -1})));
}

TEST(SphereFace, IsLeftAsItWasWhenItIsNoSphereOrHasNoArea) {
  Gk_Ellipsoid3Def sheared = skew::ellipsoid(2, 2, 2);
  sheared.yAxis = skew::vector(1.2, 1.6, 0);
  Outline const patch = rectangle({{0, 1}, {0, 1}});
  std::pair<Gk_BaseSurface3Handle, Outline> const cases[] = {
      {new Gk_Ellipsoid3(skew::ellipsoid(2, 2, 1)), patch},
      {new Gk_Ellipsoid3(sheared), patch},
      {sphere(), {line({0, kPi / 2}, {kTurn, kPi / 2})}},
      {new Gk_Ellipsoid3(skew::ellipsoid(0, 0, 0)), patch}};
  for (auto const& [base, outline] : cases) {
    Gk_ManiRegionHandle const region =
        new Gk_ManiRegion(faceOn(base, {outline}, {"", {}, true, true}), true);
    Snapshot const before(*region);
    EXPECT_FALSE(Gk_SplineConvertor(region).fetchSplineProcessor(1e-3));
    EXPECT_EQ(Snapshot(*region), before);
    EXPECT_TRUE(region->arePCurvesValid());
    EXPECT_FALSE(takeReports().empty());
  }

  Gk_RegionHandle const nearly = faceOn(new Gk_Ellipsoid3(skew::ellipsoid(2, 2, 2.0001)), {patch});
  EXPECT_FALSE(Conversion(nearly, false, 1e-5).result);
  EXPECT_TRUE(reported({"gk_splineprocessor:306"}));
  EXPECT_TRUE(convertsFaithfully(nearly, false, 1e-3));
}

/// A face on a sphere, a point of it and a point of the sphere off it.
struct SpherePatch {
  Gk_RegionHandle face;
  KVORPoint2D inside, outside;
};

/// The patch of `base` between two parallels and two meridians, or the rest of the sphere.
SpherePatch patchOn(Gk_BaseSurface3Handle const& base, Gk_Span const& span, bool rest) {
  double const v0 = span.vDomain.low(), v1 = span.vDomain.high();
  KVORPoint2D const middle(span.uDomain.locate(0.5), span.vDomain.locate(0.5));
  KVORPoint2D const beyond(middle[0], v0 > 0.0 ? 0.5 * (v0 - kPi / 2) : 0.5 * (v1 + kPi / 2));
  Outline const patch = rectangle(span);
  if (rest) return {faceOn(base, {hole(patch)}), beyond, middle};
  return {faceOn(base, {patch}), middle, beyond};
}

/// Such a patch of a sphere in a random frame, of any radius, anywhere: from a sliver to nearly all
/// of a band, near a pole, on it, or about the equator, across the seam or not; or all of the
/// sphere but such a patch.
SpherePatch randomSpherePatch(Random& random) {
  double const radius = std::pow(10.0, random.real(-2, 3));
  model::Frame const f = model::randomFrame(random, 10 * radius);
  Gk_BaseSurface3Handle const base =
      new Gk_Ellipsoid3({f.origin, radius * f.x, radius * f.y, radius * f.z});
  double const u = random.real(-kTurn, kTurn), width = random.real(0.1, 6.0);
  double const height = random.real(0.05, 1.5);
  double const v =
      random.integer(0, 3) == 0 ? kPi / 2 - height : random.real(-kPi / 2, kPi / 2 - height);
  return patchOn(base, {{u, u + width}, {v, v + height}}, random.real() < 0.4);
}

// A face whose edges lie on the sphere converts, and its net covers it, whatever part of the
// sphere the face covers and however far its loop reaches round it. The sphere but a band or a
// strip round most of it, or but a small patch, has its pole in what it leaves out; the pole that
// the area of its loop gives may lie near an edge, where the curves reach far out and miss, or
// inside the face, which the net then does not cover.
TEST(SphereFace, AnyPatchBetweenParallelsAndMeridiansConvertsAndIsCovered) {
  std::vector<SpherePatch> patches = {
      patchOn(sphere(), {{-1.872, 2.589}, {-0.011, 0.537}}, true),  // "59.5 off" at radius 35
      patchOn(sphere(), {{0.7, 3.43}, {-0.64, -0.573}}, true),
      patchOn(sphere(), {{2.308, 8.253}, {0.593, 0.845}}, true),
      patchOn(sphere(), {{3.39, 3.51}, {1.315, 1.5}}, true),
  };
  Random random(24);
  for (int i = 0; i < 100; ++i) patches.push_back(randomSpherePatch(random));
  for (std::size_t i = 0; i < patches.size(); ++i) {
    SCOPED_TRACE(i);
    auto const& [face, inside, outside] = patches[i];
    Conversion const conversion(face, false, 1e-6);
    EXPECT_TRUE(conversion.result);
    if (!conversion.result) continue;
    EXPECT_LE(densestError(*conversion.region), 1e-6);
    EXPECT_TRUE(holds(*conversion.region, face->getSurface()->eval(inside)));
    EXPECT_FALSE(holds(*conversion.region, face->getSurface()->eval(outside)));
  }
  EXPECT_TRUE(reported({}));
}

TEST(SphereProcessor, FindsTheInsideAndThePoleOnTheSideOfTheFace) {
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(faceOn(sphere(), {parallel(0, {1})}), false);
  Gk_BiLinMap const crossing({0, 1, 0}, {1, 0, 0});
  for (int flips = 0; flips < 8; ++flips) {
    bool const reversed = flips & 1, crossed = flips & 2, mirrored = flips & 4;
    KVORHandle<Gk_SphereProcessor> const processor = new Gk_SphereProcessor(
        skew::ellipsoid(2, mirrored ? -2 : 2, 2), crossed ? crossing : Gk_BiLinMap(), !reversed);
    region->setProcessor(processor);
    KVORPoint3D const side = skew::vector(0, 0, reversed ^ crossed ^ mirrored ? -1 : 1);
    EXPECT_TRUE(isNear(processor->inDirection(skew::at(2, 0, 0), skew::vector(0, 3, 0)), side));
    EXPECT_TRUE(isNear(processor->computeNorthPole(), side));
  }
}

TEST(SphereProcessor, ReportsThatItHasNoContour) {
  EXPECT_FALSE(Gk_SphereProcessor(skew::ellipsoid(2, 2, 2), {}, true).convertToBSpline(1e-6));
  EXPECT_FALSE(Conversion(faceOn(sphere(), {})).result);
  EXPECT_TRUE(
      reported({"gk_sphereprocessor:50", "gk_sphereprocessor:50", "gk_splineprocessor:302"}));
}

}  // namespace
}  // namespace faces
