#include <norbel/surfaces/gk_bssurface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "manifold/conversion.h"
#include "manifold/curved_samples.h"
#include "manifold/faces.h"
#include "support/nets.h"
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

/// A face inside the span of a sample net, with a hole, on the net scaled by `scale` about its
/// first control point, which stays where it is.
Gk_RegionHandle splineFace(std::string const& name, double scale) {
  for (SampleNet const& sample : sampleNets()) {
    if (sample.name != name) continue;
    Gk_BaseSurface3Handle const net = new Gk_BSSurface3(sample.surface);
    KVORPoint3D const center = sample.surface.controlPoint(0, 0).GetCoords();
    net->apply(KVORMorph3D(KVORAffine3D(), (1 - scale) * center, scale));
    Gk_Span const span = sample.surface.span();
    auto const at = [&](double s, double t) {
      return KVORPoint2D(span.uDomain.locate(s), span.vDomain.locate(t));
    };
    Gk_Span const inner({at(0.1, 0)[0], at(0.9, 0)[0]}, {at(0, 0.15)[1], at(0, 0.85)[1]});
    KVORPoint2D const middle = at(0.5, 0.5);
    double const radius = 0.15 * std::min(span.uDomain.length(), span.vDomain.length());
    return faceOn(net, {rectangle(inner), hole(circle(middle, radius))});
  }
  ADD_FAILURE() << "no sample net " << name;
  return {};
}

/// Whether the face converts at `tolerance`, with its curves within it at and between their knots.
testing::AssertionResult convertsWithin(Gk_Region const* face, double tolerance) {
  Conversion const conversion(face, false, tolerance);
  if (!conversion.result) {
    return testing::AssertionFailure() << "refused, " << reportedThat("").message();
  }
  double const error = largestErrorBetweenKnots(*conversion.region);
  if (!(error <= tolerance)) return testing::AssertionFailure() << "a curve is " << error << " off";
  return testing::AssertionSuccess() << "within " << error;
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

// The nets wander over a torus some 11 across.
TEST(SmallFaces, ConvertOnSplinesOfAnySize) {
  for (char const* name :
       {"rational quartic by cubic", "wrapped in both", "pole at the first row"}) {
    for (double const width : {11.0, 1e-3}) {
      for (double const tolerance : {1e-6, 1e-5}) {
        EXPECT_TRUE(convertsWithin(splineFace(name, width / 11), tolerance))
            << name << ", " << width << " across at " << tolerance;
      }
    }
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
