#include <gtest/gtest.h>

#include <cmath>

#include "manifold/conversion.h"
#include "manifold/curved_samples.h"
#include "manifold/faces.h"
#include "support/random.h"
#include "support/reports.h"

// A face converts at any size as it does at size 1, at the same tolerance for its size.
namespace faces {
namespace {

/// The width of the band at size 1: the cylinder's diameter.
constexpr double kWidthAtOne = 4;

/// A full band round a cylinder of radius 2·`scale` whose u runs along it at 1.5·`scale` a unit, so
/// that its parameters are those of every size, from u = 0 up to where a tilted plane cuts it.
Gk_RegionHandle tiltedBand(double scale, Placement const& placement = {}) {
  KVOREllipse3D const base(skew::at(0, 0, 0), skew::vector(2 * scale, 0, 0),
                           skew::vector(0, 2 * scale, 0));
  Gk_BaseSurface3Handle const wall = new Gk_Cone3(base, 1, 0, 1.5 * scale);
  Path const cut = [](double f) {
    double const v = f * kTurn;
    return KVORPoint2D(1 + 0.3 * std::cos(v), v);
  };
  return faceOn(
      wall,
      {{line({0, 0}, {1.3, 0}), cut, line({1.3, kTurn}, {0, kTurn}), line({0, kTurn}, {0, 0})}},
      placement);
}

/// Whether the band of this width converts at `tolerance`, with its curves no farther from their
/// edges than `reach` at and between their knots.
testing::AssertionResult bandConverts(double width, double tolerance, double reach,
                                      Placement const& placement = {}) {
  Conversion const conversion(tiltedBand(width / kWidthAtOne, placement), placement.withPCurves,
                              tolerance);
  if (!conversion.result) {
    return testing::AssertionFailure() << "refused, " << reportedThat("").message();
  }
  double const error = largestErrorBetweenKnots(*conversion.region);
  if (!(error <= reach)) return testing::AssertionFailure() << "a curve is " << error << " off";
  return testing::AssertionSuccess() << "within " << error;
}

/// The same tolerance for the size of the band as 1e-3 at size 1.
constexpr double kRelativeTolerance = 1e-3 / kWidthAtOne;

TEST(SmallFaces, ConvertAtTheToleranceOfTheirSize) {
  struct Case {
    double width, tolerance;
  };
  for (Placement const& placement : samplePlacements()) {
    for (Case const& c : {Case{kWidthAtOne, 1e-6}, Case{kWidthAtOne, 1e-3}, Case{1e-3, 1e-6},
                          Case{1e-3, 1e-5}, Case{4e-3, kRelativeTolerance * 4e-3}}) {
      EXPECT_TRUE(bandConverts(c.width, c.tolerance, c.tolerance, placement))
          << c.width << " across at " << c.tolerance << ", " << placement.name;
    }
  }
  Random random(6);
  for (int i = 0; i < 6; ++i) {
    double const width = std::pow(10.0, random.real(std::log10(4e-3), 0));
    double const tolerance = kRelativeTolerance * width;
    EXPECT_TRUE(bandConverts(width, tolerance, tolerance)) << width << " across";
  }
}

// Conversion aims no closer than `Gk_Def::FuzzPos`, which is all of a band 1e-6 across: it must
// still convert, and come as near as that.
TEST(SmallFaces, ConvertBelowThePositionTolerance) {
  for (double const width : {1e-6, 1e-5}) {
    double const tolerance = kRelativeTolerance * width;
    EXPECT_TRUE(bandConverts(width, tolerance, Gk_Def::FuzzPos)) << width << " across";
  }
}

}  // namespace
}  // namespace faces
