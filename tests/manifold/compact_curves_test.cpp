#include <norbel/surfaces/gk_cone.h>

#include <algorithm>
#include <numeric>

#include "manifold/conversion.h"
#include "manifold/curved_samples.h"
#include "manifold/faces.h"

// A rebuilt parameter curve is as small as its tolerance allows: it breaks where the net of the
// surface bends its parameters, and is refined only where it misses.
namespace faces {
namespace {

/// A band of a cylinder of radius `radius`, between two full circles.
Gk_RegionHandle cylinderBand(double radius) {
  Gk_BaseSurface3Handle const cylinder = new Gk_Cone3(skew::ellipse(radius, radius), 1, 0, 1);
  double const height = 0.3 * radius;
  return faceOn(cylinder, {{line({height, 0}, {height, kTurn})}, {line({0, kTurn}, {0, 0})}});
}

int largestOf(std::vector<int> const& counts) {
  return counts.empty() ? 0 : *std::ranges::max_element(counts);
}

TEST(CompactCurves, AFullCircleRoundACylinderTakesAFewPointsForEachQuarterTurn) {
  struct Case {
    double radius;
    int mostPoints;
  };
  for (Case const& c : {Case{2, 80}, Case{10, 110}, Case{100, 180}, Case{1000, 300}}) {
    SCOPED_TRACE(c.radius);
    Conversion const conversion(cylinderBand(c.radius), false, 1e-6);
    ASSERT_TRUE(conversion.result);
    EXPECT_LE(densestError(*conversion.region), 1e-6);
    EXPECT_LE(largestOf(controlPointCounts(*conversion.region)), c.mostPoints);
  }
}

}  // namespace
}  // namespace faces
